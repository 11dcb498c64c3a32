// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QWidget>

class QEvent;

// The app mark for a place inside a card. AppMarkView casts its shadow through a graphics effect, and Qt cannot
// paint a widget with an effect inside another one (the card's): the inner effect gets no painter and the mark
// disappears. This draws the same mark and shadow with plain painting instead. The widget itself is the mark's
// slot in the layout (size x size); the drawing is done by a companion on the same parent, at the bottom of the
// stacking order and large enough for the shadow, which follows the slot wherever the layout puts it.
class CardAppMark : public QWidget
{
    Q_OBJECT

public:
    explicit CardAppMark(qreal size, QWidget* parent = nullptr);
    ~CardAppMark() override;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void placeDrawing();

    qreal m_size;
    // Owned by the parent like any sibling; it may go before the mark does when the parent is destroyed.
    QPointer<QWidget> m_drawing;
};
