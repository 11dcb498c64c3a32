// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryTestSupport.h"
#include "SettingsTestFakes.h"
#include "design/AlertButton.h"
#include "design/FormLabel.h"
#include "design/LanternIconButton.h"
#include "design/MessageAlert.h"
#include "services/AppSettings.h"
#include "services/TranslationLoader.h"
#include "storage/LibraryErrorText.h"
#include "storage/PromptRepositoryError.h"
#include "views/DeleteConfirmationOverlay.h"
#include "views/LibraryEmptyState.h"
#include "views/LibraryFooter.h"
#include "views/LibrarySearchField.h"
#include "views/LibraryView.h"
#include "views/PromptEditorView.h"
#include "views/PromptListView.h"
#include "views/PromptRowAction.h"
#include "views/PromptRowDelegate.h"
#include "views/SettingsView.h"
#include "views/ShortcutRecorder.h"
#include "views/StoreErrorAlert.h"
#include "views/UnavailablePromptView.h"
#include "views/VariableFillView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// The screens built with the German translation installed, as the app installs it for a German user, show German;
// with the English one (any language Quillbox has no translation for) they show the texts they were written with.
class tst_ViewTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test; init and cleanup run around each test
    // function, and around each data row of screensFitTheWindow.
    void initTestCase();
    void init();
    void cleanup();

    void editorInGerman();
    void editorCountsInGermanWithTheUsersDigitGrouping();
    void editorInEnglishKeepsTheCountWithoutSingular();
    void libraryInGerman();
    void shortcutRecorderInGermanWithQtsKeyNames();
    void unavailablePromptInGerman();
    void libraryErrorsInGerman();
    void libraryHeaderAndRowsInGerman();
    void rowsCountVariablesInGermanAndEnglish();
    void deleteDialogInGerman();
    void storeErrorAlertInGerman();
    void settingsInGerman();
    void settingsImportQuestionInGerman();
    void fillFormInGermanWithItsPlurals();
    void fillFormInEnglishWithItsPlurals();
    void screensFitTheWindow_data();
    void screensFitTheWindow();

private:
    // The loader for the test that is running. init creates it with German installed, and a test
    // that needs another language calls install on it again before it builds its widgets.
    std::unique_ptr<TranslationLoader> m_translations;
};

namespace {

// Without an argument the editor opens for a new prompt; with a prompt it opens for changing that
// one, which also changes the heading. Both callbacks do nothing, as these tests only read texts.
std::unique_ptr<PromptEditorView> newEditor(std::optional<PromptSnippet> prompt = std::nullopt)
{
    return std::make_unique<PromptEditorView>(
        std::move(prompt), [] {}, [](const QString&, const QString&) {});
}

// findChild matches by type as well as by object name, so the two label classes the views use are
// tried in turn. The first match wins.
QString labelText(const QWidget* view, const QString& name)
{
    if (const auto* label = view->findChild<FormLabel*>(name))
        return label->text();
    if (const auto* label = view->findChild<QLabel*>(name))
        return label->text();
    // An unknown name yields a text such as "<missing headingLabel>" instead of a null pointer
    // access, so the caller's QCOMPARE fails and shows which label was not found.
    return u"<missing %1>"_s.arg(name);
}

// Builds a new editor for each call, so the count is made with the translation and default locale
// in force at that moment. The label is read right after setPlainText, so the editor has to update
// it without waiting for the event loop.
QString characterCountFor(const QString& body)
{
    const std::unique_ptr<PromptEditorView> editor = newEditor();
    editor->findChild<QPlainTextEdit*>(u"bodyEditor"_s)->setPlainText(body);
    return labelText(editor.get(), u"characterCountLabel"_s);
}

// Looks for the base class QAbstractButton, so one helper serves every kind of button a view uses.
// A missing button gives the same kind of marker text as labelText.
QString buttonText(const QWidget* view, const QString& name)
{
    const auto* button = view->findChild<QAbstractButton*>(name);
    return button ? button->text() : u"<missing %1>"_s.arg(name);
}

// The library screen on a store of `prompts`, shown.
struct LibraryScreen
{
    // Declared before the view on purpose: members are destroyed in reverse order, so the view,
    // which is given a plain pointer to the store, goes before the store does.
    TemporaryLibrary files;
    std::unique_ptr<LibraryView> view;

    explicit LibraryScreen(const QList<PromptSnippet>& prompts)
        : files(prompts)
        , view(std::make_unique<LibraryView>(files.store.get(), AppearanceMode::system, LibraryView::Callbacks()))
    {
        // The size is fixed because cutOff measures against it; the settings, fill form and editor
        // are measured at the same 460 by 640. Showing the view gives its layout and its rows real
        // sizes.
        view->resize(460, 640);
        view->show();
    }

    // The accessible object of the row at the zero-based index, or null if the list has no
    // accessible interface or no such child. Qt keeps ownership of it, so callers must not delete
    // it.
    QAccessibleInterface* row(int index) const
    {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view->listView());
        return list ? list->child(index) : nullptr;
    }
};

// The settings screen on a temporary library and settings file, with fake desktop services.
struct SettingsScreen
{
    // The order of these members matters. The directory must exist before settings takes a path
    // inside it, and the view comes last so that it is destroyed before the store, settings and
    // fakes it was given pointers to.
    QTemporaryDir dir;
    AppSettings settings { dir.filePath(u"settings.ini"_s) };
    TemporaryLibrary library { promptsTitled({ u"Eins"_s }) };
    FakeLoginItems loginItems;
    FakeFileDialogs dialogs;
    FakeRevealer revealer;
    FakeGlobalShortcut shortcut;
    std::unique_ptr<SettingsView> view;

    SettingsScreen()
    {
        // The services are filled with the addresses of this object's own members, so the object
        // has to stay where it was built for as long as the view lives.
        AppServices services;
        services.settings = &settings;
        services.loginItems = &loginItems;
        services.fileDialogs = &dialogs;
        services.revealer = &revealer;
        services.globalShortcut = &shortcut;
        view = std::make_unique<SettingsView>(library.store.get(), services, [] {});
        view->resize(460, 640);
        view->show();
    }
};

// What of `root` is cut off at its width: a widget narrower than its minimum (a button or line shorter than its
// text), or a scrolling area whose content is wider than its viewport.
QStringList cutOff(const QWidget* root)
{
    // The result has one line per problem, and an empty list means everything fits. findChildren
    // goes through all levels below root but leaves out root itself.
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        // Asks whether the widget would be visible if root were shown, so parts that are
        // explicitly hidden, which may never have been laid out, raise no false reports.
        if (!widget->isVisibleTo(root))
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const auto* label = qobject_cast<const QLabel*>(widget);
        // Names the widget for the failure message by class, object name and, for buttons and
        // labels, its text. Other widgets get an empty text.
        const QString what
            = u"%1 %2 \"%3\""_s.arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                    button      ? button->text()
                                        : label ? label->text()
                                                : QString());
        // A button 80 pixels wide whose minimum hint is 95 is reported as "80 wide, needs 95";
        // equal widths pass. Only the width is checked, not the height.
        if (widget->minimumSizeHint().width() > widget->width())
            found.append(
                u"%1: %2 wide, needs %3"_s.arg(what).arg(widget->width()).arg(widget->minimumSizeHint().width()));
        // Content in a scroll area can be as wide as it needs and so pass the check above, while
        // its right edge lies outside the viewport. With content 470 wide in a viewport of 450,
        // this reports the overflow. An area without a content widget is skipped.
        if (const auto* area = qobject_cast<const QScrollArea*>(widget);
            area && area->widget() && area->widget()->width() > area->viewport()->width())
            found.append(
                u"%1: content %2 wide in %3"_s.arg(what).arg(area->widget()->width()).arg(area->viewport()->width()));
    }
    return found;
}

// The body decides the form: each distinct {{name}} these tests put in it becomes a field to fill.
// The title is fixed and the callbacks do nothing.
std::unique_ptr<VariableFillView> newFillForm(const QString& body)
{
    return std::make_unique<VariableFillView>(
        PromptSnippet::make(u"Titel"_s, body), [] {}, [](const QString&) {});
}

} // namespace

void tst_ViewTranslations::initTestCase()
{
    // Makes QStandardPaths return separate test locations, so code that asks it for a place to
    // write does not reach the files of the person running the tests.
    QStandardPaths::setTestModeEnabled(true);
}

// Every test starts in German, whatever language the one before it installed. If the comparison
// fails here, Qt Test does not run the test function, so no screen is checked against the wrong
// language.
void tst_ViewTranslations::init()
{
    m_translations = std::make_unique<TranslationLoader>();
    m_translations->install(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(m_translations->language(), u"de"_s);
}

void tst_ViewTranslations::cleanup()
{
    // Drops the loader before the next init makes its own. Without this the new one would be built
    // and assigned while the old one still existed.
    m_translations.reset();
}

void tst_ViewTranslations::editorInGerman()
{
    const std::unique_ptr<PromptEditorView> editor = newEditor();
    // No prompt was passed to newEditor, so the heading is the one for a new prompt; the editor
    // built from a prompt further down must say "Prompt bearbeiten".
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
    // "Zeichen" is the same word in singular and plural, so 0, 1 and 2 differ only in the number.
    QCOMPARE(characterCountFor(QString()), u"0 Zeichen"_s);
    QCOMPARE(characterCountFor(u"a"_s), u"1 Zeichen"_s);
    // The count is of characters as a person sees them. This text is a thumbs up, a skin tone
    // modifier and an exclamation mark: five UTF-16 units and three code points, but two visible
    // characters, because the modifier joins the thumb.
    QCOMPARE(characterCountFor(u"\U0001F44D\U0001F3FD!"_s), u"2 Zeichen"_s);

    // The app's default locale is the user's; here it is set as it would be for a German user.
    const QLocale before;
    // The default locale belongs to the whole process. It is set before the editor is built and
    // put back before the comparison, because a failing QCOMPARE returns at once and would leave
    // the German locale in place for later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString grouped = characterCountFor(QString(12345, u'a'));
    QLocale::setDefault(before);
    QCOMPARE(grouped, u"12.345 Zeichen"_s);
}

void tst_ViewTranslations::editorInEnglishKeepsTheCountWithoutSingular()
{
    // Installing again on the same loader replaces the German set up by init. French has no
    // translation, so the loader falls back and reports "en".
    m_translations->install(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(m_translations->language(), u"en"_s);

    const std::unique_ptr<PromptEditorView> editor = newEditor();
    QCOMPARE(labelText(editor.get(), u"headingLabel"_s), u"New Prompt"_s);
    // "1 characters" is what the test expects: the English text for this count has no singular
    // form. Adding one to the editor means changing this line too.
    QCOMPARE(characterCountFor(u"a"_s), u"1 characters"_s);
    QCOMPARE(characterCountFor(u"ab"_s), u"2 characters"_s);
    QCOMPARE(characterCountFor(QString(12345, u'a')), u"12345 characters"_s);
}

void tst_ViewTranslations::libraryInGerman()
{
    LibraryEmptyState empty;
    QCOMPARE(empty.title(), u"Noch keine Prompts"_s);
    QCOMPARE(empty.subtitle(), u"Klicken Sie oben rechts auf +, um einen anzulegen"_s);
    // The same widget serves both cases: an empty library and a search without matches. Switching
    // the flag must replace the title and the subtitle together.
    empty.setQueryActive(true);
    QCOMPARE(empty.title(), u"Keine Treffer"_s);
    QCOMPARE(empty.subtitle(), u"Versuchen Sie eine andere Suche"_s);

    LibraryFooter footer;
    QCOMPARE(footer.hint(), u"Zum Umsortieren am Griff ziehen"_s);
    QCOMPARE(labelText(&footer, u"footerCopyHint"_s), u"Zum Kopieren Prompt anklicken"_s);
    // When reordering is off, the hint changes from how to drag to how to get reordering back,
    // which is by clearing the search.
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
    // Ctrl and Space appear as "Strg" and "Leertaste". These names come from Qt's own translation,
    // so this fails if only the app's own texts were translated.
    recorder.setKeys(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
    QCOMPARE(recorder.text(), u"Strg+Alt+Leertaste"_s);
    // A click starts recording, and while it runs the invitation to press keys takes the place of
    // the shortcut set before.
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
    // For a failed write the text is the reason, a blank line, then the path of the library file.
    QCOMPARE(LibraryErrorText::writeFailure(PromptRepositoryError::invalidDocument(), u"/home/ada/prompts.json"_s),
             u"Die gewählte Datei ist kein gültiges Quillbox-Dokument.\n\nBibliotheksdatei: /home/ada/prompts.json"_s);
    // The schema number is put into the reason, here 7, and the path stands inside the closing
    // sentence, so the translation must keep a place for each.
    QCOMPARE(LibraryErrorText::readFailure(PromptRepositoryError::unsupportedSchema(7), u"/home/ada/prompts.json"_s),
             u"Diese Prompt-Datei verwendet die nicht unterstützte Schemaversion 7.\n\n"
             u"Die Bibliotheksdatei /home/ada/prompts.json konnte nicht gelesen werden."_s);
}

void tst_ViewTranslations::libraryHeaderAndRowsInGerman()
{
    LibraryScreen library({ PromptSnippet::make(u"Erklären"_s, u"Erkläre {{datei}}"_s) });
    QCOMPARE(library.view->findChild<LanternIconButton*>(u"settingsButton"_s)->accessibleName(), u"Einstellungen"_s);
    QCOMPARE(library.view->findChild<LanternIconButton*>(u"settingsButton"_s)->toolTip(), u"Einstellungen"_s);
    QCOMPARE(library.view->findChild<LanternIconButton*>(u"newPromptButton"_s)->accessibleName(), u"Neuer Prompt"_s);
    auto* appearance = library.view->findChild<LanternIconButton*>(u"appearanceToggle"_s);
    QCOMPARE(appearance->accessibleName(), u"Erscheinungsbild wechseln"_s);
    // Only the end of the tooltip is compared; what comes before it is left open. "System" is the
    // mode LibraryScreen passes to the view. The actual tooltip is given as the message because
    // QVERIFY2 would not show it by itself.
    QVERIFY2(appearance->toolTip().endsWith(u"(Einstellung: System). Zum Wechseln klicken."_s),
             qPrintable(appearance->toolTip()));
    QCOMPARE(library.view->listView()->accessibleName(), u"Prompts"_s);

    // The row's actions: their names in the menu and for assistive technology, and the painted parts' tooltips.
    QCOMPARE(PromptRowActions::title(PromptRowAction::copy), u"Kopieren"_s);
    QCOMPARE(PromptRowActions::title(PromptRowAction::edit), u"Bearbeiten"_s);
    QCOMPARE(PromptRowActions::title(PromptRowAction::moveUp), u"Nach oben verschieben"_s);
    QCOMPARE(PromptRowActions::title(PromptRowAction::moveDown), u"Nach unten verschieben"_s);
    QCOMPARE(PromptRowActions::title(PromptRowAction::remove), u"Löschen"_s);
    // The actions hang on the accessible object of the row, so both pointers are checked before
    // use; a null one ends the test with a failure instead of a crash.
    QAccessibleInterface* row = library.row(0);
    QVERIFY(row);
    QAccessibleActionInterface* actions = row->actionInterface();
    QVERIFY(actions);
    // The action's own name stays the same in every language; what a person hears is translated.
    QVERIFY(actions->actionNames().contains(u"Delete"_s));
    // The untranslated name is the key for the lookup, and the translated name and description are
    // what come back. Translating the key itself would break callers that trigger an action by
    // name.
    QCOMPARE(actions->localizedActionName(u"Delete"_s), u"Löschen"_s);
    QCOMPARE(actions->localizedActionDescription(u"Delete"_s), u"Vor dem Löschen des Prompts nachfragen"_s);
    QCOMPARE(actions->localizedActionDescription(u"Copy"_s), u"Variablen ausfüllen und kopieren"_s);
    using Part = PromptRowDelegate::Part;
    QCOMPARE(PromptRowDelegate::toolTip(Part::handle, true, 0), u"Zum Umsortieren ziehen"_s);
    QCOMPARE(PromptRowDelegate::toolTip(Part::copyArea, true, 0), u"Prompt kopieren"_s);
    QCOMPARE(PromptRowDelegate::toolTip(Part::edit, true, 0), u"Bearbeiten"_s);
    QCOMPARE(PromptRowDelegate::toolTip(Part::remove, true, 0), u"Löschen"_s);
}

void tst_ViewTranslations::rowsCountVariablesInGermanAndEnglish()
{
    LibraryScreen library({ PromptSnippet::make(u"Eine"_s, u"Erkläre {{datei}}"_s),
                            PromptSnippet::make(u"Zwei"_s, u"Erkläre {{datei}} für {{publikum}}"_s),
                            PromptSnippet::make(u"Keine"_s, u"Nur Text"_s) });
    // Checks the last row before any is used, so a list with fewer than three rows fails here and
    // not on a null pointer.
    QVERIFY(library.row(2));
    // A row's description starts with the number of variables, followed by the body. The third
    // prompt has none, so its description is the body alone, without "0 Variablen".
    QCOMPARE(library.row(0)->text(QAccessible::Description), u"1 Variable. Erkläre {{datei}}"_s);
    QCOMPARE(library.row(1)->text(QAccessible::Description), u"2 Variablen. Erkläre {{datei}} für {{publikum}}"_s);
    QCOMPARE(library.row(2)->text(QAccessible::Description), u"Nur Text"_s);

    m_translations->install(QLocale(QLocale::English, QLocale::UnitedStates));
    // The screen is not rebuilt after the change of language. The rows have to answer in English
    // straight away, so their descriptions cannot be texts fixed when the screen was made. The
    // prompt bodies are the user's own and stay as they are.
    QCOMPARE(library.row(0)->text(QAccessible::Description), u"1 variable. Erkläre {{datei}}"_s);
    QCOMPARE(library.row(1)->text(QAccessible::Description), u"2 variables. Erkläre {{datei}} für {{publikum}}"_s);
}

void tst_ViewTranslations::deleteDialogInGerman()
{
    QWidget screen;
    screen.resize(460, 640);
    // isVisible is true only if all parents are visible too, so without this the check after
    // present would fail.
    screen.show();
    // Allocated with new because its parent, screen, owns it and deletes it at the end of the
    // test.
    auto* dialog = new DeleteConfirmationOverlay(&screen);
    dialog->present(PromptSnippet::make(u"Änderungen prüfen"_s, u"Text"_s));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->title(), u"Prompt löschen?"_s);
    // Named by its title for assistive technology; the prompt in German quotation marks.
    QCOMPARE(dialog->accessibleName(), u"Prompt löschen?"_s);
    // German quotation marks open low (201E) and close high (201C). They are written as escapes
    // because they are easily mistaken for other quotes in source text.
    QCOMPARE(dialog->shownTitle(), u"\u201EÄnderungen prüfen\u201C"_s);
    QCOMPARE(labelText(dialog, u"deleteConfirmationNote"_s), u"Das kann nicht rückgängig gemacht werden."_s);
    // The description joins the quoted title and the note with a space, so a screen reader gives
    // both the prompt concerned and the warning.
    QCOMPARE(dialog->accessibleDescription(),
             u"\u201EÄnderungen prüfen\u201C Das kann nicht rückgängig gemacht werden."_s);
    QCOMPARE(buttonText(dialog, u"deleteCancelButton"_s), u"Abbrechen"_s);
    QCOMPARE(buttonText(dialog, u"deleteConfirmButton"_s), u"Löschen"_s);
}

void tst_ViewTranslations::storeErrorAlertInGerman()
{
    QWidget screen;
    StoreErrorAlert alert(&screen);
    // Nothing has been set on the alert yet, so these are its defaults: the title for a failed
    // save and the text for an unknown error.
    QCOMPARE(alert.title(), u"Prompt kann nicht gespeichert werden"_s);
    QCOMPARE(alert.message(), u"Unbekannter Fehler"_s);
    QCOMPARE(alert.okButton()->text(), u"OK"_s);
    QCOMPARE(StoreErrorAlert::titleFor(PromptStore::ErrorKind::reading), u"Bibliothek kann nicht gelesen werden"_s);
    QCOMPARE(StoreErrorAlert::titleFor(PromptStore::ErrorKind::recovered),
             u"Nicht gespeicherte Prompts wurden aufbewahrt"_s);
}

void tst_ViewTranslations::settingsInGerman()
{
    SettingsScreen screen;
    const SettingsView* view = screen.view.get();
    QCOMPARE(labelText(view, u"headingLabel"_s), u"Einstellungen"_s);
    QCOMPARE(labelText(view, u"captionLabel"_s), u"Erscheinungsbild, Verhalten und lokale Daten"_s);
    QCOMPARE(buttonText(view, u"doneButton"_s), u"Fertig"_s);
    QCOMPARE(buttonText(view, u"quitButton"_s), u"Quillbox beenden"_s);
    QCOMPARE(buttonText(view, u"showInFilesButton"_s), u"Im Ordner zeigen"_s);
    QCOMPARE(buttonText(view, u"importButton"_s), u"Importieren…"_s);
    QCOMPARE(buttonText(view, u"exportButton"_s), u"Exportieren…"_s);
    QCOMPARE(view->findChild<QAbstractButton*>(u"backButton"_s)->toolTip(), u"Zurück"_s);
    QCOMPARE(view->findChild<QAbstractButton*>(u"launchAtLoginSwitch"_s)->accessibleName(), u"Bei Anmeldung starten"_s);
    QCOMPARE(view->findChild<QAbstractButton*>(u"closeAfterCopySwitch"_s)->accessibleName(),
             u"Nach dem Kopieren schließen"_s);
    QCOMPARE(view->findChild<QWidget*>(u"appearancePicker"_s)->accessibleName(), u"Darstellung"_s);
    QCOMPARE(labelText(view, u"featureSummary"_s),
             u"Natives Qt, automatische Erkennung von {{variablen}}, Sortieren per Geste und lesbare lokale "
             u"Sicherungen."_s);

    using State = GlobalShortcutService::State;
    // The status depends on what the service reports and which keys were asked for. Here neither
    // names a shortcut, so the text explains how to set one up in the desktop's own keyboard
    // settings.
    QCOMPARE(SettingsView::shortcutStatusText({}, QKeySequence()),
             u"Kein Tastenkürzel. Sie können auch in den Tastatureinstellungen Ihrer Arbeitsumgebung dem Befehl "
             u"quillbox --toggle ein Kürzel zuweisen."_s);
    QCOMPARE(SettingsView::shortcutStatusText({ State::active, QString(), QString() }, QKeySequence()),
             u"Funktioniert in jeder Anwendung."_s);
    // The app asked for Ctrl+Alt+Space, but the service reports Super+Q as the keys in force, so
    // the text names those. In the case above no keys are reported, and the text only says that
    // the shortcut works.
    QCOMPARE(SettingsView::shortcutStatusText({ State::active, u"Super+Q"_s, QString() },
                                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space)),
             u"Ihre Arbeitsumgebung hat es auf Super+Q gesetzt."_s);

    // The version is global to the application. Both texts are collected first and the old value
    // is put back before the comparisons, so a failure cannot leave "1.4.0" behind.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    const QString development = SettingsView::versionText();
    QCoreApplication::setApplicationVersion(u"1.4.0"_s);
    const QString released = SettingsView::versionText();
    QCoreApplication::setApplicationVersion(version);
    QCOMPARE(development, u"Version in Entwicklung"_s);
    QCOMPARE(released, u"Version 1.4.0"_s);
}

void tst_ViewTranslations::settingsImportQuestionInGerman()
{
    SettingsScreen screen;
    // The fake file dialog answers with this path, but no such file is ever created in the
    // temporary directory. The question still appears, and the import fails only once it is
    // confirmed.
    screen.dialogs.importAnswer = screen.dir.filePath(u"sicherung.json"_s);
    QTest::mouseClick(screen.view->findChild<QAbstractButton*>(u"importButton"_s), Qt::LeftButton);
    // Waits, running the event loop, until the question is up, as it need not appear within the
    // click itself.
    QTRY_VERIFY(screen.view->isShowingImportConfirmation());
    MessageAlert* question = screen.view->importConfirmation();
    QCOMPARE(question->title(), u"Der Import ersetzt die aktuellen Prompts"_s);
    QCOMPARE(question->message(),
             u"Exportieren Sie zuerst eine Sicherung. Die Reihenfolge der Prompts aus der importierten Datei bleibt "
             u"erhalten."_s);
    QCOMPARE(question->cancelButton()->text(), u"Abbrechen"_s);
    QCOMPARE(question->buttons().size(), 2);
    QCOMPARE(question->buttons().last()->text(), u"Importieren"_s);
    QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    // The question has to be gone before the next click on import; otherwise the wait after that
    // click could be satisfied by the old question.
    QTRY_VERIFY(!screen.view->isShowingImportConfirmation());

    // A file that cannot be read: the error alert, in German, with the reason.
    QTest::mouseClick(screen.view->findChild<QAbstractButton*>(u"importButton"_s), Qt::LeftButton);
    QTRY_VERIFY(screen.view->isShowingImportConfirmation());
    // The last button is the one that confirms. It starts the read of the file that does not
    // exist, which leads to the error alert.
    QTest::mouseClick(screen.view->importConfirmation()->buttons().last(), Qt::LeftButton);
    QTRY_VERIFY(screen.view->isShowingErrorAlert());
    QCOMPARE(screen.view->errorAlert()->title(), u"Vorgang kann nicht abgeschlossen werden"_s);
    QCOMPARE(screen.view->errorAlert()->defaultButton()->text(), u"OK"_s);
}

void tst_ViewTranslations::fillFormInGermanWithItsPlurals()
{
    // German needs two forms here, "Variable" for 1 and "Variablen" for 2, so both are checked,
    // first through the static function and then in a form with two variables.
    QCOMPARE(VariableFillView::subtitle(1), u"Vor dem Kopieren 1 Variable ausfüllen"_s);
    QCOMPARE(VariableFillView::subtitle(2), u"Vor dem Kopieren 2 Variablen ausfüllen"_s);

    const std::unique_ptr<VariableFillView> form = newFillForm(u"Erkläre {{datei}} für {{publikum}}"_s);
    QCOMPARE(labelText(form.get(), u"captionLabel"_s), u"Vor dem Kopieren 2 Variablen ausfüllen"_s);
    QCOMPARE(labelText(form.get(), u"remainingLabel"_s), u"noch 2 offen"_s);
    QCOMPARE(labelText(form.get(), u"noteLabel"_s), u"Fehlende Variablen bleiben unverändert"_s);
    QCOMPARE(buttonText(form.get(), u"cancelButton"_s), u"Abbrechen"_s);
    QCOMPARE(buttonText(form.get(), u"copyButton"_s), u"Kopieren"_s);
    QCOMPARE(form->findChild<QAbstractButton*>(u"copyButton"_s)->toolTip(), u"Kopieren (Strg+Return)"_s);
    QCOMPARE(form->findChild<QWidget*>(u"previewText"_s)->accessibleName(), u"Live-Vorschau"_s);
    // All the fields share one object name, so they are told apart by position, which follows the
    // order of the variables in the body: "datei" is 0 and "publikum" is 1. The size is checked
    // before at() is used.
    const QList<QLineEdit*> fields = form->findChildren<QLineEdit*>(u"variableField"_s);
    QCOMPARE(fields.size(), 2);
    QCOMPARE(fields.at(0)->placeholderText(), u"datei eingeben"_s);
    // Filling one of the two fields takes the remaining count from 2 to 1 at once, while the
    // caption goes on stating the total.
    fields.at(0)->setText(u"main.cpp"_s);
    QCOMPARE(labelText(form.get(), u"remainingLabel"_s), u"noch 1 offen"_s);
}

void tst_ViewTranslations::fillFormInEnglishWithItsPlurals()
{
    // Must come before the form is built, so that its labels are made in English and not in the
    // German from init.
    m_translations->install(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(VariableFillView::subtitle(1), u"Fill 1 variable before copying"_s);
    QCOMPARE(VariableFillView::subtitle(2), u"Fill 2 variables before copying"_s);

    const std::unique_ptr<VariableFillView> form = newFillForm(u"Explain {{file}} to {{audience}}"_s);
    QCOMPARE(labelText(form.get(), u"remainingLabel"_s), u"2 remaining"_s);
    form->findChildren<QLineEdit*>(u"variableField"_s).at(0)->setText(u"main.cpp"_s);
    QCOMPARE(labelText(form.get(), u"remainingLabel"_s), u"1 remaining"_s);
    // The placeholder takes in the variable's own name, so the second field asks for "audience",
    // while the first, just filled, is the one for "file".
    QCOMPARE(form->findChildren<QLineEdit*>(u"variableField"_s).at(1)->placeholderText(), u"Enter audience"_s);
}

// A macro rather than a function, so that a failure is reported at the line of the screen
// concerned and ends the whole test. The argument can be evaluated more than once, so pass an
// expression without side effects.
#define VERIFY_FITS(widget) QVERIFY2(cutOff(widget).isEmpty(), qPrintable(cutOff(widget).join(u'\n')))

void tst_ViewTranslations::screensFitTheWindow_data()
{
    // The column name must match the one given to QFETCH. Each row is a separate run with its own
    // init and cleanup.
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
}

// German runs longer than English: every screen and alert still fits the window's width, every button its text.
void tst_ViewTranslations::screensFitTheWindow()
{
    QFETCH(QLocale, locale);
    m_translations->install(locale);
    // Two variables, so that the library row, the fill form and the editor are all measured with
    // variables present.
    const QString variables = u"{{datei}} {{publikum}}"_s;

    SettingsScreen settings;
    // Lets pending layout and show events run first; widths read before that could be those from
    // before the layout.
    QApplication::processEvents();
    VERIFY_FITS(settings.view.get());
    // As in the import test, the file does not exist, so confirming leads from the question to the
    // error alert and both can be measured.
    settings.dialogs.importAnswer = settings.dir.filePath(u"sicherung.json"_s);
    QTest::mouseClick(settings.view->findChild<QAbstractButton*>(u"importButton"_s), Qt::LeftButton);
    QTRY_VERIFY(settings.view->isShowingImportConfirmation());
    VERIFY_FITS(settings.view->importConfirmation());
    QTest::mouseClick(settings.view->importConfirmation()->buttons().last(), Qt::LeftButton);
    QTRY_VERIFY(settings.view->isShowingErrorAlert());
    VERIFY_FITS(settings.view->errorAlert());

    LibraryScreen library({ PromptSnippet::make(u"Titel"_s, variables) });
    QApplication::processEvents();
    VERIFY_FITS(library.view.get());
    // The store was filled with one prompt just above, which constFirst relies on, as it must not
    // be called on an empty list.
    library.view->deleteConfirmation()->present(library.files.store->prompts().constFirst());
    QApplication::processEvents();
    VERIFY_FITS(library.view->deleteConfirmation());
    // On the stack, yet a child of the library view. It is declared after library and so destroyed
    // first, which takes it off its parent's list before the view deletes its children. The same
    // holds for the quit question.
    StoreErrorAlert storeError(library.view.get());
    // No message is given, only the kind, which selects the title about prompts that were kept.
    storeError.setMessage(std::nullopt, PromptStore::ErrorKind::recovered);
    storeError.present();
    QApplication::processEvents();
    VERIFY_FITS(&storeError);
    // The shell's question before quitting with unsaved prompts, with its texts.
    MessageAlert quitQuestion(MessageAlert::Tone::destructive, library.view.get());
    // Translations are looked up by context and exact source text. If either differs from the
    // catalogue, translate returns the English, and the German run would measure the shorter text.
    quitQuestion.setTitle(QCoreApplication::translate("QuillboxApp", "Unable to Save Prompt"));
    quitQuestion.addButton(QCoreApplication::translate("QuillboxApp", "Cancel"), AlertButton::Style::bordered);
    quitQuestion.addButton(QCoreApplication::translate("QuillboxApp", "Quit Anyway"), AlertButton::Style::destructive);
    quitQuestion.present();
    QApplication::processEvents();
    VERIFY_FITS(&quitQuestion);

    const std::unique_ptr<VariableFillView> form = newFillForm(variables);
    // The form has no parent, so it gets the window size here and is shown as a window of its own;
    // the editor below is treated the same way.
    form->resize(460, 640);
    form->show();
    QApplication::processEvents();
    VERIFY_FITS(form.get());

    const std::unique_ptr<PromptEditorView> editor = newEditor(PromptSnippet::make(u"Titel"_s, variables));
    editor->resize(460, 640);
    editor->show();
    QApplication::processEvents();
    VERIFY_FITS(editor.get());
}

// Supplies main with the application object that widgets need. The include after it brings in the
// meta-object code, required because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(tst_ViewTranslations)
#include "tst_ViewTranslations.moc"
