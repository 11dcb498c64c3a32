// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VariableFillView.h"

#include "FormScaffold.h"
#include "design/FormButton.h"
#include "design/FormLabel.h"
#include "design/FormTextField.h"
#include "design/LanternCard.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIconButton.h"
#include "model/PromptTemplate.h"
#include "model/TextTrimming.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

constexpr int formPadding = 16;
constexpr int sectionSpacing = 18;
constexpr int fieldsSpacing = 11;
constexpr int fieldNameSpacing = 6;
constexpr int previewSpacing = 8;
constexpr int previewInset = 12;
constexpr int previewMinimumHeight = 120;

FormLabel* sectionLabel(const QString& text, const QString& symbol)
{
    auto* label = new FormLabel(text, LanternFonts::system(12, QFont::DemiBold), &LanternTheme::secondaryText);
    label->setSymbol(symbol);
    return label;
}

// The rendered text: selectable and copyable by hand, never editable. It is as tall as its text (the form
// scrolls, not the preview) and at least `minimumTextHeight`.
class PreviewText : public QTextEdit
{
public:
    PreviewText(int minimumTextHeight, QWidget* parent = nullptr)
        : QTextEdit(parent)
        , m_minimumTextHeight(minimumTextHeight)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setFont(LanternFonts::monospaced(12));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The card's padding is the only inset.
        document()->setDocumentMargin(0);
        // Nobody edits the preview, so there is nothing to undo.
        document()->setUndoRedoEnabled(false);
        viewport()->setAutoFillBackground(false);
        QPalette transparentBase = palette();
        transparentBase.setColor(QPalette::Base, Qt::transparent);
        setPalette(transparentBase);
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitHeight(); });
        fitHeight();
    }

    void setText(const QString& text)
    {
        // The document holds lines; a lone CR or a CR LF shows as one line break, as everywhere else.
        QString shown = text;
        shown.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        if (shown == m_text) {
            return;
        }
        // Only the changed middle is replaced: a keystroke re-lays out one paragraph, not a long body, and a
        // selection elsewhere survives.
        qsizetype prefix = 0;
        const qsizetype shorter = qMin(shown.size(), m_text.size());
        while (prefix < shorter && shown.at(prefix) == m_text.at(prefix)) {
            ++prefix;
        }
        if (prefix > 0 && shown.at(prefix - 1).isHighSurrogate()) {
            --prefix;
        }
        qsizetype suffix = 0;
        while (suffix < shorter - prefix
               && shown.at(shown.size() - 1 - suffix) == m_text.at(m_text.size() - 1 - suffix)) {
            ++suffix;
        }
        if (suffix > 0 && shown.at(shown.size() - suffix).isLowSurrogate()) {
            --suffix;
        }
        QTextCursor cursor(document());
        cursor.setPosition(int(prefix));
        cursor.setPosition(int(m_text.size() - suffix), QTextCursor::KeepAnchor);
        cursor.insertText(shown.mid(prefix, shown.size() - prefix - suffix));
        m_text = shown;
    }

    QString text() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        const int textHeight = qCeil(document()->size().height());
        setFixedHeight(qMax(m_minimumTextHeight, textHeight) + 2 * frameWidth());
    }

    int m_minimumTextHeight;
    QString m_text;
};

} // namespace

VariableFillView::VariableFillView(PromptSnippet prompt, std::function<void()> onCancel,
                                   std::function<void(const QString& renderedText)> onCopy, QWidget* parent)
    : QWidget(parent)
    , m_prompt(std::move(prompt))
    , m_onCancel(std::move(onCancel))
    , m_onCopy(std::move(onCopy))
    , m_variables(PromptTemplate::variables(m_prompt.body))
    , m_scaffold(new FormScaffold(this))
{
    setObjectName(u"variableFillView"_s);
    for (const QString& name : std::as_const(m_variables)) {
        m_values.insert(name, QString());
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    m_scaffold->heading()->setText(m_prompt.title);
    m_scaffold->caption()->setText(subtitle(m_variables.size()));
    connect(m_scaffold->backButton(), &QAbstractButton::clicked, this, [this] { m_onCancel(); });

    auto* form = new QVBoxLayout(m_scaffold->content());
    form->setContentsMargins(formPadding, formPadding, formPadding, formPadding);
    form->setSpacing(sectionSpacing);
    // Sections are layouts, not widgets: the cards' shadows fall outside them and need the form's room.
    form->addLayout(buildFieldsSection());
    form->addLayout(buildPreviewSection());
    form->addStretch(1);
    buildActionBar();

    // Down the form, then along the action bar.
    QList<QWidget*> chain(m_fields.cbegin(), m_fields.cend());
    chain << m_preview << m_cancelButton << m_copyButton;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
    }

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_onCancel(); });

    valuesChanged();
}

VariableFillView::~VariableFillView() = default;

QString VariableFillView::subtitle(qsizetype variableCount)
{
    return u"Fill %1 variable%2 before copying"_s.arg(variableCount).arg(variableCount == 1 ? QString() : u"s"_s);
}

QLayout* VariableFillView::buildFieldsSection()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldsSpacing);
    column->addWidget(sectionLabel(u"Variables"_s, u"curlybraces"_s));

    for (const QString& name : std::as_const(m_variables)) {
        auto* item = new QVBoxLayout;
        item->setContentsMargins(0, 0, 0, 0);
        item->setSpacing(fieldNameSpacing);
        auto* caption = new QLabel(name);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(LanternFonts::system(11.5, QFont::Medium));
        item->addWidget(caption);

        auto* field = new FormTextField(u"Enter "_s + name);
        field->setCornerRadius(9);
        field->setTint(LanternColors::azure());
        QLineEdit* edit = field->lineEdit();
        edit->setObjectName(u"variableField"_s);
        edit->setAccessibleName(name);
        caption->setBuddy(edit);
        // Return in a field is only a key press: copying takes Copy or Ctrl+Return.
        connect(edit, &QLineEdit::textChanged, this, [this, name](const QString& text) {
            m_values.insert(name, text);
            valuesChanged();
        });
        item->addWidget(field);
        column->addLayout(item);
        m_fields.append(edit);
    }
    return column;
}

QLayout* VariableFillView::buildPreviewSection()
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(previewSpacing);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(sectionLabel(u"Live Preview"_s, u"eye"_s));
    header->addStretch(1);
    m_remaining = new FormLabel(QString(), LanternFonts::system(10.5), &LanternTheme::orange);
    m_remaining->setObjectName(u"remainingLabel"_s);
    header->addWidget(m_remaining);
    column->addLayout(header);

    auto* card = new LanternCard;
    card->setObjectName(u"previewCard"_s);
    card->setCornerRadius(10);
    card->setTint(LanternColors::violet());
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(previewInset, previewInset, previewInset, previewInset);
    auto* preview = new PreviewText(previewMinimumHeight - 2 * previewInset);
    preview->setObjectName(u"previewText"_s);
    preview->setAccessibleName(u"Live Preview"_s);
    m_preview = preview;
    cardLayout->addWidget(preview);
    column->addWidget(card);
    return column;
}

void VariableFillView::buildActionBar()
{
    auto* note = new FormLabel(u"Missing variables are left unchanged"_s, LanternFonts::system(10.5),
                               &LanternTheme::tertiaryText);
    note->setObjectName(u"noteLabel"_s);

    m_cancelButton = new FormButton(u"Cancel"_s, FormButton::Kind::bordered);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_onCancel(); });

    m_copyButton = new FormButton(u"Copy"_s, FormButton::Kind::prominent);
    m_copyButton->setObjectName(u"copyButton"_s);
    m_copyButton->setToolTip(
        u"Copy (%1)"_s.arg(QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText)));
    connect(m_copyButton, &QAbstractButton::clicked, this, &VariableFillView::copy);

    // Return and the keypad's Enter; both only while Copy is enabled.
    for (const QKeyCombination keys : { Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter }) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &VariableFillView::copy);
        m_copyShortcuts.append(shortcut);
    }

    QHBoxLayout* bar = m_scaffold->actionBar();
    bar->addWidget(note);
    bar->addStretch(1);
    bar->addWidget(m_cancelButton);
    bar->addWidget(m_copyButton);
}

QLineEdit* VariableFillView::field(const QString& name) const
{
    const qsizetype index = m_variables.indexOf(name);
    return index < 0 ? nullptr : m_fields.at(index);
}

QStringList VariableFillView::missingVariables() const
{
    QStringList missing;
    for (const QString& name : m_variables) {
        if (TextTrimming::isBlank(m_values.value(name))) {
            missing.append(name);
        }
    }
    return missing;
}

QString VariableFillView::renderedText() const
{
    return PromptTemplate::render(m_prompt.body, m_values);
}

void VariableFillView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_focusScheduled || m_fields.isEmpty()) {
        return;
    }
    m_focusScheduled = true;
    QTimer::singleShot(0, this, [this] { m_fields.constFirst()->setFocus(Qt::OtherFocusReason); });
}

void VariableFillView::valuesChanged()
{
    const qsizetype missing = missingVariables().size();
    m_remaining->setText(QString::number(missing) + u" remaining"_s);
    m_remaining->setVisible(missing > 0);
    m_copyButton->setEnabled(missing == 0);
    for (QShortcut* shortcut : std::as_const(m_copyShortcuts)) {
        shortcut->setEnabled(missing == 0);
    }
    static_cast<PreviewText*>(m_preview)->setText(renderedText());
}

void VariableFillView::copy()
{
    if (!missingVariables().isEmpty()) {
        return;
    }
    m_onCopy(renderedText());
}
