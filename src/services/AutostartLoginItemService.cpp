// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AutostartLoginItemService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Starts the app at login through a desktop entry in the autostart directory, and reports whether
// that entry is in effect. Registering writes the file, unregistering deletes it, and the status
// is worked out afresh from the disk on each call, so edits made by other programs are noticed.
// The program path passes through two layers of encoding on its way into the Exec line, argument
// quoting and then the file format's string escapes; reading undoes them in the opposite order. A
// change to one side needs the matching change on the other.
constexpr auto entryFileName = "quillbox.desktop"_L1;
constexpr auto entryGroup = "[Desktop Entry]"_L1;

// Characters that force an Exec argument into double quotes.
constexpr auto reservedCharacters = " \t\n\"'\\><~|&;$*?#()`"_L1;
// Characters that need a backslash inside double quotes.
constexpr auto quotedEscapes = "\"`$\\"_L1;

QString platformErrorText(int errorNumber)
{
    // strerror() gives text in the locale's encoding, hence the local 8-bit conversion.
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// The file format's escaping for string values; backslashes first so the ones added here stay single.
QString escapeString(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += "\\\\"_L1;
            break;
        case u'\n':
            escaped += "\\n"_L1;
            break;
        case u'\t':
            escaped += "\\t"_L1;
            break;
        case u'\r':
            escaped += "\\r"_L1;
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Reads each backslash together with the character after it, in one pass. Two backslashes followed
// by n therefore give one backslash and an n, not a line break. A lone backslash at the very end
// is kept.
QString unescapeString(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != u'\\' || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case u's':
            result += u' ';
            break;
        case u'n':
            result += u'\n';
            break;
        case u't':
            result += u'\t';
            break;
        case u'r':
            result += u'\r';
            break;
        case u'\\':
            result += u'\\';
            break;
        default:
            // Not an escape of the file format: kept for the Exec quoting rules to read.
            result += c;
            result += next;
        }
    }
    return result;
}

// Values of the keys in the [Desktop Entry] group; localised variants and other groups are skipped.
QHash<QString, QString> readEntryGroup(QFile& file)
{
    QHash<QString, QString> values;
    bool inEntryGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inEntryGroup = line == entryGroup;
            continue;
        }
        // Only the first equals sign splits the line, so a value may contain more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntryGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first occurrence of a repeated key wins. A localised key such as Name[de] is stored
        // under its full text and so never stands in for the plain one.
        if (!values.contains(key))
            values.insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

AutostartLoginItemService::AutostartLoginItemService()
    : AutostartLoginItemService(QCoreApplication::applicationFilePath(),
                                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                    + "/autostart"_L1)
{
}

AutostartLoginItemService::AutostartLoginItemService(QString executablePath, QString autostartDirectory)
    : m_executablePath(std::move(executablePath))
    , m_autostartDirectory(std::move(autostartDirectory))
{
}

QString AutostartLoginItemService::entryFilePath() const
{
    return QDir(m_autostartDirectory).filePath(entryFileName);
}

bool AutostartLoginItemService::executableResolves() const
{
    return !m_executablePath.isEmpty() && isExecutableFile(m_executablePath);
}

LoginItemStatus AutostartLoginItemService::status() const
{
    // Checked before the entry is read: without a runnable program of our own the answer is
    // notFound, even if an entry exists.
    if (!executableResolves())
        return LoginItemStatus::notFound;

    QFile file(entryFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    const QHash<QString, QString> entry = readEntryGroup(file);

    // Both switches are how session managers turn an autostart entry off without deleting it.
    const QString hidden = entry.value(u"Hidden"_s);
    const QString gnomeEnabled = entry.value(u"X-GNOME-Autostart-enabled"_s);
    if (hidden == "true"_L1 || hidden == "1"_L1 || gnomeEnabled == "false"_L1 || gnomeEnabled == "0"_L1)
        return LoginItemStatus::requiresApproval;

    // The entry's program need not be this executable; it only has to be one that can run. A
    // missing or empty Exec yields no arguments and counts as not registered.
    const QStringList arguments = execArguments(entry.value(u"Exec"_s));
    if (arguments.isEmpty())
        return LoginItemStatus::notRegistered;
    const QString program = arguments.first();
    // An absolute path is tested directly, while a bare name is looked up in PATH.
    const bool runs = QFileInfo(program).isAbsolute() ? isExecutableFile(program)
                                                      : !QStandardPaths::findExecutable(program).isEmpty();
    return runs ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

std::optional<QString> AutostartLoginItemService::registerItem()
{
    // ENOENT when the path is empty or nothing exists there; EACCES when something exists but is
    // not an executable file, which includes a directory.
    if (!executableResolves())
        return platformErrorText(m_executablePath.isEmpty() || !QFileInfo::exists(m_executablePath) ? ENOENT : EACCES);

    // A failure here shows up as the save file's own error just below, with the platform's text.
    QDir().mkpath(m_autostartDirectory);

    // QSaveFile writes to a temporary file and replaces the entry only in commit(), so a failed
    // write leaves the previous entry as it was.
    QSaveFile file(entryFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray contents = desktopEntry(m_executablePath);
    if (file.write(contents) != contents.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> AutostartLoginItemService::unregisterItem()
{
    // Having no entry counts as success, so unregistering twice is harmless.
    QFile file(entryFilePath());
    // A dangling symlink is still our entry, though exists() says no.
    const QFileInfo info(file.fileName());
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

QByteArray AutostartLoginItemService::desktopEntry(const QString& executablePath)
{
    // The entry carries no Hidden key and sets the GNOME switch to true, so registering again also
    // turns an entry back on that status() reported as requiresApproval.
    const QString text = u"[Desktop Entry]\n"
                         u"Type=Application\n"
                         u"Name=Quillbox\n"
                         u"Comment=A prompt library that lives in the system tray\n"
                         u"Exec="_s
        + execValue(executablePath)
        + u"\n"
          u"Icon=io.github.quillbox\n"
          u"Terminal=false\n"
          u"X-GNOME-Autostart-enabled=true\n"_s;
    return text.toUtf8();
}

// Quotes first, then escapes the result for the file. For the path /opt/a $b the quoting step
// gives "/opt/a \$b", and escapeString() doubles the backslash, so the file holds "/opt/a \\$b".
QString AutostartLoginItemService::execValue(const QString& argument)
{
    QString quoted;
    // An empty argument is written as a pair of quotes; unquoted it would disappear from the line.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) {
        if (reservedCharacters.contains(c))
            needsQuotes = true;
    }
    if (needsQuotes) {
        quoted += u'"';
        for (QChar c : argument) {
            if (quotedEscapes.contains(c))
                quoted += u'\\';
            quoted += c;
        }
        quoted += u'"';
    } else {
        quoted = argument;
    }
    // A lone % would start a field code.
    quoted.replace(u'%', "%%"_L1);
    return escapeString(quoted);
}

// Undoes execValue() in reverse: file escapes, then quotes, then doubled percent signs. Quoted and
// unquoted pieces that touch join up, so a"b c"d is the single argument ab cd.
QStringList AutostartLoginItemService::execArguments(const QString& value)
{
    const QString unescaped = unescapeString(value);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped.at(i);
        if (inQuotes) {
            if (c == u'"') {
                // A closing quote does not end the argument; only a blank outside quotes or the
                // end of the text does.
                inQuotes = false;
            } else if (c == u'\\' && i + 1 < unescaped.size() && quotedEscapes.contains(unescaped.at(i + 1))) {
                current += unescaped.at(++i);
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArgument)
                arguments.append(std::exchange(current, QString()));
            inArgument = false;
        } else if (c == u'"') {
            inQuotes = true;
            // Set at the opening quote already, so that "" still produces an empty argument.
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no blank after it to finish it. Text with an unclosed quote ends up
    // here too and is accepted as it stands.
    if (inArgument)
        arguments.append(current);
    // Done after splitting, on finished arguments. Single field codes such as %u are left in
    // place.
    for (QString& argument : arguments)
        argument.replace("%%"_L1, "%"_L1);
    return arguments;
}
