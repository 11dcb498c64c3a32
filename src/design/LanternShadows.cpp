// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternShadows.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Widths of three box blurs whose succession approximates a Gaussian of the given deviation
// (the usual construction: boxes of two neighbouring odd widths, mixed to match the variance).
std::array<int, 3> boxWidths(qreal sigma)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const qreal m
        = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) / (-4.0 * lower - 4.0);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> widths {};
    for (int i = 0; i < passes; ++i) {
        widths[static_cast<size_t>(i)] = i < lowerCount ? lower : upper;
    }
    return widths;
}

// One box blur of `width` (odd) along a line of `count` samples spaced `stride` apart, reading `src` and
// writing `dst`. Samples outside the line are zero.
void boxBlurLine(const uchar* src, uchar* dst, int count, int stride, int width)
{
    const int half = width / 2;
    int sum = 0;
    for (int i = 0; i <= std::min(half, count - 1); ++i) {
        sum += src[i * stride];
    }
    for (int i = 0; i < count; ++i) {
        dst[i * stride] = static_cast<uchar>((sum + half) / width);
        const int entering = i + half + 1;
        const int leaving = i - half;
        if (entering < count) {
            sum += src[entering * stride];
        }
        if (leaving >= 0) {
            sum -= src[leaving * stride];
        }
    }
}

QImage colorize(const QImage& alpha, const QColor& color)
{
    QImage result(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb base = color.rgba();
    const int baseAlpha = qAlpha(base);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const int a = (in[x] * baseAlpha + 127) / 255;
            out[x] = qPremultiply(qRgba(qRed(base), qGreen(base), qBlue(base), a));
        }
    }
    return result;
}

QCache<QString, QImage>& shadowCache()
{
    // Cost is in kilobytes: about 16 MB of shadows, enough for every surface of the window at ratio 2.
    static QCache<QString, QImage> cache(16 * 1024);
    return cache;
}

} // namespace

namespace LanternShadows {

qreal sigma(qreal radius)
{
    return std::max<qreal>(radius, 0) / 2.0;
}

QMarginsF extent(const LanternShadow& shadow)
{
    if (!shadow.isVisible()) {
        return {};
    }
    const qreal reach = std::ceil(3.0 * sigma(shadow.radius)) + 1.0;
    return QMarginsF(std::max<qreal>(0, reach - shadow.offset.x()), std::max<qreal>(0, reach - shadow.offset.y()),
                     std::max<qreal>(0, reach + shadow.offset.x()), std::max<qreal>(0, reach + shadow.offset.y()));
}

QImage blurredAlpha(const QImage& source, qreal sigmaPixels)
{
    QImage alpha = source.convertToFormat(QImage::Format_Alpha8);
    if (sigmaPixels < 0.2 || alpha.isNull()) {
        return alpha;
    }
    const int width = alpha.width();
    const int height = alpha.height();
    const qsizetype stride = alpha.bytesPerLine();
    std::vector<uchar> scratch(static_cast<size_t>(stride * height));
    uchar* a = alpha.bits();
    uchar* b = scratch.data();
    for (const int box : boxWidths(sigmaPixels)) {
        for (int y = 0; y < height; ++y) {
            boxBlurLine(a + y * stride, b + y * stride, width, 1, box);
        }
        for (int x = 0; x < width; ++x) {
            boxBlurLine(b + x, a + x, height, static_cast<int>(stride), box);
        }
    }
    return alpha;
}

void paintShadow(QPainter& painter, const QRectF& rect, const LanternShadow& shadow, const ShapePainter& paintShape,
                 const QString& cacheKey)
{
    if (!shadow.isVisible() || rect.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal pad = std::ceil(3.0 * sigma(shadow.radius)) + 1.0;
    const QSize devicePixels(static_cast<int>(std::ceil((rect.width() + 2 * pad) * ratio)),
                             static_cast<int>(std::ceil((rect.height() + 2 * pad) * ratio)));

    const QString key = cacheKey.isEmpty() ? QString()
                                           : u"%1|%2x%3|%4|%5|%6"_s.arg(cacheKey)
                                                 .arg(rect.width())
                                                 .arg(rect.height())
                                                 .arg(ratio)
                                                 .arg(shadow.radius)
                                                 .arg(QString::number(shadow.color.rgba(), 16));
    QImage image;
    if (const QImage* cached = key.isEmpty() ? nullptr : shadowCache().object(key)) {
        image = *cached;
    } else {
        QImage shape(devicePixels, QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        shape.setDevicePixelRatio(ratio);
        {
            QPainter shapePainter(&shape);
            shapePainter.setRenderHint(QPainter::Antialiasing);
            shapePainter.translate(pad, pad);
            paintShape(shapePainter, QRectF(QPointF(0, 0), rect.size()));
        }
        image = colorize(blurredAlpha(shape, sigma(shadow.radius) * ratio), shadow.color);
        image.setDevicePixelRatio(ratio);
        if (!key.isEmpty()) {
            shadowCache().insert(key, new QImage(image), static_cast<int>(image.sizeInBytes() / 1024 + 1));
        }
    }
    painter.drawImage(rect.topLeft() + shadow.offset - QPointF(pad, pad), image);
}

void paintRoundedRectShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, const LanternShadow& shadow)
{
    const auto shape = [cornerRadius](QPainter& p, const QRectF& r) {
        QPainterPath path;
        path.addRoundedRect(r, cornerRadius, cornerRadius);
        p.fillPath(path, Qt::black);
    };
    paintShadow(painter, rect, shadow, shape, u"rounded-rect|%1"_s.arg(cornerRadius));
}

} // namespace LanternShadows
