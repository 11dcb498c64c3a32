// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prompt bodies of megabytes on the screens that show a whole body. The fill form's preview keeps a bounded height
// and scrolls, lays out only what it shows, and always shows the rendered text; Copy hands back render() of the whole
// body. The editor keeps the whole body and counts it. What these guard is behaviour, not time (see
// bench/FillFormBenchmark.cpp for that).

#include "design/FormLabel.h"
#include "design/LanternTheme.h"
#include "model/PromptTemplate.h"
#include "views/PromptEditorView.h"
#include "views/VariableFillView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype megabyte = 1024 * 1024;
// The preview's card is at most this tall (VariableFillView.cpp).
constexpr int previewCardMaximumHeight = 320;

// `size` characters of prose in lines of about 70, CR LF line ends, with {{name}} on the first line, in the middle
// and on the last line, and {{other}} once.
QString longBody(qsizetype size)
{
    static const QString words[] = { u"review"_s, u"the"_s,      u"changes"_s, u"and"_s,     u"explain"_s,
                                     u"every"_s,  u"function"_s, u"that"_s,    u"touches"_s, u"storage"_s };
    QString text = u"Dear {{name}}, here is the {{other}} report.\r\n"_s;
    text.reserve(size + 256);
    quint32 state = 7;
    qsizetype lineStart = text.size();
    bool middleDone = false;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % std::size(words)];
        if (!middleDone && text.size() > size / 2) {
            text += u" {{ name }}"_s;
            middleDone = true;
        }
        if (text.size() - lineStart > 66) {
            text += u".\r\n"_s;
            lineStart = text.size();
        } else {
            text += u' ';
        }
    }
    text += u"Signed, {{name}}"_s;
    return text;
}

// What the preview shows of a text: its line breaks as LF.
QString shown(QString text)
{
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

struct FillForm
{
    QStringList copies;
    std::unique_ptr<VariableFillView> view;

    explicit FillForm(const QString& body)
    {
        view = std::make_unique<VariableFillView>(
            PromptSnippet::make(u"Long"_s, body), [] {}, [this](const QString& text) { copies.append(text); });
        view->setPalette(LanternTheme::palette(LanternColorScheme::light));
        view->resize(460, 640);
        view->show();
        QApplication::setActiveWindow(view.get());
    }

    QTextEdit* preview() const { return view->findChild<QTextEdit*>(u"previewText"_s); }
    QWidget* previewCard() const { return view->findChild<QWidget*>(u"previewCard"_s); }

    // Blocks of the preview's document that hold lines: what has been laid out.
    int laidOutBlocks() const
    {
        int count = 0;
        for (QTextBlock block = preview()->document()->begin(); block.isValid(); block = block.next()) {
            count += block.layout()->lineCount() > 0 ? 1 : 0;
        }
        return count;
    }

    // A committed string, as an input method types it.
    void type(const QString& name, const QString& text) const
    {
        QLineEdit* field = view->field(name);
        field->setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(field, &commit);
    }
};

// The text position shown at `point` of the preview's viewport.
int positionAt(QTextEdit* preview, QPoint point)
{
    return preview->cursorForPosition(point).position();
}

// Scrolls the preview to its end; the estimated height of what was not laid out yet may change on the way.
void scrollToEnd(QTextEdit* preview)
{
    QScrollBar* bar = preview->verticalScrollBar();
    for (int i = 0; i < 20; ++i) {
        bar->setValue(bar->maximum());
        preview->viewport()->repaint();
        QCoreApplication::processEvents();
        if (bar->value() == bar->maximum()) {
            preview->viewport()->repaint();
            QCoreApplication::processEvents();
            if (bar->value() == bar->maximum()) {
                return;
            }
        }
    }
}

} // namespace

class LongPromptBodiesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fillFormPreviewOfALongBodyIsBoundedAndLazy();
    void fillFormPreviewFollowsTypingInALongBody();
    void previewShowsTheRenderedText_data();
    void previewShowsTheRenderedText();
    void previewThatGrowsLongTurnsLazy();
    void longPreviewLooksAsAShortOne();
    void editorKeepsAndCountsALongBody();
    void editorTakesInALongBodyWhole_data();
    void editorTakesInALongBodyWhole();
};

void LongPromptBodiesTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void LongPromptBodiesTest::fillFormPreviewOfALongBodyIsBoundedAndLazy()
{
    const QString body = longBody(5 * megabyte);
    FillForm form(body);
    QVERIFY(QTest::qWaitForWindowExposed(form.view.get()));
    QTextEdit* preview = form.preview();
    QVERIFY(preview);
    QVERIFY(form.view->isPreviewLaidOutLazily());

    // The preview and its card stay within a screenful; the preview scrolls instead, and so the form hardly does.
    QVERIFY2(form.previewCard()->height() <= previewCardMaximumHeight,
             qPrintable(QString::number(form.previewCard()->height())));
    QVERIFY(preview->height() < previewCardMaximumHeight);
    QVERIFY(preview->verticalScrollBar()->maximum() > 100 * preview->height());
    const auto* formArea = form.view->findChild<QScrollArea*>(u"formScrollArea"_s);
    QVERIFY(formArea->widget()->height() < 2 * form.view->height());

    // It shows the text as written, placeholders and all.
    QCOMPARE(preview->toPlainText(), shown(body));

    // Painted, only what shows has been laid out.
    form.view->grab();
    const int blocks = preview->document()->blockCount();
    QVERIFY(blocks > 100);
    QVERIFY2(form.laidOutBlocks() < 10, qPrintable(QString::number(form.laidOutBlocks())));

    // The start shows at the top, and scrolling reaches the end.
    QCOMPARE(positionAt(preview, QPoint(1, 1)), 0);
    scrollToEnd(preview);
    const QRect viewport = preview->viewport()->rect();
    const int last = preview->document()->characterCount() - 1;
    QTextCursor end(preview->document());
    end.movePosition(QTextCursor::End);
    const QRect endRect = preview->cursorRect(end);
    QVERIFY2(viewport.contains(endRect.center()), "the end of the text shows at the bottom of the preview");
    QVERIFY(positionAt(preview, QPoint(viewport.width() - 1, viewport.height() - 1)) > last - 80);
    QVERIFY2(form.laidOutBlocks() < 20, qPrintable(QString::number(form.laidOutBlocks())));

    // The keyboard gets there too: Ctrl+Home and Ctrl+End move through the whole text, which scrolls along.
    preview->setFocus();
    QTest::keyClick(preview, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(preview->textCursor().position(), 0);
    QVERIFY(viewport.contains(preview->cursorRect().center()));
    QCOMPARE(positionAt(preview, QPoint(1, 1)), 0);
    QTest::keyClick(preview, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(preview->textCursor().position(), last);
    QVERIFY(viewport.contains(preview->cursorRect().center()));

    // Copy hands back the whole body rendered, its own line ends kept.
    form.type(u"name"_s, u"Ada"_s);
    form.type(u"other"_s, u"weekly"_s);
    QVERIFY(form.view->missingVariables().isEmpty());
    QTest::keyClick(form.view->field(u"other"_s), Qt::Key_Return, Qt::ControlModifier);
    const QHash<QString, QString> values { { u"name"_s, u"Ada"_s }, { u"other"_s, u"weekly"_s } };
    QCOMPARE(form.copies.size(), 1);
    QVERIFY(form.copies.constFirst() == PromptTemplate::render(body, values));
    QVERIFY(form.copies.constFirst().endsWith(u"Signed, Ada"_s));
}

void LongPromptBodiesTest::fillFormPreviewFollowsTypingInALongBody()
{
    const QString body = longBody(2 * megabyte);
    FillForm form(body);
    QVERIFY(QTest::qWaitForWindowExposed(form.view.get()));
    QTextEdit* preview = form.preview();
    form.view->grab();

    // Every keystroke changes the name at the start, the middle and the end; the preview follows each one.
    QHash<QString, QString> values { { u"name"_s, QString() }, { u"other"_s, QString() } };
    for (const QString& part : { u"G"_s, u"r"_s, u"a"_s, u"ce"_s }) {
        form.type(u"name"_s, part);
        values[u"name"_s] += part;
        form.view->grab();
    }
    QCOMPARE(preview->toPlainText(), shown(PromptTemplate::render(body, values)));
    QTest::keyClick(form.view->field(u"name"_s), Qt::Key_Backspace);
    values[u"name"_s].chop(1);
    QCOMPARE(preview->toPlainText(), shown(PromptTemplate::render(body, values)));
    QVERIFY2(form.laidOutBlocks() < 10, qPrintable(QString::number(form.laidOutBlocks())));

    // Emptied again, the placeholders are back as written.
    form.view->field(u"name"_s)->clear();
    QCOMPARE(preview->toPlainText(), shown(body));
    QVERIFY(form.previewCard()->height() <= previewCardMaximumHeight);
}

void LongPromptBodiesTest::previewShowsTheRenderedText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("value");

    // Line ends where a placeholder meets its surroundings: a CR before and an LF after are one break only when
    // they end up next to each other.
    QTest::newRow("CR before, LF value") << u"a\r{{x}}\nb"_s << u"\n"_s;
    QTest::newRow("CR value before LF") << u"a{{x}}\nb"_s << u"v\r"_s;
    QTest::newRow("CR LF value") << u"a\r{{x}}\r\nb{{x}}"_s << u"\r\n"_s;
    QTest::newRow("empty value keeps the CR apart") << u"a\r{{x}}\nb"_s << QString();
    QTest::newRow("blank value") << u"[{{x}}] [{{ x }}]"_s << u"   "_s;
    QTest::newRow("canonically equal names") << u"{{\u00e9}} and {{e\u0301}}"_s << u"\U0001F600"_s;
    QTest::newRow("long value") << u"{{x}}\n{{x}}"_s << u"line\n"_s.repeated(40'000);
}

void LongPromptBodiesTest::previewShowsTheRenderedText()
{
    QFETCH(QString, body);
    QFETCH(QString, value);

    for (const bool longText : { false, true }) {
        // The same seen in a short text (Qt's own layout) and after a long one (the lazy layout).
        const QString filler = longText ? u"filler line\r\n"_s.repeated(20'000) : QString();
        const QString wholeBody = body + filler + body;
        FillForm form(wholeBody);
        QCOMPARE(form.view->isPreviewLaidOutLazily(), longText);
        const QString name = form.view->variables().constFirst();
        QLineEdit* field = form.view->field(name);
        field->setText(value);
        QCOMPARE(form.view->isPreviewLaidOutLazily(), longText || value.size() > 100'000);
        const QHash<QString, QString> values { { name, field->text() } };
        QCOMPARE(form.preview()->toPlainText(), shown(PromptTemplate::render(wholeBody, values)));
        field->setText(field->text() + u"z"_s);
        field->setText(field->text().chopped(1));
        QCOMPARE(form.preview()->toPlainText(), shown(PromptTemplate::render(wholeBody, values)));
        field->clear();
        QCOMPARE(form.preview()->toPlainText(), shown(wholeBody));
    }
}

void LongPromptBodiesTest::previewThatGrowsLongTurnsLazy()
{
    FillForm form(u"Paste here: {{text}}\nand again: {{text}}"_s);
    QVERIFY(QTest::qWaitForWindowExposed(form.view.get()));
    QVERIFY(!form.view->isPreviewLaidOutLazily());
    const int shortHeight = form.previewCard()->height();

    const QString pasted = u"a long pasted line of text\n"_s.repeated(10'000);
    form.view->field(u"text"_s)->setText(pasted);
    QVERIFY(form.view->isPreviewLaidOutLazily());
    QCOMPARE(form.preview()->toPlainText(),
             u"Paste here: "_s + form.view->field(u"text"_s)->text() + u"\nand again: "_s
                 + form.view->field(u"text"_s)->text());
    QTRY_VERIFY(form.previewCard()->height() > shortHeight);
    QVERIFY(form.previewCard()->height() <= previewCardMaximumHeight);
}

void LongPromptBodiesTest::longPreviewLooksAsAShortOne()
{
    // Lines short and long (wrapped at words and anywhere), empty, with tabs, emoji and CJK: the first screen of a
    // preview laid out lazily is the one Qt's own layout draws for the same text.
    QString head = u"Review {{file}} now.\n\n\tIndented line with a tab\n"_s;
    head += u"A long line that wraps at word boundaries across the width of the preview card, "_s.repeated(3) + u"\n"_s;
    head += u"Averyveryverylongwordwithoutanyspacesthatmustwrapanywhereinsteadofatwords"_s.repeated(2) + u"\n"_s;
    head += u"Emoji \U0001F44D\U0001F3FD and CJK \u6F22\u5B57 and accents e\u0301\n"_s;
    for (int i = 0; i < 30; ++i) {
        head += u"Line %1 of the prompt\n"_s.arg(i);
    }
    FillForm shortForm(head);
    FillForm longForm(head + u"filler line\n"_s.repeated(20'000));
    QVERIFY(QTest::qWaitForWindowExposed(shortForm.view.get()));
    QVERIFY(QTest::qWaitForWindowExposed(longForm.view.get()));
    QVERIFY(!shortForm.view->isPreviewLaidOutLazily());
    QVERIFY(longForm.view->isPreviewLaidOutLazily());
    QTRY_COMPARE(longForm.preview()->size(), shortForm.preview()->size());

    const QImage shortImage = shortForm.preview()->viewport()->grab().toImage();
    const QImage longImage = longForm.preview()->viewport()->grab().toImage();
    QCOMPARE(longImage.size(), shortImage.size());
    QVERIFY2(longImage == shortImage, "the lazily laid out preview draws its first screen as Qt's layout does");

    // The same with the text selected (the selection's colours) and the cursor shown.
    for (FillForm* form : { &shortForm, &longForm }) {
        QTextCursor cursor(form->preview()->document());
        cursor.setPosition(5);
        cursor.setPosition(400, QTextCursor::KeepAnchor);
        form->preview()->setTextCursor(cursor);
        form->preview()->verticalScrollBar()->setValue(0);
    }
    QVERIFY(shortForm.preview()->viewport()->grab().toImage() == longForm.preview()->viewport()->grab().toImage());
}

void LongPromptBodiesTest::editorKeepsAndCountsALongBody()
{
    QString body = shown(longBody(5 * megabyte));
    QStringList saved;
    PromptEditorView editor(
        PromptSnippet::make(u"Long"_s, body), [] {},
        [&saved](const QString& title, const QString& text) { saved << title << text; });
    editor.setPalette(LanternTheme::palette(LanternColorScheme::light));
    editor.resize(460, 640);
    editor.show();
    QApplication::setActiveWindow(&editor);
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // The body is whole from the start, though the editor holds only its beginning yet; the count waits for the
    // rest.
    const auto* count = editor.findChild<FormLabel*>(u"characterCountLabel"_s);
    QVERIFY(!editor.isBodyLoaded());
    QCOMPARE(editor.bodyText(), body);
    QVERIFY(editor.canSave());
    QCOMPARE(count->text(), QString());

    // Typing at the start as soon as the screen shows takes the rest in first, then in the middle: the body
    // follows, whole, and so does the count.
    QPlainTextEdit* edit = editor.findChild<QPlainTextEdit*>(u"bodyEditor"_s);
    edit->setFocus();
    QTest::keyClicks(edit, u"Hi "_s);
    QVERIFY(editor.isBodyLoaded());
    body.prepend(u"Hi "_s);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(int(body.size() / 2));
    edit->setTextCursor(cursor);
    QInputMethodEvent commit;
    commit.setCommitString(u"\U0001F44D\U0001F3FD\ne\u0301"_s);
    QApplication::sendEvent(edit, &commit);
    body.insert(body.size() / 2, u"\U0001F44D\U0001F3FD\ne\u0301"_s);
    QCOMPARE(editor.bodyText(), body);
    QCOMPARE(count->text(), QString::number(PromptEditorView::characterCount(body)) + u" characters"_s);
    QCOMPARE(editor.findChild<FormLabel*>(u"variableCountLabel"_s)->text(), u"2"_s);

    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(count->text(), QString::number(PromptEditorView::characterCount(editor.bodyText())) + u" characters"_s);

    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saved.size(), 2);
    QVERIFY(saved.at(1) == editor.bodyText());
    QVERIFY(saved.at(1).startsWith(u"Hi Dear {{name}}"_s));
    QVERIFY(saved.at(1).endsWith(u"Signed, {{name}}"_s));
}

void LongPromptBodiesTest::editorTakesInALongBodyWhole_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("prose, CR LF") << longBody(megabyte);
    // A line longer than a slice, between short ones: it arrives whole.
    QTest::newRow("one very long line") << longBody(100 * 1024) + QString(300 * 1024, u'w') + u"\n"_s
            + longBody(100 * 1024);
    QString emoji;
    while (emoji.size() < 600 * 1024) {
        emoji += u"\U0001F44D\U0001F3FD e\u0301 \u00A0\u4E2D"_s + (emoji.size() % 7 == 0 ? u"\n"_s : QString());
    }
    QTest::newRow("surrogate pairs, marks, no-break spaces") << emoji;
    QTest::newRow("lone CR line ends") << QString(longBody(400 * 1024)).replace(u"\r\n"_s, u"\r"_s);
    QTest::newRow("blank lines only") << QString(500 * 1024, u'\n');
}

void LongPromptBodiesTest::editorTakesInALongBodyWhole()
{
    QFETCH(QString, body);
    PromptEditorView editor(
        PromptSnippet::make(u"Long"_s, body), [] {}, [](const QString&, const QString&) {});
    QSignalSpy loaded(&editor, &PromptEditorView::bodyLoaded);
    editor.resize(460, 640);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // A body with no LF in it comes in one piece, when the screen is built.
    if (!editor.isBodyLoaded()) {
        QVERIFY(loaded.wait(60'000));
    }

    // Slice by slice, the document ends up as the body put in at once would make it; its arrival is no edit.
    QTextDocument whole;
    whole.setPlainText(body);
    const QTextDocument* document = editor.findChild<QPlainTextEdit*>(u"bodyEditor"_s)->document();
    QVERIFY(document->toRawText() == whole.toRawText());
    QVERIFY(!document->isModified());
    QVERIFY(!document->isUndoAvailable());
    QVERIFY(editor.bodyText() == body);
    QCOMPARE(editor.findChild<FormLabel*>(u"characterCountLabel"_s)->text(),
             QString::number(PromptEditorView::characterCount(body)) + u" characters"_s);
}

QTEST_MAIN(LongPromptBodiesTest)
#include "tst_LongPromptBodies.moc"
