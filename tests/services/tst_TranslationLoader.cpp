// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/AppearanceMode.h"
#include "services/TranslationLoader.h"
#include "support/ChildProcess.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QTest>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

// Which language the loader picks for a locale, and that the app's texts and Qt's own then come out in it. A child
// run of this binary with the probe variable set prints what it installed for QLocale::system(), as the app does at
// start-up, so the environment variables that decide the user's language are tried for real.
class tst_TranslationLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void germanTranslatesTheAppAndQt();
    void regionalVariantsUseTheirLanguage();
    void languagesWithoutTranslationGetEnglish_data();
    void languagesWithoutTranslationGetEnglish();
    void englishHasThePluralForms();
    void germanNumbersAreGrouped();
    void aLaterInstallReplacesTheEarlier();
    void destroyingTheLoaderTakesItsTranslationsOut();
    void systemLocaleFollowsTheEnvironment_data();
    void systemLocaleFollowsTheEnvironment();
};

namespace {

constexpr auto probeVariable = "QUILLBOX_TRANSLATION_PROBE";

const QKeySequence ctrlAltSpace(Qt::CTRL | Qt::ALT | Qt::Key_Space);

QString characters(int count)
{
    return QCoreApplication::translate("PromptEditorView", "%n characters", nullptr, count);
}

// What the child prints: the language installed, one of the app's texts and one of Qt's.
QString installedTexts(const TranslationLoader& loader)
{
    return loader.language() + u'|' + title(AppearanceMode::light) + u'|'
        + ctrlAltSpace.toString(QKeySequence::NativeText);
}

int printSystemLanguage()
{
    TranslationLoader loader;
    loader.install(QLocale::system());
    std::printf("%s\n", qUtf8Printable(installedTexts(loader)));
    return 0;
}

} // namespace

void tst_TranslationLoader::germanTranslatesTheAppAndQt()
{
    TranslationLoader loader;
    loader.install(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(loader.language(), u"de"_s);
    QVERIFY(loader.hasQtTranslation());

    QCOMPARE(title(AppearanceMode::light), u"Hell"_s);
    QCOMPARE(title(AppearanceMode::dark), u"Dunkel"_s);
    QCOMPARE(title(AppearanceMode::system), u"System"_s);
    QCOMPARE(characters(1), u"1 Zeichen"_s);
    QCOMPARE(characters(2), u"2 Zeichen"_s);
    // Qt's own texts: the key names of a shortcut.
    QCOMPARE(ctrlAltSpace.toString(QKeySequence::NativeText), u"Strg+Alt+Leertaste"_s);
}

void tst_TranslationLoader::regionalVariantsUseTheirLanguage()
{
    TranslationLoader loader;
    for (const QLocale::Territory territory : { QLocale::Austria, QLocale::Switzerland, QLocale::Germany }) {
        loader.install(QLocale(QLocale::German, territory));
        QCOMPARE(loader.language(), u"de"_s);
        QCOMPARE(title(AppearanceMode::light), u"Hell"_s);
    }
}

void tst_TranslationLoader::languagesWithoutTranslationGetEnglish_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("British English") << QLocale(QLocale::English, QLocale::UnitedKingdom);
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
}

void tst_TranslationLoader::languagesWithoutTranslationGetEnglish()
{
    QFETCH(QLocale, locale);
    TranslationLoader loader;
    loader.install(locale);
    QCOMPARE(loader.language(), u"en"_s);
    // Qt's translation would be in another language than the app's texts.
    QVERIFY(!loader.hasQtTranslation());
    QCOMPARE(installedTexts(loader), u"en|Light|Ctrl+Alt+Space"_s);
}

void tst_TranslationLoader::englishHasThePluralForms()
{
    TranslationLoader loader;
    loader.install(QLocale(QLocale::English, QLocale::UnitedStates));
    // The character count is the one text without a singular.
    QCOMPARE(characters(0), u"0 characters"_s);
    QCOMPARE(characters(1), u"1 characters"_s);
    QCOMPARE(characters(2), u"2 characters"_s);
    QCOMPARE(characters(12345), u"12345 characters"_s);
}

void tst_TranslationLoader::germanNumbersAreGrouped()
{
    // The app's default locale is the user's; here it is set to German as it would be for a German user.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TranslationLoader loader;
    loader.install(QLocale(QLocale::German, QLocale::Germany));
    const QString count = characters(12345);
    QLocale::setDefault(before);
    QCOMPARE(count, u"12.345 Zeichen"_s);
}

void tst_TranslationLoader::aLaterInstallReplacesTheEarlier()
{
    TranslationLoader loader;
    loader.install(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(title(AppearanceMode::light), u"Hell"_s);

    loader.install(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(installedTexts(loader), u"en|Light|Ctrl+Alt+Space"_s);

    loader.install(QLocale(QLocale::German, QLocale::Austria));
    QCOMPARE(installedTexts(loader), u"de|Hell|Strg+Alt+Leertaste"_s);
}

void tst_TranslationLoader::destroyingTheLoaderTakesItsTranslationsOut()
{
    {
        TranslationLoader loader;
        loader.install(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(title(AppearanceMode::dark), u"Dunkel"_s);
    }
    QCOMPARE(title(AppearanceMode::dark), u"Dark"_s);
    QCOMPARE(ctrlAltSpace.toString(QKeySequence::NativeText), u"Ctrl+Alt+Space"_s);
}

void tst_TranslationLoader::systemLocaleFollowsTheEnvironment_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("installed");

    const QString german = u"de|Hell|Strg+Alt+Leertaste"_s;
    const QString english = u"en|Light|Ctrl+Alt+Space"_s;
    // Qt takes the language from the variables alone, whether or not the C library has the locale generated.
    QTest::newRow("LANG German") << QStringList { u"LANG=de_DE.UTF-8"_s } << german;
    QTest::newRow("LANG Austrian German") << QStringList { u"LANG=de_AT.UTF-8"_s } << german;
    QTest::newRow("LC_MESSAGES before LANG")
        << QStringList { u"LANG=C.UTF-8"_s, u"LC_MESSAGES=de_DE.UTF-8"_s } << german;
    QTest::newRow("LC_ALL before LC_MESSAGES")
        << QStringList { u"LANG=de_DE.UTF-8"_s, u"LC_MESSAGES=de_DE.UTF-8"_s, u"LC_ALL=C.UTF-8"_s } << english;
    QTest::newRow("LANGUAGE lists the user's languages in order")
        << QStringList { u"LANG=fr_FR.UTF-8"_s, u"LANGUAGE=fr:de:en"_s } << german;
    QTest::newRow("English before German in LANGUAGE")
        << QStringList { u"LANG=de_DE.UTF-8"_s, u"LANGUAGE=en_GB:de"_s } << english;
    QTest::newRow("C") << QStringList { u"LANG=C.UTF-8"_s } << english;
    QTest::newRow("nothing set") << QStringList {} << english;
    QTest::newRow("a language without translation") << QStringList { u"LANG=pt_BR.UTF-8"_s } << english;
}

void tst_TranslationLoader::systemLocaleFollowsTheEnvironment()
{
    QFETCH(QStringList, variables);
    QFETCH(QString, installed);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : { u"LANG"_s, u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s })
        environment.remove(name);
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    environment.insert(QString::fromLatin1(probeVariable), u"1"_s);

    ChildProcess child(QCoreApplication::applicationFilePath(), {}, environment);
    QVERIFY(child.waitForExit());
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readOutput()).trimmed(), installed);
}

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(probeVariable))
        return printSystemLanguage();
    tst_TranslationLoader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TranslationLoader.moc"
