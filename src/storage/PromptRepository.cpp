// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptRepository.h"

#include "DurableFileWriter.h"
#include "model/PromptDocumentCodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int keptNameAttempts = 1000;

struct SplitPath
{
    QByteArray folder;
    QByteArray name;
};

SplitPath splitPath(const QString& path)
{
    const QByteArray absolute = QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const qsizetype slash = absolute.lastIndexOf('/');
    return { slash <= 0 ? QByteArray("/") : absolute.left(slash), absolute.mid(slash + 1) };
}

QString joined(const QByteArray& folder, const QByteArray& name)
{
    return QFile::decodeName(folder == "/" ? folder + name : folder + '/' + name);
}

PromptRepositoryError notARegularFile(mode_t mode)
{
    const char* kind = S_ISFIFO(mode)    ? QT_TRANSLATE_NOOP("PromptRepository", "a named pipe")
        : S_ISSOCK(mode)                 ? QT_TRANSLATE_NOOP("PromptRepository", "a socket")
        : S_ISCHR(mode) || S_ISBLK(mode) ? QT_TRANSLATE_NOOP("PromptRepository", "a device")
        : S_ISDIR(mode)                  ? QT_TRANSLATE_NOOP("PromptRepository", "a folder")
                                         : QT_TRANSLATE_NOOP("PromptRepository", "not a file");
    if (S_ISDIR(mode))
        return PromptRepositoryError::fromErrno(EISDIR);
    //: %1 says what the file is instead: a named pipe, a socket, a device
    return PromptRepositoryError::platform(EINVAL,
                                           QCoreApplication::translate("PromptRepository", "Not a regular file (%1)")
                                               .arg(QCoreApplication::translate("PromptRepository", kind)));
}

PromptRepositoryError tooLarge()
{
    return PromptRepositoryError::platform(
        EFBIG,
        QCoreApplication::translate("PromptRepository", "File too large (over %1 MiB)")
            .arg(PromptRepository::maximumFileSize / (1024 * 1024)));
}

// Reads a regular file whole. `status` gets the file's status as it was when the read ended.
Expected<QByteArray> readAll(const QByteArray& path, struct stat* status = nullptr)
{
    // Looked at before opening, for a clear refusal: a socket cannot even be opened ("No such device or address").
    struct stat found;
    if (::stat(path.constData(), &found) == 0 && !S_ISREG(found.st_mode))
        return notARegularFile(found.st_mode);
    // O_NONBLOCK: should a named pipe take the file's place after that look, opening it for reading would wait for a
    // writer for ever. It has no effect on the regular files that are read.
    int descriptor;
    do {
        descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return PromptRepositoryError::fromErrno(errno);

    struct stat opened;
    std::optional<PromptRepositoryError> refused;
    if (::fstat(descriptor, &opened) != 0)
        refused = PromptRepositoryError::fromErrno(errno);
    else if (!S_ISREG(opened.st_mode))
        refused = notARegularFile(opened.st_mode);
    else if (opened.st_size > PromptRepository::maximumFileSize)
        refused = tooLarge();
    if (refused) {
        ::close(descriptor);
        return *refused;
    }

    // Read straight into one buffer sized from the file, with the spare room the decoder wants past the end, so
    // a large library is neither copied between buffers nor copied again for parsing. The file may still grow
    // or shrink while it is read: the buffer grows as needed (up to the size limit) and the size read is kept.
    // One byte more than the file holds, so the read that reports the end needs no extra room.
    qsizetype room = qsizetype(opened.st_size) + 1;
    QByteArray bytes;
    bytes.reserve(room + PromptDocumentCodec::decodePadding);
    bytes.resize(room);
    qsizetype length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > PromptRepository::maximumFileSize) {
                ::close(descriptor);
                return tooLarge();
            }
            room = bytes.size() * 2 + 64 * 1024;
            bytes.reserve(room + PromptDocumentCodec::decodePadding);
            bytes.resize(room);
        }
        const ssize_t count = ::read(descriptor, bytes.data() + length, size_t(bytes.size() - length));
        if (count > 0) {
            length += count;
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            const PromptRepositoryError error = PromptRepositoryError::fromErrno(errno);
            ::close(descriptor);
            return error;
        }
    }
    if (length > PromptRepository::maximumFileSize) {
        ::close(descriptor);
        return tooLarge();
    }
    if (status)
        ::fstat(descriptor, status);
    // Shrinking keeps the allocation, and with it the padding.
    bytes.resize(length);
    ::close(descriptor);
    return bytes;
}

QByteArray keptName(const QByteArray& name, const QByteArray& stamp, int counter)
{
    QByteArray kept = name + ".unreadable-" + stamp;
    if (counter > 1)
        kept += '-' + QByteArray::number(counter);
    return kept;
}

} // namespace

PromptRepository::PromptRepository(std::optional<QString> directoryPath)
    : m_directoryPath(directoryPath ? *std::move(directoryPath) : defaultDirectoryPath())
    , m_filePath(m_directoryPath + u'/' + QLatin1String(fileName))
{
}

QString PromptRepository::defaultDirectoryPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt reports nothing only without a usable home folder; the XDG default below it is the least surprising
    // place then.
    if (base.isEmpty())
        base = QDir::homePath() + u"/.local/share"_s;
    return base + u"/Quillbox"_s;
}

SaveResult PromptRepository::save(const PromptDocument& document, const QString& path,
                                  LibraryFileIdentity* written) const
{
    const SplitPath target = splitPath(writeTarget(path));
    if (target.name.isEmpty())
        return PromptRepositoryError::fromErrno(EISDIR);

    auto folder = DurableFileWriter::open(target.folder, true);
    if (!folder)
        return folder.error();

    // Written as it is encoded: a large library is never in memory a second time, as one buffer whose fresh pages
    // every save would have to fault in. A text that cannot be encoded (a lone surrogate) ends the save with EILSEQ,
    // and the half-written temporary file goes.
    ContentHash hash;
    const auto produce = [&document, &hash](const std::function<bool(QByteArrayView)>& write) {
        bool writeFailed = false;
        const bool complete = PromptDocumentCodec::encode(document, [&](QByteArrayView piece) {
            hash.add(piece);
            writeFailed = !write(piece);
            return !writeFailed;
        });
        if (!complete && !writeFailed)
            errno = EILSEQ;
        return complete;
    };
    struct stat status;
    if (SaveResult failed = std::move(folder).value().replace(target.name, produce, written ? &status : nullptr))
        return failed;
    if (written) {
        *written = LibraryFileIdentity::ofStatus(status);
        written->contentHash = hash.result();
    }
    return std::nullopt;
}

Expected<PromptDocument> PromptRepository::loadDocument(const QString& path) const
{
    Expected<LoadedDocument> loaded = loadDocumentWithIdentity(path);
    if (!loaded)
        return loaded.error();
    return std::move(std::move(loaded).value().document);
}

Expected<PromptRepository::LoadedDocument> PromptRepository::loadDocumentWithIdentity(const QString& path) const
{
    struct stat status;
    const auto bytes = readAll(QFile::encodeName(path), &status);
    if (!bytes)
        return bytes.error();
    std::optional<PromptDocument> document = PromptDocumentCodec::decode(bytes.value());
    if (!document)
        return PromptRepositoryError::invalidDocument();
    if (document->schemaVersion >= 3)
        return PromptRepositoryError::unsupportedSchema(document->schemaVersion);
    return LoadedDocument { *std::move(document), LibraryFileIdentity::of(status, bytes.value()) };
}

QString PromptRepository::writeTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // Only a link to a regular file is written through. A link to anything else (a device, a pipe, a folder) is
    // replaced itself, after being kept aside like any unreadable library: its target is never touched.
    const QString target = info.canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return path;
    return target;
}

Expected<LibraryFileIdentity> PromptRepository::statusOf(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno == ENOENT)
            return LibraryFileIdentity();
        return PromptRepositoryError::fromErrno(errno);
    }
    return LibraryFileIdentity::ofStatus(status);
}

int PromptRepository::removeStaleTemporaryFiles(std::chrono::seconds minimumAge) const
{
    const SplitPath target = splitPath(writeTarget(m_filePath));
    DIR* folder = ::opendir(target.folder.constData());
    if (!folder)
        return 0;
    // Exactly the names DurableFileWriter gives its temporary files: a dot, the file's name, a dot, hex digits,
    // ".tmp". Anything else in the folder belongs to someone else.
    const QByteArray prefix = '.' + target.name + '.';
    const QByteArray suffix = ".tmp";
    const qint64 newestRemovable = QDateTime::currentSecsSinceEpoch() - minimumAge.count();
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() <= prefix.size() + suffix.size())
            continue;
        const QByteArrayView digits = name.sliced(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; }))
            continue;
        struct stat status;
        if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || status.st_mtim.tv_sec > newestRemovable)
            continue;
        if (::unlinkat(::dirfd(folder), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

// Nothing at `path` is not an error: the caller wants to write there next, and nothing is in the way.
Expected<QString> PromptRepository::keepAside(const QString& path) const
{
    const SplitPath source = splitPath(writeTarget(path));
    auto opened = DurableFileWriter::open(source.folder, false);
    if (!opened)
        return opened.error().errorNumber() == ENOENT ? Expected<QString>(QString()) : opened.error();
    DurableFileWriter folder = std::move(opened).value();

    struct stat status;
    if (source.name.isEmpty())
        return QString();
    if (folder.statEntry(source.name, &status) != 0)
        return errno == ENOENT ? Expected<QString>(QString()) : PromptRepositoryError::fromErrno(errno);

    const QByteArray stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1();
    // Moving keeps the very bytes and needs no space. Where the name cannot move (a file bind-mounted onto
    // it, another device), a durable copy is made instead and the original stays for the next save to replace.
    bool copying = false;
    QByteArray bytes;
    for (int counter = 1; counter <= keptNameAttempts; ++counter) {
        const QByteArray kept = keptName(source.name, stamp, counter);
        const SaveResult result = copying ? folder.createExclusive(kept, bytes, status.st_mode & 0777)
                                          : folder.moveExclusive(source.name, kept);
        if (!result) {
            if (SaveResult synced = folder.sync())
                return *synced;
            return joined(source.folder, kept);
        }
        const int error = result->errorNumber();
        if (error == EEXIST)
            continue;
        if (copying || (error != EXDEV && error != EBUSY))
            return *result;

        auto read = readAll(source.folder + '/' + source.name);
        if (!read)
            return read.error();
        bytes = std::move(read).value();
        copying = true;
        --counter; // the same name is still free
    }
    return PromptRepositoryError::fromErrno(EEXIST);
}
