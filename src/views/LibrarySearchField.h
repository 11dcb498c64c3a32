// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/LanternCard.h"

class QAbstractButton;
class QLineEdit;
class QVariantAnimation;
class SymbolView;

// The library's search field: a magnifying glass, a plain text field and, while the field holds any text, a
// clear button, on a card that turns azure and lifts while the field has focus (easing out over 0.16 s).
// The text is reported exactly as typed; trimming it into a query is the list's business. The widget is the card;
// its parent lays it out with room around it for the card's shadow.
class LibrarySearchField : public LanternCard
{
    Q_OBJECT

public:
    static constexpr int fieldHeight = 38;
    static constexpr qreal cornerRadius = 12;
    static constexpr int focusAnimationMs = 160;

    explicit LibrarySearchField(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* lineEdit() const { return m_edit; }
    QAbstractButton* clearButton() const { return m_clear; }
    // 0 unfocused, 1 focused, in between while the card animates.
    qreal focusAmount() const { return m_focusAmount; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void animateFocus(bool focused);
    void applyFocusAmount(qreal amount);

    SymbolView* m_glass;
    QLineEdit* m_edit;
    QAbstractButton* m_clear;
    QVariantAnimation* m_focusAnimation;
    qreal m_focusAmount = 0;
};
