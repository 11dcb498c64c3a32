// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>
#include <array>

// How the window looks: following the desktop's light or dark preference, or forced either way. The raw value is
// the text kept in the settings under "appearanceMode".
enum class AppearanceMode
{
    system,
    light,
    dark
};

QString rawValue(AppearanceMode mode);
// The name the settings show, in the user's language.
QString title(AppearanceMode mode);
// Symbol name of the icon shown next to the title (resolved to an icon by the design system).
QString systemImage(AppearanceMode mode);

// Every mode in picker order: System, Light, Dark.
constexpr std::array<AppearanceMode, 3> allCases()
{
    return { AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark };
}

// Exact, case-sensitive match against the raw values; any other text (empty included) means system, so a settings
// file edited by hand can never leave the app without an appearance.
AppearanceMode appearanceModeFromRawValue(QStringView text);
