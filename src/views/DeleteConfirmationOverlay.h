// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <QPointer>
#include <QWidget>

class DeleteDialogButton;
class QLabel;

// The delete confirmation, drawn inside the window over the whole library: a dimming scrim and, centred on it,
// a card asking "Delete Prompt?" for one prompt. A click on the scrim, "Cancel" or Escape asks to dismiss;
// "Delete" asks to confirm. Return answers the focused button, and is "Delete" when neither has the focus. A click on
// the card itself does nothing. The overlay only reports what was asked; the library screen decides (and hides the
// overlay).
class DeleteConfirmationOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 330;
    static constexpr qreal cardCornerRadius = 22;

    explicit DeleteConfirmationOverlay(QWidget* parent = nullptr);
    ~DeleteConfirmationOverlay() override;

    // Shows the question for `prompt` (its title as it is now) and takes the keyboard focus.
    void present(const PromptSnippet& prompt);
    // Hides at once, without animation, and gives the focus back to where it was before.
    void dismiss();

    QWidget* card() const { return m_card; }
    QString shownTitle() const;
    DeleteDialogButton* cancelButton() const { return m_cancel; }
    DeleteDialogButton* deleteButton() const { return m_delete; }

    // The title in typographic quotation marks, cut to at most two lines of `width` in `font`.
    static QString quotedTitle(const QString& title, const QFont& font, qreal width);

Q_SIGNALS:
    void dismissRequested();
    void confirmRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placeCard();
    bool scrimContains(const QPointF& point) const;

    QWidget* m_card;
    QLabel* m_heading;
    QLabel* m_title;
    QLabel* m_note;
    DeleteDialogButton* m_cancel;
    DeleteDialogButton* m_delete;
    QString m_rawTitle;
    bool m_scrimPressed = false;
    QPointer<QWidget> m_focusBefore;
};
