// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/ChildProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// The committed translation files against the sources: each is exactly what lupdate makes of them (so no text of the
// app is missing from the template, and none is left that the app no longer has), German translates every text with
// its placeholders, English holds the plural forms and nothing else.
class tst_TranslationFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first to fill the table, then runs the test of the same name once per
    // row.
    void filesAreWhatLupdateMakesOfTheSources_data();
    void filesAreWhatLupdateMakesOfTheSources();
    void templateHasNoLanguageAndNoTranslation();
    void germanTranslatesEveryText();
    void englishHasOnlyThePluralForms();
};

namespace {

const QString translationsDirectory = QStringLiteral(QUILLBOX_TRANSLATIONS_DIR);

// One message element. `numerus` decides where its text ends up: in `numerusForms` when true, in
// `translation` when false; the other stays empty.
struct Message
{
    QString context;
    QString source;
    bool numerus = false;
    // The translation's type attribute: empty when finished, "unfinished", "vanished", "obsolete".
    QString type;
    QString translation;
    QStringList numerusForms;

    QString name() const { return context + u" / "_s + source; }
};

// Check `error` before using the rest: after an XML error, `messages` still holds what was read up
// to that point.
struct TranslationFile
{
    QString language;
    QList<Message> messages;
    QString error;
};

// Reads the file in one forward pass. `context` and `message` carry state from one element to the
// next, so the result relies on the order in a .ts file: a context's name before its messages, and
// a message's source before its translation.
TranslationFile read(const QString& fileName)
{
    TranslationFile file;
    QFile input(translationsDirectory + u'/' + fileName);
    if (!input.open(QIODevice::ReadOnly)) {
        file.error = input.errorString();
        return file;
    }
    QXmlStreamReader xml(&input);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringView element = xml.name();
        if (element == u"TS") {
            file.language = xml.attributes().value(u"language"_s).toString();
        } else if (element == u"name") {
            // Stays in force for the messages that follow, until the next context brings its own
            // name.
            context = xml.readElementText();
        } else if (element == u"message") {
            // Starting from a whole new value keeps the source, type and plural forms of the
            // previous message out of this one.
            message = Message { context, QString(), xml.attributes().value(u"numerus"_s) == u"yes"_s, {}, {}, {} };
        } else if (element == u"source") {
            message.source = xml.readElementText();
        } else if (element == u"translation") {
            // The attributes belong to the current start element, so they are taken before
            // readElementText() moves the reader on.
            message.type = xml.attributes().value(u"type"_s).toString();
            // A plural message keeps its text in numerusform children. readElementText() raises an
            // error on child elements by default, so here the loop goes on to them instead.
            if (!message.numerus) {
                message.translation = xml.readElementText();
                file.messages.append(message);
            }
        } else if (element == u"numerusform") {
            message.numerusForms.append(xml.readElementText());
            // The forms are the last thing a message holds; each one read replaces the copy kept so far.
            if (message.numerusForms.size() == 1)
                file.messages.append(message);
            else
                file.messages.last() = message;
        }
    }
    // atEnd() is also true after an error, so malformed XML ends the loop normally and shows up
    // only here.
    if (xml.hasError())
        file.error = xml.errorString();
    return file;
}

// The numbered placeholders (%1 to %99) a text holds, each once, in order.
QStringList placeholders(const QString& text)
{
    // The L of a localized number is left out of the capture, so %L1 and %1 both count as "1". %n
    // does not match; hasCount() looks for that one.
    static const QRegularExpression placeholder(u"%L?([1-9][0-9]?)"_s);
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        if (!found.contains(match.captured(1)))
            found.append(match.captured(1));
    }
    // Sorting lets a translation reorder its placeholders: "%2 of %1" gives "2", "1" and becomes
    // "1", "2", equal to the list for "%1: %2". The order is by text ("10" before "2"), which is
    // enough for comparing two lists.
    found.sort();
    return found;
}

// Qt puts the count in place of %n, or of %Ln in the locale's number format; either will do.
bool hasCount(const QString& text)
{
    return text.contains(u"%n"_s) || text.contains(u"%Ln"_s);
}

// diff exits with 1 when the files differ, which is the expected case here, so the exit code is
// not looked at.
QString unifiedDiff(const QString& before, const QString& after)
{
    ChildProcess diff(u"diff"_s, { u"-u"_s, before, after });
    diff.waitForExit();
    return QString::fromUtf8(diff.readOutput());
}

} // namespace

void tst_TranslationFiles::filesAreWhatLupdateMakesOfTheSources_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("extraOptions");
    QTest::newRow("template") << u"quillbox.ts"_s << QStringList();
    QTest::newRow("German") << u"quillbox_de.ts"_s << QStringList();
    // With -pluralonly, lupdate keeps only the plural messages, which is what
    // englishHasOnlyThePluralForms() expects of this file.
    QTest::newRow("English") << u"quillbox_en.ts"_s << QStringList { u"-pluralonly"_s };
}

void tst_TranslationFiles::filesAreWhatLupdateMakesOfTheSources()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, extraOptions);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString committed = translationsDirectory + u'/' + fileName;
    const QString updated = folder.filePath(fileName);
    // lupdate updates its target in place and carries over the translations it finds there. It
    // therefore has to start from the committed content, but in a copy, so that a test run leaves
    // the source tree unchanged.
    QVERIFY(QFile::copy(committed, updated));

    // The options arrive as one string split at spaces, so a single option cannot contain a space.
    // Skipping empty parts keeps doubled spaces from becoming empty arguments.
    QStringList arguments = QStringLiteral(QUILLBOX_LUPDATE_OPTIONS).split(u' ', Qt::SkipEmptyParts);
    // The @ makes lupdate read the source paths from the list file.
    arguments << extraOptions << u"@"_s + QStringLiteral(QUILLBOX_LUPDATE_SOURCES_LIST) << u"-ts"_s << updated;
    ChildProcess lupdate(QStringLiteral(QUILLBOX_LUPDATE), arguments);
    QVERIFY(lupdate.waitForExit());
    const QString warnings = lupdate.errorOutput();
    QVERIFY2(lupdate.exitCode() == 0, qPrintable(warnings));
    // A tr() that lupdate cannot place (a class without Q_OBJECT, a text that is not a literal) would be missing.
    QVERIFY2(warnings.isEmpty(), qPrintable(u"lupdate warns:\n"_s + warnings));

    QFile before(committed);
    QFile after(updated);
    QVERIFY(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, so a change in message order or formatting fails too, not
    // just a changed text.
    if (before.readAll() != after.readAll()) {
        // Both values go in through a single arg() call, so a %1 inside the diff, common in these
        // texts, is not taken for a placeholder.
        QFAIL(qPrintable(u"translations/%1 is not what lupdate makes of the sources. Run `cmake --build build --target "
                         u"update_translations`, translate what it marks unfinished in quillbox_de.ts, and commit "
                         u"the files. lupdate's changes:\n%2"_s.arg(fileName, unifiedDiff(committed, updated))));
    }
}

void tst_TranslationFiles::templateHasNoLanguageAndNoTranslation()
{
    const TranslationFile file = read(u"quillbox.ts"_s);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QVERIFY(!file.messages.isEmpty());
    // A missing language attribute reads as an empty string, which compares equal to QString().
    QCOMPARE(file.language, QString());
    for (const Message& message : file.messages) {
        // This also rejects "vanished" and "obsolete" entries, which stand for texts no longer in
        // the sources.
        QVERIFY2(message.type == u"unfinished"_s, qPrintable(message.name()));
        // Joining the forms gives an empty string only if each of them is empty, so one condition
        // covers plain and plural messages.
        QVERIFY2(message.translation.isEmpty() && message.numerusForms.join(QString()).isEmpty(),
                 qPrintable(message.name()));
    }
}

void tst_TranslationFiles::germanTranslatesEveryText()
{
    const TranslationFile file = read(u"quillbox_de.ts"_s);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QCOMPARE(file.language, u"de"_s);
    // The loop below sees only messages that are present; comparing the count with the template
    // catches missing or surplus ones.
    QCOMPARE(file.messages.size(), read(u"quillbox.ts"_s).messages.size());
    for (const Message& message : file.messages) {
        // lrelease leaves out what is unfinished: the app would show it in English.
        QVERIFY2(message.type.isEmpty(), qPrintable(message.name() + u" is "_s + message.type));
        // Taken from the source text, and applied to each plural form separately below, since only
        // one form is shown at a time.
        const QStringList expected = placeholders(message.source);
        if (!message.numerus) {
            QVERIFY2(!message.translation.isEmpty(), qPrintable(message.name()));
            QVERIFY2(placeholders(message.translation) == expected, qPrintable(message.name()));
            continue;
        }
        // German has two forms: one, and every other number.
        QVERIFY2(message.numerusForms.size() == 2, qPrintable(message.name()));
        for (const QString& form : message.numerusForms) {
            QVERIFY2(hasCount(form), qPrintable(message.name() + u": "_s + form));
            QVERIFY2(placeholders(form) == expected, qPrintable(message.name() + u": "_s + form));
        }
    }
}

void tst_TranslationFiles::englishHasOnlyThePluralForms()
{
    const TranslationFile file = read(u"quillbox_en.ts"_s);
    QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
    QCOMPARE(file.language, u"en"_s);
    // An empty list would pass the loop below without a single check.
    QVERIFY(!file.messages.isEmpty());
    for (const Message& message : file.messages) {
        // A text without a count needs no English entry, because the source text is already
        // English.
        QVERIFY2(message.numerus, qPrintable(message.name()));
        QVERIFY2(message.type.isEmpty(), qPrintable(message.name() + u" is "_s + message.type));
        QVERIFY2(message.numerusForms.size() == 2, qPrintable(message.name()));
        for (const QString& form : message.numerusForms)
            QVERIFY2(hasCount(form) && placeholders(form) == placeholders(message.source), qPrintable(form));
    }
}

// These tests show no widgets, so a core application is enough and they run without a display.
QTEST_GUILESS_MAIN(tst_TranslationFiles)
#include "tst_TranslationFiles.moc"
