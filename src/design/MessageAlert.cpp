// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MessageAlert.h"

#include "FloatingScrollIndicator.h"
#include "LanternFonts.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int messageSpacing = 7;
// A message cut short for the window's height still shows this many of its lines at least.
constexpr int leastVisibleLines = 3;

// The message: read-only plain text in the secondary text colour on the card, centred, selectable with the mouse.
// Its height is set from outside, to the height of its text or less (then it scrolls, with a floating indicator).
class MessageText : public QTextEdit
{
public:
    explicit MessageText(QWidget* parent)
        : QTextEdit(parent)
    {
        setReadOnly(true);
        setAcceptRichText(false);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A click may select, and Ctrl+C copy; Tab stays with the buttons.
        setFocusPolicy(Qt::ClickFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setFont(LanternFonts::system(11.5));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        document()->setDocumentMargin(0);
        document()->setUndoRedoEnabled(false);
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        // A path is one long word: it breaks where it must rather than running off the card.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document()->setDefaultTextOption(option);
        viewport()->setAutoFillBackground(false);
        FloatingScrollIndicator::install(this);
        applyColors();
    }

    // The height of the whole text at `width`.
    int textHeight(int width) const
    {
        document()->setTextWidth(width);
        return static_cast<int>(std::ceil(document()->documentLayout()->documentSize().height()));
    }

    // Keeps the floating indicator's strip free of text while the text scrolls, by the same amount on both sides so
    // it stays centred.
    void reserveIndicatorRoom(bool reserve)
    {
        const int side = reserve ? FloatingScrollIndicator::reservedWidth : 0;
        setViewportMargins(side, 0, side, 0);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange && !m_applying)
            applyColors();
        QTextEdit::changeEvent(event);
    }

private:
    void applyColors()
    {
        // Only the text and its background are this widget's own; the scheme keeps coming from the window.
        m_applying = true;
        QPalette colors;
        colors.setColor(QPalette::Text, LanternTheme::secondaryText(LanternTheme::colorScheme(parentWidget())));
        colors.setColor(QPalette::Base, Qt::transparent);
        setPalette(colors);
        m_applying = false;
    }

    bool m_applying = false;
};

AlertOverlay::Tint tintOf(MessageAlert::Tone tone)
{
    return tone == MessageAlert::Tone::destructive ? &LanternTheme::red : &LanternTheme::orange;
}

} // namespace

MessageAlert::MessageAlert(Tone tone, QWidget* parent)
    : AlertOverlay(u"exclamationmark.triangle"_s, tintOf(tone), parent)
    , m_messageView(new MessageText(this))
{
    m_messageView->setObjectName(u"alertMessage"_s);
    addToCard(m_messageView, messageSpacing);
    connect(this, &AlertOverlay::answered, this, [this](AlertButton* answer) {
        dismiss();
        Q_EMIT finished(answer);
    });
}

MessageAlert::~MessageAlert() = default;

void MessageAlert::setMessage(const QString& message)
{
    m_message = message;
    m_messageView->setPlainText(message);
    setAccessibleDescription(message);
    if (isVisible())
        placeCard();
}

void MessageAlert::fitCardHeight(int availableHeight)
{
    auto* view = static_cast<MessageText*>(m_messageView);
    view->reserveIndicatorRoom(false);
    const int fullHeight = view->textHeight(textWidth);
    view->setFixedHeight(fullHeight);
    const int rest = naturalCardHeight() - fullHeight;
    if (rest + fullHeight <= availableHeight)
        return;
    // Too tall for the window: the message gives up what the card cannot have, and scrolls.
    view->reserveIndicatorRoom(true);
    const int leastHeight = leastVisibleLines * view->fontMetrics().lineSpacing();
    view->setFixedHeight(std::max(leastHeight, availableHeight - rest));
    view->verticalScrollBar()->setValue(0);
}
