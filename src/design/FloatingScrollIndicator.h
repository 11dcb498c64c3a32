// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QScrollBar>

class QAbstractScrollArea;

// A thin scroller floating over the right margin of its parent (a scroll area), like an overlay scroller: it
// mirrors `source`, the parent's own vertical bar (kept hidden, for the range and the position), and shows only
// while there is something to scroll. Moving its thumb moves nothing by itself: the owner decides whether to pass
// the value on to `source`.
class FloatingScrollIndicator : public QScrollBar
{
    Q_OBJECT

public:
    static constexpr int indicatorWidth = 7;
    static constexpr int indicatorInset = 3;
    // The room the indicator takes from its parent's right edge.
    static constexpr int reservedWidth = indicatorWidth + indicatorInset;

    FloatingScrollIndicator(QScrollBar* source, QWidget* parent);

    // The whole arrangement for a scroll area that needs nothing more: its vertical bar is turned off (it keeps the
    // range and the position), the indicator floats over the right margin of `host` (the area itself unless given:
    // a frame around the area whose padding has room for it), follows the host's size and colour scheme, and dragging
    // its thumb scrolls the area.
    static FloatingScrollIndicator* install(QAbstractScrollArea* area, QWidget* host = nullptr);

    // Takes the source's range, steps and value.
    void sync();
    // Along the parent's right edge, inset on every side.
    void place();
    // The thumb's colour follows the parent's colour scheme; call after its palette changed.
    void restyle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollBar* m_source;
};
