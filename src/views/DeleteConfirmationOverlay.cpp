// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DeleteConfirmationOverlay.h"

#include "design/DeleteDialogButton.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIcons.h"
#include "design/LanternShadows.h"
#include "design/LanternSurfaces.h"
#include "design/LanternTheme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds the delete question, paints its scrim and card, and turns clicks and keys into two
// signals, one to dismiss and one to confirm. present() fills in the title, sizes the overlay to
// its parent, centres the card and then takes the focus, remembering who had it; dismiss() hides
// everything and hands the focus back. Neither signal hides the overlay here, so whoever receives
// it has to call dismiss(). The card and the scrim share one rounded shape for painting and for
// hit testing, so a click in the cut-off corner of the card counts as a click on the scrim.
constexpr int cardMargin = 24;
constexpr int iconFrame = 48;
constexpr qreal iconPixels = 22;
// quotedTitle() lays out no more lines than this and folds the rest of the title into the last
// one.
constexpr int titleLineLimit = 2;

QColor withOpacity(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

bool isDark(LanternColorScheme scheme)
{
    return scheme == LanternColorScheme::dark;
}

LanternShadow cardShadow(LanternColorScheme scheme)
{
    return { withOpacity(Qt::black, isDark(scheme) ? 0.48 : 0.2), 28, QPointF(0, 14) };
}

// The trash symbol on a red disc.
class DeleteIcon : public QWidget
{
public:
    explicit DeleteIcon(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(iconFrame, iconFrame);
        // Clicks on the icon go to the card beneath, which accepts them like clicks on its own
        // surface.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LanternColorScheme scheme = LanternTheme::colorScheme(this);
        const QColor red = LanternTheme::red(scheme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(red, isDark(scheme) ? 0.18 : 0.11));
        painter.drawEllipse(QRectF(rect()));
        // The symbol is centred in the frame by its real side: a side of 22 in the 48 pixel frame
        // starts at (48 - 22) / 2 = 13.
        const qreal side = LanternIcons::symbolSize(iconPixels);
        LanternIcons::paint(painter, QRectF(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side)),
                            u"trash", red);
    }
};

// The card: a gradient in the dialog's rounded shape with a thin red border. Its whole shape takes clicks, so
// none reaches the scrim behind it; outside the rounded corners clicks pass on to the scrim.
class DeleteCard : public QWidget
{
public:
    explicit DeleteCard(QWidget* parent)
        : QWidget(parent)
    {
    }

    // Takes a point in the card's own coordinates; the overlay has to subtract the card's position
    // first, as scrimContains() does.
    bool shapeContains(const QPointF& point) const
    {
        return LanternSurfaces::roundedRect(QRectF(rect()), DeleteConfirmationOverlay::cardCornerRadius)
            .contains(point);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const LanternColorScheme scheme = LanternTheme::colorScheme(this);
        const QRectF shape(rect());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(shape.topLeft(), shape.bottomRight());
        if (isDark(scheme)) {
            fill.setColorAt(0, QColor::fromRgbF(0.15f, 0.14f, 0.16f));
            fill.setColorAt(1, QColor::fromRgbF(0.095f, 0.09f, 0.105f));
        } else {
            fill.setColorAt(0, QColor::fromRgbF(1.0f, 0.992f, 0.975f));
            fill.setColorAt(1, QColor::fromRgbF(0.975f, 0.955f, 0.93f));
        }
        painter.fillPath(LanternSurfaces::roundedRect(shape, DeleteConfirmationOverlay::cardCornerRadius), fill);
        LanternSurfaces::strokeInside(painter, shape, DeleteConfirmationOverlay::cardCornerRadius, 1,
                                      withOpacity(LanternTheme::red(scheme), isDark(scheme) ? 0.34 : 0.2));
    }

    // An ignored press travels on to the parent, where the overlay treats it as a press on the
    // scrim.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (shapeContains(event->position()))
            event->accept();
        else
            event->ignore();
    }

    // Qt sends the release to the widget that was pressed, even when the pointer has left it. A
    // press in a cut-off corner therefore has its release arrive here too, and it must be passed
    // on for the overlay to see a whole click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (shapeContains(event->position()))
            event->accept();
        else
            event->ignore();
    }

    // The second press of a double click arrives as this event, so it goes through the same shape
    // test.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }
};

} // namespace

// The labels and buttons are created with m_card as their parent, so m_card has to stay declared
// before them in the class: members are initialised in the order of declaration.
DeleteConfirmationOverlay::DeleteConfirmationOverlay(QWidget* parent)
    : QWidget(parent)
    , m_card(new DeleteCard(this))
    , m_heading(new QLabel(u"Delete Prompt?"_s, m_card))
    , m_title(new QLabel(m_card))
    , m_note(new QLabel(u"This action cannot be undone."_s, m_card))
    , m_cancel(new DeleteDialogButton(u"Cancel"_s, DeleteDialogButton::Style::bordered, m_card))
    , m_delete(new DeleteDialogButton(u"Delete"_s, DeleteDialogButton::Style::prominent, m_card))
{
    setObjectName(u"deleteConfirmation"_s);
    setAccessibleName(u"Delete Prompt?"_s);
    // Lets the overlay itself hold the focus, as it does after present(), when neither button has
    // it yet.
    setFocusPolicy(Qt::StrongFocus);
    m_card->setObjectName(u"deleteConfirmationCard"_s);
    m_heading->setObjectName(u"deleteConfirmationHeading"_s);
    m_title->setObjectName(u"deleteConfirmationTitle"_s);
    m_note->setObjectName(u"deleteConfirmationNote"_s);
    m_cancel->setObjectName(u"deleteCancelButton"_s);
    m_delete->setObjectName(u"deleteConfirmButton"_s);

    m_heading->setFont(LanternFonts::rounded(18, QFont::Bold));
    m_title->setFont(LanternFonts::rounded(14, QFont::DemiBold));
    m_note->setFont(LanternFonts::system(11.5));
    for (QLabel* label : { m_heading, m_title, m_note }) {
        // Titles are free text: anything in them that looks like markup is shown as typed.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    LanternTheme::bindTextColor(m_heading, &LanternTheme::primaryText);
    LanternTheme::bindTextColor(m_title, &LanternTheme::primaryText);
    LanternTheme::bindTextColor(m_note, &LanternTheme::secondaryText);
    // Grows to the lines it needs (two at most), never squeezed.
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // Equal stretch gives the buttons equal widths: of the 282 pixels inside the margins, 10 are
    // spacing and 136 go to each.
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_delete, 1);

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(cardMargin, cardMargin, cardMargin, cardMargin);
    column->setSpacing(0);
    column->addWidget(new DeleteIcon(m_card), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(m_heading);
    column->addSpacing(7);
    column->addWidget(m_title);
    column->addSpacing(5);
    column->addWidget(m_note);
    column->addSpacing(20);
    column->addLayout(buttons);
    m_card->setFixedWidth(cardWidth);

    connect(m_cancel, &QAbstractButton::clicked, this, &DeleteConfirmationOverlay::dismissRequested);
    connect(m_delete, &QAbstractButton::clicked, this, &DeleteConfirmationOverlay::confirmRequested);

    // An explicitly hidden child stays hidden when its parent is shown, so nothing appears before
    // present().
    hide();
}

DeleteConfirmationOverlay::~DeleteConfirmationOverlay() = default;

// Lays the text out itself, because the label does not wrap: the line feeds in the result are the
// breaks shown. With room to spare, "a", "b" and "c" on three lines become “a and b c”, the last
// two joined by a space. An ellipsis appears only if that joined line is wider than `width`, and
// then the closing quotation mark is cut as well.
QString DeleteConfirmationOverlay::quotedTitle(const QString& title, const QFont& font, qreal width)
{
    QString text = u"\u201C"_s + title + u"\u201D"_s;
    // Line feeds inside a title still break the line, as in the list's own text.
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    // A single word wider than the line is broken inside the word instead of running out of the
    // card.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    qsizetype consumed = 0;
    qsizetype lastLineStart = 0;
    while (lines.size() < titleLineLimit) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Kept for the cut below, which starts again from the beginning of the last line, not from
        // where it ended.
        lastLineStart = line.textStart();
        consumed = line.textStart() + line.textLength();
        QString piece = text.mid(line.textStart(), line.textLength());
        // Trailing spaces and the separator would push a centred line off centre, and the
        // separator would add a second break to the one from join().
        while (!piece.isEmpty() && (piece.back() == QChar::LineSeparator || piece.back().isSpace()))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    if (consumed < text.size() && !lines.isEmpty()) {
        // More than two lines: the second line and everything after it, cut to one line with an ellipsis.
        QString rest = text.mid(lastLineStart);
        // A separator left in the text would break the line again, past the limit.
        rest.replace(QChar::LineSeparator, u' ');
        lines.last() = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines.join(u'\n');
}

void DeleteConfirmationOverlay::present(const PromptSnippet& prompt)
{
    m_rawTitle = prompt.title;
    // Measured with the label's own font and the card's inner width, 330 - 2 * 24 = 282, so the
    // breaks match what the label draws.
    m_title->setText(quotedTitle(prompt.title, m_title->font(), cardWidth - 2 * cardMargin));
    // Screen readers get the whole title, even where the shown one is cut.
    m_title->setAccessibleName(u"\u201C"_s + prompt.title + u"\u201D"_s);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    // Called even if the geometry stays the same, since a new title can change the card's height.
    placeCard();
    // Has to be read before setFocus() below moves the focus. When present() is called again while
    // the focus is already inside, the widget remembered the first time is kept.
    QWidget* focused = QApplication::focusWidget();
    if (focused != this && !isAncestorOf(focused))
        m_focusBefore = focused;
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void DeleteConfirmationOverlay::dismiss()
{
    // A press still held when the overlay hides must not count towards a click the next time it is
    // shown.
    m_scrimPressed = false;
    // Asked before hide(), which takes the focus away. If the focus was already elsewhere, it is
    // left there.
    const bool hadFocus = hasFocus() || isAncestorOf(QApplication::focusWidget());
    hide();
    // The remembered widget may have been deleted, which empties the QPointer, or hidden in the
    // meantime; then the focus is not handed back.
    if (hadFocus && m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    m_focusBefore.clear();
}

QString DeleteConfirmationOverlay::shownTitle() const
{
    return m_title->text();
}

// The width is fixed and the height follows the content. In an 800 by 600 overlay a card 260 high
// lands at (235, 170).
void DeleteConfirmationOverlay::placeCard()
{
    m_card->adjustSize();
    const QSize size(cardWidth, m_card->sizeHint().height());
    m_card->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

bool DeleteConfirmationOverlay::scrimContains(const QPointF& point) const
{
    // The cast holds because the constructor always puts a DeleteCard here; the header knows it as
    // a plain QWidget since the class is local to this file.
    const auto* card = static_cast<const DeleteCard*>(m_card);
    return !card->shapeContains(point - QPointF(m_card->pos()));
}

void DeleteConfirmationOverlay::paintEvent(QPaintEvent*)
{
    const LanternColorScheme scheme = LanternTheme::colorScheme(this);
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(Qt::black, isDark(scheme) ? 0.56 : 0.30));
    // The shadow reaches beyond the card, where the card cannot paint, so the overlay draws it;
    // the card, a child, is painted on top.
    LanternShadows::paintRoundedRectShadow(painter, QRectF(m_card->geometry()), cardCornerRadius, cardShadow(scheme));
}

void DeleteConfirmationOverlay::mousePressEvent(QMouseEvent* event)
{
    // The scrim takes every click over its whole area; a click is a press and a release on it.
    event->accept();
    // Each press decides anew, so pressing another button while the left one is held cancels the
    // click.
    m_scrimPressed = event->button() == Qt::LeftButton && scrimContains(event->position());
}

void DeleteConfirmationOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Both ends must be on the scrim: dragging from the scrim onto the card, or from the card out
    // to the scrim, dismisses nothing.
    const bool click = m_scrimPressed && event->button() == Qt::LeftButton && scrimContains(event->position());
    m_scrimPressed = false;
    if (click)
        Q_EMIT dismissRequested();
}

void DeleteConfirmationOverlay::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries the keypad modifier, which must not make it count as
    // modified.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        Q_EMIT dismissRequested();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain) {
            event->accept();
            // Return answers the button that has the focus: someone who moved it to Cancel means Cancel. With no
            // button focused, Return is the default action, Delete.
            if (m_cancel->hasFocus())
                Q_EMIT dismissRequested();
            else
                Q_EMIT confirmRequested();
            return;
        }
        // Return with Ctrl, Shift or another modifier answers nothing, but is still swallowed
        // below.
        break;
    default:
        break;
    }
    // Nothing typed here reaches the screen underneath.
    event->accept();
}

bool DeleteConfirmationOverlay::focusNextPrevChild(bool next)
{
    // Tab stays inside the dialog: it cycles between its two buttons.
    QWidget* focused = QApplication::focusWidget();
    // With two buttons, forwards and backwards lead to the same other one. The direction matters
    // when neither has the focus: Tab then goes to Cancel, Shift+Tab to Delete.
    if (focused == m_cancel)
        m_delete->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else if (focused == m_delete)
        m_cancel->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        (next ? m_cancel : m_delete)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Reports the move as done, so Qt does not look further for a widget to focus.
    return true;
}

void DeleteConfirmationOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void DeleteConfirmationOverlay::changeEvent(QEvent* event)
{
    // The scrim and the card's shadow are drawn in the scheme's colours.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
