// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DurableFileWriter.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr mode_t newFileMode = 0600;
constexpr mode_t newFolderMode = 0700;
constexpr int temporaryNameAttempts = 64;
// Bytes written before the file system is asked to start writing them out: half a megabyte at a time keeps the disk
// busy while the rest is made and leaves the final sync only the last of it, for a system call every other piece.
constexpr off_t writeBackStep = 512 << 10;

PromptRepositoryError lastError()
{
    return PromptRepositoryError::fromErrno(errno);
}

// open, read and write may be interrupted by a signal before they did anything; the call is simply repeated.
// Syncs are never repeated: after a failed sync the kernel may already have dropped the dirty pages.
template <typename Call> auto repeatOnInterrupt(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Closes on scope exit. Only used where a close error no longer matters: the step has already failed, or the
// descriptor was only read from.
class ScopedDescriptor
{
public:
    explicit ScopedDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~ScopedDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;

    int get() const { return m_descriptor; }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// mkdir -p that remembers which levels it made, outermost first. An existing entry that is not a folder is left
// for the following open(O_DIRECTORY) to report as ENOTDIR.
bool makePath(const QByteArray& path, QList<QByteArray>& created)
{
    if (::mkdir(path.constData(), newFolderMode) == 0) {
        created.append(path);
        return true;
    }
    if (errno == EEXIST)
        return true;
    if (errno != ENOENT || path == "/")
        return false;
    if (!makePath(parentOf(path), created))
        return false;
    if (::mkdir(path.constData(), newFolderMode) == 0) {
        created.append(path);
        return true;
    }
    return errno == EEXIST;
}

bool writeAll(int descriptor, QByteArrayView bytes)
{
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = repeatOnInterrupt([&] { return ::write(descriptor, data, size_t(left)); });
        if (written < 0)
            return false;
        if (written == 0) {
            // Not expected for a regular file; without this the loop could spin for ever.
            errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The bytes are in the page cache once written; asking the kernel to start writing them to the disk now, while the
// rest is still being made, leaves the final fdatasync() little to wait for. A hint only: whether it worked or not,
// that sync is what makes the file durable.
void startWriteBack(int descriptor, off_t offset, qsizetype length)
{
#if defined(SYNC_FILE_RANGE_WRITE)
    ::sync_file_range(descriptor, offset, off_t(length), SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(descriptor);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

// Content that is in memory already, as one piece.
DurableFileWriter::Producer allOf(QByteArrayView bytes)
{
    return [bytes](const std::function<bool(QByteArrayView)>& write) { return write(bytes); };
}

SaveResult syncFolderAt(const QByteArray& path)
{
    ScopedDescriptor folder(
        repeatOnInterrupt([&] { return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (folder.get() < 0 || ::fsync(folder.get()) != 0)
        return lastError();
    return std::nullopt;
}

} // namespace

Expected<DurableFileWriter> DurableFileWriter::open(const QByteArray& folderPath, bool createMissing)
{
    QList<QByteArray> created;
    if (createMissing && !makePath(folderPath, created))
        return lastError();
    const int folder
        = repeatOnInterrupt([&] { return ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (folder < 0)
        return lastError();
    return DurableFileWriter(folder, folderPath, std::move(created));
}

DurableFileWriter::DurableFileWriter(int folderDescriptor, QByteArray folderPath, QList<QByteArray> createdLevels)
    : m_folder(folderDescriptor)
    , m_folderPath(std::move(folderPath))
    , m_createdLevels(std::move(createdLevels))
{
}

DurableFileWriter::DurableFileWriter(DurableFileWriter&& other) noexcept
    : m_folder(std::exchange(other.m_folder, -1))
    , m_folderPath(std::move(other.m_folderPath))
    , m_createdLevels(std::move(other.m_createdLevels))
{
}

DurableFileWriter& DurableFileWriter::operator=(DurableFileWriter&& other) noexcept
{
    if (this != &other) {
        if (m_folder >= 0)
            ::close(m_folder);
        m_folder = std::exchange(other.m_folder, -1);
        m_folderPath = std::move(other.m_folderPath);
        m_createdLevels = std::move(other.m_createdLevels);
    }
    return *this;
}

DurableFileWriter::~DurableFileWriter()
{
    if (m_folder >= 0)
        ::close(m_folder);
}

int DurableFileWriter::statEntry(const QByteArray& name, struct stat* status) const
{
    return ::fstatat(m_folder, name.constData(), status, AT_SYMLINK_NOFOLLOW);
}

Expected<QByteArray> DurableFileWriter::writeTemporary(const QByteArray& name, const Producer& produce, mode_t mode,
                                                       struct stat* status)
{
    // A leading dot keeps the temporary file out of file pickers; the random part lets a writer that was killed
    // halfway leave its file behind without blocking the next one.
    QByteArray temporaryName;
    int descriptor = -1;
    for (int attempt = 0; attempt < temporaryNameAttempts && descriptor < 0; ++attempt) {
        temporaryName = '.' + name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".tmp";
        descriptor = repeatOnInterrupt([&] {
            return ::openat(m_folder, temporaryName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, newFileMode);
        });
        if (descriptor < 0 && errno != EEXIST)
            return lastError();
    }
    if (descriptor < 0)
        return lastError();

    ScopedDescriptor file(descriptor);
    off_t written = 0;
    off_t writtenBack = 0;
    const auto write = [&](QByteArrayView piece) {
        if (!writeAll(file.get(), piece))
            return false;
        written += piece.size();
        if (written - writtenBack >= writeBackStep) {
            startWriteBack(file.get(), writtenBack, written - writtenBack);
            writtenBack = written;
        }
        return true;
    };
    const bool complete = (mode == newFileMode || ::fchmod(file.get(), mode) == 0) && produce(write)
        && ::fdatasync(file.get()) == 0 && (!status || ::fstat(file.get(), status) == 0);
    if (!complete) {
        const PromptRepositoryError error = lastError();
        discard(temporaryName);
        return error;
    }
    // Some file systems report a failed write-back only at close.
    if (::close(file.release()) != 0) {
        const PromptRepositoryError error = lastError();
        discard(temporaryName);
        return error;
    }
    return temporaryName;
}

void DurableFileWriter::discard(const QByteArray& name)
{
    const int savedErrno = errno;
    ::unlinkat(m_folder, name.constData(), 0);
    errno = savedErrno;
}

SaveResult DurableFileWriter::replace(const QByteArray& name, QByteArrayView bytes, struct stat* written)
{
    return replace(name, allOf(bytes), written);
}

SaveResult DurableFileWriter::replace(const QByteArray& name, const Producer& produce, struct stat* written)
{
    // Someone who made the library readable by others (or read-only) keeps that choice across saves.
    mode_t mode = newFileMode;
    struct stat existing;
    if (::fstatat(m_folder, name.constData(), &existing, 0) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 0777;

    auto temporary = writeTemporary(name, produce, mode, written);
    if (!temporary)
        return temporary.error();
    if (::renameat(m_folder, temporary.value().constData(), m_folder, name.constData()) != 0) {
        const PromptRepositoryError error = lastError();
        discard(temporary.value());
        return error;
    }
    return sync();
}

SaveResult DurableFileWriter::createExclusive(const QByteArray& name, QByteArrayView bytes, mode_t mode)
{
    auto temporary = writeTemporary(name, allOf(bytes), mode);
    if (!temporary)
        return temporary.error();
    SaveResult moved = moveExclusive(temporary.value(), name);
    if (moved)
        discard(temporary.value());
    return moved;
}

SaveResult DurableFileWriter::moveExclusive(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(m_folder, from.constData(), m_folder, to.constData(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    // File systems without RENAME_NOREPLACE answer EINVAL; a hard link also refuses to replace a name.
    if (errno != EINVAL && errno != ENOSYS)
        return lastError();
    if (::linkat(m_folder, from.constData(), m_folder, to.constData(), 0) != 0)
        return lastError();
    // Should the old name stay, the content is still under the new one, which is what was asked for.
    discard(from);
    return std::nullopt;
}

SaveResult DurableFileWriter::sync()
{
    if (::fsync(m_folder) != 0)
        return lastError();
    // A folder created by open() is itself a new name in its parent; innermost first, so each parent is synced
    // after its child's entry was.
    while (!m_createdLevels.isEmpty()) {
        if (SaveResult synced = syncFolderAt(parentOf(m_createdLevels.last())))
            return synced;
        m_createdLevels.removeLast();
    }
    return std::nullopt;
}
