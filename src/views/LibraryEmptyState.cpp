// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LibraryEmptyState.h"

#include "design/LanternFonts.h"
#include "design/LanternTheme.h"
#include "design/SymbolView.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Builds a centred icon, title and subtitle, and switches all three between two sets of wording
// with one boolean. The constructor styles the labels but leaves them without text; its closing
// call to setQueryActive() fills them, so the wording is chosen in that one method. The getters
// read from the child widgets, so no separate copy of the state can drift from what is shown.
LibraryEmptyState::LibraryEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_icon(new SymbolView(u"text.quote"_s, 28, &LanternTheme::tertiaryText, this))
    , m_title(new QLabel(this))
    , m_subtitle(new QLabel(this))
{
    setObjectName(u"emptyState"_s);
    m_title->setObjectName(u"emptyStateTitle"_s);
    m_subtitle->setObjectName(u"emptyStateSubtitle"_s);
    m_title->setFont(LanternFonts::headline());
    m_subtitle->setFont(LanternFonts::caption());
    LanternTheme::bindTextColor(m_title, &LanternTheme::primaryText);
    LanternTheme::bindTextColor(m_subtitle, &LanternTheme::secondaryText);
    for (QLabel* label : { m_title, m_subtitle }) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Equal stretches above and below the group keep it vertically centred at whatever height the
    // view has.
    column->addStretch(1);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    column->addStretch(1);

    setQueryActive(false);
}

// Sets all three parts from the same flag, so the icon and the texts cannot disagree.
void LibraryEmptyState::setQueryActive(bool active)
{
    m_icon->setSymbol(active ? u"magnifyingglass"_s : u"text.quote"_s);
    m_title->setText(active ? tr("No matches") : tr("No prompts yet"));
    m_subtitle->setText(active ? tr("Try a different search") : tr("Click + in the top-right corner to create one"));
}

QString LibraryEmptyState::symbol() const
{
    return m_icon->symbol();
}

QString LibraryEmptyState::title() const
{
    return m_title->text();
}

QString LibraryEmptyState::subtitle() const
{
    return m_subtitle->text();
}
