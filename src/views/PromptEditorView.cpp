// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptEditorView.h"

#include "FormScaffold.h"
#include "VariableChips.h"
#include "design/FormButton.h"
#include "design/FormLabel.h"
#include "design/FormTextField.h"
#include "design/LanternCard.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"
#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int formPadding = 16;
constexpr int sectionSpacing = 18;
constexpr int captionSpacing = 7;
constexpr int bodyInset = 7;
constexpr int bodyMinimumHeight = 220;
constexpr int variablesInset = 12;

// A long body is put into the editor a slice at a time: the first when the screen is built, the others one per turn
// of the event loop. A text document takes in a few tens of thousands of characters a millisecond, so the first
// slice costs the opening a few milliseconds and no later one holds up the screen for long.
constexpr qsizetype firstBodySlice = 64 * 1024;
constexpr qsizetype laterBodySlice = 192 * 1024;

// Where the slice of `text` from `from` ends: after the last line break that leaves it at most `size` long, or after
// the next one if its first line is longer. Whole lines only, so that no surrogate pair or CR LF is cut in two and
// no line is laid out again each time more of it arrives (a line with no break in it comes in one piece).
qsizetype sliceEnd(const QString& text, qsizetype from, qsizetype size)
{
    if (text.size() - from <= size) {
        return text.size();
    }
    const qsizetype lastBreak = text.lastIndexOf(u'\n', from + size - 1);
    if (lastBreak >= from) {
        return lastBreak + 1;
    }
    const qsizetype nextBreak = text.indexOf(u'\n', from + size);
    return nextBreak < 0 ? text.size() : nextBreak + 1;
}

FormLabel* fieldLabel(const QString& text)
{
    return new FormLabel(text, LanternFonts::system(11.5, QFont::DemiBold), &LanternTheme::secondaryText);
}

FormLabel* countLabel(const QString& objectName)
{
    auto* label = new FormLabel(QString(), LanternFonts::system(10.5), &LanternTheme::tertiaryText);
    label->setObjectName(objectName);
    return label;
}

// A caption on the left and a count on the right, as the content and variables sections start.
QHBoxLayout* captionRow(FormLabel* caption, FormLabel* count)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(count);
    return row;
}

// The document's text with nothing normalised: toPlainText() would turn no-break spaces into plain ones.
QString plainTextOf(const QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

} // namespace

PromptEditorView::PromptEditorView(std::optional<PromptSnippet> prompt, std::function<void()> onCancel,
                                   std::function<void(const QString& title, const QString& body)> onSave,
                                   QWidget* parent)
    : QWidget(parent)
    , m_isEditing(prompt.has_value())
    , m_onCancel(std::move(onCancel))
    , m_onSave(std::move(onSave))
    , m_scaffold(new FormScaffold(this))
{
    setObjectName(u"promptEditorView"_s);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    m_scaffold->heading()->setText(m_isEditing ? tr("Edit Prompt") : tr("New Prompt"));
    m_scaffold->caption()->setText(tr("{{variables}} are detected automatically"));
    connect(m_scaffold->backButton(), &QAbstractButton::clicked, this, [this] { m_onCancel(); });

    auto* form = new QVBoxLayout(m_scaffold->content());
    form->setContentsMargins(formPadding, formPadding, formPadding, formPadding);
    form->setSpacing(sectionSpacing);
    // Sections are layouts, not widgets: the cards' shadows fall outside them and need the form's room.
    form->addLayout(buildTitleSection());
    // The content editor takes whatever height the window has to spare.
    form->addLayout(buildBodySection(), 1);
    form->addWidget(buildDetectedVariablesSection());
    buildActionBar();

    if (prompt) {
        m_titleEdit->setText(prompt->title);
        loadBody(prompt->body);
    }
    // From the name to the content, then along the action bar: Tab leaves the content editor instead of
    // typing a tab, so the keyboard can always reach the buttons.
    const QList<QWidget*> chain { m_titleEdit, m_bodyEdit, m_cancelButton, m_saveButton };
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
    }

    connect(m_titleEdit, &QLineEdit::textChanged, this, &PromptEditorView::updateCanSave);
    // Before the text's change is announced, the copy of the text and its count follow it.
    copyDocument();
    connect(m_bodyEdit->document(), &QTextDocument::contentsChange, this, &PromptEditorView::followDocument);
    connect(m_bodyEdit, &QPlainTextEdit::textChanged, this, &PromptEditorView::bodyChanged);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_onCancel(); });

    bodyChanged();
}

PromptEditorView::~PromptEditorView() = default;

QLayout* PromptEditorView::buildTitleSection()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(captionSpacing);
    column->addWidget(fieldLabel(tr("Name")));

    auto* field = new FormTextField(tr("For example: Review current changes"));
    field->setCornerRadius(9);
    field->setTint(LanternColors::azure());
    m_titleEdit = field->lineEdit();
    m_titleEdit->setObjectName(u"titleField"_s);
    m_titleEdit->setAccessibleName(tr("Name"));
    column->addWidget(field);
    return column;
}

QLayout* PromptEditorView::buildBodySection()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(captionSpacing);
    m_characterCount = countLabel(u"characterCountLabel"_s);
    column->addLayout(captionRow(fieldLabel(tr("Prompt content")), m_characterCount));

    auto* card = new LanternCard;
    card->setCornerRadius(10);
    card->setTint(LanternColors::indigo());
    card->setMinimumHeight(bodyMinimumHeight);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(bodyInset, bodyInset, bodyInset, bodyInset);

    m_bodyEdit = new QPlainTextEdit;
    m_bodyEdit->setObjectName(u"bodyEditor"_s);
    m_bodyEdit->setAccessibleName(tr("Prompt content"));
    m_bodyEdit->setFont(LanternFonts::monospaced(12.5));
    m_bodyEdit->setFrameShape(QFrame::NoFrame);
    m_bodyEdit->setTabChangesFocus(true);
    m_bodyEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_bodyEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The card is the editor's background.
    m_bodyEdit->viewport()->setAutoFillBackground(false);
    QPalette palette = m_bodyEdit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_bodyEdit->setPalette(palette);
    cardLayout->addWidget(m_bodyEdit);
    column->addWidget(card, 1);
    return column;
}

QWidget* PromptEditorView::buildDetectedVariablesSection()
{
    auto* card = new LanternCard;
    card->setObjectName(u"detectedVariablesCard"_s);
    card->setCornerRadius(10);
    card->setTint(LanternColors::violet());
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(variablesInset, variablesInset, variablesInset, variablesInset);
    column->setSpacing(8);
    m_variableCount = countLabel(u"variableCountLabel"_s);
    column->addLayout(captionRow(fieldLabel(tr("Detected variables")), m_variableCount));

    m_variablesHint
        = new FormLabel(tr("Type {{variable_name}} in the content. Quillbox will ask for its value before copying."),
                        LanternFonts::system(11.5), &LanternTheme::secondaryText);
    m_variablesHint->setObjectName(u"variablesHint"_s);
    m_variablesHint->setSymbol(u"sparkles"_s);
    m_variablesHint->setWordWrap(true);
    column->addWidget(m_variablesHint);

    m_chips = new VariableChips;
    m_chips->setObjectName(u"detectedVariableChips"_s);
    m_chips->setAccessibleName(tr("Detected variables"));
    column->addWidget(m_chips);
    return card;
}

void PromptEditorView::buildActionBar()
{
    m_cancelButton = new FormButton(tr("Cancel"), FormButton::Kind::bordered);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_onCancel(); });

    m_saveButton = new FormButton(tr("Save"), FormButton::Kind::prominent);
    m_saveButton->setObjectName(u"saveButton"_s);
    //: %1 is the key that saves, as Ctrl+S
    m_saveButton->setToolTip(
        tr("Save (%1)").arg(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText)));
    connect(m_saveButton, &QAbstractButton::clicked, this, &PromptEditorView::save);

    // Effective only while Save is enabled; otherwise the key goes on to whoever else wants it.
    m_saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    m_saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(m_saveShortcut, &QShortcut::activated, this, &PromptEditorView::save);

    QHBoxLayout* bar = m_scaffold->actionBar();
    bar->addStretch(1);
    bar->addWidget(m_cancelButton);
    bar->addWidget(m_saveButton);
}

QString PromptEditorView::title() const
{
    return m_titleEdit->text();
}

QString PromptEditorView::bodyText() const
{
    // The text document keeps lines, not line endings (a CR LF comes back as LF). Until the user changes
    // something, the prompt's own body is the content, so saving a renamed prompt leaves its body alone.
    if (!m_bodyEdit->document()->isModified()) {
        return m_originalBody;
    }
    QString text = plainTextOf(m_bodyEdit);
    // Slices always go in at the document's end, so what has not arrived yet follows whatever is there.
    if (!isBodyLoaded()) {
        text += QStringView(m_originalBody).mid(m_loadedLength);
    }
    return text;
}

void PromptEditorView::loadBody(const QString& body)
{
    m_originalBody = body;
    const qsizetype end = sliceEnd(body, 0, firstBodySlice);
    m_bodyEdit->setPlainText(end == body.size() ? body : body.left(end));
    m_loadedLength = end;
    if (isBodyLoaded()) {
        return;
    }
    // The user's first key, click or drop takes the rest in at once: every edit, selection and search then sees
    // the whole body, and nothing the user does is mixed up with a slice arriving.
    m_bodyEdit->installEventFilter(this);
    m_bodyEdit->viewport()->installEventFilter(this);
    QTimer::singleShot(0, this, [this] { appendBodySlice(sliceEnd(m_originalBody, m_loadedLength, laterBodySlice)); });
}

void PromptEditorView::appendBodySlice(qsizetype end)
{
    if (isBodyLoaded()) {
        return;
    }
    QTextDocument* document = m_bodyEdit->document();
    const bool wasModified = document->isModified();
    m_appendingSlice = true;
    // Arriving text is no edit: nothing to undo, and it does not make the body changed.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringView(m_originalBody).sliced(m_loadedLength, end - m_loadedLength).toString());
    document->setUndoRedoEnabled(true);
    document->setModified(wasModified);
    m_appendingSlice = false;
    m_loadedLength = end;

    if (!isBodyLoaded()) {
        QTimer::singleShot(0, this,
                           [this] { appendBodySlice(sliceEnd(m_originalBody, m_loadedLength, laterBodySlice)); });
        return;
    }
    m_bodyEdit->removeEventFilter(this);
    m_bodyEdit->viewport()->removeEventFilter(this);
    // The variables and blankness were found in the whole body when the screen opened; only an edit made
    // meanwhile (by an assistive tool, say) changes them.
    if (wasModified) {
        bodyChanged();
    } else {
        updateCharacterCount();
    }
    emit bodyLoaded();
}

void PromptEditorView::finishLoadingBody()
{
    appendBodySlice(m_originalBody.size());
}

bool PromptEditorView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        finishLoadingBody();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool PromptEditorView::canSave() const
{
    return !TextTrimming::isBlank(title()) && !TextTrimming::isBlank(bodyText());
}

qsizetype PromptEditorView::characterCount(QStringView text)
{
    if (text.isEmpty()) {
        return 0;
    }
    // In ASCII every character is a cluster of its own, but for CR LF.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        return text.size() - text.count(u"\r\n"_s);
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

void PromptEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusScheduled) {
        return;
    }
    m_focusScheduled = true;
    // After the screen is on display, once: a new prompt starts at its name, an edited one in its content.
    QTimer::singleShot(0, this, [this] {
        QWidget* target = m_isEditing ? static_cast<QWidget*>(m_bodyEdit) : m_titleEdit;
        target->setFocus(Qt::OtherFocusReason);
    });
}

void PromptEditorView::followDocument(int position, int charsRemoved, int charsAdded)
{
    const QTextDocument* document = m_bodyEdit->document();
    const int length = document->characterCount();
    const qsizetype end = qsizetype(position) + charsAdded;
    // A change the copy cannot follow (none is known; the sizes would not add up) makes a fresh copy.
    if (position < 0 || charsRemoved < 0 || charsAdded < 0 || position + qsizetype(charsRemoved) > m_documentText.size()
        || m_documentText.size() - charsRemoved + charsAdded != length || end > length) {
        copyDocument();
        return;
    }
    // The document's final paragraph separator cannot be selected: it is the copy's last line feed.
    const int lastSelectable = length - 1;
    QTextCursor cursor(m_bodyEdit->document());
    cursor.setPosition(qMin(position, lastSelectable));
    cursor.setPosition(int(qMin<qsizetype>(end, lastSelectable)), QTextCursor::KeepAnchor);
    QString added = cursor.selectedText();
    if (end > lastSelectable) {
        added += u'\n';
    }
    added.replace(QChar::ParagraphSeparator, u'\n');

    // No cluster spans a line break, so the count changes by what the lines the change touched count now, less what
    // they counted before: a keystroke counts one line again, not the whole body. (The copy's last line feed is always
    // there to end a line; a change that reaches it replaces it, and the lines counted end with it on both sides.)
    const qsizetype lineStart = position == 0 ? 0 : m_documentText.lastIndexOf(u'\n', position - 1) + 1;
    const auto lineEnd = [this](qsizetype from) {
        const qsizetype at = m_documentText.indexOf(u'\n', from);
        return at < 0 ? m_documentText.size() : at;
    };
    const qsizetype countedBefore
        = characterCount(QStringView(m_documentText).sliced(lineStart, lineEnd(position + charsRemoved) - lineStart));
    m_documentText.replace(position, charsRemoved, added);
    m_characterTotal
        += characterCount(QStringView(m_documentText).sliced(lineStart, lineEnd(position + added.size()) - lineStart))
        - countedBefore;
}

void PromptEditorView::copyDocument()
{
    m_documentText = plainTextOf(m_bodyEdit) + u'\n';
    m_characterTotal = characterCount(QStringView(m_documentText).chopped(1));
}

QStringView PromptEditorView::bodyForDetails(QString& joined) const
{
    if (!m_bodyEdit->document()->isModified()) {
        return m_originalBody;
    }
    const QStringView shown = QStringView(m_documentText).chopped(1);
    if (isBodyLoaded()) {
        return shown;
    }
    joined.reserve(shown.size() + m_originalBody.size() - m_loadedLength);
    joined.append(shown);
    joined.append(QStringView(m_originalBody).mid(m_loadedLength));
    return joined;
}

void PromptEditorView::bodyChanged()
{
    if (m_appendingSlice) {
        return;
    }
    // From the copy: taking a long text out of the document on every keystroke costs more than the keystroke.
    QString joined;
    const QStringView body = bodyForDetails(joined);
    m_bodyIsBlank = TextTrimming::isBlank(body);
    updateCharacterCount();

    const QStringList variables = PromptTemplate::variables(body);
    m_variableCount->setText(QString::number(variables.size()));
    m_chips->setVariables(variables);
    m_chips->setVisible(!variables.isEmpty());
    m_variablesHint->setVisible(variables.isEmpty());
    updateCanSave();
}

void PromptEditorView::updateCharacterCount()
{
    // Counted in the editor's lines, so it waits for all of them.
    if (!isBodyLoaded()) {
        m_characterCount->setText(QString());
        return;
    }
    // No singular in English ("1 characters"), but languages that inflect have their forms.
    m_characterCount->setText(tr("%n characters", nullptr, int(m_characterTotal)));
}

void PromptEditorView::updateCanSave()
{
    // The body's blankness is known since its last change: a keystroke in the name copies no long body.
    const bool enabled = !TextTrimming::isBlank(title()) && !m_bodyIsBlank;
    m_saveButton->setEnabled(enabled);
    m_saveShortcut->setEnabled(enabled);
}

void PromptEditorView::save()
{
    if (!canSave()) {
        return;
    }
    m_onSave(title(), bodyText());
}
