// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptDocumentCodec.h"
#include "model/PromptSnippet.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace StorageTestSupport {

// `count` prompts whose bodies are `bodyLength` copies of `fill`; fixed times so that equal arguments give
// equal documents apart from the identifiers.
inline PromptDocument makeDocument(int count, int bodyLength, QChar fill = u'x')
{
    PromptDocument document;
    for (int i = 0; i < count; ++i) {
        document.prompts.append(PromptSnippet { QUuid::createUuid(), QStringLiteral("Prompt %1").arg(i),
                                                QString(bodyLength, fill), 700000000.5 + i, 700000100.25 + i });
    }
    return document;
}

inline QByteArray encoded(const PromptDocument& document)
{
    return PromptDocumentCodec::encode(document).value_or(QByteArray());
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every entry of the folder, hidden ones included: a temporary file left behind must show up.
inline QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline QString platformText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// A mount that is always undone when the scope ends, also when a QVERIFY returns early.
class ScopedMount
{
public:
    ScopedMount() = default;
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    ~ScopedMount() { unmount(); }

    // errno of the failure, or 0.
    int mountTmpfs(const QString& target, const QByteArray& options)
    {
        return attach(target, "tmpfs", "tmpfs", 0, options);
    }
    int bind(const QString& source, const QString& target)
    {
        return attach(target, QFile::encodeName(source), QByteArray(), MS_BIND, QByteArray());
    }
    int remount(const QByteArray& options, unsigned long flags)
    {
        const QByteArray target = QFile::encodeName(m_target);
        return ::mount(nullptr, target.constData(), nullptr, MS_REMOUNT | flags, options.constData()) == 0 ? 0 : errno;
    }
    void unmount()
    {
        if (m_target.isEmpty())
            return;
        const QByteArray target = QFile::encodeName(m_target);
        if (::umount(target.constData()) != 0)
            ::umount2(target.constData(), MNT_DETACH);
        m_target.clear();
    }

private:
    int attach(const QString& target, const QByteArray& source, const QByteArray& type, unsigned long flags,
               const QByteArray& options)
    {
        const QByteArray where = QFile::encodeName(target);
        if (::mount(source.constData(), where.constData(), type.isEmpty() ? nullptr : type.constData(), flags,
                    options.isEmpty() ? nullptr : options.constData())
            != 0)
            return errno;
        m_target = target;
        return 0;
    }

    QString m_target;
};

} // namespace StorageTestSupport
