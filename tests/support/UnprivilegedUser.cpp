// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UnprivilegedUser.h"

#include <QDirIterator>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace UnprivilegedUser {

// The effective user id is read afresh on each call, and program(), arguments() and handOver() all
// branch on it, so their results fit together only while the process keeps its user between the
// calls.
bool isSwitching()
{
    return ::geteuid() == 0;
}

QString program(const QString& program)
{
    return isSwitching() ? u"setpriv"_s : program;
}

QStringList arguments(const QString& program, const QStringList& arguments)
{
    if (!isSwitching())
        return arguments;
    const QString id = QString::number(nobody);
    // The `--` ends setpriv's own options, so dashes in `arguments` reach `program` untouched.
    return QStringList {
        u"--reuid="_s + id, u"--regid="_s + id, u"--clear-groups"_s, u"--pdeathsig=KILL"_s, u"--"_s, program
    }
    + arguments;
}

bool handOver(const QString& path, QString* error)
{
    if (!isSwitching())
        return true;
    // The iterator yields only what lies below `path`, so the folder itself is put in first.
    QStringList paths { path };
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths.append(entries.next());
    for (const QString& entry : paths) {
        // lchown changes a symbolic link itself; chown would follow it and could change a file
        // outside the tree.
        if (::lchown(entry.toLocal8Bit().constData(), nobody, nobody) != 0) {
            *error = u"cannot give %1 to user %2: %3"_s.arg(entry).arg(nobody).arg(
                QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

} // namespace UnprivilegedUser
