// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SessionPlatform.h"

using namespace Qt::StringLiterals;

namespace SessionPlatform {

QByteArray preferredPlatform(const QProcessEnvironment& environment)
{
    if (!environment.value(u"QT_QPA_PLATFORM"_s).isEmpty())
        return {};
    if (environment.value(u"WAYLAND_DISPLAY"_s).isEmpty())
        return {};
    // Qt tries the platforms in order: xcb through XWayland is what is left when the Wayland platform cannot start.
    // Named here because Qt's own choice depends on XDG_SESSION_TYPE and the desktop, and has changed between Qt
    // versions; the app's behaviour in a Wayland session should not.
    return "wayland;xcb"_ba;
}

void applyPreferredPlatform()
{
    const QByteArray platform = preferredPlatform(QProcessEnvironment::systemEnvironment());
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace SessionPlatform
