// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternShadows.h"

#include <QCache>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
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

// How far (in pixels, along each axis) the three box blurs of `sigma` carry a pixel's value.
int blurReach(qreal sigmaPixels)
{
    if (sigmaPixels < 0.2) {
        return 0;
    }
    int reach = 0;
    for (const int box : boxWidths(sigmaPixels)) {
        reach += box / 2;
    }
    return reach;
}

// Shadow images of more pixels than this are only made for the part that can show (see paintShadow).
constexpr qint64 wholeShadowPixels = 4 * 1024 * 1024;

// The part of the device that `painter` can reach, in device pixels: the device (an image or pixmap; a widget's
// painter paints into its window, so there the system clip tells), the system clip (the region being painted) and
// the painter's clip. Null when nothing tells.
QRectF reachableDeviceRect(QPainter& painter)
{
    QRectF area;
    const auto narrow = [&area](const QRectF& bound) { area = area.isNull() ? bound : area.intersected(bound); };
    if (const QPaintDevice* device = painter.device(); device && device->devType() != QInternal::Widget) {
        narrow(QRectF(0, 0, device->width(), device->height()));
    }
    if (const QPaintEngine* engine = painter.paintEngine(); engine && !engine->systemClip().isEmpty()) {
        narrow(engine->systemClip().boundingRect());
    }
    if (painter.hasClipping()) {
        narrow(painter.deviceTransform().mapRect(painter.clipBoundingRect()));
    }
    return area;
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
    const QPointF imageOrigin = rect.topLeft() + shadow.offset - QPointF(pad, pad);
    const qreal sigmaPixels = sigma(shadow.radius) * ratio;
    const QTransform toDevice = painter.deviceTransform();
    if (qint64(devicePixels.width()) * devicePixels.height() > wholeShadowPixels
        && toDevice.type() <= QTransform::TxScale && !qFuzzyIsNull(toDevice.m11()) && !qFuzzyIsNull(toDevice.m22())) {
        // A shadow as large as a long text would be hundreds of megabytes: only the part that can show is made, with
        // enough of the shape around it for the blur (beyond its reach nothing counts). It is the whole shadow's part
        // but for rounding: the shape, rasterised from another origin, may differ by one in a channel here and there.
        const QRectF reachable = reachableDeviceRect(painter);
        const QRectF imageInDevice = toDevice.mapRect(QRectF(imageOrigin, QSizeF(devicePixels) / ratio));
        const QRectF shown = reachable.isNull() ? imageInDevice : reachable.intersected(imageInDevice);
        if (shown.isEmpty()) {
            return;
        }
        // In the whole image's pixels: the part shown, and the part of the shape the blur needs for it.
        const QRectF shownInImage = toDevice.inverted().mapRect(shown).translated(-imageOrigin);
        const QRect part
            = QRect(QPoint(int(std::floor(shownInImage.left() * ratio)), int(std::floor(shownInImage.top() * ratio))),
                    QPoint(int(std::ceil(shownInImage.right() * ratio)), int(std::ceil(shownInImage.bottom() * ratio))))
                  .intersected(QRect(QPoint(0, 0), devicePixels));
        if (part.isEmpty()) {
            return;
        }
        const int reach = blurReach(sigmaPixels);
        const QRect needed = part.adjusted(-reach, -reach, reach, reach).intersected(QRect(QPoint(0, 0), devicePixels));
        QImage shape(needed.size(), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        shape.setDevicePixelRatio(ratio);
        {
            QPainter shapePainter(&shape);
            shapePainter.setRenderHint(QPainter::Antialiasing);
            shapePainter.translate(QPointF(-needed.left(), -needed.top()) / ratio + QPointF(pad, pad));
            paintShape(shapePainter, QRectF(QPointF(0, 0), rect.size()));
        }
        const QImage blurred = blurredAlpha(shape, sigmaPixels).copy(part.translated(-needed.topLeft()));
        QImage image = colorize(blurred, shadow.color);
        image.setDevicePixelRatio(ratio);
        painter.drawImage(imageOrigin + QPointF(part.topLeft()) / ratio, image);
        return;
    }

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
        image = colorize(blurredAlpha(shape, sigmaPixels), shadow.color);
        image.setDevicePixelRatio(ratio);
        if (!key.isEmpty()) {
            shadowCache().insert(key, new QImage(image), static_cast<int>(image.sizeInBytes() / 1024 + 1));
        }
    }
    painter.drawImage(imageOrigin, image);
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
