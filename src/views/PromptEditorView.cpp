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
#include <QTextBlock>
#include <QTextBoundaryFinder>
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

    m_scaffold->heading()->setText(m_isEditing ? u"Edit Prompt"_s : u"New Prompt"_s);
    m_scaffold->caption()->setText(u"{{variables}} are detected automatically"_s);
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
        m_bodyEdit->setPlainText(prompt->body);
        m_originalBody = prompt->body;
    }
    // From the name to the content, then along the action bar: Tab leaves the content editor instead of
    // typing a tab, so the keyboard can always reach the buttons.
    const QList<QWidget*> chain { m_titleEdit, m_bodyEdit, m_cancelButton, m_saveButton };
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
    }

    connect(m_titleEdit, &QLineEdit::textChanged, this, &PromptEditorView::updateCanSave);
    // Before the text's change is announced: the counts of the blocks it touched are forgotten.
    connect(m_bodyEdit->document(), &QTextDocument::contentsChange, this, &PromptEditorView::forgetBlockCounts);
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
    column->addWidget(fieldLabel(u"Name"_s));

    auto* field = new FormTextField(u"For example: Review current changes"_s);
    field->setCornerRadius(9);
    field->setTint(LanternColors::azure());
    m_titleEdit = field->lineEdit();
    m_titleEdit->setObjectName(u"titleField"_s);
    m_titleEdit->setAccessibleName(u"Name"_s);
    column->addWidget(field);
    return column;
}

QLayout* PromptEditorView::buildBodySection()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(captionSpacing);
    m_characterCount = countLabel(u"characterCountLabel"_s);
    column->addLayout(captionRow(fieldLabel(u"Prompt content"_s), m_characterCount));

    auto* card = new LanternCard;
    card->setCornerRadius(10);
    card->setTint(LanternColors::indigo());
    card->setMinimumHeight(bodyMinimumHeight);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(bodyInset, bodyInset, bodyInset, bodyInset);

    m_bodyEdit = new QPlainTextEdit;
    m_bodyEdit->setObjectName(u"bodyEditor"_s);
    m_bodyEdit->setAccessibleName(u"Prompt content"_s);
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
    column->addLayout(captionRow(fieldLabel(u"Detected variables"_s), m_variableCount));

    m_variablesHint
        = new FormLabel(u"Type {{variable_name}} in the content. Quillbox will ask for its value before copying."_s,
                        LanternFonts::system(11.5), &LanternTheme::secondaryText);
    m_variablesHint->setObjectName(u"variablesHint"_s);
    m_variablesHint->setSymbol(u"sparkles"_s);
    m_variablesHint->setWordWrap(true);
    column->addWidget(m_variablesHint);

    m_chips = new VariableChips;
    m_chips->setObjectName(u"detectedVariableChips"_s);
    m_chips->setAccessibleName(u"Detected variables"_s);
    column->addWidget(m_chips);
    return card;
}

void PromptEditorView::buildActionBar()
{
    m_cancelButton = new FormButton(u"Cancel"_s, FormButton::Kind::bordered);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_onCancel(); });

    m_saveButton = new FormButton(u"Save"_s, FormButton::Kind::prominent);
    m_saveButton->setObjectName(u"saveButton"_s);
    m_saveButton->setToolTip(u"Save (%1)"_s.arg(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText)));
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
    return plainTextOf(m_bodyEdit);
}

bool PromptEditorView::canSave() const
{
    return !TextTrimming::isBlank(title()) && !TextTrimming::isBlank(bodyText());
}

qsizetype PromptEditorView::characterCount(const QString& text)
{
    if (text.isEmpty()) {
        return 0;
    }
    // In ASCII every character is a cluster of its own, but for CR LF.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        return text.size() - text.count(u"\r\n"_s);
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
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

void PromptEditorView::forgetBlockCounts(int position, int, int charsAdded)
{
    const QTextDocument* document = m_bodyEdit->document();
    const QTextBlock last = document->findBlock(qMin(position + charsAdded, document->characterCount() - 1));
    for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
        block.setUserState(-1);
        if (block == last) {
            break;
        }
    }
}

qsizetype PromptEditorView::bodyCharacterCount() const
{
    // No cluster spans a line break, so the count is the blocks' counts and one per break between them. A CR LF of
    // the prompt's own body is one break in the document, as it is one cluster. Each block keeps its count (its user
    // state) until its text changes: a keystroke counts one block again, not the whole body.
    const QTextDocument* document = m_bodyEdit->document();
    qsizetype count = document->blockCount() - 1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        int blockCount = block.userState();
        if (blockCount < 0) {
            blockCount = int(characterCount(block.text()));
            block.setUserState(blockCount);
        }
        count += blockCount;
    }
    return count;
}

void PromptEditorView::bodyChanged()
{
    const QString body = bodyText();
    m_bodyIsBlank = TextTrimming::isBlank(body);
    m_characterCount->setText(QString::number(bodyCharacterCount()) + u" characters"_s);

    const QStringList variables = PromptTemplate::variables(body);
    m_variableCount->setText(QString::number(variables.size()));
    m_chips->setVariables(variables);
    m_chips->setVisible(!variables.isEmpty());
    m_variablesHint->setVisible(variables.isEmpty());
    updateCanSave();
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
