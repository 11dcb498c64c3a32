// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "InstanceAddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The library folder with every symbolic link resolved, also when it does not exist yet: the same library reached
// through a linked path is the same instance.
QString canonicalFolder(const QString& folder)
{
    // cleanPath() also drops a trailing slash, so fileName() below yields a real name for each
    // level.
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString rest;
    // canonicalFilePath() is empty for a path that does not exist, so trailing names move into
    // `rest` until an existing ancestor is found. With /a/link leading to /b and no x in it,
    // /a/link/x/y splits into /a/link and x/y and gives /b/x/y.
    while (QFileInfo(existing).canonicalFilePath().isEmpty() && existing != u"/"_s) {
        rest = rest.isEmpty() ? QFileInfo(existing).fileName() : QFileInfo(existing).fileName() + u'/' + rest;
        existing = QFileInfo(existing).absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
}

} // namespace

InstanceAddress::InstanceAddress(const QString& libraryDirectory, QString runtimeDirectory)
    : m_runtimeDirectory(runtimeDirectory.isEmpty() ? privateRuntimeDirectory(libraryDirectory, false)
                                                    : std::move(runtimeDirectory))
    , m_key(key(libraryDirectory))
{
}

QString InstanceAddress::key(const QString& libraryDirectory)
{
    const QString folder = canonicalFolder(libraryDirectory);
    // Processes must derive this alike to meet: another cut or another form of the path gives
    // another key.
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return u"quillbox-%1-%2"_s.arg(::getuid()).arg(QString::fromLatin1(hash));
}

QString InstanceAddress::privateRuntimeDirectory(const QString& libraryDirectory, bool createMissing)
{
    // The variable is tested first because QStandardPaths falls back to a folder of its own
    // choosing when it is unset.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty() && QFileInfo(runtime).isWritable())
            return runtime;
    }
    // The path returned is the same with or without `createMissing`, so computing names and
    // creating the folder agree.
    if (!createMissing)
        return libraryDirectory;
    QStringList missing;
    QString existing = QDir::cleanPath(QFileInfo(libraryDirectory).absoluteFilePath());
    // mkdir() makes one level at a time, so the missing names are gathered outermost first: with
    // only /home/u present, /home/u/a/b gives a, then b.
    while (!QFileInfo::exists(existing) && existing != u"/"_s) {
        missing.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    for (const QString& level : std::as_const(missing)) {
        existing = QDir(existing).filePath(level);
        ::mkdir(QFile::encodeName(existing).constData(), 0700);
    }
    return libraryDirectory;
}

QString InstanceAddress::lockFilePath() const
{
    return QDir(m_runtimeDirectory).filePath(m_key + u".lock"_s);
}

QString InstanceAddress::serverPath() const
{
    return QDir(m_runtimeDirectory).filePath(m_key + u".socket"_s);
}
