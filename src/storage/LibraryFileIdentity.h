// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <sys/types.h>

struct stat;

// What this process knows of a version of the library file: where it lives (device and inode), how long it is, when
// it was last modified (to the nanosecond), and a hash of its bytes. Editors and sync tools replace the file by rename
// (a new inode) or rewrite it in place (a new size or time); the hash tells a real change from a touch.
struct LibraryFileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1; // -1: no file
    qint64 modifiedNanoseconds = 0;
    quint64 contentHash = 0;

    bool exists() const { return size >= 0; }
    // The same file, not written since: device, inode, size and modification time all agree.
    bool sameFileUnchanged(const LibraryFileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
            && modifiedNanoseconds == other.modifiedNanoseconds;
    }

    // The identity of the file `status` describes, holding `bytes`.
    static LibraryFileIdentity of(const struct stat& status, QByteArrayView bytes);
    // The same without the bytes (contentHash 0): enough to see that nothing was written.
    static LibraryFileIdentity ofStatus(const struct stat& status);
    // Stable within and across processes (a fixed seed), fast on large libraries; not meant to resist forgery.
    // The same as a ContentHash given `bytes` in any pieces.
    static quint64 hashOf(QByteArrayView bytes);

    friend bool operator==(const LibraryFileIdentity&, const LibraryFileIdentity&) = default;
};

// LibraryFileIdentity::hashOf() of bytes that arrive in pieces, as a file written while it is made: a save never has
// the whole file in memory. The bytes are hashed in blocks of a fixed size, each block's hash the seed of the next,
// so how the bytes were cut into pieces makes no difference.
class ContentHash
{
public:
    void add(QByteArrayView bytes);
    quint64 result() const;

private:
    static constexpr qsizetype blockSize = 16 * 1024;

    void addBlock(const char* block, qsizetype size);

    size_t m_hash = 0;
    // The start of a block whose end has not arrived yet.
    char m_pending[blockSize];
    qsizetype m_pendingSize = 0;
};
