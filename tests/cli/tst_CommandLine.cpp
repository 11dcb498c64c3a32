// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/PromptDocumentCodec.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "support/ChildProcess.h"
#include "support/SandboxHome.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// The real quillbox binary run as a command, in a home of its own with no display: every subcommand and exit status
// against a library written before each run, with Unicode titles, bodies and variable names, titles that differ only
// in letter case, ids that share their start, and libraries that are missing, unreadable or cannot be written.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with invocation() by its name and runs that test once for each row added
    // here.
    void invocation_data();
    void invocation();
    void listAsJsonHasEveryPrompt();
};

namespace {

// The path is fixed at build time; the macro has to expand to a string literal for QStringLiteral
// to accept it.
const QString binary = QStringLiteral(QUILLBOX_BINARY);

// The state of the library on disk before a run. invocation() turns it into files, so a new value
// needs a case in the switch there.
enum class Library
{
    sample, // samplePrompts()
    missing, // no file yet
    unreadable, // not a library document
    unwritable, // the library's folder is a file: nothing can be written there
};

// The id must be well-formed, as QUuid::fromString gives a null id for anything else. The two
// numbers are constants, so repeated calls to samplePrompts() give equal prompts.
PromptSnippet prompt(const char* id, const QString& title, const QString& body)
{
    return PromptSnippet { QUuid::fromString(QLatin1StringView(id)), title, body, 7.0e8, 7.5e8 };
}

// Order and ids matter to many rows. "Explain this code" is position 2, and the last two prompts,
// 5 and 6, share the id start AAAA and the title "fix" apart from case, which makes them the
// ambiguous pair. Inserting a prompt shifts the positions that the rows name.
QList<PromptSnippet> samplePrompts()
{
    return {
        prompt("11111111-1111-4111-8111-111111111111", u"Review current changes"_s, u"Review the diff."_s),
        prompt("22222222-2222-4222-8222-222222222222", u"Explain this code"_s,
               u"Explain {{file}}, focusing on {{topic}}.\nBe brief."_s),
        prompt("33333333-3333-4333-8333-333333333333", u"Grüße 🎉"_s, u"Hallo {{名前}}, schön dich zu sehen!"_s),
        prompt("44444444-4444-4444-8444-444444444444", u"日本語のレビュー"_s, u"変更を確認してください: {{file}}"_s),
        prompt("AAAA1111-5555-4555-8555-555555555555", u"Fix"_s, u"Fix {{bug}}."_s),
        prompt("AAAA2222-6666-4666-8666-666666666666", u"fix"_s, u"fix {{bug}} quietly"_s),
    };
}

// Broken JSON, kept as a constant so that the same bytes can be compared with the file after the
// run.
const QByteArray unreadableBytes = "{ \"prompts\" : [ this is not JSON";

// Makes a pattern for the `output` column from plain lines. Each line ends in a newline, the last
// one too, and escaping keeps the braces of {{file}} from being read as a quantifier.
QString listed(const QStringList& lines)
{
    return QRegularExpression::escape(lines.join(u'\n') + u'\n');
}

// For rows whose output is known to the letter: without escaping, a dot would match any character
// and "(" would open a group.
QString exactly(const QString& text)
{
    return QRegularExpression::escape(text);
}

// A library that cannot be loaded gives an empty list. invocation() calls this just when it
// expects titles, so a failed load shows up as a mismatch there.
QStringList titlesIn(const QString& path)
{
    const Expected<PromptDocument> document = PromptRepository().loadDocument(path);
    QStringList titles;
    if (document) {
        for (const PromptSnippet& snippet : document.value().prompts)
            titles.append(snippet.title);
    }
    return titles;
}

// Runs the binary in `home` with `arguments` and `input` on its stdin.
struct Run
{
    // Stays -1 when the process does not end normally. The rows expect 0 to 4, so a crash or a
    // timeout fails the first check in invocation().
    int exitCode = -1;
    QByteArray output;
    QString errors;
};

Run runCommand(const SandboxHome& home, const QStringList& arguments, const QByteArray& input)
{
    QProcessEnvironment environment = home.environment();
    // The plainest locale there is: output is UTF-8 all the same, and nothing is said about the locale.
    environment.insert(u"LC_ALL"_s, u"C"_s);
    // LC_ALL already overrides LANG; removing it leaves the C locale as the one setting of the
    // two.
    environment.remove(u"LANG"_s);
    ChildProcess command(binary, arguments, environment);
    // Closing stdin gives the command its end of input. Without that, `add` or `render --stdin`
    // would keep reading and waitForExit() could not succeed.
    command.writeInputAndClose(input);
    Run run;
    // Returns the default Run, whose blank output and errors then stand for "did not finish"
    // together with the -1.
    if (!command.waitForExit() || command.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = command.exitCode();
    run.output = command.readOutput();
    run.errors = command.errorOutput();
    return run;
}

} // namespace

// Each row streams seven values in the order of the columns below, and Qt Test checks their types
// as they arrive. An empty `output`, `errors` or `titlesAfter` is itself an expectation, not a
// value left open.
void tst_CommandLine::invocation_data()
{
    QTest::addColumn<Library>("library");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    // A regular expression the whole of stdout (UTF-8) must match.
    QTest::addColumn<QString>("output");
    // What stderr must contain; empty: stderr must be empty.
    QTest::addColumn<QStringList>("errors");
    // The titles in the file afterwards; empty: the file is exactly as it was before (or still missing).
    QTest::addColumn<QStringList>("titlesAfter");

    // A line holds the position, the first eight digits of the id, the title and the variables in
    // order of appearance, with two spaces between the parts. Prompt 1 has no variables, so its
    // line ends after the title.
    const QStringList sampleListing {
        u"1  11111111  Review current changes"_s, u"2  22222222  Explain this code  {{file}} {{topic}}"_s,
        u"3  33333333  Grüße 🎉  {{名前}}"_s,      u"4  44444444  日本語のレビュー  {{file}}"_s,
        u"5  AAAA1111  Fix  {{bug}}"_s,           u"6  AAAA2222  fix  {{bug}}"_s,
    };
    // The body of prompt 2 followed by one newline, which the stored text does not have and the
    // command adds.
    const QString explainBody = u"Explain {{file}}, focusing on {{topic}}.\nBe brief.\n"_s;
    // The titles in file order; rows for `add` append the new title to these, which also checks
    // that the old prompts stay in place.
    const QStringList sampleTitles {
        u"Review current changes"_s, u"Explain this code"_s, u"Grüße 🎉"_s, u"日本語のレビュー"_s, u"Fix"_s, u"fix"_s
    };
    // Pieces looked for in stderr when a name fits both 5 and 6: the count, and a listing line for
    // each candidate so that the user can choose by position or id.
    const QStringList ambiguousFix { u"fits 2 prompts"_s, u"5  AAAA1111  Fix  {{bug}}"_s,
                                     u"6  AAAA2222  fix  {{bug}}"_s };
    const QStringList unreadable { u"The selected file is not a valid Quillbox document."_s,
                                   u"Quillbox/prompts.json could not be read."_s };

    // list, path, help, version
    QTest::newRow("list") << Library::sample << QStringList { u"list"_s } << QByteArray() << 0 << listed(sampleListing)
                          << QStringList() << QStringList();
    // The ids of the built-in prompts are not fixed here, so eight hexadecimal digits stand in the
    // pattern. It does not go through listed(), hence the braces are escaped by hand. The empty
    // last column means that listing must not create the file.
    QTest::newRow("list, no library yet: the built-in prompts, nothing written")
        << Library::missing << QStringList { u"list"_s } << QByteArray() << 0
        << u"1  [0-9A-F]{8}  Review current changes\n2  [0-9A-F]{8}  Create an implementation plan\n"
           u"3  [0-9A-F]{8}  Explain this code  \\{\\{file\\}\\} \\{\\{topic\\}\\}\n"
           u"4  [0-9A-F]{8}  Fix and verify  \\{\\{test_command\\}\\}\n5  [0-9A-F]{8}  Draft a commit message\n"_s
        << QStringList() << QStringList();
    // Status 3 marks a library that could not be read. Output must be blank, so the built-in
    // prompts are not shown in place of the damaged library, and the file must keep its bytes.
    QTest::newRow("list, unreadable library") << Library::unreadable << QStringList { u"list"_s } << QByteArray() << 3
                                              << QString() << unreadable << QStringList();
    QTest::newRow("list with an argument")
        << Library::sample << QStringList { u"list"_s, u"all"_s } << QByteArray() << 2 << QString()
        << QStringList { u"unexpected argument \"all\""_s } << QStringList();
    // The start of the path differs from one sandbox to the next, so just its end is pinned down.
    QTest::newRow("path") << Library::sample << QStringList { u"path"_s } << QByteArray() << 0
                          << u".*/data/Quillbox/prompts\\.json\n"_s << QStringList() << QStringList();
    QTest::newRow("--version") << Library::sample << QStringList { u"--version"_s } << QByteArray() << 0
                               << exactly(u"quillbox %1\n"_s.arg(QStringLiteral(QUILLBOX_VERSION))) << QStringList()
                               << QStringList();
    // The dot also matches newlines in this test, which lets one pattern check that the parts of a
    // long help text come in this order.
    QTest::newRow("--help") << Library::sample << QStringList { u"--help"_s } << QByteArray() << 0
                            << u"Usage: quillbox .*render PROMPT.*mcp.*Exit status.*"_s << QStringList()
                            << QStringList();
    QTest::newRow("help render") << Library::sample << QStringList { u"help"_s, u"render"_s } << QByteArray() << 0
                                 << u"Usage: quillbox render PROMPT .*--strict.*"_s << QStringList() << QStringList();
    QTest::newRow("add --help") << Library::sample << QStringList { u"add"_s, u"--help"_s } << QByteArray() << 0
                                << u"Usage: quillbox add --title TITLE.*"_s << QStringList() << QStringList();
    QTest::newRow("unknown command") << Library::sample << QStringList { u"lst"_s } << QByteArray() << 2 << QString()
                                     << QStringList { u"there is no command \"lst\""_s } << QStringList();
    QTest::newRow("unknown option") << Library::sample << QStringList { u"list"_s, u"--yaml"_s } << QByteArray() << 2
                                    << QString() << QStringList { u"quillbox list: Unknown option 'yaml'"_s }
                                    << QStringList();

    // show: every way of naming a prompt
    QTest::newRow("show by position") << Library::sample << QStringList { u"show"_s, u"2"_s } << QByteArray() << 0
                                      << exactly(explainBody) << QStringList() << QStringList();
    QTest::newRow("show by exact title") << Library::sample << QStringList { u"show"_s, u"Explain this code"_s }
                                         << QByteArray() << 0 << exactly(explainBody) << QStringList() << QStringList();
    QTest::newRow("show by title in another case")
        << Library::sample << QStringList { u"show"_s, u"EXPLAIN this CODE"_s } << QByteArray() << 0
        << exactly(explainBody) << QStringList() << QStringList();
    QTest::newRow("show by Unicode title")
        << Library::sample << QStringList { u"show"_s, u"日本語のレビュー"_s } << QByteArray() << 0
        << exactly(u"変更を確認してください: {{file}}\n"_s) << QStringList() << QStringList();
    // Here the ü is a plain u followed by a combining mark, while the sample title has it as one
    // character, and the first letter is lower case as well. The two match only if normalization
    // and case are both evened out.
    QTest::newRow("show by title, decomposed spelling")
        << Library::sample << QStringList { u"show"_s, u"gru\u0308\u00DFe 🎉"_s } << QByteArray() << 0
        << exactly(u"Hallo {{名前}}, schön dich zu sehen!\n"_s) << QStringList() << QStringList();
    QTest::newRow("show by whole id") << Library::sample
                                      << QStringList { u"show"_s, u"22222222-2222-4222-8222-222222222222"_s }
                                      << QByteArray() << 0 << exactly(explainBody) << QStringList() << QStringList();
    // "2222" could also be read as a number, but there is no such position among six prompts, so
    // it has to be tried as the start of an id.
    QTest::newRow("show by id prefix") << Library::sample << QStringList { u"show"_s, u"2222"_s } << QByteArray() << 0
                                       << exactly(explainBody) << QStringList() << QStringList();
    // The prefix runs over the dash: aaaa2222-66 fits AAAA2222-6666-..., and of the two AAAA
    // prompts this leaves number 6 alone.
    QTest::newRow("show by id prefix past the first dash, lower case")
        << Library::sample << QStringList { u"show"_s, u"aaaa2222-66"_s } << QByteArray() << 0
        << exactly(u"fix {{bug}} quietly\n"_s) << QStringList() << QStringList();
    // "fix" equals title 6 and differs from title 5 in case alone. The exact match must be settled
    // first, or this would be as ambiguous as "FIX" in the next row.
    QTest::newRow("show, exact title wins over another case")
        << Library::sample << QStringList { u"show"_s, u"fix"_s } << QByteArray() << 0
        << exactly(u"fix {{bug}} quietly\n"_s) << QStringList() << QStringList();
    QTest::newRow("show, title in a case neither has: ambiguous")
        << Library::sample << QStringList { u"show"_s, u"FIX"_s } << QByteArray() << 1 << QString() << ambiguousFix
        << QStringList();
    QTest::newRow("show, id prefix of two: ambiguous")
        << Library::sample << QStringList { u"show"_s, u"aaaa"_s } << QByteArray() << 1 << QString() << ambiguousFix
        << QStringList();
    // Six prompts, so 7 is one past the end, and no sample id starts with 7 either. Status 1
    // stands for a name that fits no prompt or several.
    QTest::newRow("show, position past the end")
        << Library::sample << QStringList { u"show"_s, u"7"_s } << QByteArray() << 1 << QString()
        << QStringList { u"no prompt is called \"7\" (the library has 6"_s } << QStringList();
    // "Explain" is the start of title 2, which is not enough: ids may be shortened, titles may
    // not.
    QTest::newRow("show, no such title") << Library::sample << QStringList { u"show"_s, u"Explain"_s } << QByteArray()
                                         << 1 << QString() << QStringList { u"no prompt is called \"Explain\""_s }
                                         << QStringList();
    QTest::newRow("show, unreadable library") << Library::unreadable << QStringList { u"show"_s, u"1"_s }
                                              << QByteArray() << 3 << QString() << unreadable << QStringList();
    QTest::newRow("show without a prompt") << Library::sample << QStringList { u"show"_s } << QByteArray() << 2
                                           << QString() << QStringList { u"which prompt?"_s } << QStringList();
    QTest::newRow("show with two prompts")
        << Library::sample << QStringList { u"show"_s, u"1"_s, u"2"_s } << QByteArray() << 2 << QString()
        << QStringList { u"one prompt at a time"_s } << QStringList();

    // render
    QTest::newRow("render with every value")
        << Library::sample
        << QStringList { u"render"_s, u"2"_s, u"--set"_s, u"file=main.cpp"_s, u"--set"_s, u"topic=a=b"_s }
        << QByteArray() << 0 << exactly(u"Explain main.cpp, focusing on a=b.\nBe brief.\n"_s) << QStringList()
        << QStringList();
    // Without --strict a gap is not an error: the status is 0 and the warning goes to stderr, so
    // stdout holds just the prompt.
    QTest::newRow("render with a value missing: left as written, with a warning")
        << Library::sample << QStringList { u"render"_s, u"2"_s, u"--set"_s, u"file=main.cpp"_s } << QByteArray() << 0
        << exactly(u"Explain main.cpp, focusing on {{topic}}.\nBe brief.\n"_s)
        << QStringList { u"warning: no value for {{topic}}"_s } << QStringList();
    // A single space after the = counts as no value, so the placeholder stays and the warning is
    // the same as in the row before.
    QTest::newRow("render with a blank value: as missing")
        << Library::sample
        << QStringList { u"render"_s, u"2"_s, u"--set"_s, u"file=main.cpp"_s, u"--set"_s, u"topic= "_s } << QByteArray()
        << 0 << exactly(u"Explain main.cpp, focusing on {{topic}}.\nBe brief.\n"_s)
        << QStringList { u"warning: no value for {{topic}}"_s } << QStringList();
    // The same gap under --strict gives status 2, and nothing may reach stdout, so a script does
    // not pick up a half-filled prompt.
    QTest::newRow("render --strict with a value missing")
        << Library::sample << QStringList { u"render"_s, u"2"_s, u"--strict"_s, u"--set"_s, u"file=main.cpp"_s }
        << QByteArray() << 2 << QString() << QStringList { u"quillbox render: no value for {{topic}}"_s }
        << QStringList();
    // "bgu" is a slip for "bug". The surplus value is reported with the prompt's title, while
    // {{bug}} is still filled in.
    QTest::newRow("render with a value for no variable")
        << Library::sample << QStringList { u"render"_s, u"5"_s, u"--set"_s, u"bug=x"_s, u"--set"_s, u"bgu=y"_s }
        << QByteArray() << 0 << exactly(u"Fix x.\n"_s) << QStringList { u"warning: \"Fix\" has no {{bgu}}"_s }
        << QStringList();
    QTest::newRow("render --strict with a value for no variable")
        << Library::sample
        << QStringList { u"render"_s, u"5"_s, u"--strict"_s, u"--set"_s, u"bug=x"_s, u"--set"_s, u"bgu=y"_s }
        << QByteArray() << 2 << QString() << QStringList { u"\"Fix\" has no {{bgu}}"_s } << QStringList();
    // The spaces around the name before the = are dropped, so " 名前 " finds {{名前}}. The value
    // contains {{x}}, which must come out as it is: inserted text is not searched for variables
    // again.
    QTest::newRow("render Unicode names and values, values never read as templates")
        << Library::sample << QStringList { u"render"_s, u"Grüße 🎉"_s, u"--set"_s, u" 名前 ={{x}} & «Welt» 🌍"_s }
        << QByteArray() << 0 << exactly(u"Hallo {{x}} & «Welt» 🌍, schön dich zu sehen!\n"_s) << QStringList()
        << QStringList();
    // The input ends in a newline, yet the comma follows directly after the closing brace in the
    // output, so that last newline is dropped while the ones inside stay.
    QTest::newRow("render --stdin") << Library::sample << QStringList { u"render"_s, u"2"_s,     u"--stdin"_s,
                                                                        u"file"_s,   u"--set"_s, u"topic=naming"_s }
                                    << QByteArray("int main() {\n  return 0;\n}\n") << 0
                                    << exactly(
                                           u"Explain int main() {\n  return 0;\n}, focusing on naming.\nBe brief.\n"_s)
                                    << QStringList() << QStringList();
    // The byte E9 announces a longer UTF-8 sequence, and the input ends there. It must be refused
    // rather than replaced by a substitute character.
    QTest::newRow("render --stdin, not UTF-8")
        << Library::sample << QStringList { u"render"_s, u"5"_s, u"--stdin"_s, u"bug"_s } << QByteArray("caf\xE9") << 2
        << QString() << QStringList { u"standard input (the value of {{bug}}) is not UTF-8 text"_s } << QStringList();
    QTest::newRow("render --set without =")
        << Library::sample << QStringList { u"render"_s, u"5"_s, u"--set"_s, u"bug"_s } << QByteArray() << 2
        << QString() << QStringList { u"--set takes NAME=VALUE, not \"bug\""_s } << QStringList();
    // --set and --stdin both name the same variable. This is an error instead of letting the later
    // one win.
    QTest::newRow("render, one name twice")
        << Library::sample << QStringList { u"render"_s, u"5"_s, u"--set"_s, u"bug=a"_s, u"--stdin"_s, u"bug"_s }
        << QByteArray() << 2 << QString() << QStringList { u"{{bug}} is given a value twice"_s } << QStringList();
    QTest::newRow("render, ambiguous") << Library::sample << QStringList { u"render"_s, u"FIX"_s } << QByteArray() << 1
                                       << QString() << ambiguousFix << QStringList();

    // copy: the parts that need no display (tst_CopyCommand has the clipboard)
    QTest::newRow("copy, no such prompt")
        << Library::sample << QStringList { u"copy"_s, u"nothing"_s } << QByteArray() << 1 << QString()
        << QStringList { u"no prompt is called \"nothing\""_s } << QStringList();
    QTest::newRow("copy, no app and no display")
        << Library::sample << QStringList { u"copy"_s, u"1"_s } << QByteArray() << 4 << QString()
        << QStringList { u"no Quillbox runs here, and no display is named"_s } << QStringList();
    // This environment has no display either, yet the status is 2 and not the 4 of the row before:
    // missing values are found before a display is looked for.
    QTest::newRow("copy --strict, value missing")
        << Library::sample << QStringList { u"copy"_s, u"5"_s, u"--strict"_s } << QByteArray() << 2 << QString()
        << QStringList { u"no value for {{bug}}"_s } << QStringList();

    // add
    QTest::newRow("add from stdin, trimmed")
        << Library::sample << QStringList { u"add"_s, u"--title"_s, u"  Überblick 🧭 "_s }
        << QByteArray("\n  Give an overview of {{repo}}.\n\n") << 0
        << u"7  [0-9A-F]{8}  Überblick 🧭  \\{\\{repo\\}\\}\n"_s << QStringList()
        << sampleTitles + QStringList { u"Überblick 🧭"_s };
    // With no file yet, the five built-in prompts are written along with the new one, which is why
    // it gets position 6 and the file ends up with six titles.
    QTest::newRow("add, no library yet: after the built-in prompts")
        << Library::missing << QStringList { u"add"_s, u"--title"_s, u"Mine"_s } << QByteArray("Text") << 0
        << u"6  [0-9A-F]{8}  Mine\n"_s << QStringList()
        << QStringList { u"Review current changes"_s, u"Create an implementation plan"_s, u"Explain this code"_s,
                         u"Fix and verify"_s,         u"Draft a commit message"_s,        u"Mine"_s };
    QTest::newRow("add without a title") << Library::sample << QStringList { u"add"_s } << QByteArray("Text") << 2
                                         << QString() << QStringList { u"--title is needed"_s } << QStringList();
    // A space and a tab are nothing once trimmed, so this counts as an empty title.
    QTest::newRow("add, blank title") << Library::sample << QStringList { u"add"_s, u"--title"_s, u" \t"_s }
                                      << QByteArray("Text") << 2 << QString() << QStringList { u"the title is empty"_s }
                                      << QStringList();
    QTest::newRow("add, title of two lines")
        << Library::sample << QStringList { u"add"_s, u"--title"_s, u"a\nb"_s } << QByteArray("Text") << 2 << QString()
        << QStringList { u"a title is one line"_s } << QStringList();
    QTest::newRow("add, empty text") << Library::sample << QStringList { u"add"_s, u"--title"_s, u"T"_s }
                                     << QByteArray(" \n") << 2 << QString()
                                     << QStringList { u"the prompt's text is empty"_s } << QStringList();
    // Neither FF nor FE occurs in valid UTF-8.
    QTest::newRow("add, text not UTF-8") << Library::sample << QStringList { u"add"_s, u"--title"_s, u"T"_s }
                                         << QByteArray("\xFF\xFE") << 2 << QString()
                                         << QStringList { u"standard input is not UTF-8 text"_s } << QStringList();
    QTest::newRow("add, body file missing")
        << Library::sample << QStringList { u"add"_s, u"--title"_s, u"T"_s, u"--body-file"_s, u"/nonexistent/body"_s }
        << QByteArray() << 2 << QString() << QStringList { u"/nonexistent/body could not be read"_s } << QStringList();
    // Adding must not replace a file that could not be understood. The empty last column has its
    // bytes compared after the run.
    QTest::newRow("add, unreadable library: kept as it is")
        << Library::unreadable << QStringList { u"add"_s, u"--title"_s, u"T"_s } << QByteArray("Text") << 3 << QString()
        << unreadable + QStringList { u"Nothing was added."_s } << QStringList();
    // Status 4 rather than 3: there is nothing unreadable to load, and the failure comes with the
    // write.
    QTest::newRow("add, library cannot be written")
        << Library::unwritable << QStringList { u"add"_s, u"--title"_s, u"T"_s } << QByteArray("Text") << 4 << QString()
        << QStringList { u"Library file:"_s } << QStringList();
}

// Prepares the library, runs the binary once and compares status, stdout, stderr and the file, in
// that order. A failed check ends the row at once, so the status comes first, with both streams in
// its message.
void tst_CommandLine::invocation()
{
    QFETCH(Library, library);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, titlesAfter);

    // A new home for each row, so what one `add` writes is not there for the next.
    SandboxHome home;
    QVERIFY(home.isValid());
    const PromptRepository repository(home.libraryDirectory());
    // The bytes put on disk and, when the file must not change, the bytes expected afterwards. It
    // stays empty when no library file is written.
    QByteArray before;
    switch (library) {
    case Library::sample:
        before = *PromptDocumentCodec::encode(PromptDocument { PromptDocument::currentSchemaVersion, samplePrompts() });
        break;
    case Library::unreadable:
        before = unreadableBytes;
        break;
    case Library::missing:
        break;
    case Library::unwritable: {
        // A plain file takes the name of the library's folder, so no path below it can be created.
        // Unlike a removed write permission, this holds for root too.
        QFile blocking(repository.directoryPath());
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        break;
    }
    }
    // Skipped for `missing` and `unwritable`. For the latter, mkpath would fail because a file
    // already has the folder's name.
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(repository.directoryPath()));
        QFile file(repository.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // `file` goes out of scope at the end of this block, which flushes and closes it before
        // the binary reads the library.
        QCOMPARE(file.write(before), before.size());
    }

    const Run run = runCommand(home, arguments, input);
    // The two texts go into one arg() call, which fills both places in a single pass, so a "%3"
    // within the command's output is not taken for a place to fill.
    const QString shown
        = u"exit %1\nstdout:\n%2\nstderr:\n%3"_s.arg(run.exitCode).arg(QString::fromUtf8(run.output), run.errors);
    QVERIFY2(run.exitCode == exitCode, qPrintable(shown));
    if (output.isEmpty()) {
        QVERIFY2(run.output.isEmpty(), qPrintable(shown));
    } else {
        // Anchored at both ends, so that extra text before or after the expected output fails the
        // row instead of passing as a partial match.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(output),
                                         QRegularExpression::DotMatchesEverythingOption);
        // Tells a mistake in a handwritten pattern apart from wrong output, since an invalid
        // pattern matches nothing.
        QVERIFY2(pattern.isValid(), qPrintable(pattern.errorString()));
        QVERIFY2(pattern.match(QString::fromUtf8(run.output)).hasMatch(), qPrintable(shown));
    }
    // An unexpected warning fails a row that lists no errors. Where errors are listed, each must
    // occur somewhere in stderr and other text around them is accepted.
    if (errors.isEmpty())
        QVERIFY2(run.errors.isEmpty(), qPrintable(shown));
    for (const QString& expected : errors)
        QVERIFY2(run.errors.contains(expected), qPrintable(expected + u"\nnot in:\n"_s + shown));

    if (titlesAfter.isEmpty()) {
        QFile file(repository.filePath());
        // Covers `unwritable` as well: below a plain file, no library file can exist.
        if (before.isEmpty()) {
            QVERIFY2(!file.exists(), "nothing may be written");
        } else {
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compares bytes rather than titles, so that writing the same prompts again in another
            // layout would be noticed.
            QCOMPARE(file.readAll(), before);
        }
    } else {
        // The lists are compared in order, which also pins the place of an added prompt to the
        // end.
        QCOMPARE(titlesIn(repository.filePath()), titlesAfter);
    }
}

// Compares the fields of each entry with the prompts that were written, going by position, since
// the table's patterns would be awkward for JSON.
void tst_CommandLine::listAsJsonHasEveryPrompt()
{
    SandboxHome home;
    QVERIFY(home.isValid());
    const PromptRepository repository(home.libraryDirectory());
    QVERIFY(QDir().mkpath(repository.directoryPath()));
    QFile file(repository.filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*PromptDocumentCodec::encode(PromptDocument { PromptDocument::currentSchemaVersion, samplePrompts() }));
    // `file` lives until the end of this function, so without this call the child could find a
    // library that is still partly in the buffer.
    file.close();

    const Run run = runCommand(home, { u"list"_s, u"--json"_s }, {});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.output, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // A document that is not an array gives an empty one here, and the size check below then fails
    // with 0 against 6.
    const QJsonArray listed = document.array();
    const QList<PromptSnippet> prompts = samplePrompts();
    QCOMPARE(listed.size(), prompts.size());
    // Expected names in prompt order. "Grüße 🎉" loses its accent and emoji and turns ß into ss,
    // giving "grusse". The Japanese title leaves no letters to use, so its name is "prompt-" and
    // the first eight hex digits of the SHA-256 of its UTF-8 text. "Fix" and "fix" both come to
    // "fix", and the second gets "-2" to stay distinct.
    const QStringList names {
        u"review-current-changes"_s,
        u"explain-this-code"_s,
        u"grusse"_s,
        u"prompt-%1"_s.arg(QString::fromLatin1(
            QCryptographicHash::hash(u"日本語のレビュー"_s.toUtf8(), QCryptographicHash::Sha256).toHex().left(8))),
        u"fix"_s,
        u"fix-2"_s
    };
    // In prompt order too; the first entry is empty because "Review the diff." has no placeholder.
    const QList<QStringList> variables {
        {}, { u"file"_s, u"topic"_s }, { u"名前"_s }, { u"file"_s }, { u"bug"_s }, { u"bug"_s }
    };
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        const QJsonObject entry = listed.at(i).toObject();
        // Positions count from 1, as in the plain listing, so index 0 must say 1.
        QCOMPARE(entry.value(u"position"_s).toInt(), i + 1);
        QCOMPARE(entry.value(u"id"_s).toString(), prompts.at(i).idString());
        QCOMPARE(entry.value(u"name"_s).toString(), names.at(i));
        QCOMPARE(entry.value(u"title"_s).toString(), prompts.at(i).title);
        QCOMPARE(entry.value(u"body"_s).toString(), prompts.at(i).body);
        QCOMPARE(entry.value(u"variables"_s).toVariant().toStringList(), variables.at(i));
    }
}

// Creates a QCoreApplication without any GUI, so the test itself needs no display either.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
