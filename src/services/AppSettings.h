// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AppearanceMode.h"

#include <QKeySequence>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <memory>

// The app's user settings over QSettings (organisation and application "Quillbox"). The shell makes one for
// the run and every screen shares it, so a change made in one is seen by the others at once through the key's
// changed signal.
class AppSettings : public QObject
{
    Q_OBJECT

public:
    enum class Key
    {
        appearanceMode,
        closeAfterCopy,
        globalShortcut
    };

    // The settings file of the logged-in user (~/.config/Quillbox/Quillbox.conf).
    explicit AppSettings(QObject* parent = nullptr);
    // An INI file at `filePath`; tests point this at a temporary folder.
    explicit AppSettings(const QString& filePath, QObject* parent = nullptr);
    ~AppSettings() override;

    static QVariant defaultValue(Key key);

    // A stored text that is not one of the raw values reads as system.
    AppearanceMode appearanceMode() const;
    void setAppearanceMode(AppearanceMode mode);

    bool closeAfterCopy() const;
    void setCloseAfterCopy(bool enabled);

    // The key combination that shows and hides the window from any application; empty when the user cleared it.
    // Stored in Qt's portable text ("Ctrl+Alt+Space", "" for none); a stored text that is not exactly one
    // combination in that form reads as the default.
    QKeySequence globalShortcut() const;
    void setGlobalShortcut(const QKeySequence& keys);

    // Result of the last write: every setter syncs to disk at once, and a failed sync shows up here (the value is
    // still in effect for this run, it just did not reach the file).
    QSettings::Status status() const { return m_status; }
    QString fileName() const;

Q_SIGNALS:
    // Emitted only when the value in effect changes.
    void appearanceModeChanged(AppearanceMode mode);
    void closeAfterCopyChanged(bool enabled);
    void globalShortcutChanged(const QKeySequence& keys);
    void statusChanged(QSettings::Status status);

private:
    QVariant value(Key key) const;
    void write(Key key, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;
    QSettings::Status m_status = QSettings::NoError;
};
