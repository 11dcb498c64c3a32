// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LoginItemService.h"

#include <QString>
#include <QStringList>

// The login item as a freedesktop autostart entry, $XDG_CONFIG_HOME/autostart/quillbox.desktop, which every
// XDG-compliant session starts at login. The entry launches the executable that is running now.
class AutostartLoginItemService : public LoginItemService
{
public:
    // The running executable, and the autostart folder under the user's config location.
    AutostartLoginItemService();
    // Any executable and folder; tests use a temporary folder and paths with awkward characters.
    AutostartLoginItemService(QString executablePath, QString autostartDirectory);

    // enabled: our entry exists, is not disabled and its Exec names an existing executable.
    // requiresApproval: our entry exists but the desktop switched it off (Hidden=true, or
    // X-GNOME-Autostart-enabled=false); the user has to turn it back on in the session settings.
    // notFound: our own executable cannot be resolved, so there is nothing to register.
    // notRegistered: everything else.
    LoginItemStatus status() const override;
    // Writes our entry afresh (atomically), replacing a disabled one.
    std::optional<QString> registerItem() override;
    // Removes our entry and nothing else; no entry is not an error.
    std::optional<QString> unregisterItem() override;

    QString entryFilePath() const;
    QString executablePath() const { return m_executablePath; }

    // The complete text of the entry for `executablePath`.
    static QByteArray desktopEntry(const QString& executablePath);
    // `argument` as it must appear in an Exec value: quoted when it holds a reserved character (with the quote,
    // backtick, dollar and backslash escaped inside the quotes), % doubled, and the string escaping of the file
    // format applied on top.
    static QString execValue(const QString& argument);
    // The inverse of execValue() for a whole Exec value: the unescaped arguments, field codes left as they are.
    static QStringList execArguments(const QString& value);

private:
    bool executableResolves() const;

    QString m_executablePath;
    QString m_autostartDirectory;
};
