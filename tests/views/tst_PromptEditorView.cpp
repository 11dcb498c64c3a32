// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/FormLabel.h"
#include "design/LanternTheme.h"
#include "model/PromptTemplate.h"
#include "views/PromptEditorView.h"
#include "views/VariableChips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These tests drive a PromptEditorView on screen with key, mouse and input method events, then
// check what its child widgets show and what its save and cancel callbacks receive. Each test
// builds its own Editor, whose callbacks append Saved records and count cancels, so no state
// passes between tests. Tests wait for the window to become active before they rely on focus, and
// they find widgets by object name. Functions ending in _data fill the table that the test of the
// same name reads row by row.
struct Saved
{
    QString title;
    QString body;
};

// One editor on screen as the window's content, with its callbacks recorded.
struct Editor
{
    int cancels = 0;
    QList<Saved> saves;
    // Declared last so that it is destroyed first: the view's callbacks write to cancels and
    // saves, which have to outlive it.
    std::unique_ptr<PromptEditorView> view;

    // Without a prompt the view opens as "New Prompt", with one as "Edit Prompt". The callbacks
    // capture this, so an Editor has to stay where it was built. The light palette is set before
    // the window shows, and followsTheColorScheme() counts on starting from it.
    explicit Editor(std::optional<PromptSnippet> prompt = std::nullopt)
    {
        view = std::make_unique<PromptEditorView>(
            std::move(prompt), [this] { ++cancels; },
            [this](const QString& title, const QString& body) {
                saves.append({ title, body });
            });
        view->setPalette(LanternTheme::palette(LanternColorScheme::light));
        view->resize(460, 640);
        view->show();
        QApplication::setActiveWindow(view.get());
    }

    // Blocks until the window is active or Qt's default timeout runs out.
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks need this first.
    bool isActive() const { return QTest::qWaitForWindowActive(view.get()); }

    QLineEdit* titleField() const { return view->findChild<QLineEdit*>(u"titleField"_s); }
    QPlainTextEdit* bodyEditor() const { return view->findChild<QPlainTextEdit*>(u"bodyEditor"_s); }
    QAbstractButton* button(const QString& name) const { return view->findChild<QAbstractButton*>(name); }
    // A name that matches no FormLabel gives "<missing>", so the comparison fails with a readable
    // text instead of dereferencing null.
    QString labelText(const QString& name) const
    {
        const auto* label = view->findChild<FormLabel*>(name);
        return label ? label->text() : u"<missing>"_s;
    }
    // isVisible() also needs every ancestor to be visible, so this is true only once the window is
    // shown. A name that is not found counts as not shown.
    bool isShown(const QString& name) const
    {
        const auto* widget = view->findChild<QWidget*>(name);
        return widget && widget->isVisible();
    }
    QStringList chipTexts() const
    {
        QStringList texts;
        // findChild() returns hidden widgets too, so the chips can be read whether or not their
        // container is showing, but the container itself has to exist.
        for (const QLabel* chip : view->findChild<VariableChips*>(u"detectedVariableChips"_s)->chips()) {
            texts.append(chip->text());
        }
        return texts;
    }
};

// Text arrives the way an input method or the emoji picker delivers it: one committed string. Line breaks
// are Return presses.
void type(QWidget* widget, const QString& text)
{
    // A Return goes before each line but the first, and empty lines send no text: "a\n\nb" becomes
    // a, Return, Return, b. A tab inside a line travels in the committed string, so it is entered
    // as text, where a Tab key press could move the focus.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            QTest::keyClick(widget, Qt::Key_Return);
        }
        if (!lines.at(i).isEmpty()) {
            QInputMethodEvent commit;
            commit.setCommitString(lines.at(i));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// Goes through the keyboard so that the deletion stays on the undo stack; QPlainTextEdit::clear()
// would drop the history that the random edits undo and redo.
void selectAllAndDelete(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
}

} // namespace

class PromptEditorViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void newPromptStartsEmptyWithNameFocused();
    void editingShowsThePromptWithContentFocused();
    void saveFollowsTheTrimmingRule_data();
    void saveFollowsTheTrimmingRule();
    void saveButtonHandsBackTheTexts();
    void characterCountCountsWhatTheUserSees_data();
    void characterCountCountsWhatTheUserSees();
    void detectedVariablesFollowTheContent();
    void detailsFollowEveryKindOfEdit();
    void leavingNeverSaves_data();
    void leavingNeverSaves();
    void tabMovesThroughTheFormWithoutTypingTabs();
    void followsTheColorScheme();
    void formScrollsInAShortWindow();
};

void PromptEditorViewTest::initTestCase()
{
    // Points QStandardPaths at test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);
}

void PromptEditorViewTest::newPromptStartsEmptyWithNameFocused()
{
    Editor editor;
    QVERIFY(editor.isActive());
    QCOMPARE(editor.view->findChild<QLabel*>(u"headingLabel"_s)->text(), u"New Prompt"_s);
    QCOMPARE(editor.labelText(u"captionLabel"_s), u"{{variables}} are detected automatically"_s);
    QCOMPARE(editor.titleField()->text(), QString());
    QCOMPARE(editor.bodyEditor()->toPlainText(), QString());
    QCOMPARE(editor.titleField()->placeholderText(), u"For example: Review current changes"_s);
    QVERIFY(!editor.button(u"saveButton"_s)->isEnabled());
    // Retried, because focus can settle a little after the window becomes active.
    QTRY_COMPARE(QApplication::focusWidget(), editor.titleField());
    // Typing goes straight into the name.
    QTest::keyClicks(QApplication::focusWidget(), u"Plan"_s);
    QCOMPARE(editor.titleField()->text(), u"Plan"_s);
}

void PromptEditorViewTest::editingShowsThePromptWithContentFocused()
{
    // Line endings as a backup from another system may have them; an untouched body is handed back as it was.
    const PromptSnippet prompt
        = PromptSnippet::make(u"Explain this code"_s, u"Explain {{file}}\r\nwith\u00A0care.\r\n"_s);
    Editor editor(prompt);
    QVERIFY(editor.isActive());
    QCOMPARE(editor.view->findChild<QLabel*>(u"headingLabel"_s)->text(), u"Edit Prompt"_s);
    QCOMPARE(editor.titleField()->text(), prompt.title);
    // Read through bodyText(), not toPlainText(): the latter turns U+00A0 into an ordinary space
    // and gives each line break as a bare \n, so it could not equal this body.
    QCOMPARE(editor.view->bodyText(), prompt.body);
    QVERIFY(editor.button(u"saveButton"_s)->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), editor.bodyEditor());
    QCOMPARE(editor.chipTexts(), QStringList { u"{{file}}"_s });

    // Saving untouched hands back exactly what was loaded.
    QTest::keyClick(editor.bodyEditor(), Qt::Key_S, Qt::ControlModifier);
    // A failed QCOMPARE returns from the test, so constFirst() below is not reached with an empty
    // list.
    QCOMPARE(editor.saves.size(), 1);
    QCOMPARE(editor.saves.constFirst().title, prompt.title);
    QCOMPARE(editor.saves.constFirst().body, prompt.body);
}

void PromptEditorViewTest::saveFollowsTheTrimmingRule_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("canSave");

    // Save needs a name and a content that each hold something besides white space. Trimming only
    // decides whether saving is possible: "  Review  " is expected back with its spaces.
    QTest::newRow("nothing entered") << QString() << QString() << false;
    QTest::newRow("spaces-only name") << u"    "_s << u"Review the diff"_s << false;
    QTest::newRow("line-breaks-only content") << u"Review"_s << u"\n\n\n"_s << false;
    QTest::newRow("tab, no-break and ideographic spaces only") << u"\t\u00A0\u3000"_s << u"Body"_s << false;
    QTest::newRow("content without a name") << QString() << u"Body"_s << false;
    QTest::newRow("surrounding spaces are kept") << u"  Review  "_s << u"\n  Look at {{file}}  \n"_s << true;
    QTest::newRow("inner no-break spaces are kept") << u"A\u00A0B"_s << u"x\u00A0y"_s << true;
}

void PromptEditorViewTest::saveFollowsTheTrimmingRule()
{
    QFETCH(QString, title);
    QFETCH(QString, body);
    QFETCH(bool, canSave);

    Editor editor;
    QVERIFY(editor.isActive());
    type(editor.titleField(), title);
    type(editor.bodyEditor(), body);
    QCOMPARE(editor.view->title(), title);
    QCOMPARE(editor.view->bodyText(), body);
    QCOMPARE(editor.button(u"saveButton"_s)->isEnabled(), canSave);

    // The shortcut is sent to each field in turn, since it has to work from both; that gives the
    // two saves expected below, or none when a text is blank.
    QTest::keyClick(editor.bodyEditor(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(editor.titleField(), Qt::Key_S, Qt::ControlModifier);
    if (!canSave) {
        QVERIFY(editor.saves.isEmpty());
        return;
    }
    // Once per press, with both texts exactly as typed.
    QCOMPARE(editor.saves.size(), 2);
    for (const Saved& saved : std::as_const(editor.saves)) {
        QCOMPARE(saved.title, title);
        QCOMPARE(saved.body, body);
    }
    QCOMPARE(editor.cancels, 0);
}

void PromptEditorViewTest::saveButtonHandsBackTheTexts()
{
    Editor editor;
    QVERIFY(editor.isActive());
    QAbstractButton* save = editor.button(u"saveButton"_s);
    // Both texts are still empty, so the button is disabled and the click must not reach the save
    // callback.
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(editor.saves.isEmpty());

    type(editor.titleField(), u" Commit message"_s);
    type(editor.bodyEditor(), u"Draft a commit message.\n"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(editor.saves.size(), 1);
    QCOMPARE(editor.saves.constFirst().title, u" Commit message"_s);
    QCOMPARE(editor.saves.constFirst().body, u"Draft a commit message.\n"_s);

    // Emptying the name takes Save away again.
    selectAllAndDelete(editor.titleField());
    QVERIFY(!save->isEnabled());
}

void PromptEditorViewTest::characterCountCountsWhatTheUserSees_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("shown");

    // What counts is user-perceived characters, not UTF-16 units. The thumb with a skin tone takes
    // four units and the family eight, yet each is 1. Regional indicators pair up, so four of them
    // make two flags. "Café 👍🏽!" gives C, a, f, é, space, thumb and exclamation mark: 7.
    QTest::newRow("empty") << QString() << u"0 characters"_s;
    QTest::newRow("one character has no singular") << u"a"_s << u"1 characters"_s;
    QTest::newRow("white space and line breaks count") << u" a b\n\nc "_s << u"8 characters"_s;
    QTest::newRow("a tab counts") << u"a\tb"_s << u"3 characters"_s;
    QTest::newRow("emoji with a skin tone is one") << u"\U0001F44D\U0001F3FD"_s << u"1 characters"_s;
    QTest::newRow("flag is one") << u"\U0001F1EB\U0001F1F7"_s << u"1 characters"_s;
    QTest::newRow("two flags are two") << u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"_s << u"2 characters"_s;
    QTest::newRow("family sequence is one") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s << u"1 characters"_s;
    QTest::newRow("e with a combining accent is one") << u"e\u0301"_s << u"1 characters"_s;
    QTest::newRow("mixed") << u"Caf\u0065\u0301 \U0001F44D\U0001F3FD!"_s << u"7 characters"_s;
}

void PromptEditorViewTest::characterCountCountsWhatTheUserSees()
{
    QFETCH(QString, body);
    QFETCH(QString, shown);

    Editor editor;
    QVERIFY(editor.isActive());
    type(editor.bodyEditor(), body);
    // Checked before the count, so a text altered on entry is not mistaken for a counting error.
    QCOMPARE(editor.view->bodyText(), body);
    QCOMPARE(editor.labelText(u"characterCountLabel"_s), shown);
}

void PromptEditorViewTest::detectedVariablesFollowTheContent()
{
    Editor editor;
    QVERIFY(editor.isActive());
    QPlainTextEdit* body = editor.bodyEditor();
    QCOMPARE(editor.labelText(u"variableCountLabel"_s), u"0"_s);
    QVERIFY(editor.isShown(u"variablesHint"_s));
    QCOMPARE(editor.labelText(u"variablesHint"_s),
             u"Type {{variable_name}} in the content. Quillbox will ask for its value before copying."_s);
    QVERIFY(!editor.isShown(u"detectedVariableChips"_s));

    // An unfinished placeholder is not a variable yet; the closing braces make it one at once.
    QTest::keyClicks(body, u"Review {{file}"_s);
    QCOMPARE(editor.labelText(u"variableCountLabel"_s), u"0"_s);
    QTest::keyClicks(body, u"}"_s);
    QCOMPARE(editor.labelText(u"variableCountLabel"_s), u"1"_s);
    QVERIFY(editor.isShown(u"detectedVariableChips"_s));
    QVERIFY(!editor.isShown(u"variablesHint"_s));
    QCOMPARE(editor.chipTexts(), QStringList { u"{{file}}"_s });

    // First appearance fixes the order; a repeated name is listed once.
    QTest::keyClicks(body, u" for {{ test command }} then {{file}} and {{Focus}}"_s);
    // The content now holds four placeholders, but {{file}} appears twice, which leaves 3. The
    // spaces inside {{ test command }} are dropped in its chip.
    QCOMPARE(editor.labelText(u"variableCountLabel"_s), u"3"_s);
    QCOMPARE(editor.chipTexts(), (QStringList { u"{{file}}"_s, u"{{test command}}"_s, u"{{Focus}}"_s }));

    selectAllAndDelete(body);
    QCOMPARE(editor.labelText(u"variableCountLabel"_s), u"0"_s);
    QVERIFY(editor.isShown(u"variablesHint"_s));
    QVERIFY(!editor.isShown(u"detectedVariableChips"_s));
}

// The count, the variables and the blankness shown follow a copy of the text that changes with each edit; whatever
// the edit, they are what the whole body gives.
void PromptEditorViewTest::detailsFollowEveryKindOfEdit()
{
    // The starting text mixes CRLF breaks with braces that open on one line and close two lines
    // later, so an edit on one line can affect what began on another.
    Editor editor(PromptSnippet::make(u"Edits"_s, u"Dear {{name}},\r\nthe {{\nreport\n}} is {{late}}.\r\n\r\nBye"_s));
    QVERIFY(editor.isActive());
    QPlainTextEdit* body = editor.bodyEditor();
    body->setFocus();
    const auto* chips = editor.view->findChild<VariableChips*>(u"detectedVariableChips"_s);
    // Among them marks that join the character before them into one cluster: a count of the changed text alone would
    // miss that.
    const QStringList pieces { u"{{"_s,         u"}}"_s,     u"{{a}}"_s,  u"\n"_s,      u"{{ b\n}}"_s,
                               u"x"_s,          u" "_s,      u"\u00A0"_s, u"e\u0301"_s, u"\U0001F44D"_s,
                               u"\U0001F3FD"_s, u"\u0301"_s, u"{{c"_s,    u"d}}\n"_s };
    // The fixed seed repeats the same sequence of edits on each run, so a failing step can be
    // reproduced.
    QRandomGenerator random(7);
    // characterCount() includes the final paragraph separator and bounded() excludes its limit.
    // "abc" counts 4 and gives positions 0 to 3; an empty document counts 1 and gives 0.
    const auto randomPosition = [&] { return int(random.bounded(body->document()->characterCount())); };
    for (int step = 0; step < 400; ++step) {
        QTextCursor cursor = body->textCursor();
        cursor.setPosition(randomPosition());
        // About one step in three selects up to a second random position, so the edit replaces or
        // removes a range. Otherwise the anchor and position are equal and nothing is selected.
        cursor.setPosition(random.bounded(3) == 0 ? randomPosition() : cursor.position(), QTextCursor::KeepAnchor);
        body->setTextCursor(cursor);
        const QString piece = pieces.at(random.bounded(pieces.size()));
        switch (random.bounded(8)) {
        case 0:
            QTest::keyClick(body, Qt::Key_Backspace);
            break;
        case 1:
            QTest::keyClick(body, Qt::Key_Delete);
            break;
        case 2:
            QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 3:
            QTest::keyClick(body, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case 4:
            body->insertPlainText(piece + piece);
            // Inserts the doubled piece in a single edit without key or input method events;
            // pieces with a line break add several lines at once.
            break;
        case 5:
            QTest::keyClick(body, Qt::Key_Return);
            break;
        case 6:
            // Emptying is limited to steps divisible by 50, at most 8 of the 400, so the text has
            // time to grow. Other steps that draw 6 edit nothing, but are still checked.
            if (step % 50 == 0) {
                selectAllAndDelete(body);
            }
            break;
        default:
            type(body, piece);
            break;
        }
        // The expected values are worked out afresh from the whole body after each step, so the
        // test stops at the first step where the display drifts from it.
        const QString text = editor.view->bodyText();
        QCOMPARE(chips->variables(), PromptTemplate::variables(text));
        QCOMPARE(editor.labelText(u"characterCountLabel"_s),
                 u"%1 characters"_s.arg(PromptEditorView::characterCount(text)));
        QCOMPARE(editor.button(u"saveButton"_s)->isEnabled(), editor.view->canSave());
    }
}

void PromptEditorViewTest::leavingNeverSaves_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape in the name") << u"escape-title"_s;
    QTest::newRow("Escape in the content") << u"escape-body"_s;
    QTest::newRow("Escape on a button") << u"escape-button"_s;
    QTest::newRow("back button") << u"back"_s;
    QTest::newRow("Cancel") << u"cancel"_s;
}

void PromptEditorViewTest::leavingNeverSaves()
{
    QFETCH(QString, way);

    Editor editor(PromptSnippet::make(u"Plan"_s, u"Plan {{feature}}"_s));
    QVERIFY(editor.isActive());
    // Leaves an unsaved change while Save is enabled, so an empty list of saves shows that leaving
    // discarded it, not that saving was impossible.
    type(editor.titleField(), u" changed"_s);
    QVERIFY(editor.button(u"saveButton"_s)->isEnabled());

    if (way == u"escape-title"_s) {
        QTest::keyClick(editor.titleField(), Qt::Key_Escape);
    } else if (way == u"escape-body"_s) {
        editor.bodyEditor()->setFocus();
        QTest::keyClick(editor.bodyEditor(), Qt::Key_Escape);
    } else if (way == u"escape-button"_s) {
        editor.button(u"cancelButton"_s)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editor.button(u"cancelButton"_s), Qt::Key_Escape);
    } else if (way == u"back"_s) {
        QTest::mouseClick(editor.button(u"backButton"_s), Qt::LeftButton);
    } else {
        QTest::mouseClick(editor.button(u"cancelButton"_s), Qt::LeftButton);
    }
    // Exactly one: a key handled by both the focused widget and the view would count twice.
    QCOMPARE(editor.cancels, 1);
    QVERIFY(editor.saves.isEmpty());
}

void PromptEditorViewTest::tabMovesThroughTheFormWithoutTypingTabs()
{
    Editor editor;
    QVERIFY(editor.isActive());
    QTRY_COMPARE(QApplication::focusWidget(), editor.titleField());
    QTest::keyClicks(editor.titleField(), u"Name"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), editor.bodyEditor());
    QTest::keyClicks(editor.bodyEditor(), u"Body"_s);
    // QPlainTextEdit types a tab by default; here the key has to move the focus on and leave the
    // text as "Body".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != editor.bodyEditor());
    QCOMPARE(editor.view->bodyText(), u"Body"_s);
    // The keyboard reaches the action bar: Cancel first, then Save, which Space presses.
    QCOMPARE(QApplication::focusWidget(), editor.button(u"cancelButton"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab skips disabled widgets, so Save is reached only because the name and content were filled
    // in above.
    QCOMPARE(QApplication::focusWidget(), editor.button(u"saveButton"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(editor.saves.size(), 1);
}

void PromptEditorViewTest::followsTheColorScheme()
{
    Editor editor;
    QVERIFY(editor.isActive());
    const auto* count = editor.view->findChild<FormLabel*>(u"characterCountLabel"_s);
    QCOMPARE(count->label()->palette().color(QPalette::WindowText),
             LanternTheme::tertiaryText(LanternColorScheme::light));
    // Only the view's palette changes, and the count's inner label has to pick up the dark
    // tertiary colour from that.
    editor.view->setPalette(LanternTheme::palette(LanternColorScheme::dark));
    QCOMPARE(count->label()->palette().color(QPalette::WindowText),
             LanternTheme::tertiaryText(LanternColorScheme::dark));
    // Everything else still follows the window: the name field's text is the dark scheme's.
    QCOMPARE(editor.titleField()->palette().color(QPalette::Text), LanternTheme::primaryText(LanternColorScheme::dark));
}

void PromptEditorViewTest::formScrollsInAShortWindow()
{
    Editor editor(PromptSnippet::make(u"Plan"_s, u"Plan {{feature}}"_s));
    editor.view->resize(460, 360);
    QVERIFY(editor.isActive());
    auto* scrollArea = editor.view->findChild<QScrollArea*>(u"formScrollArea"_s);
    // Retried until the layout has caught up with the resize; a maximum above 0 means the form is
    // taller than the area showing it.
    QTRY_VERIFY(scrollArea->verticalScrollBar()->maximum() > 0);
    // The content editor keeps its minimum height and the action bar stays on screen.
    QVERIFY(editor.bodyEditor()->parentWidget()->height() >= 220);
    QAbstractButton* save = editor.button(u"saveButton"_s);
    // The button's corner is mapped into the view's coordinates, and its whole rectangle has to
    // lie within the view.
    QVERIFY(
        QRect(QPoint(), editor.view->size()).contains(QRect(save->mapTo(editor.view.get(), QPoint()), save->size())));
}

// Creates the QApplication that widgets need before the tests run.
QTEST_MAIN(PromptEditorViewTest)
#include "tst_PromptEditorView.moc"
