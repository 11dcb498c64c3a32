// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/AlertOverlay.h"
#include "model/PromptSnippet.h"

class QLabel;

// The delete confirmation, an in-window alert over the whole library: the trash symbol, "Delete Prompt?", the prompt's
// title and "This action cannot be undone.", with "Cancel" and "Delete". A click on the scrim, "Cancel" or Escape
// asks to dismiss; "Delete" asks to confirm. Return answers the focused button, and is "Delete" when neither has the
// focus. The overlay only reports what was asked; the library screen decides (and hides the overlay).
class DeleteConfirmationOverlay : public AlertOverlay
{
    Q_OBJECT

public:
    explicit DeleteConfirmationOverlay(QWidget* parent = nullptr);
    ~DeleteConfirmationOverlay() override;

    // Shows the question for `prompt` (its title as it is now) and takes the keyboard focus.
    void present(const PromptSnippet& prompt);

    QString shownTitle() const;
    AlertButton* deleteButton() const { return m_delete; }

    // The title in typographic quotation marks, cut to at most two lines of `width` in `font`.
    static QString quotedTitle(const QString& title, const QFont& font, qreal width);

Q_SIGNALS:
    void dismissRequested();
    void confirmRequested();

private:
    // The title in the quotation marks of the language shown.
    static QString quoted(const QString& title);

    QLabel* m_title;
    QLabel* m_note = nullptr;
    AlertButton* m_delete;
};
