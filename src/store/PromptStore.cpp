#include "PromptStore.h"

#include "model/PromptTime.h"
#include "model/TextTrimming.h"

#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <algorithm>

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
        Expected<PromptDocument> loaded = m_repository.loadDocument(path);
        if (loaded) {
            m_prompts = std::move(loaded).value().prompts;
            return;
        }
        m_prompts = fallback;
        m_mustKeepUnreadableLibrary = true;
        m_lastError = loaded.error().errorDescription();
        return;
    }

    m_prompts = fallback;
    const SaveResult written = m_repository.save(currentDocument(), path);
    if (written)
        m_lastError = written->errorDescription();
}

void PromptStore::setLastError(std::optional<QString> message)
{
    m_lastError = std::move(message);
    Q_EMIT lastErrorChanged();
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

SaveResult PromptStore::keepUnreadableLibraryAside()
{
    if (!m_mustKeepUnreadableLibrary)
        return std::nullopt;
    const Expected<QString> kept = m_repository.keepAside(m_repository.filePath());
    if (!kept)
        return kept.error();
    m_mustKeepUnreadableLibrary = false;
    return std::nullopt;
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
    if (const SaveResult kept = keepUnreadableLibraryAside()) {
        setLastError(kept->errorDescription());
        return;
    }
    m_persistence->save(task->document, this, [this, task](SaveResult result) {
        if (task->cancelled)
            return; // superseded: the newer change has its own save, and its own report
        if (result) {
            setLastError(result->errorDescription());
            return;
        }
        if (m_revision == task->revision)
            m_isDirty = false;
    });
}

void PromptStore::flush()
{
    if (!m_isDirty)
        return;
    if (m_saveTask) {
        m_saveTask->cancelled = true;
        m_saveTask.reset();
    }
    ++m_revision;
    if (const SaveResult kept = keepUnreadableLibraryAside()) {
        setLastError(kept->errorDescription());
        return;
    }
    if (const SaveResult result = m_persistence->saveSynchronously(currentDocument())) {
        setLastError(result->errorDescription());
        return;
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
