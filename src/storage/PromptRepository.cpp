#include "PromptRepository.h"

#include "DurableFileWriter.h"
#include "model/PromptDocumentCodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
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

Expected<QByteArray> readAll(const QByteArray& path)
{
    int descriptor;
    do {
        descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return PromptRepositoryError::fromErrno(errno);

    // Read straight into one buffer sized from the file, with the spare room the decoder wants past the end, so
    // a large library is neither copied between buffers nor copied again for parsing. The file may still grow
    // or shrink while it is read: the buffer grows as needed and the size read is the size kept.
    struct stat status;
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    // One byte more than the file holds, so the read that reports the end needs no extra room.
    qsizetype room = (regular ? qsizetype(status.st_size) : 0) + 1;
    QByteArray bytes;
    bytes.reserve(room + PromptDocumentCodec::decodePadding);
    bytes.resize(room);
    qsizetype length = 0;
    for (;;) {
        if (length == bytes.size()) {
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

SaveResult PromptRepository::save(const PromptDocument& document, const QString& path) const
{
    const SplitPath target = splitPath(path);
    if (target.name.isEmpty())
        return PromptRepositoryError::fromErrno(EISDIR);

    auto folder = DurableFileWriter::open(target.folder, true);
    if (!folder)
        return folder.error();

    const std::optional<QByteArray> bytes = PromptDocumentCodec::encode(document);
    if (!bytes)
        return PromptRepositoryError::fromErrno(EILSEQ);

    return std::move(folder).value().replace(target.name, *bytes);
}

Expected<PromptDocument> PromptRepository::loadDocument(const QString& path) const
{
    const auto bytes = readAll(QFile::encodeName(path));
    if (!bytes)
        return bytes.error();
    std::optional<PromptDocument> document = PromptDocumentCodec::decode(bytes.value());
    if (!document)
        return PromptRepositoryError::invalidDocument();
    if (document->schemaVersion >= 3)
        return PromptRepositoryError::unsupportedSchema(document->schemaVersion);
    return *std::move(document);
}

// Nothing at `path` is not an error: the caller wants to write there next, and nothing is in the way.
Expected<QString> PromptRepository::keepAside(const QString& path) const
{
    const SplitPath source = splitPath(path);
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
