// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "AlertButton.h"
#include "LanternTheme.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// An alert drawn inside the window rather than as a window of its own: a dimming scrim over the whole of its parent
// and, centred on it, a card with a symbol on a tinted disc, a bold title, whatever the alert shows below the title,
// and a row of buttons sharing the card's width. It answers the way a dialog does:
// - a click on a button answers with that button;
// - Escape, and a click on the scrim, answer with the cancel button;
// - Return answers with the button that has the focus (someone who moved it to "Cancel" means "Cancel"), and with
//   the default button while none has it;
// - Tab cycles between the buttons; no other key, and no shortcut, reaches the screen underneath.
// A click on the card itself does nothing. The overlay only reports the answer; whoever shows it decides what follows
// and hides it with dismiss(), which hands the keyboard focus back to where it was before present().
//
// For assistive technology it is a modal dialog named by its title.
class AlertOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 330;
    static constexpr qreal cardCornerRadius = 22;
    static constexpr int cardMargin = 24;
    // The width of the texts on the card.
    static constexpr int textWidth = cardWidth - 2 * cardMargin;
    // The least room the card leaves between itself and the parent's top and bottom edges.
    static constexpr int scrimMargin = 16;

    // The colour of the symbol's disc and of the card's rim, in each scheme.
    using Tint = QColor (*)(LanternColorScheme);

    // `symbol` is a LanternIcons name.
    AlertOverlay(const QString& symbol, Tint tint, QWidget* parent = nullptr);
    ~AlertOverlay() override;

    QString title() const;
    void setTitle(const QString& title);

    // Adds a button at the end of the row (the first added is leftmost).
    AlertButton* addButton(const QString& text, AlertButton::Style style);
    QList<AlertButton*> buttons() const { return m_buttons; }
    // The answer of Escape and of a click on the scrim.
    AlertButton* cancelButton() const { return m_cancelButton; }
    void setCancelButton(AlertButton* button);
    // The answer of Return while no button has the focus.
    AlertButton* defaultButton() const { return m_defaultButton; }
    void setDefaultButton(AlertButton* button);

    // Covers the parent, shows above its other children and takes the keyboard focus.
    void present();
    // Hides at once, without animation, and gives the focus back to the widget that had it before present(), when
    // that one is still there to take it.
    void dismiss();

    QWidget* card() const { return m_card; }

Q_SIGNALS:
    void answered(AlertButton* button);

protected:
    // Adds `widget` to the card below the title and whatever was added before it, `spacing` points below those.
    void addToCard(QWidget* widget, int spacing);
    // Called before the card is placed with the most height it may take; an alert whose content may grow beyond it
    // gives up the difference. The card is never taller than this.
    virtual void fitCardHeight(int availableHeight);
    // Lays the card out again at its new height, in the middle (after its content changed).
    void placeCard();
    // The height the card's content asks for at the card's width.
    int naturalCardHeight() const;
    void answer(AlertButton* button);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool scrimContains(const QPointF& point) const;
    void followParent();

    QWidget* m_card;
    QVBoxLayout* m_column;
    QLabel* m_heading;
    QHBoxLayout* m_buttonRow;
    // Where addToCard() inserts: above the room before the buttons.
    int m_nextCardIndex = 0;
    QList<AlertButton*> m_buttons;
    AlertButton* m_cancelButton = nullptr;
    AlertButton* m_defaultButton = nullptr;
    bool m_scrimPressed = false;
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_watchedParent;
};
