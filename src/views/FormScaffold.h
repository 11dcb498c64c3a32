// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class FloatingScrollIndicator;
class FormLabel;
class LanternIconButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;

// The frame the form screens share, top to bottom with nothing between: a header bar (back button, a bold
// one-line title that elides, a caption), a divider, a vertically scrolling content area, a divider, and a
// 52 high action bar. The screen fills `content()` and `actionBar()`; the bars draw the chrome background. The content
// area scrolls with a floating indicator over its right edge, so the content is as wide when it scrolls as when it
// does not.
class FormScaffold : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barPadding = 14;
    static constexpr int actionBarHeight = 52;

    explicit FormScaffold(QWidget* parent = nullptr);

    LanternIconButton* backButton() const { return m_backButton; }
    QLabel* heading() const { return m_heading; }
    FormLabel* caption() const { return m_caption; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // Shown while the content is taller than the area; the area's own vertical bar stays hidden.
    FloatingScrollIndicator* scrollIndicator() const { return m_scrollIndicator; }
    // The scrolling area's widget; give it a layout. It is as wide as the visible area and never scrolls sideways.
    QWidget* content() const { return m_content; }
    QHBoxLayout* actionBar() const { return m_actionBar; }

private:
    LanternIconButton* m_backButton;
    QLabel* m_heading;
    FormLabel* m_caption;
    QScrollArea* m_scrollArea;
    QWidget* m_content;
    FloatingScrollIndicator* m_scrollIndicator;
    QHBoxLayout* m_actionBar;
};
