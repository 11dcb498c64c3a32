// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;

// A sideways-scrolling row of variable names shown as {{name}} chips; never wraps.
class VariableChips : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chipSpacing = 6;

    explicit VariableChips(QWidget* parent = nullptr);
    ~VariableChips() override;

    void setVariables(const QStringList& variables);
    QStringList variables() const;

    // The chips in row order, and the area that scrolls them (its horizontal bar is never shown).
    QList<QLabel*> chips() const { return m_chips; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int chipHeight() const;

    QStringList m_variables;
    QList<QLabel*> m_chips;
    QScrollArea* m_scrollArea;
    QWidget* m_row;
    QHBoxLayout* m_rowLayout;
};
