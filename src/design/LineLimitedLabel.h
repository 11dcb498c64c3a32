// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternTheme.h"

#include <QWidget>

// Plain text that may break anywhere (a file path has few spaces to break at), shown on at most `maximumLines`
// lines; what does not fit ends the last line with an ellipsis. It takes the width it is given and is as tall as
// the lines it shows. The colour is one of the semantic text colours, following the widget's scheme.
class LineLimitedLabel : public QWidget
{
    Q_OBJECT

public:
    using ColorRole = QColor (*)(LanternColorScheme);

    LineLimitedLabel(const QString& text, const QFont& font, ColorRole color, int maximumLines,
                     QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The lines as drawn at the current width.
    QStringList visibleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QStringList linesFor(qreal width) const;

    QString m_text;
    ColorRole m_color;
    int m_maximumLines;
};
