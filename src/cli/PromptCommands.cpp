// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptCommands.h"

#include "ClipboardKeeperLauncher.h"
#include "Console.h"
#include "ExitStatus.h"
#include "InstanceClient.h"
#include "JsonWriter.h"
#include "LibraryReading.h"
#include "McpStdioServer.h"
#include "PromptFilling.h"
#include "PromptLookup.h"
#include "PromptNames.h"
#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"
#include "storage/InstanceAddress.h"
#include "storage/LibraryErrorText.h"
#include "store/LibraryFileEdit.h"
#include "store/PromptStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <variant>

using namespace Qt::StringLiterals;

namespace PromptCommands {

namespace {

// Both values go into one arg() call, which fills the places in a single pass. A "%1" or "%2"
// inside the message, from a prompt's title for instance, therefore stays as it is.
void report(const Options& options, const QString& message)
{
    Console::writeErrorLine(u"quillbox %1: %2"_s.arg(options.command, message));
}

void warn(const Options& options, const QString& message)
{
    Console::writeErrorLine(u"quillbox %1: warning: %2"_s.arg(options.command, message));
}

// Line breaks and other control characters would break a listing's one line per prompt.
QString oneLine(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        // The control category covers line feed, carriage return, tab and U+0085. U+2028 and
        // U+2029 have categories of their own and are named for that reason. Characters are
        // replaced one for one, so the length stays the same.
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    }
    return line;
}

QString shortId(const PromptSnippet& prompt)
{
    return prompt.idString().left(8);
}

// "  3  1A2B3C4D  Explain this code  {{file}} {{topic}}", positions right-aligned to `width` digits.
QString listLine(const QList<PromptSnippet>& prompts, qsizetype index, int width)
{
    const PromptSnippet& prompt = prompts.at(index);
    // Positions count from 1 for the user. Number and width go in first and the title in the last
    // call, so a title containing "%2" is not filled in. In a library of 12 prompts, index 2 is
    // printed as " 3".
    QString line = u"%1  %2  %3"_s.arg(index + 1, width).arg(shortId(prompt), oneLine(prompt.title));
    QStringList placeholders;
    for (const QString& variable : PromptTemplate::variables(prompt.body))
        placeholders.append(u"{{"_s + oneLine(variable) + u"}}"_s);
    if (!placeholders.isEmpty())
        line += u"  "_s + placeholders.join(u' ');
    return line;
}

// The largest position equals the size, so its digits are the width needed: 9 prompts give 1, 10
// give 2.
int positionWidth(const QList<PromptSnippet>& prompts)
{
    return static_cast<int>(QString::number(prompts.size()).size());
}

// Reports a failure itself, so callers only turn nullopt into their exit status. `consequence` is
// handed on for the message; add() uses it to say that nothing was added.
std::optional<QList<PromptSnippet>> readLibrary(const PromptRepository& repository, const Options& options,
                                                const QString& consequence = QString())
{
    Expected<QList<PromptSnippet>> read = LibraryReading::read(repository);
    if (read)
        return std::move(read).value();
    report(options, LibraryErrorText::readFailure(read.error(), repository.filePath(), consequence));
    return std::nullopt;
}

// The index of the prompt options.prompt names, or the exit status when there is none or several.
std::variant<qsizetype, int> findPrompt(const QList<PromptSnippet>& prompts, const Options& options)
{
    const PromptLookup::Match match = PromptLookup::find(prompts, options.prompt);
    switch (match.kind) {
    case PromptLookup::Match::Kind::found:
        // The variant tells an index from an exit status by its type alone, so an index converted
        // to int would be taken for a status by the callers.
        return match.index;
    case PromptLookup::Match::Kind::none:
        report(options,
               u"no prompt is called \"%1\" (the library has %2; `quillbox list` shows them)"_s.arg(
                   options.prompt, prompts.size() == 1 ? u"1 prompt"_s : u"%1 prompts"_s.arg(prompts.size())));
        return ExitStatus::noSuchPrompt;
    case PromptLookup::Match::Kind::ambiguous:
        break;
    }
    QString message = u"\"%1\" fits %2 prompts; name one by its position or id:"_s.arg(
        options.prompt, QString::number(match.candidates.size()));
    // The candidates are shown with their positions in the whole library, not in this short list,
    // so the user can name one by the number printed.
    for (const qsizetype candidate : match.candidates)
        message += u"\n  "_s + listLine(prompts, candidate, positionWidth(prompts));
    report(options, message);
    return ExitStatus::noSuchPrompt;
}

// The text of the prompt with the values of options filled in, or the exit status when they are not usable.
std::variant<QString, int> filledText(const PromptSnippet& prompt, const Options& options)
{
    QHash<QString, QString> values;
    QStringList names;
    for (const auto& [name, value] : options.values) {
        // A name given twice keeps its last value.
        values.insert(name, value);
        names.append(name);
    }
    // Standard input is touched only when an option asks for it; otherwise the command would wait
    // for input nobody means to give.
    if (options.inputName) {
        QString error;
        const std::optional<QByteArray> input = Console::readAllInput(&error);
        if (!input) {
            report(options, u"standard input could not be read: %1"_s.arg(error));
            return ExitStatus::usageError;
        }
        std::optional<QString> text = Console::decodeUtf8(*input);
        if (!text) {
            report(options, u"standard input (the value of {{%1}}) is not UTF-8 text"_s.arg(*options.inputName));
            return ExitStatus::usageError;
        }
        // What `echo` and most editors put at the end is no part of the value.
        if (text->endsWith(u'\n'))
            text->chop(text->endsWith(u"\r\n"_s) ? 2 : 1);
        // Inserted after the values from the options, so for a name given both ways the text from
        // standard input wins.
        values.insert(*options.inputName, *text);
        names.append(*options.inputName);
    }

    const PromptFilling::Result filled = PromptFilling::fill(prompt.body, values, names);
    // Problems are gathered before any is reported, so a strict run names them together instead of
    // stopping at the first. It then ends without a text, which means nothing is printed or
    // copied.
    QStringList problems;
    for (const QString& name : filled.unused)
        problems.append(u"\"%1\" has no {{%2}}"_s.arg(oneLine(prompt.title), name));
    for (const QString& name : filled.missing)
        problems.append(u"no value for {{%1}} (give one with --set \"%1=VALUE\")"_s.arg(name));
    if (options.strict && !problems.isEmpty()) {
        for (const QString& problem : std::as_const(problems))
            report(options, problem);
        return ExitStatus::usageError;
    }
    // Without strict the same findings are warnings and the text is still returned. They go to
    // standard error, so the output of render() stays the prompt's text alone.
    for (const QString& name : filled.unused)
        warn(options, u"\"%1\" has no {{%2}}; that value is not used"_s.arg(oneLine(prompt.title), name));
    for (const QString& name : filled.missing)
        warn(options, u"no value for {{%1}}; it stays as written (give one with --set \"%1=VALUE\")"_s.arg(name));
    return filled.text;
}

// Puts the text on the clipboard: the running app's when there is one, else a keeper's of our own.
int putOnClipboard(const PromptRepository& repository, const Options& options, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QString handOverProblem;
    // A text over the protocol's limit is not offered to the running app at all and goes to the
    // keeper.
    if (utf8.size() <= InstanceProtocol::maximumPayload) {
        const InstanceClient::Result handed = InstanceClient::send(InstanceAddress(repository.directoryPath()),
                                                                   { InstanceProtocol::copyWord.toByteArray(), utf8 });
        // Only an okWord answer ends the command here. Another answer or a failure is noted for a
        // later message and the keeper is tried next; when no app runs there is nothing to note.
        // If the keeper then succeeds, the noted problem is not shown.
        switch (handed.kind) {
        case InstanceClient::Result::Kind::answered:
            if (handed.answer.word == InstanceProtocol::okWord)
                return ExitStatus::success;
            handOverProblem = QString::fromUtf8(handed.answer.payload);
            break;
        case InstanceClient::Result::Kind::failed:
            handOverProblem = handed.errorString;
            break;
        case InstanceClient::Result::Kind::notRunning:
            break;
        }
    }
    const QString before = handOverProblem.isEmpty()
        ? QString()
        : u"the running Quillbox did not take the text (%1); "_s.arg(handOverProblem);

    // Checked after the running app was asked, because that app can have a display although this
    // process's environment names none.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        report(options,
               before
                   + u"there is no clipboard to put the text on: no Quillbox runs here, and no display is named "
                     u"(DISPLAY or WAYLAND_DISPLAY)"_s);
        return ExitStatus::notDone;
    }
    const ClipboardKeeperLauncher::Result kept
        = ClipboardKeeperLauncher::launch(QCoreApplication::applicationFilePath(), utf8);
    if (kept.ready)
        return ExitStatus::success;
    report(options, before + u"the clipboard could not be taken: "_s + kept.errorString);
    return ExitStatus::notDone;
}

// Wider than LF and CR: it includes vertical tab, form feed, U+0085 and the two Unicode
// separators. add() calls it on a trimmed title, so what it finds is a break inside the title.
bool hasLineBreak(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x0B) || c == QChar(0x0C) || c == QChar(0x85)
            || c == QChar(0x2028) || c == QChar(0x2029);
    });
}

std::optional<QString> readBody(const Options& options)
{
    QByteArray bytes;
    QString source;
    if (options.bodyFile) {
        source = *options.bodyFile;
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            report(options, u"%1 could not be read: %2"_s.arg(source, file.errorString()));
            return std::nullopt;
        }
        bytes = file.readAll();
        // readAll() returns what it got so far when reading fails midway, so the error has to be
        // asked for separately. Without this check a cut-off text would be added as if it were
        // complete.
        if (file.error() != QFileDevice::NoError) {
            report(options, u"%1 could not be read: %2"_s.arg(source, file.errorString()));
            return std::nullopt;
        }
    } else {
        source = u"standard input"_s;
        // The hint goes to standard error and only to someone typing; a pipe or a redirected file
        // gets none.
        if (Console::inputIsTerminal())
            Console::writeErrorLine(u"Type the prompt's text, then press Ctrl-D on a line of its own."_s);
        QString error;
        const std::optional<QByteArray> input = Console::readAllInput(&error);
        if (!input) {
            report(options, u"standard input could not be read: %1"_s.arg(error));
            return std::nullopt;
        }
        bytes = *input;
    }
    const std::optional<QString> text = Console::decodeUtf8(bytes);
    if (!text) {
        report(options, u"%1 is not UTF-8 text"_s.arg(source));
        return std::nullopt;
    }
    return text;
}

// The prompt options name; or the exit status when the library cannot be read or no single prompt fits the name.
std::variant<PromptSnippet, int> namedPrompt(const PromptRepository& repository, const Options& options)
{
    const std::optional<QList<PromptSnippet>> prompts = readLibrary(repository, options);
    if (!prompts)
        return ExitStatus::libraryUnreadable;
    const std::variant<qsizetype, int> found = findPrompt(*prompts, options);
    if (const int* status = std::get_if<int>(&found))
        return *status;
    // A copy of the prompt, as the list it comes from ends with this function.
    return prompts->at(std::get<qsizetype>(found));
}

// The text of the prompt options name, filled in with the values options give; or the exit status when the library
// cannot be read, no single prompt fits the name, or the values are not usable.
std::variant<QString, int> filledPrompt(const PromptRepository& repository, const Options& options)
{
    const std::variant<PromptSnippet, int> prompt = namedPrompt(repository, options);
    if (const int* status = std::get_if<int>(&prompt))
        return *status;
    // Reached once a single prompt was found, so a wrong name is reported without first reading a
    // value from standard input.
    return filledText(std::get<PromptSnippet>(prompt), options);
}

} // namespace

int list(const PromptRepository& repository, const Options& options)
{
    const std::optional<QList<PromptSnippet>> prompts = readLibrary(repository, options);
    if (!prompts)
        return ExitStatus::libraryUnreadable;
    QByteArray output;
    if (options.json) {
        const QStringList names = PromptNames::names(*prompts);
        output.append('[');
        for (qsizetype i = 0; i < prompts->size(); ++i) {
            const PromptSnippet& prompt = prompts->at(i);
            JsonWriter element;
            element.beginObject();
            element.key("position").number(i + 1);
            element.key("id").string(prompt.idString());
            element.key("name").string(names.at(i));
            element.key("title").string(prompt.title);
            element.key("variables").beginArray();
            for (const QString& variable : PromptTemplate::variables(prompt.body))
                element.string(variable);
            element.endArray();
            element.key("body").string(prompt.body);
            element.endObject();
            // The separator goes in front of an element, which puts each on a line of its own
            // without a comma after the last. Two prompts give "[", "{...},", "{...}" and "]" on
            // four lines; an empty library gives "[]" on one.
            output.append(i == 0 ? "\n" : ",\n");
            output.append(element.bytes());
        }
        output.append(prompts->isEmpty() ? "]\n" : "\n]\n");
    } else {
        const int width = positionWidth(*prompts);
        for (qsizetype i = 0; i < prompts->size(); ++i)
            output.append(listLine(*prompts, i, width).toUtf8() + '\n');
    }
    Console::writeOutput(QByteArrayView(output));
    return ExitStatus::success;
}

int show(const PromptRepository& repository, const Options& options)
{
    const std::variant<PromptSnippet, int> prompt = namedPrompt(repository, options);
    if (const int* status = std::get_if<int>(&prompt))
        return *status;
    // The body as stored, with its placeholders unfilled. One line feed is added even if the body
    // ends with one.
    Console::writeOutput(std::get<PromptSnippet>(prompt).body + u'\n');
    return ExitStatus::success;
}

int render(const PromptRepository& repository, const Options& options)
{
    const std::variant<QString, int> text = filledPrompt(repository, options);
    if (const int* status = std::get_if<int>(&text))
        return *status;
    Console::writeOutput(std::get<QString>(text) + u'\n');
    return ExitStatus::success;
}

int copy(const PromptRepository& repository, const Options& options)
{
    const std::variant<QString, int> text = filledPrompt(repository, options);
    if (const int* status = std::get_if<int>(&text))
        return *status;
    // No line feed is added here, unlike in render(): the clipboard gets the filled text itself.
    return putOnClipboard(repository, options, std::get<QString>(text));
}

int add(const PromptRepository& repository, const Options& options)
{
    // What the editor asks of a prompt: a title of one line and a text, neither blank, both trimmed.
    const QString title = TextTrimming::trimmed(options.title);
    // The title is checked before readBody(), so nobody types a whole text only to learn that the
    // title is unusable.
    if (title.isEmpty()) {
        report(options, u"the title is empty"_s);
        return ExitStatus::usageError;
    }
    if (hasLineBreak(title)) {
        report(options, u"a title is one line; this one has a line break"_s);
        return ExitStatus::usageError;
    }
    const std::optional<QString> body = readBody(options);
    if (!body)
        return ExitStatus::usageError;
    if (TextTrimming::isBlank(*body)) {
        report(options, u"the prompt's text is empty"_s);
        return ExitStatus::usageError;
    }

    // An unreadable library is reported before anything is tried: it is never replaced.
    if (!readLibrary(repository, options, u"Nothing was added."_s))
        return ExitStatus::libraryUnreadable;
    // Made before the library is edited, because its id is what finds the prompt again afterwards.
    const PromptSnippet added = PromptSnippet::make(title, TextTrimming::trimmed(*body));
    // The function appends to the list apply() hands it. The list read above served as a check
    // only and is not written back.
    const Expected<QList<PromptSnippet>> written = LibraryFileEdit::apply(
        repository, PromptStore::defaultPrompts(), [&added](QList<PromptSnippet>& prompts) { prompts.append(added); });
    if (!written) {
        report(options, LibraryErrorText::writeFailure(written.error(), repository.filePath()));
        return ExitStatus::notDone;
    }
    const QList<PromptSnippet>& prompts = written.value();
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        // Compared by id, since another prompt may have the same title. The position printed is
        // the one in the list as written. Width 1 is a minimum, so position 12 is still printed in
        // full.
        if (prompts.at(i).id == added.id) {
            Console::writeOutput(listLine(prompts, i, 1) + u'\n');
            break;
        }
    }
    return ExitStatus::success;
}

int path(const PromptRepository& repository)
{
    Console::writeOutput(QDir::toNativeSeparators(repository.filePath()) + u'\n');
    return ExitStatus::success;
}

int mcp(const PromptRepository& repository)
{
    // A client that goes away closes the pipe; the write that finds it closed ends the session instead of a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // On the stack, which is enough because exec() below returns only after the session has ended.
    // Input is read by a notifier inside that event loop, so the connection to quit() is in place
    // before finished() can be emitted.
    McpStdioServer server(repository, QCoreApplication::applicationVersion());
    QObject::connect(&server, &McpStdioServer::finished, QCoreApplication::instance(),
                     [] { QCoreApplication::quit(); });
    server.start();
    return QCoreApplication::exec();
}

} // namespace PromptCommands
