// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AppearanceMode.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

// Turns an appearance mode into its stored text, its translated title and its icon's symbol name,
// and turns stored text back into a mode. Reading compares against the same function that writes,
// so both directions share one spelling of each mode.
QString rawValue(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light:
        return u"light"_s;
    case AppearanceMode::dark:
        return u"dark"_s;
    case AppearanceMode::system:
        break;
    }
    // System leaves the switch by break, so this return also answers for a number outside the
    // enum, such as one cast from an int.
    return u"system"_s;
}

QString title(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light:
        return QCoreApplication::translate("AppearanceMode", "Light");
    case AppearanceMode::dark:
        return QCoreApplication::translate("AppearanceMode", "Dark");
    case AppearanceMode::system:
        break;
    }
    //: The appearance that follows the desktop's light or dark preference
    return QCoreApplication::translate("AppearanceMode", "System");
}

QString systemImage(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::light:
        return u"sun.max.fill"_s;
    case AppearanceMode::dark:
        return u"moon.fill"_s;
    case AppearanceMode::system:
        break;
    }
    return u"circle.lefthalf.filled"_s;
}

AppearanceMode appearanceModeFromRawValue(QStringView text)
{
    // A mode missing from allCases() would be written but read back as system.
    for (AppearanceMode mode : allCases()) {
        if (text == rawValue(mode))
            return mode;
    }
    return AppearanceMode::system;
}
