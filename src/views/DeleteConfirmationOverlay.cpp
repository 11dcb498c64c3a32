// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeleteConfirmationOverlay.h"

#include "design/LanternFonts.h"
#include "design/LanternTheme.h"

#include <QLabel>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int titleLineLimit = 2;
constexpr int titleSpacing = 7;
constexpr int noteSpacing = 5;

} // namespace

DeleteConfirmationOverlay::DeleteConfirmationOverlay(QWidget* parent)
    : AlertOverlay(u"trash"_s, &LanternTheme::red, parent)
    , m_title(new QLabel)
{
    setObjectName(u"deleteConfirmation"_s);
    setTitle(tr("Delete Prompt?"));
    card()->setObjectName(u"deleteConfirmationCard"_s);
    m_title->setObjectName(u"deleteConfirmationTitle"_s);

    auto* note = m_note = new QLabel(tr("This action cannot be undone."));
    note->setObjectName(u"deleteConfirmationNote"_s);
    m_title->setFont(LanternFonts::rounded(14, QFont::DemiBold));
    note->setFont(LanternFonts::system(11.5));
    for (QLabel* label : { m_title, note }) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    LanternTheme::bindTextColor(m_title, &LanternTheme::primaryText);
    LanternTheme::bindTextColor(note, &LanternTheme::secondaryText);
    // Grows to the lines it needs (two at most), never squeezed.
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    addToCard(m_title, titleSpacing);
    addToCard(note, noteSpacing);

    AlertButton* cancel = addButton(tr("Cancel"), AlertButton::Style::bordered);
    cancel->setObjectName(u"deleteCancelButton"_s);
    m_delete = addButton(tr("Delete"), AlertButton::Style::destructive);
    m_delete->setObjectName(u"deleteConfirmButton"_s);
    setCancelButton(cancel);
    setDefaultButton(m_delete);

    connect(this, &AlertOverlay::answered, this, [this](AlertButton* answer) {
        if (answer == m_delete)
            Q_EMIT confirmRequested();
        else
            Q_EMIT dismissRequested();
    });
}

DeleteConfirmationOverlay::~DeleteConfirmationOverlay() = default;

QString DeleteConfirmationOverlay::quoted(const QString& title)
{
    //: %1 is the prompt's title, in the language's own quotation marks
    return tr("“%1”").arg(title);
}

QString DeleteConfirmationOverlay::quotedTitle(const QString& title, const QFont& font, qreal width)
{
    QString text = quoted(title);
    // Line feeds inside a title still break the line, as in the list's own text.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    qsizetype consumed = 0;
    qsizetype lastLineStart = 0;
    while (lines.size() < titleLineLimit) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lastLineStart = line.textStart();
        consumed = line.textStart() + line.textLength();
        QString piece = text.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    if (consumed < text.size() && !lines.isEmpty()) {
        // More than two lines: the second line and everything after it, cut to one line with an ellipsis.
        QString rest = text.mid(lastLineStart);
        rest.replace(QChar::LineSeparator, u' ');
        lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines.join(u'\n');
}

void DeleteConfirmationOverlay::present(const PromptSnippet& prompt)
{
    m_title->setText(quotedTitle(prompt.title, m_title->font(), textWidth));
    m_title->setAccessibleName(quoted(prompt.title));
    // A screen reader announces the dialog by its title; the description says which prompt and what it means.
    setAccessibleDescription(m_title->accessibleName() + u' ' + m_note->text());
    AlertOverlay::present();
}

QString DeleteConfirmationOverlay::shownTitle() const
{
    return m_title->text();
}
