// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UnavailablePromptView.h"

#include "design/FormButton.h"
#include "design/LanternFonts.h"
#include "design/LanternTheme.h"
#include "design/SymbolView.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Stacks a warning icon, a fixed message and a button in a centred column, and forwards the
// button's click to the callback given at construction. The view itself neither navigates nor
// closes.
UnavailablePromptView::UnavailablePromptView(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent)
    , m_onBack(std::move(onBack))
    , m_icon(new SymbolView(u"exclamationmark.triangle"_s, 28, &LanternTheme::secondaryText, this))
    , m_message(new QLabel(tr("This prompt no longer exists"), this))
    , m_back(new FormButton(tr("Back"), FormButton::Kind::prominent, this))
{
    setObjectName(u"unavailablePromptView"_s);
    m_message->setObjectName(u"unavailablePromptMessage"_s);
    m_back->setObjectName(u"backButton"_s);
    m_message->setFont(LanternFonts::body());
    // Plain text keeps the label from interpreting markup in a translated message.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    LanternTheme::bindTextColor(m_message, &LanternTheme::primaryText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // vertically centred.
    column->addStretch(1);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_message, 0, Qt::AlignHCenter);
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(m_back, &FormButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a callback the click does nothing.
        if (m_onBack)
            m_onBack();
    });
}

UnavailablePromptView::~UnavailablePromptView() = default;

QString UnavailablePromptView::message() const
{
    return m_message->text();
}
