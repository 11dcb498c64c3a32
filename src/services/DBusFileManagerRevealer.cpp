// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DBusFileManagerRevealer.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

using namespace Qt::StringLiterals;

DBusFileManagerRevealer::DBusFileManagerRevealer(QObject* parent)
    : DBusFileManagerRevealer(
        QDBusConnection::sessionBus(), [](const QUrl& folder) { QDesktopServices::openUrl(folder); }, parent)
{
}

DBusFileManagerRevealer::DBusFileManagerRevealer(const QDBusConnection& bus, FolderOpener openFolder, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_openFolder(std::move(openFolder))
{
}

DBusFileManagerRevealer::~DBusFileManagerRevealer() = default;

QString DBusFileManagerRevealer::itemUri(const QString& filePath)
{
    return QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toEncoded());
}

void DBusFileManagerRevealer::reveal(const QString& filePath)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(serviceName), QLatin1String(objectPath),
                                                       QLatin1String(interfaceName), u"ShowItems"_s);
    // No startup notification id: we have none to hand on, and an empty one is what the interface expects then.
    call << QStringList { itemUri(filePath) } << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    if (watcher->isFinished()) {
        // Failed before it was sent (no session bus at all): the watcher will not signal, so finish from the event
        // loop, keeping reveal() free of side effects until it has returned, like every other outcome.
        QMetaObject::invokeMethod(
            this, [this, watcher, filePath] { callFinished(watcher, filePath); }, Qt::QueuedConnection);
        return;
    }
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, filePath](QDBusPendingCallWatcher* finished) { callFinished(finished, filePath); });
}

void DBusFileManagerRevealer::callFinished(QDBusPendingCallWatcher* watcher, const QString& filePath)
{
    watcher->deleteLater();
    const QDBusPendingReply<> reply = *watcher;
    if (reply.isError()) {
        // Nobody provides the interface (ServiceUnknown), the file manager refused, or it did not answer in time:
        // the folder is the next best thing to show.
        openFolderOf(filePath);
        Q_EMIT revealFinished(filePath, false);
        return;
    }
    Q_EMIT revealFinished(filePath, true);
}

void DBusFileManagerRevealer::openFolderOf(const QString& filePath)
{
    if (m_openFolder)
        m_openFolder(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}
