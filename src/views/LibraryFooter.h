// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class SymbolView;

// The library's bottom bar: how to reorder (or why it is unavailable) and how to copy, in small tertiary text on
// the chrome background, under a hairline.
class LibraryFooter : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 36;

    explicit LibraryFooter(QWidget* parent = nullptr);

    // Reordering is offered only while no search query filters the list.
    void setReorderingEnabled(bool enabled);
    QString hint() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    SymbolView* m_icon;
    QLabel* m_hint;
    QLabel* m_trailing;
};
