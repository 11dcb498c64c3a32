// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FormTextField.h"

#include "LanternFonts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <limits>

FormTextField::FormTextField(const QString& placeholder, QWidget* parent)
    : LanternCard(parent)
    , m_lineEdit(new QLineEdit(this))
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalInset, 0, horizontalInset, 0);
    layout->setSpacing(0);
    layout->addWidget(m_lineEdit);

    m_lineEdit->setFrame(false);
    m_lineEdit->setFont(LanternFonts::body());
    m_lineEdit->setPlaceholderText(placeholder);
    // A value may be a whole pasted file; the default limit of 32767 characters would cut it silently.
    m_lineEdit->setMaxLength(std::numeric_limits<int>::max());
    // The field's own base would hide the card; only this role is set, the text colours follow the window.
    QPalette palette = m_lineEdit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_lineEdit->setPalette(palette);
    m_lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusProxy(m_lineEdit);
}
