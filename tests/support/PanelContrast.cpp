// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PanelContrast.h"

#include <QList>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace PanelContrast {

namespace {

// Expects an sRGB channel of 0 to 255 and returns linear light from 0 to 1. The curve has two
// branches: channel 10 (about 0.039) takes the straight one, channel 11 (about 0.043) the power
// one.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(QRgb color)
{
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Sorting the two luminances keeps the ratio at 1 or above whichever way the colours are
    // passed, and the 0.05 keeps the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage onPanel(const QImage& icon, const QColor& panel)
{
    QImage result(icon.size(), QImage::Format_RGB32);
    result.fill(panel);
    QPainter painter(&result);
    QImage unscaled = icon;
    // With a ratio of 2, drawImage would draw a 44 pixel icon 22 pixels wide, so the copy is reset
    // to 1.
    unscaled.setDevicePixelRatio(1);
    painter.drawImage(0, 0, unscaled);
    return result;
}

Measure measure(const QImage& picture, const QColor& panel)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = panel.rgb();
    QList<double> contrasts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb color = image.pixel(x, y);
            if ((color & 0xffffff) != (background & 0xffffff))
                contrasts.append(contrastRatio(color, background));
        }
    }
    Measure result;
    result.inkPixels = int(contrasts.size());
    // Without ink all figures stay 0, and the median lookup and the division below are not
    // reached.
    if (contrasts.isEmpty())
        return result;
    std::sort(contrasts.begin(), contrasts.end());
    // An even count takes the upper of the two middle values: of four, index 2, the third
    // smallest.
    result.medianInk = contrasts.at(contrasts.size() / 2);
    const auto atThree = std::count_if(contrasts.cbegin(), contrasts.cend(), [](double c) { return c >= 3.0; });
    result.shareAtThree = double(atThree) / double(contrasts.size());
    return result;
}

double outlineContrast(const QImage& icon, const QColor& panel)
{
    const QImage image = icon.convertToFormat(QImage::Format_ARGB32);
    const QImage composed = onPanel(image, panel);
    // Positions outside the image count as not opaque, and the bounds tests come first so that
    // pixel() is never asked for them.
    const auto opaque = [&image](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qAlpha(image.pixel(x, y)) == 255;
    };
    double lowest = 21;
    bool found = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only the four direct neighbours count; a pixel that touches transparency just
            // diagonally is not outline.
            if (!opaque(x, y) || (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1)))
                continue;
            found = true;
            lowest = std::min(lowest, contrastRatio(composed.pixel(x, y), panel.rgb()));
        }
    }
    // An icon without a fully opaque pixel has no outline and gets the no-contrast value, not the
    // starting 21.
    return found ? lowest : 1.0;
}

} // namespace PanelContrast
