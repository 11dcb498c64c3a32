// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Another writer of the library, in a process of its own: each round it waits a moment at random, then adds a prompt
// (and now and then deletes one it added before) the way every writer of the shared file does (LibraryFileEdit).
// Prints the titles it added and did not delete, one per line.
//
// library_writer_helper <library folder> <rounds> <seed>

#include "store/LibraryFileEdit.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return 2;
    const PromptRepository repository(arguments.at(1));
    const int rounds = arguments.at(2).toInt();
    QRandomGenerator random(arguments.at(3).toUInt());

    QStringList surviving;
    for (int round = 0; round < rounds; ++round) {
        QThread::usleep(random.bounded(8000));
        const QString added = u"external %1"_s.arg(round);
        QString deleted;
        if (!surviving.isEmpty() && random.bounded(4) == 0)
            deleted = surviving.at(random.bounded(surviving.size()));
        const auto written = LibraryFileEdit::apply(repository, {}, [&](QList<PromptSnippet>& prompts) {
            prompts.append(PromptSnippet::make(added, u"written by the other process"_s));
            prompts.removeIf([&](const PromptSnippet& snippet) { return snippet.title == deleted; });
        });
        if (!written) {
            std::fprintf(stderr, "round %d: %s\n", round, qUtf8Printable(written.error().errorDescription()));
            return 1;
        }
        surviving.append(added);
        if (!deleted.isEmpty())
            surviving.removeOne(deleted);
    }
    for (const QString& title : std::as_const(surviving))
        std::printf("%s\n", qUtf8Printable(title));
    return 0;
}
