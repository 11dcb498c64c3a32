// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/FormLabel.h"
#include "services/TranslationLoader.h"
#include "storage/LibraryErrorText.h"
#include "storage/PromptRepositoryError.h"
#include "views/LibraryEmptyState.h"
#include "views/LibraryFooter.h"
#include "views/LibrarySearchField.h"
#include "views/PromptEditorView.h"
#include "views/ShortcutRecorder.h"
#include "views/UnavailablePromptView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The screens built with the German translation installed, as the app installs it for a German user, show German;
// with the English one (any language Quillbox has no translation for) they show the texts they were written with.
class tst_ViewTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void editorInGerman();
    void editorCountsInGermanWithTheUsersDigitGrouping();
    void editorInEnglishKeepsTheCountWithoutSingular();
    void libraryInGerman();
    void shortcutRecorderInGermanWithQtsKeyNames();
    void unavailablePromptInGerman();
    void libraryErrorsInGerman();

private:
    std::unique_ptr<TranslationLoader> m_translations;
};

namespace {

std::unique_ptr<PromptEditorView> newEditor(std::optional<PromptSnippet> prompt = std::nullopt)
{
    return std::make_unique<PromptEditorView>(
        std::move(prompt), [] {}, [](const QString&, const QString&) {});
}

QString labelText(const QWidget* view, const QString& name)
{
    if (const auto* label = view->findChild<FormLabel*>(name))
        return label->text();
    if (const auto* label = view->findChild<QLabel*>(name))
        return label->text();
    return u"<missing %1>"_s.arg(name);
}

QString characterCountFor(const QString& body)
{
    const std::unique_ptr<PromptEditorView> editor = newEditor();
    editor->findChild<QPlainTextEdit*>(u"bodyEditor"_s)->setPlainText(body);
    return labelText(editor.get(), u"characterCountLabel"_s);
}

} // namespace

void tst_ViewTranslations::init()
{
    m_translations = std::make_unique<TranslationLoader>();
    m_translations->install(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(m_translations->language(), u"de"_s);
}

void tst_ViewTranslations::cleanup()
{
    m_translations.reset();
}

void tst_ViewTranslations::editorInGerman()
{
    const std::unique_ptr<PromptEditorView> editor = newEditor();
    QCOMPARE(labelText(editor.get(), u"headingLabel"_s), u"Neuer Prompt"_s);
    QCOMPARE(editor->findChild<QLineEdit*>(u"titleField"_s)->placeholderText(),
             u"Zum Beispiel: Aktuelle Änderungen prüfen"_s);
    QCOMPARE(editor->findChild<QPlainTextEdit*>(u"bodyEditor"_s)->accessibleName(), u"Prompt-Inhalt"_s);
    QCOMPARE(labelText(editor.get(), u"variablesHint"_s),
             u"Schreiben Sie {{variablen_name}} in den Inhalt. Quillbox fragt vor dem Kopieren nach dem Wert."_s);
    QCOMPARE(editor->findChild<QAbstractButton*>(u"cancelButton"_s)->text(), u"Abbrechen"_s);
    QCOMPARE(editor->findChild<QAbstractButton*>(u"saveButton"_s)->text(), u"Speichern"_s);
    // The key in the tooltip is named by Qt's own translation.
    QCOMPARE(editor->findChild<QAbstractButton*>(u"saveButton"_s)->toolTip(), u"Speichern (Strg+S)"_s);

    const std::unique_ptr<PromptEditorView> editing = newEditor(PromptSnippet::make(u"Titel"_s, u"Text"_s));
    QCOMPARE(labelText(editing.get(), u"headingLabel"_s), u"Prompt bearbeiten"_s);
}

void tst_ViewTranslations::editorCountsInGermanWithTheUsersDigitGrouping()
{
    QCOMPARE(characterCountFor(QString()), u"0 Zeichen"_s);
    QCOMPARE(characterCountFor(u"a"_s), u"1 Zeichen"_s);
    QCOMPARE(characterCountFor(u"\U0001F44D\U0001F3FD!"_s), u"2 Zeichen"_s);

    // The app's default locale is the user's; here it is set as it would be for a German user.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString grouped = characterCountFor(QString(12345, u'a'));
    QLocale::setDefault(before);
    QCOMPARE(grouped, u"12.345 Zeichen"_s);
}

void tst_ViewTranslations::editorInEnglishKeepsTheCountWithoutSingular()
{
    m_translations->install(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(m_translations->language(), u"en"_s);

    const std::unique_ptr<PromptEditorView> editor = newEditor();
    QCOMPARE(labelText(editor.get(), u"headingLabel"_s), u"New Prompt"_s);
    QCOMPARE(characterCountFor(u"a"_s), u"1 characters"_s);
    QCOMPARE(characterCountFor(u"ab"_s), u"2 characters"_s);
    QCOMPARE(characterCountFor(QString(12345, u'a')), u"12345 characters"_s);
}

void tst_ViewTranslations::libraryInGerman()
{
    LibraryEmptyState empty;
    QCOMPARE(empty.title(), u"Noch keine Prompts"_s);
    QCOMPARE(empty.subtitle(), u"Klicken Sie oben rechts auf +, um einen anzulegen"_s);
    empty.setQueryActive(true);
    QCOMPARE(empty.title(), u"Keine Treffer"_s);
    QCOMPARE(empty.subtitle(), u"Versuchen Sie eine andere Suche"_s);

    LibraryFooter footer;
    QCOMPARE(footer.hint(), u"Zum Umsortieren am Griff ziehen"_s);
    QCOMPARE(labelText(&footer, u"footerCopyHint"_s), u"Zum Kopieren Prompt anklicken"_s);
    footer.setReorderingEnabled(false);
    QCOMPARE(footer.hint(), u"Zum Umsortieren Suche leeren"_s);

    LibrarySearchField search;
    QCOMPARE(search.lineEdit()->placeholderText(), u"Titel oder Inhalt durchsuchen"_s);
    QCOMPARE(search.lineEdit()->accessibleName(), u"Suchen"_s);
    QCOMPARE(search.clearButton()->toolTip(), u"Suche leeren"_s);
}

void tst_ViewTranslations::shortcutRecorderInGermanWithQtsKeyNames()
{
    ShortcutRecorder recorder;
    QCOMPARE(recorder.accessibleName(), u"Tastenkürzel"_s);
    QCOMPARE(recorder.text(), u"Keines"_s);
    recorder.setKeys(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
    QCOMPARE(recorder.text(), u"Strg+Alt+Leertaste"_s);
    recorder.click();
    QCOMPARE(recorder.text(), u"Tastenkürzel drücken…"_s);
}

void tst_ViewTranslations::unavailablePromptInGerman()
{
    UnavailablePromptView view([] {});
    QCOMPARE(view.message(), u"Diesen Prompt gibt es nicht mehr"_s);
    QCOMPARE(view.findChild<QAbstractButton*>(u"backButton"_s)->text(), u"Zurück"_s);
}

void tst_ViewTranslations::libraryErrorsInGerman()
{
    QCOMPARE(LibraryErrorText::writeFailure(PromptRepositoryError::invalidDocument(), u"/home/ada/prompts.json"_s),
             u"Die gewählte Datei ist kein gültiges Quillbox-Dokument.\n\nBibliotheksdatei: /home/ada/prompts.json"_s);
    QCOMPARE(LibraryErrorText::readFailure(PromptRepositoryError::unsupportedSchema(7), u"/home/ada/prompts.json"_s),
             u"Diese Prompt-Datei verwendet die nicht unterstützte Schemaversion 7.\n\n"
             u"Die Bibliotheksdatei /home/ada/prompts.json konnte nicht gelesen werden."_s);
}

QTEST_MAIN(tst_ViewTranslations)
#include "tst_ViewTranslations.moc"
