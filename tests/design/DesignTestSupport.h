// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Colour arithmetic for the design tests: expected pixels are computed here from the design's numbers with
// plain source-over compositing and premultiplied gradient interpolation, independently of QPainter.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>

namespace DesignTest {

struct Rgba
{
    double r = 0, g = 0, b = 0, a = 0; // straight (not premultiplied), 0...1
};

inline Rgba rgba(const QColor& c)
{
    return { c.redF(), c.greenF(), c.blueF(), c.alphaF() };
}

inline Rgba withOpacity(const QColor& c, double opacity)
{
    Rgba v = rgba(c);
    v.a *= opacity;
    return v;
}

// Source-over of `top` on `bottom`.
inline Rgba over(const Rgba& top, const Rgba& bottom)
{
    const double a = top.a + bottom.a * (1 - top.a);
    if (a <= 0) {
        return {};
    }
    const auto channel = [&](double t, double b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return { channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a };
}

// Colour of an evenly spaced gradient at position `t` (0...1), interpolated premultiplied.
inline Rgba gradientAt(const QList<Rgba>& stops, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const double scaled = t * double(stops.size() - 1);
    const auto i = std::min<qsizetype>(qsizetype(std::floor(scaled)), stops.size() - 2);
    const double f = scaled - double(i);
    const Rgba& a = stops[i];
    const Rgba& b = stops[i + 1];
    const double alpha = a.a + (b.a - a.a) * f;
    if (alpha <= 0) {
        return {};
    }
    const auto channel = [&](double x, double y) { return (x * a.a + (y * b.a - x * a.a) * f) / alpha; };
    return { channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), alpha };
}

// Position of point `p` on a top-left to bottom-right gradient over `rect`.
inline double diagonalPosition(const QRectF& rect, const QPointF& p)
{
    const QPointF d = rect.bottomRight() - rect.topLeft();
    const QPointF v = p - rect.topLeft();
    return (v.x() * d.x() + v.y() * d.y()) / (d.x() * d.x() + d.y() * d.y());
}

inline QColor toColor(const Rgba& v)
{
    return QColor::fromRgbF(float(v.r), float(v.g), float(v.b), float(v.a));
}

inline QColor pixel(const QImage& image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

inline bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance
        && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

inline QString describe(const QColor& c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// An opaque image of `size` logical pixels at `ratio`, filled with `background`, painted by `paint`.
inline QImage render(QSize size, const QColor& background, qreal ratio, const std::function<void(QPainter&)>& paint)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

} // namespace DesignTest

#define QCOMPARE_COLOR(actual, expected, tolerance)                                                                    \
    QVERIFY2(                                                                                                          \
        DesignTest::near((actual), (expected), (tolerance)),                                                           \
        qPrintable(                                                                                                    \
            QStringLiteral("got %1, expected %2").arg(DesignTest::describe(actual), DesignTest::describe(expected))))
