// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "design/FloatingScrollIndicator.h"
#include "design/FormLabel.h"
#include "design/FormTextField.h"
#include "design/LanternTheme.h"
#include "services/TranslationLoader.h"
#include "views/VariableChips.h"
#include "views/VariableFillView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One fill form on screen as the window's content, with its callbacks recorded.
struct FillForm
{
    // The leaving tests compare this with exactly 1, so a single key press that reached the cancel
    // callback twice would fail as surely as one that never arrived.
    int cancels = 0;
    // Gets one entry per call of the copy callback, so comparing the whole list checks the text
    // and the number of copies together.
    QStringList copies;
    // Declared last on purpose of lifetime: members are destroyed in reverse order, so the view
    // goes first and its callbacks cannot touch a counter or list that is already gone.
    std::unique_ptr<VariableFillView> view;

    // Both callbacks capture this, so a FillForm has to stay where it was built; the tests keep it
    // as a local variable. The default width of 460 is also the limit that the long title test
    // checks against.
    FillForm(const QString& title, const QString& body, QSize size = QSize(460, 640))
    {
        view = std::make_unique<VariableFillView>(
            PromptSnippet::make(title, body), [this] { ++cancels; },
            [this](const QString& text) { copies.append(text); });
        view->setPalette(LanternTheme::palette(LanternColorScheme::light));
        view->resize(size);
        view->show();
        // Keyboard focus belongs to the active window, so the form asks for activation here. The
        // request may be granted later, which is why tests that depend on focus go on to call
        // isActive().
        QApplication::setActiveWindow(view.get());
    }

    // Waits for the activation instead of just reading it. It is a separate method because QVERIFY
    // leaves the function it stands in, so the check has to be made in the test body to stop the
    // test.
    bool isActive() const { return QTest::qWaitForWindowActive(view.get()); }

    // Matches by object name, so other line edits in the view would not be counted. The header
    // test also relies on the order of this list being the variable order.
    QList<QLineEdit*> fields() const { return view->findChildren<QLineEdit*>(u"variableField"_s); }
    QTextEdit* preview() const { return view->findChild<QTextEdit*>(u"previewText"_s); }
    QAbstractButton* button(const QString& name) const { return view->findChild<QAbstractButton*>(name); }
    QString labelText(const QString& name) const
    {
        // An absent label yields a marker text instead of a null dereference, so the comparison
        // fails with a readable message.
        const auto* label = view->findChild<FormLabel*>(name);
        return label ? label->text() : u"<missing>"_s;
    }
    // The orange count, or an empty text while it is not shown.
    QString remaining() const
    {
        // isVisible() is true only when the parents are shown as well, so this works because the
        // constructor has already shown the view.
        const auto* label = view->findChild<FormLabel*>(u"remainingLabel"_s);
        return label->isVisible() ? label->text() : QString();
    }
};

// Two variables in three placeholders: file appears with and without inner spaces, topic once. The
// single braces and the empty double braces are not placeholders and have to come through
// unchanged.
const QString explainBody
    = u"Explain {{ file }} and how it handles {{topic}}.\nStart from {{file}}; keep {single} and {{}} as they are."_s;

} // namespace

// Each form test builds its own FillForm and each chip test its own VariableChips, so values and
// recorded calls do not carry over from one test to the next. The translations are shared by all
// of them.
class VariableFillViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two have to be renamed together.
    void headerNamesThePromptAndCountsVariables_data();
    void headerNamesThePromptAndCountsVariables();
    void longTitleStaysOnOneLine();
    void startsEmptyWithThePreviewAsWritten();
    void remainingCountFollowsTyping();
    void blankValueStaysMissingButShowsInPreview();
    void copyHandsBackTheRenderedText_data();
    void copyHandsBackTheRenderedText();
    void returnInAFieldCopiesNothing_data();
    void returnInAFieldCopiesNothing();
    void leavingCopiesNothing_data();
    void leavingCopiesNothing();
    void previewFollowsEveryEdit();
    void previewIsSelectableButNeverEditable();
    void longFormScrollsToTheFocusedField();
    void cardsAreCentredAndScrollWithTheFloatingIndicator_data();
    void cardsAreCentredAndScrollWithTheFloatingIndicator();
    void longPreviewScrollsWithTheIndicatorBesideTheText();

    void chipsShowOneBracedChipPerNameInOrder();
    void longChipRowScrollsSidewaysInsteadOfWrapping();

private:
    // A member rather than a local of initTestCase(), so that the loader lives on while the tests
    // compare translated texts.
    TranslationLoader m_translations;
};

void VariableFillViewTest::initTestCase()
{
    // Sends QStandardPaths to test locations, away from the user's own settings and data. It comes
    // first so that whatever asks for a path later gets the test one.
    QStandardPaths::setTestModeEnabled(true);
    // As the app does for an English user: "Fill 1 variable" and "1 remaining" are the English forms of Qt plurals.
    m_translations.install(QLocale(QLocale::English, QLocale::UnitedStates));
    // When initTestCase() fails, Qt Test skips the other tests, so a missing translation shows up
    // here once and not as a series of wrong label texts.
    QCOMPARE(m_translations.language(), u"en"_s);
}

void VariableFillViewTest::headerNamesThePromptAndCountsVariables_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QStringList>("fieldNames");

    // Two placeholders with one name make one field: the count is of distinct names, not of
    // occurrences.
    QTest::newRow("one variable is singular")
        << u"Run {{test_command}} twice: {{test_command}}"_s << u"Fill 1 variable before copying"_s
        << QStringList { u"test_command"_s };
    // Four placeholders give three names: the second b is a repeat, while a and A differ by case.
    // The order b, a, A is that of first use and not alphabetical.
    QTest::newRow("several are plural, in order of first use")
        << u"{{b}} {{a}} {{b}} {{A}}"_s << u"Fill 3 variables before copying"_s
        << QStringList { u"b"_s, u"a"_s, u"A"_s };
}

void VariableFillViewTest::headerNamesThePromptAndCountsVariables()
{
    QFETCH(QString, body);
    QFETCH(QString, subtitle);
    QFETCH(QStringList, fieldNames);

    FillForm form(u"Fix and verify"_s, body);
    QCOMPARE(form.view->findChild<QLabel*>(u"headingLabel"_s)->text(), u"Fix and verify"_s);
    QCOMPARE(form.labelText(u"captionLabel"_s), subtitle);
    const QList<QLineEdit*> fields = form.fields();
    QCOMPARE(fields.size(), fieldNames.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Compares pointers: the field found at this position has to be the very widget that the
        // lookup by name returns.
        QCOMPARE(fields.at(i), form.view->field(fieldNames.at(i)));
        QCOMPARE(fields.at(i)->placeholderText(), u"Enter "_s + fieldNames.at(i));
        // Fields run down the form in variable order.
        if (i > 0) {
            // Positions are mapped to the view because each field's own y is relative to its
            // parent, and the fields sit in separate cards.
            QVERIFY(fields.at(i)->mapTo(form.view.get(), QPoint()).y()
                    > fields.at(i - 1)->mapTo(form.view.get(), QPoint()).y());
        }
    }
}

void VariableFillViewTest::longTitleStaysOnOneLine()
{
    const QString title
        = u"Review every changed file of the current branch against the coding guidelines"_s.repeated(3);
    FillForm form(title, u"Check {{path}}"_s);
    QVERIFY(form.isActive());
    auto* heading = form.view->findChild<QLabel*>(u"headingLabel"_s);
    // The label still holds the full title, so fitting it into the window must not replace the
    // stored text with a shortened one.
    QCOMPARE(heading->text(), title);
    // One line, within the window: the form does not ask for more width than the window has.
    QCOMPARE(heading->height(), heading->fontMetrics().height());
    QVERIFY(form.view->minimumSizeHint().width() <= 460);
    QVERIFY(heading->geometry().right() < form.view->width());
}

void VariableFillViewTest::startsEmptyWithThePreviewAsWritten()
{
    FillForm form(u"Explain this code"_s, explainBody);
    QVERIFY(form.isActive());
    QCOMPARE(form.preview()->toPlainText(), explainBody);
    // Three placeholders are open, but file counts once.
    QCOMPARE(form.remaining(), u"2 remaining"_s);
    QVERIFY(!form.button(u"copyButton"_s)->isEnabled());
    QCOMPARE(form.labelText(u"noteLabel"_s), u"Missing variables are left unchanged"_s);
    // Focus can arrive a little after activation, so it is polled. The key press below goes to
    // whichever widget has focus and needs this to have settled.
    QTRY_COMPARE(QApplication::focusWidget(), form.view->field(u"file"_s));

    // The shortcut has to obey the same condition as the disabled button, otherwise it would be a
    // way to copy an unfinished prompt.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(form.copies.isEmpty());
}

void VariableFillViewTest::remainingCountFollowsTyping()
{
    FillForm form(u"Explain this code"_s, explainBody);
    QVERIFY(form.isActive());
    QLineEdit* file = form.view->field(u"file"_s);
    QLineEdit* topic = form.view->field(u"topic"_s);

    // The second variable is filled first, so the count cannot depend on the order of filling. The
    // open placeholder stays exactly as written, including the spaces in {{ file }}.
    QTest::keyClicks(topic, u"errors"_s);
    QCOMPARE(form.remaining(), u"1 remaining"_s);
    QVERIFY(!form.button(u"copyButton"_s)->isEnabled());
    QCOMPARE(
        form.preview()->toPlainText(),
        u"Explain {{ file }} and how it handles errors.\nStart from {{file}}; keep {single} and {{}} as they are."_s);

    // One value replaces both spellings, {{ file }} and {{file}}.
    QTest::keyClicks(file, u"main.cpp"_s);
    QCOMPARE(form.remaining(), QString());
    QVERIFY(form.button(u"copyButton"_s)->isEnabled());
    QCOMPARE(
        form.preview()->toPlainText(),
        u"Explain main.cpp and how it handles errors.\nStart from main.cpp; keep {single} and {{}} as they are."_s);

    // Taking a value away brings the count and the placeholder back.
    QTest::keyClick(topic, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A has selected the whole value, so one Backspace empties the field.
    QTest::keyClick(topic, Qt::Key_Backspace);
    QCOMPARE(form.remaining(), u"1 remaining"_s);
    QVERIFY(!form.button(u"copyButton"_s)->isEnabled());
    QVERIFY(form.preview()->toPlainText().contains(u"{{topic}}"_s));
}

void VariableFillViewTest::blankValueStaysMissingButShowsInPreview()
{
    FillForm form(u"Explain this code"_s, u"[{{file}}] [{{topic}}]"_s);
    QVERIFY(form.isActive());
    QTest::keyClicks(form.view->field(u"file"_s), u"a.cpp"_s);
    // Three spaces count as no value for the remaining count and the Copy button, yet the preview
    // inserts them, since it shows what the field holds.
    QTest::keyClicks(form.view->field(u"topic"_s), u"   "_s);

    QCOMPARE(form.remaining(), u"1 remaining"_s);
    QCOMPARE(form.view->missingVariables(), QStringList { u"topic"_s });
    QVERIFY(!form.button(u"copyButton"_s)->isEnabled());
    QCOMPARE(form.preview()->toPlainText(), u"[a.cpp] [   ]"_s);

    QTest::keyClick(form.view->field(u"topic"_s), Qt::Key_Return, Qt::ControlModifier);
    // A disabled button ignores the click, so the shortcut and the button are both shown to be
    // closed while a value is blank.
    QTest::mouseClick(form.button(u"copyButton"_s), Qt::LeftButton);
    QVERIFY(form.copies.isEmpty());
}

void VariableFillViewTest::copyHandsBackTheRenderedText_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+Return") << u"return"_s;
    QTest::newRow("Ctrl+Enter on the keypad") << u"enter"_s;
    QTest::newRow("Copy button") << u"click"_s;
}

void VariableFillViewTest::copyHandsBackTheRenderedText()
{
    QFETCH(QString, way);

    FillForm form(u"Explain this code"_s, explainBody);
    QVERIFY(form.isActive());
    // A value that looks like a placeholder is inserted as it stands.
    QTest::keyClicks(form.view->field(u"file"_s), u"{{topic}}.cpp"_s);
    // The outer spaces have to survive: "handles " followed by " its errors " gives the two spaces
    // before "its" and the one before the full stop in the expected text.
    QTest::keyClicks(form.view->field(u"topic"_s), u" its errors "_s);
    QLineEdit* focused = form.view->field(u"topic"_s);
    focused->setFocus();

    if (way == u"return"_s) {
        QTest::keyClick(focused, Qt::Key_Return, Qt::ControlModifier);
    } else if (way == u"enter"_s) {
        // Qt reports the keypad key as Key_Enter with KeypadModifier, not as Key_Return, so a
        // shortcut bound to Ctrl+Return alone would miss it.
        QTest::keyClick(focused, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    } else {
        QTest::mouseClick(form.button(u"copyButton"_s), Qt::LeftButton);
    }
    // The {{topic}} that came in with the value of file is still there, so values are not searched
    // for placeholders again. Filling file first and then replacing topic in the result would give
    // " its errors .cpp" instead.
    QCOMPARE(form.copies,
             QStringList { u"Explain {{topic}}.cpp and how it handles  its errors .\n"
                           u"Start from {{topic}}.cpp; keep {single} and {{}} as they are."_s });
    QCOMPARE(form.cancels, 0);
}

void VariableFillViewTest::returnInAFieldCopiesNothing_data()
{
    // Key and modifiers travel as plain ints, which a test table can hold without further
    // registration, and are cast back to their Qt types where they are used.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void VariableFillViewTest::returnInAFieldCopiesNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    FillForm form(u"Fix and verify"_s, u"Run {{test_command}}"_s);
    QVERIFY(form.isActive());
    QLineEdit* field = form.view->field(u"test_command"_s);
    QTest::keyClicks(field, u"ctest"_s);
    // Makes sure that copying is possible at this point. Without it, the empty list below could
    // just mean that a value was missing.
    QVERIFY(form.button(u"copyButton"_s)->isEnabled());
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(form.copies.isEmpty());
    QCOMPARE(form.cancels, 0);
    QCOMPARE(field->text(), u"ctest"_s);
}

void VariableFillViewTest::leavingCopiesNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape in a field") << u"escape-field"_s;
    QTest::newRow("Escape in the preview") << u"escape-preview"_s;
    QTest::newRow("back button") << u"back"_s;
    QTest::newRow("Cancel") << u"cancel"_s;
}

void VariableFillViewTest::leavingCopiesNothing()
{
    QFETCH(QString, way);

    FillForm form(u"Fix and verify"_s, u"Run {{test_command}}"_s);
    QVERIFY(form.isActive());
    QLineEdit* field = form.view->field(u"test_command"_s);
    // The form is complete before it is left, so an empty copy list shows that leaving does not
    // copy even when it could.
    QTest::keyClicks(field, u"ctest"_s);

    if (way == u"escape-field"_s) {
        QTest::keyClick(field, Qt::Key_Escape);
    } else if (way == u"escape-preview"_s) {
        // The preview is a text edit with key handling of its own, so Escape has to be seen to
        // reach the cancel callback from there too.
        form.preview()->setFocus();
        QTest::keyClick(form.preview(), Qt::Key_Escape);
    } else if (way == u"back"_s) {
        QTest::mouseClick(form.button(u"backButton"_s), Qt::LeftButton);
    } else {
        QTest::mouseClick(form.button(u"cancelButton"_s), Qt::LeftButton);
    }
    QCOMPARE(form.cancels, 1);
    QVERIFY(form.copies.isEmpty());
}

void VariableFillViewTest::previewFollowsEveryEdit()
{
    // The body mixes a Windows line ending with an emoji that takes two UTF-16 units, so positions
    // in the body, in the rendered text and in the preview's document do not line up one to one.
    FillForm form(u"Emoji"_s, u"A{{x}}B\r\nC{{x}}\U0001F600"_s);
    QVERIFY(form.isActive());
    QLineEdit* field = form.view->field(u"x"_s);
    // Delivers the text as a single edit, the way an input method does, replacing any selection.
    // Simulated key clicks go character by character and could not enter an emoji in one step.
    const auto commit = [field](const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    };

    // Each step changes a different part of the text; the preview always shows the whole rendered text.
    commit(u"\U0001F600"_s);
    QCOMPARE(form.preview()->toPlainText(), u"A\U0001F600B\nC\U0001F600\U0001F600"_s);
    // With everything selected, the next commit replaces the value. The two emoji are D83D DE00
    // and D83D DE01, so an update that looks for the first differing unit must not cut the pair in
    // half.
    field->selectAll();
    commit(u"\U0001F601"_s); // shares its first UTF-16 unit with the emoji it replaces
    QCOMPARE(form.preview()->toPlainText(), u"A\U0001F601B\nC\U0001F601\U0001F600"_s);
    commit(u"\U0001F600"_s);
    QCOMPARE(form.preview()->toPlainText(), u"A\U0001F601\U0001F600B\nC\U0001F601\U0001F600\U0001F600"_s);
    // Each Backspace removes a whole emoji, both units at once. After two of them the field is
    // empty and the placeholder is back in both places.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(form.preview()->toPlainText(), u"A{{x}}B\nC{{x}}\U0001F600"_s);

    // The preview shows lines; the copied text keeps the body's own line ending.
    commit(u"v"_s);
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(form.copies, QStringList { u"AvB\r\nCv\U0001F600"_s });
}

void VariableFillViewTest::previewIsSelectableButNeverEditable()
{
    FillForm form(u"Fix and verify"_s, u"Run {{test_command}} and report."_s);
    QVERIFY(form.isActive());
    QTest::keyClicks(form.view->field(u"test_command"_s), u"ctest"_s);
    QTextEdit* preview = form.preview();
    const QString rendered = u"Run ctest and report."_s;
    QCOMPARE(preview->toPlainText(), rendered);

    preview->setFocus();
    QTest::keyClicks(preview, u"typed"_s);
    QTest::keyClick(preview, Qt::Key_Backspace);
    // Typing, deleting and pasting are tried in turn, as each could change the text by a different
    // route.
    QTest::keyClick(preview, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(preview->toPlainText(), rendered);

    // Selecting with the mouse, then copying by hand.
    const QRect area = preview->viewport()->rect();
    // The drag runs along y = 4, inside the first line, from the left edge to the right one. The
    // rendered text is short enough for one line, so this selects all of it.
    QTest::mousePress(preview->viewport(), Qt::LeftButton, {}, area.topLeft() + QPoint(1, 4));
    QTest::mouseMove(preview->viewport(), QPoint(area.right() - 1, 4));
    QTest::mouseRelease(preview->viewport(), Qt::LeftButton, {}, QPoint(area.right() - 1, 4));
    QCOMPARE(preview->textCursor().selectedText(), rendered);
    QTest::keyClick(preview, Qt::Key_C, Qt::ControlModifier);
    // This text reached the clipboard through the text edit's own Ctrl+C. The form's copy callback
    // is not involved, so its list stays empty.
    QCOMPARE(QApplication::clipboard()->text(), rendered);
    QVERIFY(form.copies.isEmpty());
}

void VariableFillViewTest::longFormScrollsToTheFocusedField()
{
    QString body;
    for (int i = 1; i <= 14; ++i) {
        // arg() replaces both %1 markers at once: for i = 3 the line is "Step 3: {{value_3}}".
        body += u"Step %1: {{value_%1}}\n"_s.arg(i);
    }
    FillForm form(u"Many steps"_s, body);
    QVERIFY(form.isActive());
    auto* scrollArea = form.view->findChild<QScrollArea*>(u"formScrollArea"_s);
    QVERIFY(scrollArea->verticalScrollBar()->maximum() > 0);
    // The first Tab has to start from value_1. From there 13 presses lead to value_14, and a focus
    // that was still on its way would shift the count.
    QTRY_COMPARE(QApplication::focusWidget(), form.view->field(u"value_1"_s));

    // Tab walks the fields in order and the form scrolls each one into view.
    QLineEdit* last = form.view->field(u"value_14"_s);
    for (int i = 1; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), last);
    const QRect visible = scrollArea->viewport()->rect();
    // The field's rectangle is moved into viewport coordinates, so contains() asks whether all of
    // it is showing, not just an edge.
    const QRect lastRect(last->mapTo(scrollArea->viewport(), QPoint()), last->size());
    QVERIFY2(visible.contains(lastRect), "the focused field is scrolled into view");
}

void VariableFillViewTest::cardsAreCentredAndScrollWithTheFloatingIndicator_data()
{
    QTest::addColumn<int>("variableCount");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("two fields: nothing scrolls") << 2 << false;
    QTest::newRow("fourteen fields: the form scrolls") << 14 << true;
}

void VariableFillViewTest::cardsAreCentredAndScrollWithTheFloatingIndicator()
{
    QFETCH(int, variableCount);
    QFETCH(bool, scrolls);
    QString body;
    for (int i = 1; i <= variableCount; ++i) {
        body += u"Step %1: {{value_%1}}\n"_s.arg(i);
    }
    FillForm form(u"Steps"_s, body);
    QVERIFY(form.isActive());
    auto* area = form.view->findChild<QScrollArea*>(u"formScrollArea"_s);
    auto* indicator = form.view->findChild<FloatingScrollIndicator*>(u"formScrollIndicator"_s);
    QVERIFY(area && indicator);
    // The scroll range is known only after the layout has settled, hence the polling. The same bar
    // is checked to be hidden next: it still holds the range, but the indicator is what the user
    // sees.
    QTRY_COMPARE(area->verticalScrollBar()->maximum() > 0, scrolls);
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QTRY_COMPARE(indicator->isVisible(), scrolls);
    const int indicatorLeft = indicator->mapTo(form.view.get(), QPoint()).x();

    // Every field's card and the preview's card: the same margin on both sides, the indicator in the right one.
    QList<QWidget*> cards;
    for (FormTextField* field : form.view->findChildren<FormTextField*>()) {
        cards.append(field);
    }
    cards.append(form.view->findChild<QWidget*>(u"previewCard"_s));
    // One card per variable plus the preview: 3 cards in the first row, 15 in the second.
    QCOMPARE(cards.size(), variableCount + 1);
    for (const QWidget* card : std::as_const(cards)) {
        const int left = card->mapTo(form.view.get(), QPoint()).x();
        // The space left over beside the card: in a view 460 wide, a card 428 wide starting at 16
        // ends at 444 and leaves 16 on the right.
        const int right = form.view->width() - (left + card->width());
        QCOMPARE(left, 16);
        QCOMPARE(right, left);
        QVERIFY(indicatorLeft >= left + card->width());
    }
}

void VariableFillViewTest::longPreviewScrollsWithTheIndicatorBesideTheText()
{
    QString body = u"{{name}}\n"_s;
    for (int i = 1; i <= 80; ++i) {
        body += u"Line %1 of a long prompt\n"_s.arg(i);
    }
    FillForm form(u"Long"_s, body);
    QVERIFY(form.isActive());
    QTextEdit* preview = form.preview();
    auto* card = form.view->findChild<QWidget*>(u"previewCard"_s);
    auto* indicator = card->findChild<FloatingScrollIndicator*>(u"previewScrollIndicator"_s);
    QVERIFY(indicator);
    QTRY_VERIFY(preview->verticalScrollBar()->maximum() > 0);
    QVERIFY(!preview->verticalScrollBar()->isVisible());
    QTRY_VERIFY(indicator->isVisible());

    // The text keeps the card's whole width inside its padding; the indicator floats in the padding on the right.
    QCOMPARE(preview->geometry().left(), card->width() - 1 - preview->geometry().right());
    // The native scroll bar takes no width from the text, so the lines do not wrap differently
    // once the text becomes long enough to scroll.
    QCOMPARE(preview->viewport()->width(), preview->width());
    QVERIFY(indicator->geometry().left() > preview->geometry().right());
    QVERIFY(indicator->geometry().right() < card->width());

    // Moving the indicator scrolls the text, and scrolling the text moves the indicator.
    indicator->setValue(indicator->maximum());
    // The indicator and the hidden scroll bar have to share one scale, so the indicator's maximum
    // is also the bar's value at the end of the text.
    QCOMPARE(preview->verticalScrollBar()->value(), indicator->maximum());
    preview->verticalScrollBar()->setValue(0);
    QCOMPARE(indicator->value(), 0);
}

void VariableFillViewTest::chipsShowOneBracedChipPerNameInOrder()
{
    VariableChips chips;
    chips.resize(400, chips.sizeHint().height());
    chips.setVariables({ u"file"_s, u"test command"_s, u"Focus"_s });
    chips.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chips));

    const QList<QLabel*> shown = chips.chips();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0)->text(), u"{{file}}"_s);
    QCOMPARE(shown.at(1)->text(), u"{{test command}}"_s);
    QCOMPARE(shown.at(2)->text(), u"{{Focus}}"_s);
    for (qsizetype i = 1; i < shown.size(); ++i) {
        // The gap runs from the end of one chip to the start of the next, so x() plus width() is
        // used. Equal gaps in increasing x also show that the chips stand in list order.
        QCOMPARE(shown.at(i)->x() - (shown.at(i - 1)->x() + shown.at(i - 1)->width()), VariableChips::chipSpacing);
    }

    // A new list replaces the old chips.
    chips.setVariables({ u"topic"_s });
    QCOMPARE(chips.chips().size(), 1);
    QCOMPARE(chips.chips().constFirst()->text(), u"{{topic}}"_s);
    // Looks among the child widgets as well as in the view's own list: old chips left behind as
    // children would still be found here.
    QCOMPARE(chips.findChildren<QLabel*>(u"variableChip"_s).size(), 1);
}

void VariableFillViewTest::longChipRowScrollsSidewaysInsteadOfWrapping()
{
    VariableChips chips;
    chips.setVariables({ u"one"_s });
    // Measured with a single short chip, this is the height that the row of 30 has to keep.
    const int oneRowHeight = chips.sizeHint().height();
    QStringList names;
    for (int i = 0; i < 30; ++i) {
        names.append(u"variable_%1"_s.arg(i));
    }
    chips.setVariables(names);
    chips.resize(240, oneRowHeight);
    chips.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chips));

    QCOMPARE(chips.height(), oneRowHeight);
    QCOMPARE(chips.sizeHint().height(), oneRowHeight);
    // With no minimum width, a long row of chips cannot force the window around it to grow.
    QCOMPARE(chips.minimumSizeHint().width(), 0);
    for (const QLabel* chip : chips.chips()) {
        QCOMPARE(chip->y(), chips.chips().constFirst()->y());
    }
    QScrollBar* bar = chips.scrollArea()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(!bar->isVisible());
    QVERIFY(!chips.scrollArea()->verticalScrollBar()->isVisible());

    // A mouse wheel turned downwards moves the row towards its end...
    QWidget* viewport = chips.scrollArea()->viewport();
    const QPointF inside(10, oneRowHeight / 2.0);
    // A plain mouse wheel reports an angle and no pixel distance: -120 is one notch downwards. The
    // sideways row has to turn this vertical movement into a horizontal one.
    QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    QVERIFY(bar->value() > 0);
    // Accepting the event keeps it from also scrolling the page that contains the row.
    QVERIFY(wheel.isAccepted());

    // ...a trackpad swipe moves it by the swiped distance...
    const int before = bar->value();
    // The swipe carries both a pixel distance and an angle, with different amounts. A move of
    // exactly 25 shows that the pixel distance decides, and that a negative delta raises the bar's
    // value.
    QWheelEvent swipe(inside, viewport->mapToGlobal(inside), QPoint(-25, 0), QPoint(-200, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::ScrollUpdate, false);
    QApplication::sendEvent(viewport, &swipe);
    QCOMPARE(bar->value(), before + 25);

    // ...and at the start, scrolling further back is left to the page around the row.
    bar->setValue(0);
    QWheelEvent back(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &back);
    QCOMPARE(bar->value(), 0);
    // Qt passes an ignored wheel event on to the parent widget, which is how the surrounding page
    // gets to scroll once the row is at its start.
    QVERIFY(!back.isAccepted());
}

// Creates the QApplication that the widgets need and runs the private slots in order of
// declaration, with initTestCase() first.
QTEST_MAIN(VariableFillViewTest)
#include "tst_VariableFillView.moc"
