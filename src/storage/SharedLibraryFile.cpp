// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SharedLibraryFile.h"

#include "model/PromptMerge.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A file rewritten in place is, for a moment, cut short or empty. Reading it again a little later sees the finished
// file; a file that stays invalid over these tries is reported.
constexpr int readAttempts = 6;
constexpr int readRetryDelayMs = 40;
// Writers hold the lock for one read-compare-write, milliseconds; a lock held this long belongs to a stuck process.
constexpr int lockTimeoutMs = 10000;

// flock() on the folder that holds the file: an advisory lock every Quillbox writer takes around its
// read-compare-write, so two of them never both write over the same version. Other programs ignore it, which is fine:
// for them, the comparison right before the rename is what protects their work.
class FolderLock
{
public:
    explicit FolderLock(const QString& filePath)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
        m_descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // No folder yet (a first run): the save creates it, and nobody else can be writing into it.
        if (m_descriptor < 0)
            return;
        const QDeadlineTimer deadline(lockTimeoutMs);
        while (::flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
                m_error = PromptRepositoryError::fromErrno(errno);
                return;
            }
            QThread::msleep(10);
        }
    }
    ~FolderLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor); // closing the last descriptor releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::optional<PromptRepositoryError>& error() const { return m_error; }

private:
    int m_descriptor = -1;
    std::optional<PromptRepositoryError> m_error;
};

SharedLibraryFile::Outcome outcome(SharedLibraryFile::Outcome::Kind kind,
                                   std::optional<PromptRepositoryError> error = std::nullopt)
{
    SharedLibraryFile::Outcome result;
    result.kind = kind;
    result.error = std::move(error);
    return result;
}

} // namespace

struct SharedLibraryFile::Inspection
{
    enum class State
    {
        missing,
        unchanged,
        changed,
        unreadable,
        // The unreadable file this process found before, not written since.
        stillUnreadable,
    };
    State state = State::missing;
    std::optional<PromptRepository::LoadedDocument> loaded;
    std::optional<PromptRepositoryError> error;
};

SharedLibraryFile::SharedLibraryFile(PromptRepository repository)
    : m_repository(std::move(repository))
{
}

void SharedLibraryFile::adopt(std::optional<PromptDocument> document, const LibraryFileIdentity& identity)
{
    m_adopted = true;
    m_known = document ? std::optional(PromptMerge::withUniqueIDs(std::move(document->prompts))) : std::nullopt;
    m_identity = identity;
}

SharedLibraryFile::Inspection SharedLibraryFile::inspect()
{
    using State = Inspection::State;
    const QString path = m_repository.filePath();
    Inspection inspection;
    for (int attempt = 1;; ++attempt) {
        const Expected<LibraryFileIdentity> status = PromptRepository::statusOf(path);
        if (status && !status.value().exists()) {
            inspection.state = State::missing;
            return inspection;
        }
        // Not written since this process read or wrote it: no need to read it again.
        if (status && status.value().sameFileUnchanged(m_identity)) {
            inspection.state = m_known ? State::unchanged : State::stillUnreadable;
            return inspection;
        }
        Expected<PromptRepository::LoadedDocument> loaded = m_repository.loadDocumentWithIdentity(path);
        if (loaded) {
            // Written again with the same bytes (a touch, or a sync tool copying back our own version).
            if (m_known && loaded.value().identity.contentHash == m_identity.contentHash) {
                m_identity = loaded.value().identity;
                inspection.state = State::unchanged;
                return inspection;
            }
            inspection.state = State::changed;
            inspection.loaded = std::move(loaded).value();
            return inspection;
        }
        if (attempt == readAttempts) {
            inspection.state = State::unreadable;
            inspection.error = loaded.error();
            return inspection;
        }
        QThread::msleep(readRetryDelayMs);
    }
}

void SharedLibraryFile::recordChange(QList<PromptSnippet> theirs, const LibraryFileIdentity& identity)
{
    theirs = PromptMerge::withUniqueIDs(std::move(theirs));
    m_unmerged.append(ExternalChange { ++m_generation, m_known, theirs });
    m_known = std::move(theirs);
    m_identity = identity;
}

SharedLibraryFile::Outcome SharedLibraryFile::pendingChanges(quint64 mergedGeneration) const
{
    Outcome result = outcome(Outcome::Kind::changedOnDisk);
    for (const ExternalChange& change : m_unmerged) {
        if (change.generation > mergedGeneration)
            result.changes.append(change);
    }
    return result;
}

SharedLibraryFile::Outcome SharedLibraryFile::write(const PromptDocument& document, quint64 mergedGeneration,
                                                    bool replaceUnreadable)
{
    using State = Inspection::State;
    const QString path = m_repository.filePath();
    const FolderLock lock(PromptRepository::writeTarget(path));
    if (lock.error())
        return outcome(Outcome::Kind::failed, lock.error());

    // Changes the caller has merged are done with.
    m_unmerged.removeIf(
        [mergedGeneration](const ExternalChange& change) { return change.generation <= mergedGeneration; });
    // The caller's document does not hold a change found earlier yet: writing it would undo that change.
    if (!m_unmerged.isEmpty())
        return pendingChanges(mergedGeneration);

    QString keptAside;
    if (m_adopted) {
        Inspection inspection = inspect();
        switch (inspection.state) {
        case State::missing:
        case State::unchanged:
            break;
        case State::changed:
            recordChange(std::move(inspection.loaded->document.prompts), inspection.loaded->identity);
            return pendingChanges(mergedGeneration);
        case State::unreadable:
        case State::stillUnreadable: {
            if (!replaceUnreadable)
                return outcome(Outcome::Kind::unreadable, inspection.error);
            const Expected<QString> kept = m_repository.keepAside(path);
            if (!kept)
                return outcome(Outcome::Kind::failed, kept.error());
            keptAside = kept.value();
            break;
        }
        }
    }

    LibraryFileIdentity written;
    if (SaveResult failed = m_repository.save(document, path, &written))
        return outcome(Outcome::Kind::failed, std::move(failed));
    m_adopted = true;
    m_known = document.prompts;
    m_identity = written;
    Outcome result = outcome(Outcome::Kind::written);
    result.keptAside = keptAside;
    return result;
}

SharedLibraryFile::Outcome SharedLibraryFile::refresh(quint64 mergedGeneration)
{
    using State = Inspection::State;
    if (!m_adopted)
        return outcome(Outcome::Kind::unchanged);
    Inspection inspection = inspect();
    switch (inspection.state) {
    case State::missing:
    case State::unchanged:
    case State::stillUnreadable:
        break;
    case State::changed:
        recordChange(std::move(inspection.loaded->document.prompts), inspection.loaded->identity);
        break;
    case State::unreadable:
        return outcome(Outcome::Kind::unreadable, inspection.error);
    }
    Outcome pending = pendingChanges(mergedGeneration);
    if (pending.changes.isEmpty())
        return outcome(Outcome::Kind::unchanged);
    return pending;
}
