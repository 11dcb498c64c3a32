// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A file manager as far as the app can tell: it owns org.freedesktop.FileManager1 on a test's private session bus
// and records every ShowItems call instead of opening a window.
class FileManagerStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    struct Call
    {
        QStringList uris;
        QString startupId;
    };

    FileManagerStandIn();
    ~FileManagerStandIn() override;

    // Connects to the bus at `address`, takes the service name and exports the object; false with `error` set when
    // any of it fails.
    bool serveOn(const QString& address, QString* error);

    QList<Call> showItemsCalls() const { return m_calls; }

public Q_SLOTS:
    // The method names are the interface's own.
    void ShowItems(const QStringList& uris, const QString& startupId);
    void ShowFolders(const QStringList& uris, const QString& startupId);
    void ShowItemProperties(const QStringList& uris, const QString& startupId);

private:
    QString m_connectionName;
    QList<Call> m_calls;
};
