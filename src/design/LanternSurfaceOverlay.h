// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <functional>

// Paints a layer over a surface's children (the card's and the glass surface's border). It is a child of the
// surface that covers it and stays the topmost child: it raises itself whenever the surface gains a child.
// It takes no input, no focus and no place in the accessibility tree, and it is not part of any layout.
// A child raised later by hand goes above it; raise the overlay again (raise()) if that matters.
class LanternSurfaceOverlay : public QWidget
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter& painter, const QRectF& rect)>;

    explicit LanternSurfaceOverlay(QWidget* surface);

    void setPainter(const Painter& painter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_painter;
};
