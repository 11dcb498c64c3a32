// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class SymbolView;

// Shown instead of the list when no prompt is visible: an invitation to create the first prompt, or, while a
// query is typed, the news that nothing matches. Which one depends only on whether there is a query.
class LibraryEmptyState : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryEmptyState(QWidget* parent = nullptr);

    void setQueryActive(bool active);
    QString symbol() const;
    QString title() const;
    QString subtitle() const;

private:
    SymbolView* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
};
