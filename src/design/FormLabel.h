// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QString>
#include <QWidget>

class QLabel;

// A line of text in one of the semantic text colours, optionally led by a symbol, as the form screens use for
// captions, counts and hints. The colour follows the widget's scheme: the text is bound to it, and the symbol's
// pixmap is redrawn on palette changes.
class FormLabel : public QWidget
{
    Q_OBJECT

public:
    using ColorRole = QColor (*)(LanternColorScheme);

    FormLabel(const QString& text, const QFont& font, ColorRole color, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Empty for no symbol.
    void setSymbol(const QString& symbol);
    void setWordWrap(bool wrap);
    QLabel* label() const { return m_text; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSymbol();

    ColorRole m_color;
    QString m_symbol;
    QLabel* m_icon;
    QLabel* m_text;
};
