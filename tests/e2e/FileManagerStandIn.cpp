// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FileManagerStandIn.h"

#include <QDBusConnectionInterface>

using namespace Qt::StringLiterals;

// Answers a file manager's D-Bus calls on a connection of its own. Once serveOn() has succeeded,
// QtDBus delivers incoming calls to the slots through the event loop, so events must be processed
// before a call shows up in the recorded list.
FileManagerStandIn::FileManagerStandIn() = default;

FileManagerStandIn::~FileManagerStandIn()
{
    // serveOn() sets the name before it connects, so an attempt that failed halfway is closed here
    // too.
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool FileManagerStandIn::serveOn(const QString& address, QString* error)
{
    // One connection per stand-in: every test has a bus of its own.
    m_connectionName = u"e2e-file-manager-"_s + QString::number(reinterpret_cast<quintptr>(this), 16);
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    if (!bus.isConnected()) {
        *error = u"cannot connect to "_s + address + u": "_s + bus.lastError().message();
        return false;
    }
    if (!bus.registerObject(u"/org/freedesktop/FileManager1"_s, this, QDBusConnection::ExportAllSlots)) {
        *error = u"cannot export /org/freedesktop/FileManager1: "_s + bus.lastError().message();
        return false;
    }
    // Taken last, so a client that sees the name owned finds the object already exported.
    if (!bus.registerService(u"org.freedesktop.FileManager1"_s)) {
        *error = u"cannot own org.freedesktop.FileManager1: "_s + bus.lastError().message();
        return false;
    }
    return true;
}

void FileManagerStandIn::ShowItems(const QStringList& uris, const QString& startupId)
{
    m_calls.append({ uris, startupId });
}

// Empty but exported: the caller gets a normal reply instead of an unknown-method error.
void FileManagerStandIn::ShowFolders(const QStringList&, const QString&) { }

void FileManagerStandIn::ShowItemProperties(const QStringList&, const QString&) { }
