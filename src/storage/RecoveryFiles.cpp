// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecoveryFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// A recovery file waits under a hidden name until a start announces it, then takes the name the user is told.
const QString unannouncedPrefix = u".unannounced-"_s;
const QString announcedPrefix = u"unsaved-prompts-"_s;

} // namespace

RecoveryFiles::RecoveryFiles(std::optional<QString> folderPath)
    : m_folderPath(folderPath ? *std::move(folderPath) : defaultFolderPath())
{
}

QString RecoveryFiles::defaultFolderPath()
{
    // Qt 6.4 has no location for XDG_STATE_HOME; the XDG rule is simple enough to follow here.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u"/.local/state"_s;
    return base + u"/Quillbox"_s;
}

Expected<QString> RecoveryFiles::keep(const PromptDocument& document) const
{
    // The time says when; the random part keeps two recoveries of one second apart.
    const QString name = unannouncedPrefix + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd'T'HHmmss'Z'"_s) + u'-'
        + QString::number(QRandomGenerator::global()->generate(), 16) + u".json"_s;
    const QString path = QDir(m_folderPath).filePath(name);
    if (SaveResult failed = PromptRepository(m_folderPath).save(document, path))
        return *failed;
    return path;
}

QStringList RecoveryFiles::takeUnannounced() const
{
    QStringList announced;
    const QDir folder(m_folderPath);
    const QStringList waiting
        = folder.entryList({ unannouncedPrefix + u"*.json"_s }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : waiting) {
        const QString shown = announcedPrefix + name.mid(unannouncedPrefix.size());
        // A plain rename in one folder; should it fail, the file is announced under the name it has.
        const QString path = QFile::rename(folder.filePath(name), folder.filePath(shown)) ? folder.filePath(shown)
                                                                                          : folder.filePath(name);
        announced.append(path);
    }
    return announced;
}
