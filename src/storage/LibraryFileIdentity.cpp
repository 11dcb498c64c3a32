// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryFileIdentity.h"

#include <QHashFunctions>
#include <algorithm>
#include <cstring>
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
    ContentHash hash;
    hash.add(bytes);
    return hash.result();
}

void ContentHash::add(QByteArrayView bytes)
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    if (left == 0)
        return;
    if (m_pendingSize > 0) {
        const qsizetype taken = std::min(left, blockSize - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, next, size_t(taken));
        m_pendingSize += taken;
        next += taken;
        left -= taken;
        if (m_pendingSize < blockSize)
            return;
        addBlock(m_pending, blockSize);
        m_pendingSize = 0;
    }
    // Whole blocks straight from the bytes given; only a block cut between two pieces is copied.
    for (; left >= blockSize; next += blockSize, left -= blockSize)
        addBlock(next, blockSize);
    if (left > 0)
        std::memcpy(m_pending, next, size_t(left));
    m_pendingSize = left;
}

void ContentHash::addBlock(const char* block, qsizetype size)
{
    // A fixed first seed: Qt's per-process seed would make the same bytes hash differently in two processes.
    m_hash = qHashBits(block, size_t(size), m_hash);
}

quint64 ContentHash::result() const
{
    // The last, partial block (perhaps empty) closes the chain.
    return quint64(qHashBits(m_pending, size_t(m_pendingSize), m_hash));
}
