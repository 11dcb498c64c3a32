// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternShadows.h"

#include <QWidget>

class LanternSurfaceEffect;

// The application's mark, drawn in code at any size: a rounded tile in the cool gradient of the palette with
// a white glyph (two opening quotation marks above two text lines). Every length is a fixed fraction of the
// size; line width and shadows stay absolute. The mark looks the same in both colour schemes, is decorative
// (hidden from assistive technology) and takes no input.
//
// The widget is size x size (rounded up to whole pixels, the mark centred); its drop shadow is drawn outside
// that square by a graphics effect, so leave room below it.
class AppMarkView : public QWidget
{
    Q_OBJECT

public:
    explicit AppMarkView(qreal size = 38, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The mark without its outer shadow (tile, sheen, glyph with its own shadow, border) in `square`.
    static void paintMark(QPainter& painter, const QRectF& square);
    static qreal cornerRadius(qreal size) { return 0.27 * size; }
    // The outer shadow; it does not scale with the size.
    static LanternShadow shadow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRectF markRect() const;
    void restyle();

    qreal m_size;
    LanternSurfaceEffect* m_effect;
};
