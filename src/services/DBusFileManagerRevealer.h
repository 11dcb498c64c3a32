// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FileManagerRevealer.h"

#include <QDBusConnection>
#include <QObject>
#include <QUrl>
#include <functional>

class QDBusPendingCallWatcher;

// Shows a file selected in the desktop's file manager through the freedesktop FileManager1 interface
// (org.freedesktop.FileManager1.ShowItems on the session bus; Files, Dolphin, Nemo, Caja, Thunar... provide it).
// The call is asynchronous, so the window never waits on a file manager that is starting. When the call fails or no
// file manager provides the service, the folder holding the file is opened instead (QDesktopServices).
class DBusFileManagerRevealer : public QObject, public FileManagerRevealer
{
    Q_OBJECT

public:
    using FolderOpener = std::function<void(const QUrl& folder)>;

    static constexpr auto serviceName = "org.freedesktop.FileManager1";
    static constexpr auto objectPath = "/org/freedesktop/FileManager1";
    static constexpr auto interfaceName = "org.freedesktop.FileManager1";

    // The session bus, falling back to QDesktopServices::openUrl.
    explicit DBusFileManagerRevealer(QObject* parent = nullptr);
    // Any bus and any way of opening a folder (tests use a private bus and record the fallback).
    DBusFileManagerRevealer(const QDBusConnection& bus, FolderOpener openFolder, QObject* parent = nullptr);
    ~DBusFileManagerRevealer() override;

    void reveal(const QString& filePath) override;

    // The file's URI as ShowItems expects it: file:// and the absolute path, percent-encoded.
    static QString itemUri(const QString& filePath);

Q_SIGNALS:
    // One per reveal(), once its outcome is known: true when the file manager accepted the call, false when the
    // folder was opened instead.
    void revealFinished(const QString& filePath, bool shownByFileManager);

private:
    void callFinished(QDBusPendingCallWatcher* watcher, const QString& filePath);
    void openFolderOf(const QString& filePath);

    QDBusConnection m_bus;
    FolderOpener m_openFolder;
};
