// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryFileIdentity.h"

#include <QHashFunctions>
#include <sys/stat.h>

LibraryFileIdentity LibraryFileIdentity::ofStatus(const struct stat& status)
{
    LibraryFileIdentity identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = qint64(status.st_size);
    identity.modifiedNanoseconds = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return identity;
}

LibraryFileIdentity LibraryFileIdentity::of(const struct stat& status, QByteArrayView bytes)
{
    LibraryFileIdentity identity = ofStatus(status);
    identity.contentHash = hashOf(bytes);
    return identity;
}

quint64 LibraryFileIdentity::hashOf(QByteArrayView bytes)
{
    // A fixed seed: Qt's per-process seed would make the same bytes hash differently in two processes.
    return quint64(qHashBits(bytes.data(), size_t(bytes.size()), 0));
}
