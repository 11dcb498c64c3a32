// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptStore.h"

#include "model/PromptMerge.h"
#include "model/PromptTime.h"
#include "model/TextTrimming.h"
#include "storage/LibraryErrorText.h"
#include "storage/LibraryFileWatcher.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <cerrno>

using namespace Qt::StringLiterals;

// A debounced save in flight. Cancelling only sets the flag: a timer that already fired and a write already
// handed to the coordinator run to their end, and the flag decides what their completion may still do.
struct PromptStore::SaveTask
{
    quint64 revision = 0;
    PromptDocument document;
    bool cancelled = false;
};

PromptStore::PromptStore(PromptRepository repository, std::optional<QList<PromptSnippet>> seedPrompts, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_persistence(std::make_unique<PromptPersistenceCoordinator>(m_repository))
{
    loadLibrary(seedPrompts);
    // Behind the start-up read in the worker's queue, so it never delays the first window.
    m_persistence->removeStaleTemporaryFiles();

    m_unreadableRetry.setSingleShot(true);
    m_unreadableRetry.setInterval(unreadableRetryDelayMilliseconds);
    connect(&m_unreadableRetry, &QTimer::timeout, this, &PromptStore::refreshFromDisk);
    m_watcher = new LibraryFileWatcher(m_repository.filePath(), this);
    connect(m_watcher, &LibraryFileWatcher::changed, this, &PromptStore::refreshFromDisk);
}

PromptStore::~PromptStore()
{
    if (m_saveTask)
        m_saveTask->cancelled = true;
    // m_persistence's destructor lets writes already queued finish and joins its thread; their completions were
    // posted to this object and are discarded with it.
}

const QList<PromptSnippet>& PromptStore::defaultPrompts()
{
    static const QList<PromptSnippet> prompts = {
        PromptSnippet::make(
            QStringLiteral("Review current changes"),
            QStringLiteral("Review the current git diff. Prioritize correctness, regressions, security, "
                           "and missing tests. Cite each relevant file and line.")),
        PromptSnippet::make(QStringLiteral("Create an implementation plan"),
                            QStringLiteral("Read the relevant code first. List the goal, affected components, key "
                                           "decisions, validation steps, and risks. Do not edit files before I "
                                           "approve the plan.")),
        PromptSnippet::make(QStringLiteral("Explain this code"),
                            QStringLiteral("Explain the implementation in {{file}}, focusing on {{topic}}. Start with "
                                           "the overall flow, then cover key functions, data structures, and edge "
                                           "cases.")),
        PromptSnippet::make(QStringLiteral("Fix and verify"),
                            QStringLiteral("Find the root cause, implement the smallest safe fix, then run "
                                           "{{test_command}}. Avoid unrelated changes.")),
        PromptSnippet::make(QStringLiteral("Draft a commit message"),
                            QStringLiteral("Write a concise commit message from the current diff. Use a "
                                           "result-oriented subject, then bullets for the important changes and "
                                           "verification.")),
    };
    return prompts;
}

void PromptStore::loadLibrary(const std::optional<QList<PromptSnippet>>& seedPrompts)
{
    const QString path = m_repository.filePath();
    const QList<PromptSnippet>& fallback = seedPrompts ? *seedPrompts : defaultPrompts();

    // A dangling symbolic link counts as something being there: it is never silently replaced.
    const QFileInfo info(path);
    const bool somethingExists = info.exists() || info.isSymLink();
    if (somethingExists) {
        Expected<PromptRepository::LoadedDocument> loaded = m_repository.loadDocumentWithIdentity(path);
        if (loaded) {
            // Repeated ids (hand edits, merges by other tools) get ids of their own, so every operation acts on the
            // one prompt chosen; the next save writes them.
            m_prompts = PromptMerge::withUniqueIDs(loaded.value().document.prompts);
            m_persistence->adopt(std::move(loaded).value().document, loaded.value().identity);
            return;
        }
        m_prompts = fallback;
        m_mustKeepUnreadableLibrary = true;
        m_lastError = readErrorText(loaded.error(), true);
        m_lastErrorKind = ErrorKind::reading;
        const Expected<LibraryFileIdentity> status = PromptRepository::statusOf(path);
        m_persistence->adopt(std::nullopt, status ? status.value() : LibraryFileIdentity());
        return;
    }

    m_prompts = fallback;
    LibraryFileIdentity written;
    if (const SaveResult failed = m_repository.save(currentDocument(), path, &written)) {
        m_lastError = saveErrorText(*failed);
        m_persistence->adopt(std::nullopt, LibraryFileIdentity());
        return;
    }
    m_persistence->adopt(currentDocument(), written);
}

void PromptStore::setLastError(std::optional<QString> message, ErrorKind kind)
{
    m_lastError = std::move(message);
    m_lastErrorKind = kind;
    Q_EMIT lastErrorChanged();
}

QString PromptStore::readErrorText(const PromptRepositoryError& error, bool builtInsShown) const
{
    const QString kept = QFileInfo(PromptRepository::writeTarget(m_repository.filePath())).fileName()
        + u".unreadable-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    const QString shown
        = builtInsShown ? u"The built-in prompts are shown instead"_s : u"The prompts shown are the ones read before"_s;
    return LibraryErrorText::readFailure(
        error, m_repository.filePath(),
        u"%1, and the original file will be kept as %2 before anything replaces it."_s.arg(shown, kept));
}

QString PromptStore::saveErrorText(const PromptRepositoryError& error) const
{
    return LibraryErrorText::writeFailure(error, m_repository.filePath());
}

QUrl PromptStore::fileURL() const
{
    return QUrl::fromLocalFile(m_repository.filePath());
}

QUuid PromptStore::add(const QString& title, const QString& body)
{
    PromptSnippet snippet = PromptSnippet::make(TextTrimming::trimmed(title), TextTrimming::trimmed(body));
    const QUuid id = snippet.id;
    m_prompts.append(std::move(snippet));
    Q_EMIT promptInserted(m_prompts.size() - 1);
    Q_EMIT promptsChanged();
    scheduleSave();
    return id;
}

void PromptStore::update(const QUuid& id, const QString& title, const QString& body)
{
    const std::optional<qint64> row = index(id);
    if (!row)
        return;
    PromptSnippet edited = m_prompts.at(*row);
    edited.title = TextTrimming::trimmed(title);
    edited.body = TextTrimming::trimmed(body);
    edited.updatedAt = PromptTime::now();
    m_prompts[*row] = std::move(edited);
    Q_EMIT promptUpdated(*row);
    Q_EMIT promptsChanged();
    scheduleSave();
}

void PromptStore::deletePrompt(const QUuid& id)
{
    QList<qsizetype> removedRows;
    for (qsizetype row = 0; row < m_prompts.size(); ++row) {
        if (m_prompts.at(row).id == id)
            removedRows.append(row);
    }
    m_prompts.removeIf([&id](const PromptSnippet& snippet) { return snippet.id == id; });
    if (removedRows.size() == 1)
        Q_EMIT promptRemoved(removedRows.constFirst());
    else if (removedRows.size() > 1)
        Q_EMIT promptsReset();
    Q_EMIT promptsChanged();

    if (m_draggedPromptID == id)
        finishDragging();
    // Also when nothing matched: the list was assigned, and the save keeps the file in step with it.
    scheduleSave();
}

std::optional<PromptSnippet> PromptStore::prompt(const std::optional<QUuid>& id) const
{
    if (!id)
        return std::nullopt;
    const std::optional<qint64> row = index(*id);
    if (!row)
        return std::nullopt;
    return m_prompts.at(*row);
}

std::optional<qint64> PromptStore::index(const QUuid& id) const
{
    const auto it = std::find_if(m_prompts.cbegin(), m_prompts.cend(),
                                 [&id](const PromptSnippet& snippet) { return snippet.id == id; });
    if (it == m_prompts.cend())
        return std::nullopt;
    return static_cast<qint64>(std::distance(m_prompts.cbegin(), it));
}

SaveResult PromptStore::importPrompts(const QString& path)
{
    Expected<PromptDocument> loaded = m_repository.loadDocument(path);
    if (!loaded)
        return loaded.error();
    m_prompts = removingDuplicateIDs(std::move(loaded).value().prompts);
    Q_EMIT promptsReset();
    Q_EMIT promptsChanged();
    scheduleSave();
    return std::nullopt;
}

QList<PromptSnippet> PromptStore::removingDuplicateIDs(QList<PromptSnippet> prompts)
{
    QSet<QUuid> seen;
    seen.reserve(prompts.size());
    for (PromptSnippet& snippet : prompts) {
        if (seen.contains(snippet.id))
            snippet.id = QUuid::createUuid(); // the fresh id is not added: only originals claim a place
        else
            seen.insert(snippet.id);
    }
    return prompts;
}

SaveResult PromptStore::exportPrompts(const QString& path)
{
    flush();
    return m_repository.save(currentDocument(), path);
}

PromptDocument PromptStore::currentDocument() const
{
    return PromptDocument { PromptDocument::currentSchemaVersion, m_prompts };
}

PromptPersistenceCoordinator::WriteRequest PromptStore::writeRequest() const
{
    return { m_mergedGeneration, m_mustKeepUnreadableLibrary };
}

void PromptStore::scheduleSave()
{
    m_isDirty = true;
    ++m_revision; // unsigned: wraps past the maximum to 0
    if (m_saveTask)
        m_saveTask->cancelled = true;

    auto task = std::make_shared<SaveTask>();
    task->revision = m_revision;
    task->document = currentDocument();
    m_saveTask = task;
    QTimer::singleShot(saveDelayMilliseconds, Qt::PreciseTimer, this, [this, task] { runSaveTask(task); });
}

void PromptStore::runSaveTask(const std::shared_ptr<SaveTask>& task)
{
    if (task->cancelled)
        return;
    // The request is taken now, not when the change was made: a merge since then is part of the document only if it
    // came before the change (it then scheduled this save itself), which the generation taken now says.
    m_persistence->save(
        task->document, writeRequest(), this,
        [this, task](const PromptPersistenceCoordinator::Outcome& outcome) { saveFinished(task, outcome); });
}

void PromptStore::saveFinished(const std::shared_ptr<SaveTask>& task,
                               const PromptPersistenceCoordinator::Outcome& outcome)
{
    using Kind = PromptPersistenceCoordinator::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::written:
    case Kind::unchanged:
        m_mustKeepUnreadableLibrary = false;
        if (!task->cancelled && m_revision == task->revision)
            m_isDirty = false;
        return;
    case Kind::changedOnDisk:
        // Also for a superseded save: the changes it found are merged once, whichever outcome brings them first.
        mergeExternalChanges(outcome.changes);
        // Nothing was written; unless the merge scheduled a newer save, this one is tried again.
        if (m_isDirty && m_saveTask == task)
            scheduleSave();
        return;
    case Kind::unreadable:
        libraryFoundUnreadable(outcome.error);
        return;
    case Kind::failed:
        if (!task->cancelled && outcome.error)
            setLastError(saveErrorText(*outcome.error)); // superseded: the newer change has its own save and report
        return;
    }
}

bool PromptStore::flush()
{
    using Kind = PromptPersistenceCoordinator::Outcome::Kind;
    for (int attempt = 0; attempt < flushAttempts; ++attempt) {
        if (!m_isDirty)
            return true;
        if (m_saveTask) {
            m_saveTask->cancelled = true;
            m_saveTask.reset();
        }
        ++m_revision;
        const PromptPersistenceCoordinator::Outcome outcome
            = m_persistence->saveSynchronously(currentDocument(), writeRequest());
        switch (outcome.kind) {
        case Kind::written:
        case Kind::unchanged:
            m_mustKeepUnreadableLibrary = false;
            m_isDirty = false;
            return true;
        case Kind::changedOnDisk:
            mergeExternalChanges(outcome.changes);
            continue;
        case Kind::unreadable:
            // Nothing can wait here (the app may be quitting): what another program left unreadable is kept aside
            // and our library written, as with an unreadable library at start-up.
            m_mustKeepUnreadableLibrary = true;
            if (outcome.error)
                setLastError(readErrorText(*outcome.error, false), ErrorKind::reading);
            continue;
        case Kind::failed:
            if (outcome.error)
                setLastError(saveErrorText(*outcome.error));
            return false;
        }
    }
    if (m_saveTask) {
        m_saveTask->cancelled = true;
        m_saveTask.reset();
    }
    setLastError(saveErrorText(PromptRepositoryError::platform(
        EAGAIN, u"Another program kept changing the library while it was being saved."_s)));
    return false;
}

void PromptStore::refreshFromDisk()
{
    m_persistence->refresh(m_mergedGeneration, this,
                           [this](const PromptPersistenceCoordinator::Outcome& outcome) { refreshFinished(outcome); });
}

void PromptStore::refreshFinished(const PromptPersistenceCoordinator::Outcome& outcome)
{
    using Kind = PromptPersistenceCoordinator::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::changedOnDisk:
        m_unreadableLooks = 0;
        mergeExternalChanges(outcome.changes);
        return;
    case Kind::unreadable:
        libraryFoundUnreadable(outcome.error);
        return;
    case Kind::written:
    case Kind::unchanged:
    case Kind::failed:
        m_unreadableLooks = 0;
        return;
    }
}

void PromptStore::libraryFoundUnreadable(const std::optional<PromptRepositoryError>& error)
{
    // Probably a writer in the middle of its work: look again a little later before believing it.
    if (m_unreadableLooks < unreadableRetries) {
        ++m_unreadableLooks;
        m_unreadableRetry.start();
        return;
    }
    m_unreadableLooks = 0;
    if (m_mustKeepUnreadableLibrary)
        return; // reported already; the next save keeps it aside
    m_mustKeepUnreadableLibrary = true;
    if (error)
        setLastError(readErrorText(*error, false), ErrorKind::reading);
    // Unsaved changes go to disk now, after the unreadable file was kept aside.
    if (m_isDirty)
        scheduleSave();
}

void PromptStore::mergeExternalChanges(const QList<SharedLibraryFile::ExternalChange>& changes)
{
    for (const SharedLibraryFile::ExternalChange& change : changes) {
        if (change.generation <= m_mergedGeneration)
            continue;
        m_mergedGeneration = change.generation;

        // Changes of ours not on disk yet: the list differs from what was there (or, with nothing readable there
        // before, the fallback list was edited).
        const bool oursChanged = change.base ? m_prompts != *change.base : m_isDirty;
        QList<PromptSnippet> merged;
        if (!oursChanged)
            merged = change.theirs;
        else
            merged = PromptMerge::threeWay(change.base, m_prompts, change.theirs);

        if (merged != m_prompts) {
            m_prompts = std::move(merged);
            Q_EMIT promptsReset();
            Q_EMIT promptsChanged();
            if (m_draggedPromptID && !index(*m_draggedPromptID))
                finishDragging();
        }
        // What the file holds is readable now, whatever it was before.
        m_mustKeepUnreadableLibrary = false;
        if (m_prompts == change.theirs) {
            markClean();
            continue;
        }
        if (oursChanged && (!change.base || *change.base != change.theirs))
            Q_EMIT mergedChangesFromDisk();
        scheduleSave();
    }
}

void PromptStore::markClean()
{
    // The file holds exactly this library: a pending save has nothing left to write.
    if (m_saveTask) {
        m_saveTask->cancelled = true;
        m_saveTask.reset();
    }
    m_isDirty = false;
}

void PromptStore::setDraggedPromptID(std::optional<QUuid> id)
{
    m_draggedPromptID = id;
    Q_EMIT draggedPromptIDChanged();
}

void PromptStore::setDragOriginIndex(std::optional<qint64> index)
{
    m_dragOriginIndex = index;
    Q_EMIT dragOriginIndexChanged();
}

void PromptStore::setDragTargetIndex(std::optional<qint64> index)
{
    m_dragTargetIndex = index;
    Q_EMIT dragTargetIndexChanged();
}

void PromptStore::beginDragging(const QUuid& id)
{
    const std::optional<qint64> origin = index(id);
    if (!origin)
        return;
    setDraggedPromptID(id);
    setDragOriginIndex(origin);
    setDragTargetIndex(origin);
}

void PromptStore::updateDragTarget(qint64 proposedIndex)
{
    if (!m_draggedPromptID || m_prompts.isEmpty())
        return;
    const qint64 clamped = std::clamp<qint64>(proposedIndex, 0, m_prompts.size() - 1);
    // Only a real change notifies: pointer movement within one slot must not redraw every row.
    if (m_dragTargetIndex == clamped)
        return;
    setDragTargetIndex(clamped);
}

void PromptStore::finishDragging()
{
    if (!m_draggedPromptID)
        return;
    setDraggedPromptID(std::nullopt);
    setDragOriginIndex(std::nullopt);
    setDragTargetIndex(std::nullopt);
}

void PromptStore::commitDragging()
{
    if (m_draggedPromptID && m_dragTargetIndex)
        movePrompt(*m_draggedPromptID, *m_dragTargetIndex);
    finishDragging();
}

void PromptStore::movePrompt(const QUuid& id, qint64 destination)
{
    if (m_prompts.size() < 2)
        return;
    const std::optional<qint64> from = index(id);
    if (!from)
        return;
    const qint64 to = std::clamp<qint64>(destination, 0, m_prompts.size() - 1);
    if (to == *from)
        return;
    // QList::move leaves the moved prompt at `to`, with the prompts in between shifted toward its old place.
    m_prompts.move(*from, to);
    Q_EMIT promptMoved(*from, to);
    Q_EMIT promptsChanged();
    scheduleSave();
}
