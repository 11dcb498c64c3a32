// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternIcons.h"

#include "LanternColors.h"
#include "LanternResources.h"
#include "LanternSurfaces.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct SymbolFile
{
    QStringView symbol;
    QStringView file;
};

// The one table from system-symbol names to icon files. Lucide draws outlines; a ".fill" symbol maps to a
// copy edited to be filled (see resources/README.md).
constexpr SymbolFile symbolTable[] = {
    { u"text.quote", u"text-quote.svg" },
    { u"quote.opening", u"quote-opening-fill.svg" },
    { u"line.3.horizontal", u"menu.svg" },
    { u"curlybraces", u"braces.svg" },
    { u"pencil", u"pencil.svg" },
    { u"trash", u"trash-2.svg" },
    { u"moon.stars.fill", u"moon-star-fill.svg" },
    { u"sun.max.fill", u"sun-fill.svg" },
    { u"gearshape", u"settings.svg" },
    { u"plus", u"plus.svg" },
    { u"magnifyingglass", u"search.svg" },
    { u"xmark.circle.fill", u"circle-x-fill.svg" },
    { u"checkmark.circle.fill", u"circle-check-fill.svg" },
    { u"exclamationmark.triangle", u"triangle-alert.svg" },
    { u"chevron.left", u"chevron-left.svg" },
    { u"sparkles", u"sparkles.svg" },
    { u"eye", u"eye.svg" },
    { u"circle.lefthalf.filled", u"contrast-left-half.svg" },
    { u"moon.fill", u"moon-fill.svg" },
    { u"switch.2", u"toggle-right.svg" },
    { u"power", u"power.svg" },
    { u"rectangle.portrait.and.arrow.right", u"log-out.svg" },
    { u"externaldrive", u"hard-drive.svg" },
    { u"lock", u"lock.svg" },
    { u"info.circle", u"info.svg" },
};

QStringView fileOf(QStringView symbol)
{
    for (const auto& entry : symbolTable) {
        if (entry.symbol == symbol) {
            return entry.file;
        }
    }
    return {};
}

QImage renderTinted(const QString& path, const QColor& tint, int devicePixels)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(devicePixels, devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, devicePixels, devicePixels));
    // Keep the rendered coverage, replace the colour: the SVG's own colours never show.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

// The tray glyph, white, drawn 1:1 into `deviceRect` of a painter on an image of device pixels.
void renderGlyph(QPainter& painter, const QRect& deviceRect)
{
    LanternResources::ensureLoaded();
    painter.drawImage(deviceRect.topLeft(),
                      renderTinted(u":/quillbox/icons/quote-opening-fill.svg"_s, Qt::white, deviceRect.width()));
}

} // namespace

namespace LanternIcons {

QStringList symbols()
{
    QStringList names;
    for (const auto& entry : symbolTable) {
        names.append(entry.symbol.toString());
    }
    return names;
}

bool contains(QStringView symbol)
{
    return !fileOf(symbol).isEmpty();
}

QString resourcePath(QStringView symbol)
{
    const QStringView file = fileOf(symbol);
    return file.isEmpty() ? QString() : u":/quillbox/icons/"_s + file.toString();
}

qreal symbolSize(qreal fontPixels)
{
    return fontPixels * 1.2;
}

QPixmap pixmap(QStringView symbol, const QColor& tint, qreal logicalSize, qreal devicePixelRatio)
{
    const QString path = resourcePath(symbol);
    const int devicePixels = static_cast<int>(std::ceil(logicalSize * devicePixelRatio - 0.001));
    if (path.isEmpty() || devicePixels <= 0) {
        return {};
    }
    const QString key = u"lantern-icon/%1/%2/%3/%4"_s.arg(symbol, QString::number(tint.rgba(), 16))
                            .arg(devicePixels)
                            .arg(devicePixelRatio);
    QPixmap result;
    if (QPixmapCache::find(key, &result)) {
        return result;
    }
    LanternResources::ensureLoaded();
    result = QPixmap::fromImage(renderTinted(path, tint, devicePixels));
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

void paint(QPainter& painter, const QRectF& rect, QStringView symbol, const QColor& tint)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Snap the square to whole device pixels: a pixmap drawn 1:1 stays sharp, a resampled one blurs.
    const qreal deviceSide = std::round(std::min(rect.width(), rect.height()) * ratio);
    if (deviceSide <= 0) {
        return;
    }
    const QPointF deviceTopLeft((rect.center() * ratio - QPointF(deviceSide, deviceSide) / 2));
    const QRectF target(QPointF(std::round(deviceTopLeft.x()), std::round(deviceTopLeft.y())) / ratio,
                        QSizeF(deviceSide, deviceSide) / ratio);
    const QPixmap image = pixmap(symbol, tint, target.width(), ratio);
    if (image.isNull()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image, QRectF(image.rect()));
    painter.restore();
}

QIcon icon(QStringView symbol, const QColor& tint)
{
    QIcon result;
    for (const int size : { 16, 22, 24, 32, 48, 64 }) {
        result.addPixmap(pixmap(symbol, tint, size, 1.0));
    }
    return result;
}

QPixmap trayPixmap(int logicalSize, qreal devicePixelRatio)
{
    const int devicePixels = static_cast<int>(std::ceil(logicalSize * devicePixelRatio - 0.001));
    if (devicePixels <= 0) {
        return {};
    }
    QImage image(devicePixels, devicePixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // In device pixels: the tile's straight edges land on whole pixels, so its outline is solid colour at every size.
    const qreal side = devicePixels;
    const QRectF tile(0, 0, side, side);
    // The app mark's corner (0.27 of the side). Its gradient starts at cyan, too light for a white panel (2:1);
    // azure and violet, and everything between them, are 4:1 against white and 5:1 against black. No sheen either:
    // its white would lighten the top edge past 3:1 against white.
    painter.fillPath(LanternSurfaces::roundedRect(tile, 0.27 * side),
                     LanternSurfaces::diagonalGradient(tile, { LanternColors::azure(), LanternColors::violet() }));
    // The glyph as large as the rounded corners leave room for, on whole device pixels so its edges stay sharp.
    const int glyphSide = static_cast<int>(std::round(0.68 * side));
    const int glyphOffset = (devicePixels - glyphSide) / 2;
    renderGlyph(painter, QRect(glyphOffset, glyphOffset, glyphSide, glyphSide));
    painter.end();
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon trayIcon()
{
    QIcon result;
    for (const qreal ratio : { 1.0, 2.0 }) {
        for (const int size : { 16, 22, 24, 32, 48, 64 }) {
            result.addPixmap(trayPixmap(size, ratio));
        }
    }
    return result;
}

} // namespace LanternIcons
