// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternFonts.h"

#include "LanternResources.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace LanternFonts {

// At 96 DPI, 13 px gives 13 * 72 / 96 = 9.75 pt. The DPI is read on each call, so a font made
// earlier keeps the size it was given.
qreal pointSize(qreal pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The fallback also covers a screen that reports 0, which would otherwise be a division by
    // zero.
    const qreal dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
    return pixels * 72.0 / dpi;
}

namespace {

QFont sized(QFont font, qreal pixels, QFont::Weight weight)
{
    font.setPointSizeF(pointSize(pixels));
    font.setWeight(weight);
    return font;
}

} // namespace

QString roundedFamily()
{
    // The lambda runs once and its result is kept, including an empty name after a failure, so
    // loading is not tried again.
    static const QString family = [] {
        // Has to come before the loop: the font paths exist only once the resources are
        // registered.
        LanternResources::ensureLoaded();
        QString name;
        for (const auto& file :
             { u":/quillbox/fonts/Comfortaa-Light.ttf"_s, u":/quillbox/fonts/Comfortaa-Regular.ttf"_s,
               u":/quillbox/fonts/Comfortaa-Bold.ttf"_s }) {
            // A face that fails to load gives a negative id and is skipped; the others are still
            // tried.
            const int id = QFontDatabase::addApplicationFont(file);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            // The first family found names the font, but the loop goes on so that the remaining
            // weights are registered too.
            if (name.isEmpty() && !families.isEmpty()) {
                name = families.constFirst();
            }
        }
        return name;
    }();
    return family;
}

QFont system(qreal pixels, QFont::Weight weight)
{
    return sized(QGuiApplication::font(), pixels, weight);
}

QFont rounded(qreal pixels, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    const QString family = roundedFamily();
    if (!family.isEmpty()) {
        font.setFamilies({ family });
    }
    return sized(font, pixels, weight);
}

QFont monospaced(qreal pixels, QFont::Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), pixels, weight);
}

QFont body()
{
    return system(13);
}

QFont headline()
{
    return system(13, QFont::Bold);
}

QFont caption()
{
    return system(10);
}

} // namespace LanternFonts
