// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandLine.h"

#include "ClipboardKeeperLauncher.h"
#include "Console.h"
#include "ExitStatus.h"
#include "PromptCommands.h"
#include "model/TextTrimming.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace CommandLine {

namespace {

// Turns a command line into one call on PromptCommands. launchMode() decides from the first
// argument whether the process becomes the app, the clipboard keeper or a command. For a command,
// run() answers help and version itself, or looks the word up in the commands() table and passes
// the rest to runCommand(). There QCommandLineParser splits the arguments, the checks fill a
// PromptCommands::Options, and a PromptRepository is made only once the line has passed them.
// Rejected lines leave through usage(), which gives them one form and one status.
const QString promptNameHelp
    = u"PROMPT is a position (as `quillbox list` shows it), a title (exactly, or in any letter case), or an id or\n"
      u"its first hex digits (at least 4)."_s;

// Printed by both generalHelp() and commandHelp(). The numbers repeat the constants of ExitStatus,
// so a change there needs one here too.
const QString exitStatusHelp
    = u"Exit status: 0 done; 1 no prompt has that name, or several have; 2 usage error; 3 the library file cannot\n"
      u"be read; 4 the library could not be written, or no clipboard could be reached."_s;

// Shared by render and copy, the two commands addOptions() gives these options. It ends with a
// line break, unlike promptNameHelp, so the one appended after it makes a blank line.
const QString valuesHelp
    = u"  --set NAME=VALUE  the value of {{NAME}} (repeatable)\n"
      u"  --stdin NAME      the value of {{NAME}} is standard input (one final line break removed)\n"
      u"  --strict          fail (status 2) when a variable gets no value or a value names no variable, instead of\n"
      u"                    leaving the {{placeholder}} as written with a warning\n"_s;

// A row describes a command but does not run it: a new one also needs its options in addOptions()
// and its branch in runCommand().
struct Command
{
    QString name;
    QString synopsis;
    QString summary; // one line for the list of commands
    // Ends with a line break; commandHelp() adds another, which leaves a blank line before the
    // exit statuses.
    QString help;
};

// The list is built on the first call and then kept unchanged, so the pointers findCommand()
// returns stay valid. The order of the rows is the order in which generalHelp() prints them.
const QList<Command>& commands()
{
    static const QList<Command> all {
        { u"list"_s, u"list [--json]"_s, u"List the prompts"_s,
          u"Lists the prompts, one line each: position, short id, title and {{variables}}.\n\n"
          u"  --json  a JSON array instead: position, id, name (as `quillbox mcp` offers it), title, variables\n"
          u"          and body of each prompt\n"_s },
        { u"show"_s, u"show PROMPT"_s, u"Print a prompt's text"_s,
          u"Prints the prompt's text as it is stored.\n\n"_s + promptNameHelp + u'\n' },
        { u"render"_s, u"render PROMPT [--set NAME=VALUE]... [--stdin NAME] [--strict]"_s,
          u"Print a prompt's text with its {{variables}} filled in"_s,
          u"Prints the prompt's text with its {{variables}} filled in. A variable without a value (or with a blank\n"
          u"one) stays as written, and standard error says so.\n\n"_s
              + valuesHelp + u'\n' + promptNameHelp + u'\n' },
        { u"copy"_s, u"copy PROMPT [--set NAME=VALUE]... [--stdin NAME] [--strict]"_s,
          u"Put it on the clipboard, filled in"_s,
          u"Puts the prompt's text, filled in as `render` fills it, on the clipboard. A running Quillbox keeps it on\n"
          u"its clipboard; without one, a Quillbox clipboard keeper started in the background serves it until\n"
          u"another program takes the clipboard (as clipboard tools such as xclip do). In a Wayland session the\n"
          u"keeper always serves it, taken through the compositor's data control protocol (or else XWayland's).\n\n"_s
              + valuesHelp + u'\n' + promptNameHelp + u'\n' },
        { u"add"_s, u"add --title TITLE [--body-file FILE]"_s, u"Add a prompt; its text from FILE or standard input"_s,
          u"Adds a prompt at the end of the library. Its text is read from FILE, or else from standard input\n"
          u"(UTF-8), and prints its line as `list` shows it. A running Quillbox shows it at once; changes another\n"
          u"program made meanwhile are kept.\n\n"
          u"  --title TITLE     the prompt's title (one line)\n"
          u"  --body-file FILE  read the text from FILE\n"_s },
        { u"path"_s, u"path"_s, u"Print the library file's path"_s, u"Prints the path of the library file.\n"_s },
        { u"mcp"_s, u"mcp"_s, u"Serve the prompts to coding agents (Model Context Protocol on stdio)"_s,
          u"Serves the library's prompts to coding agents over standard input and output (the Model Context\n"
          u"Protocol, one JSON-RPC message per line). Each prompt is offered under a name made from its title;\n"
          u"its {{variables}} are the prompt's arguments. Never writes the library; tells the agent when the file\n"
          u"changes. Diagnostics go to standard error. An agent's configuration names it as the command\n"
          u"`quillbox` with the argument `mcp`.\n"_s },
        { u"help"_s, u"help [COMMAND]"_s, u"Show this help, or a command's"_s, u"Shows the help, or a command's.\n"_s },
    };
    return all;
}

// The match is exact, letter case included: "List" finds nothing. Callers must handle the null
// pointer; run() and the help command turn it into a usage error.
const Command* findCommand(const QString& name)
{
    for (const Command& command : commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

QString generalHelp()
{
    QString text = u"Usage: quillbox [COMMAND [ARGUMENTS]]\n"
                   u"       quillbox [--show | --toggle]\n\n"
                   u"Without a command, starts Quillbox in the system tray (or shows the window of the one that "
                   u"runs). --show shows the window; --toggle shows it, or hides it when it is in front: bind either "
                   u"to a key in your desktop's keyboard settings.\n\nCommands:\n"_s;
    for (const Command& command : commands())
        text += u"  %1\n      %2\n"_s.arg(command.synopsis, command.summary);
    text += u"\n"_s + promptNameHelp
        + u"\n\n  -h, --help  show this help (or, after a command, the command's)\n"
          u"  --version   show the version\n\n"_s
        + exitStatusHelp + u'\n';
    return text;
}

QString commandHelp(const Command& command)
{
    return u"Usage: quillbox %1\n\n%2\n%3\n"_s.arg(command.synopsis, command.help, exitStatusHelp);
}

// Writes to standard error, so a script reading standard output gets no message mixed into its
// data, and returns the status so that a caller can end with `return usage(...)`. An empty
// `command` means that no known command was named, and the hint then points to the general help.
int usage(const QString& command, const QString& message)
{
    const QString prefix = command.isEmpty() ? u"quillbox"_s : u"quillbox "_s + command;
    // Both texts go into a single arg() call, which fills the markers in one pass. Chained calls
    // would also replace a "%1" that the user typed and the message quotes.
    Console::writeErrorLine(u"%1: %2"_s.arg(prefix, message));
    Console::writeErrorLine(command.isEmpty() ? u"Run 'quillbox --help' for the commands."_s
                                              : u"Run 'quillbox help %1' for its usage."_s.arg(command));
    return ExitStatus::usageError;
}

// The options of each command; -h/--help everywhere.
void addOptions(QCommandLineParser& parser, const QString& command)
{
    // Declared as an ordinary option because the help comes from the commands() table, not from
    // the parser; runCommand() checks for it after parsing.
    parser.addOption(QCommandLineOption(QStringList { u"h"_s, u"help"_s }));
    // A command without a branch here has no option but help, so the parser refuses `path --json`
    // as unknown.
    if (command == u"list") {
        parser.addOption(QCommandLineOption(u"json"_s));
    } else if (command == u"render" || command == u"copy") {
        // The third argument, the value name, is what makes an option expect a value. Options
        // declared without one, such as --strict, are plain switches.
        parser.addOption(QCommandLineOption(u"set"_s, {}, u"NAME=VALUE"_s));
        parser.addOption(QCommandLineOption(u"stdin"_s, {}, u"NAME"_s));
        parser.addOption(QCommandLineOption(u"strict"_s));
    } else if (command == u"add") {
        parser.addOption(QCommandLineOption(u"title"_s, {}, u"TITLE"_s));
        parser.addOption(QCommandLineOption(u"body-file"_s, {}, u"FILE"_s));
    }
}

// The one value of an option that may be given once; an error message when it was given more often.
std::optional<QString> singleValue(const QCommandLineParser& parser, const QString& option, QString& error)
{
    const QStringList values = parser.values(option);
    // The last value is returned even then, so a caller has to look at `error` before using the
    // result. Otherwise `error` is left untouched, which lets several calls share one string.
    if (values.size() > 1)
        error = u"--%1 is given %2 times; give it once"_s.arg(option).arg(values.size());
    // No value means the option was absent. `--title=` yields an empty string instead, which
    // counts as given.
    if (values.isEmpty())
        return std::nullopt;
    return values.constLast();
}

// Form C makes an accented letter typed as one code point (U+00E9) equal to the same letter typed
// as a base and a combining accent (U+0065 U+0301). The result serves comparison only; the options
// keep the name in the form it was typed.
QString comparableName(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C);
}

// --set and --stdin into options; an error message when they are not usable.
QString readValues(const QCommandLineParser& parser, PromptCommands::Options& options)
{
    QString error;
    options.inputName = singleValue(parser, u"stdin"_s, error);
    if (!error.isEmpty())
        return error;
    // Names that already have a source. The --stdin name goes in first, so `--stdin x --set x=1`
    // is refused just as two --set for x are.
    QSet<QString> named;
    if (options.inputName) {
        options.inputName = TextTrimming::trimmed(*options.inputName);
        if (options.inputName->isEmpty())
            return u"--stdin needs the name of a variable"_s;
        named.insert(comparableName(*options.inputName));
    }
    for (const QString& assignment : parser.values(u"set"_s)) {
        // The first equals sign ends the name, so `--set q=a=b` gives q the value "a=b".
        const qsizetype equals = assignment.indexOf(u'=');
        // A missing equals sign is treated as an empty name, so "q" and "=x" get the same message
        // below.
        const QString name = equals < 0 ? QString() : TextTrimming::trimmed(QStringView(assignment).first(equals));
        if (name.isEmpty())
            return u"--set takes NAME=VALUE, not \"%1\""_s.arg(assignment);
        if (named.contains(comparableName(name)))
            return u"{{%1}} is given a value twice"_s.arg(name);
        named.insert(comparableName(name));
        // The value is cut from the untrimmed assignment, so its spaces survive. `--set q=` is
        // accepted and adds q with an empty value.
        options.values.append({ name, assignment.sliced(equals + 1) });
    }
    return {};
}

// Works in stages: parse, help, positional arguments, options, then the call. A stage that finds
// an error returns at once, and the later ones rely on that, as where the first positional
// argument is read without another check.
int runCommand(const Command& command, const QStringList& rest)
{
    QCommandLineParser parser;
    addOptions(parser, command.name);
    // parse() skips the first entry as the program name, hence the one put in front. Unlike
    // process(), it reports an error instead of ending the program, so the exit status stays with
    // usage().
    if (!parser.parse(QStringList { u"quillbox"_s } + rest))
        return usage(command.name, parser.errorText());
    // Comes before the positional arguments are counted, so `render --help` works without a
    // PROMPT.
    if (parser.isSet(u"help"_s)) {
        Console::writeOutput(commandHelp(command));
        return ExitStatus::success;
    }

    PromptCommands::Options options;
    options.command = command.name;
    const QStringList positional = parser.positionalArguments();
    const bool takesPrompt = command.name == u"show" || command.name == u"render" || command.name == u"copy";
    if (command.name == u"help") {
        if (positional.size() > 1)
            return usage(command.name, u"help takes at most one command"_s);
        if (positional.isEmpty()) {
            Console::writeOutput(generalHelp());
            return ExitStatus::success;
        }
        const Command* asked = findCommand(positional.constFirst());
        if (!asked)
            return usage(command.name, u"there is no command \"%1\""_s.arg(positional.constFirst()));
        Console::writeOutput(commandHelp(*asked));
        return ExitStatus::success;
    }
    // An unquoted title arrives as several arguments: `show Code review` has two, and the message
    // suggests quotes.
    if (takesPrompt && positional.size() != 1)
        return usage(command.name,
                     positional.isEmpty() ? u"which prompt? Name one: a position, a title or an id"_s
                                          : u"one prompt at a time; quote a title that has spaces"_s);
    if (!takesPrompt && !positional.isEmpty())
        return usage(command.name, u"unexpected argument \"%1\""_s.arg(positional.constFirst()));
    if (takesPrompt)
        options.prompt = positional.constFirst();

    QString error;
    if (command.name == u"list") {
        options.json = parser.isSet(u"json"_s);
    } else if (command.name == u"render" || command.name == u"copy") {
        error = readValues(parser, options);
        options.strict = parser.isSet(u"strict"_s);
    } else if (command.name == u"add") {
        // Both calls share `error`, and the title is only reported missing when it is still empty.
        // Two --body-file and no title therefore give the message about --body-file.
        const std::optional<QString> title = singleValue(parser, u"title"_s, error);
        options.bodyFile = singleValue(parser, u"body-file"_s, error);
        if (error.isEmpty() && !title)
            error = u"--title is needed"_s;
        if (title)
            options.title = *title;
    }
    if (!error.isEmpty())
        return usage(command.name, error);

    const PromptRepository repository;
    if (command.name == u"list")
        return PromptCommands::list(repository, options);
    if (command.name == u"show")
        return PromptCommands::show(repository, options);
    if (command.name == u"render")
        return PromptCommands::render(repository, options);
    if (command.name == u"copy")
        return PromptCommands::copy(repository, options);
    if (command.name == u"add")
        return PromptCommands::add(repository, options);
    if (command.name == u"path")
        return PromptCommands::path(repository);
    // Only mcp gets here, since the other names in the table have returned above. A new row
    // without its own branch would start the server.
    return PromptCommands::mcp(repository);
}

} // namespace

// Uses nothing but the raw arguments, so it can run before there is an application object. Only
// the first argument counts: `-platform offscreen list` starts the app.
LaunchMode launchMode(int argc, char* argv[])
{
    if (argc < 2)
        return LaunchMode::app;
    const char* first = argv[1];
    // Has to come before the general rule for dashes below, which would start the app instead.
    if (std::strcmp(first, ClipboardKeeperLauncher::keeperArgument) == 0)
        return LaunchMode::clipboardKeeper;
    // These begin with a dash too, but run() answers them, so they are picked out before that
    // rule.
    if (std::strcmp(first, "-h") == 0 || std::strcmp(first, "--help") == 0 || std::strcmp(first, "--version") == 0)
        return LaunchMode::command;
    // Qt's own options (-platform, -display, and -session, with which a session manager restarts the app) start the
    // app, as they always have.
    return first[0] == '-' ? LaunchMode::app : LaunchMode::command;
}

int run(const QStringList& arguments)
{
    // Without an argument this is an empty string, which is in no row of the table, so the call
    // ends as a usage error rather than reading past the list.
    const QString first = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    if (first == u"-h" || first == u"--help") {
        Console::writeOutput(generalHelp());
        return ExitStatus::success;
    }
    if (first == u"--version") {
        Console::writeOutput(u"quillbox %1\n"_s.arg(QCoreApplication::applicationVersion()));
        return ExitStatus::success;
    }
    const Command* command = findCommand(first);
    if (!command)
        return usage({}, u"there is no command \"%1\""_s.arg(first));
    const int status = runCommand(*command, rest);
    // A result that never reached its reader (a full disk, a closed pipe read by nobody) is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Console::writeErrorLine(u"quillbox %1: standard output could not be written: %2"_s.arg(
            first, QString::fromLocal8Bit(std::strerror(errno))));
        // Only success is replaced; a command that already failed keeps its more telling status.
        return status == ExitStatus::success ? ExitStatus::notDone : status;
    }
    return status;
}

} // namespace CommandLine
