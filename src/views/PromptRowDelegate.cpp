// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptRowDelegate.h"

#include "PromptListModel.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIcons.h"
#include "design/LanternShadows.h"
#include "design/LanternSurfaces.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Paints one prompt as a card and tells which part of the card a point falls on. The static
// rectangle functions derive the parts' places from the card's rectangle alone, and painting and
// hit testing share them, so a part is clickable where it is drawn. paintRow applies scale and
// lift; paintCard then draws in layers: shadow, background, handle and buttons, then the label,
// then the border and the focus ring. Two caches are filled while painting: images of resting
// cards by size, scheme and pixel ratio, and label layouts by prompt id.
constexpr qreal horizontalMargin = 9;
constexpr qreal columnSpacing = 8;
constexpr QSizeF handleSize(24, 44);
constexpr qreal handleCornerRadius = 7;
constexpr qreal handleSymbolPixels = 13;
constexpr qreal buttonSide = 28;
constexpr qreal buttonSpacing = 2;
constexpr qreal buttonSymbolPixels = 13;
constexpr qreal labelSpacing = 5;
constexpr qreal titleRowSpacing = 6;
constexpr qreal badgeHorizontalPadding = 6;
constexpr qreal badgeVerticalPadding = 2;
constexpr qreal badgeIconSpacing = 3;
constexpr qreal accentWidth = 2;
constexpr qreal accentHeight = 42;
constexpr int previewLineLimit = 2;
// Plain buttons dim their label while pressed.
constexpr qreal pressedOpacity = 0.7;
// Room around the card for its own shadow when the row is drawn into an image (lifted rows).
constexpr qreal liftPadding = 28;
// Rows whose label layout is kept: several screens' worth.
constexpr int labelsKept = 64;
// Resting cards kept, by size and scheme.
constexpr qsizetype restingCardsKept = 4;

QColor withOpacity(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

// Linear blend: mix(0.34, 1, 0.5) is 0.67. The amount is not limited here, so one outside 0 to 1
// runs past the ends; callers clamp where that matters.
qreal mix(qreal from, qreal to, qreal amount)
{
    return from + (to - from) * amount;
}

bool isDark(LanternColorScheme scheme)
{
    return scheme == LanternColorScheme::dark;
}

// Shadow, background and border take their style from here, so the layers of one card agree on
// radius and colour. Elevation is 0 for a card at rest and 1 for a fully hovered one.
LanternSurfaces::CardStyle cardStyle(LanternColorScheme scheme, qreal elevation)
{
    if (isDark(scheme))
        return { PromptRowDelegate::cornerRadius, LanternColors::indigo(), std::nullopt, elevation };
    return { PromptRowDelegate::cornerRadius, LanternColors::promptGold(), 0.145, elevation };
}

QRectF centredSquare(const QRectF& rect, qreal side)
{
    return QRectF(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

// Draws a symbol at `opacity` of its tint: the icon cache keeps one image per tint, and animated opacities
// would otherwise render a new one every frame.
void paintSymbol(QPainter& painter, const QRectF& rect, QStringView symbol, const QColor& tint, qreal opacity)
{
    if (opacity <= 0)
        return;
    painter.save();
    // Multiplied into the current opacity, not set over it, so the dimming a caller has already
    // applied (a pressed or unhovered button) is kept.
    painter.setOpacity(painter.opacity() * opacity);
    LanternIcons::paint(painter, rect, symbol, tint);
    painter.restore();
}

} // namespace

PromptRowDelegate::PromptRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , m_titleFont(LanternFonts::rounded(13.25, QFont::DemiBold))
    , m_previewFont(LanternFonts::system(11.5))
    , m_badgeFont(LanternFonts::system(10, QFont::DemiBold))
    , m_labels(labelsKept)
{
}

// The size is fixed and only the place follows the card. On a card 400 wide and 80 high at the
// origin the handle spans 9 to 33 across and 18 to 62 down.
QRectF PromptRowDelegate::handleRect(const QRectF& card)
{
    return QRectF(QPointF(card.left() + horizontalMargin, card.center().y() - handleSize.height() / 2), handleSize);
}

// Measured from the right edge: on the same 400 by 80 card it spans 363 to 391 across and 26 to 54
// down.
QRectF PromptRowDelegate::deleteRect(const QRectF& card)
{
    return QRectF(card.right() - horizontalMargin - buttonSide, card.center().y() - buttonSide / 2, buttonSide,
                  buttonSide);
}

// One button and one gap (30 points) left of the delete button, so it moves along when that one
// does: 333 to 361 on the 400 wide card.
QRectF PromptRowDelegate::editRect(const QRectF& card)
{
    return deleteRect(card).translated(-(buttonSide + buttonSpacing), 0);
}

QRectF PromptRowDelegate::copyAreaRect(const QRectF& card)
{
    // The copy button fills the width between handle and buttons, over the card's whole height.
    const qreal left = card.left() + horizontalMargin + handleSize.width() + columnSpacing;
    const qreal right = editRect(card).left() - columnSpacing;
    // On the 400 wide card this runs from 41 to 325, 284 points. Handle, buttons and gaps take
    // 116, so a card of that width or less gets zero here instead of a negative width, and
    // paintLabel then draws nothing.
    return QRectF(left, card.top(), std::max<qreal>(0, right - left), card.height());
}

// The rounded outline is tested first, so the cut-off corners belong to no part. Neither do the
// margins and gaps: on a 400 wide card, x = 37 lies between handle (to 33) and copy area (from 41)
// and gives none. Should a very narrow card make the rectangles overlap, the earlier test wins.
PromptRowDelegate::Part PromptRowDelegate::partAt(const QRectF& card, const QPointF& point)
{
    if (!LanternSurfaces::roundedRect(card, cornerRadius).contains(point))
        return Part::none;
    if (handleRect(card).contains(point))
        return Part::handle;
    if (editRect(card).contains(point))
        return Part::edit;
    if (deleteRect(card).contains(point))
        return Part::remove;
    if (copyAreaRect(card).contains(point))
        return Part::copyArea;
    return Part::none;
}

// Reordering changes only the handle's text and the variable count only the copy area's.
// Part::none leaves the switch and gets an empty string.
QString PromptRowDelegate::toolTip(Part part, bool reorderingEnabled, int variableCount)
{
    switch (part) {
    case Part::handle:
        return reorderingEnabled ? tr("Drag to reorder") : tr("Clear search to reorder");
    case Part::copyArea:
        return variableCount > 0 ? tr("Fill variables and copy") : tr("Copy prompt");
    case Part::edit:
        return tr("Edit");
    case Part::remove:
        return tr("Delete");
    case Part::none:
        break;
    }
    return {};
}

// The height does not depend on the text: the label is cut to one title line and two preview lines
// instead of making the row grow.
QSize PromptRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), rowHeight);
}

// The standard delegate entry knows only whether the mouse is over the row, so hover is 0 or 1
// here and the rest of the state keeps its defaults. In-between values reach the painting through
// paintRow.
void PromptRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    RowState state;
    state.hover = option.state.testFlag(QStyle::State_MouseOver) ? 1 : 0;
    const QWidget* widget = option.widget;
    // Without a widget to ask, the option's palette decides the scheme.
    const LanternColorScheme scheme
        = widget ? LanternTheme::colorScheme(widget) : LanternTheme::colorSchemeOf(option.palette);
    paintRow(*painter, QRectF(option.rect), index, state, scheme);
}

void PromptRowDelegate::paintRow(QPainter& painter, const QRectF& card, const QModelIndex& index, const RowState& state,
                                 LanternColorScheme scheme) const
{
    const qreal lift = std::clamp<qreal>(state.lift, 0, 1);
    // Hover is blended in first and the result is then drawn towards the lifted scale, so at a
    // lift of 1 the hover no longer affects the size.
    const qreal scale = mix(mix(1, hoverScale, state.hover), liftedScale, lift);
    const QPointF centre = card.center();

    if (lift <= 0) {
        painter.save();
        // With hover and lift at 0 the blend gives exactly 1, and the transform is left untouched.
        // That matters to isResting, which turns down a painter with any scaling in its transform.
        if (scale != 1) {
            // Moving the centre to the origin and back makes the card grow around its middle
            // instead of its top left corner.
            painter.translate(centre);
            painter.scale(scale, scale);
            painter.translate(-centre);
        }
        paintCard(painter, card, index, state, scheme);
        painter.restore();
        return;
    }

    // A lifted row fades as one picture (card, text and buttons together), so it is drawn into an image first.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QRectF padded = card.adjusted(-liftPadding, -liftPadding, liftPadding, liftPadding);
    // The image is sized in device pixels: a 400 by 80 card is padded to 456 by 136 points, which
    // at a ratio of 2 makes 912 by 272 pixels. Setting the ratio on the image lets the painting
    // below go on in points.
    QPixmap image((padded.size() * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined; without this, stray pixels could show around the
    // card.
    image.fill(Qt::transparent);
    {
        // The scope ends this painter before the image is drawn below; a pixmap should not be read
        // while a painter is still active on it.
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        imagePainter.setRenderHint(QPainter::TextAntialiasing);
        // Puts the padded rectangle's corner at the image's origin, so paintCard can be given the
        // card's usual coordinates.
        imagePainter.translate(-padded.topLeft());
        paintCard(imagePainter, card, index, state, scheme);
    }

    painter.save();
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    // Read once, before the opacity is changed for the shadow, so that both the shadow and the
    // image start from the caller's opacity.
    const qreal opacity = painter.opacity() * mix(1, liftedOpacity, lift);
    // The shadow fades with the lift through the painter's opacity: one cached shadow serves every frame.
    painter.setOpacity(opacity * lift);
    // Painted before the image, so it lies beneath the card, and inside the same transform, so it
    // grows with it.
    const LanternShadow raised { withOpacity(LanternColors::azure(), 0.2), 12, QPointF(0, 6) };
    LanternShadows::paintRoundedRectShadow(painter, card, cornerRadius, raised);
    painter.setOpacity(opacity);
    // The image is resampled by the scale above; smooth filtering keeps text and edges from
    // turning jagged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(padded.topLeft(), image);
    painter.restore();
}

void PromptRowDelegate::paintCard(QPainter& painter, const QRectF& card, const QModelIndex& index,
                                  const RowState& state, LanternColorScheme scheme) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal baseOpacity = painter.opacity();
    // Null means the card is painted directly. The pointer refers to an entry of m_restingCards,
    // so nothing up to its last use below may call restingCard again: that can remove or move
    // entries.
    const RestingCard* resting = isResting(painter, card, state) ? &restingCard(painter, card.size(), scheme) : nullptr;
    if (resting) {
        // The images reach beyond the card to hold its shadow; origin is where the card starts
        // within them, so subtracting it puts the card back in its place.
        painter.drawImage(card.topLeft() - resting->origin, resting->below);
    } else {
        paintBelowLabel(painter, card, state, scheme);
        paintActions(painter, card, state, scheme);
    }

    // Pressing the copy area dims the label alone. The restore after it brings back the full
    // opacity for the border and the focus ring.
    painter.save();
    if (state.pressedPart == Part::copyArea)
        painter.setOpacity(baseOpacity * pressedOpacity);
    paintLabel(painter, card, index, scheme);
    painter.restore();

    // The border goes over the label. This is why a resting card is kept as two images: the label
    // differs from prompt to prompt and has to go between them.
    if (resting)
        painter.drawImage(card.topLeft() - resting->origin, resting->above);
    else
        LanternSurfaces::paintCardBorder(painter, card, scheme,
                                         cardStyle(scheme, std::clamp<qreal>(state.hover, 0, 1)));
    // The ring is not part of the cached images and isResting does not look at the focus, so an
    // outlined row at rest still uses them.
    if (state.keyboardFocus) {
        LanternSurfaces::strokeInside(painter, card, cornerRadius, 2,
                                      withOpacity(LanternTheme::systemBlue(scheme), 0.6));
    }
    painter.restore();
}

void PromptRowDelegate::paintBelowLabel(QPainter& painter, const QRectF& card, const RowState& state,
                                        LanternColorScheme scheme) const
{
    const qreal hover = std::clamp<qreal>(state.hover, 0, 1);
    // The card's shadow cross-fades between its resting and elevated forms: both stay cached, where an
    // in-between elevation would blur a new shadow on every frame of the hover animation.
    const qreal baseOpacity = painter.opacity();
    // At a hover of 0.25 the resting shadow is painted at 0.75 of the opacity and the elevated one
    // at 0.25. At either end only one of the two is painted.
    if (hover < 1) {
        painter.setOpacity(baseOpacity * (1 - hover));
        LanternSurfaces::paintCardShadow(painter, card, scheme, cardStyle(scheme, 0));
    }
    if (hover > 0) {
        painter.setOpacity(baseOpacity * hover);
        LanternSurfaces::paintCardShadow(painter, card, scheme, cardStyle(scheme, 1));
    }
    painter.setOpacity(baseOpacity);
    // Unlike the shadow, the background takes the in-between elevation directly.
    LanternSurfaces::paintCardBackground(painter, card, scheme, cardStyle(scheme, hover));

    // Accent bar along the leading edge.
    const QRectF accent(card.left() + 1, card.center().y() - accentHeight / 2, accentWidth, accentHeight);
    QLinearGradient accentFill(accent.topLeft(), accent.bottomLeft());
    accentFill.setColorAt(0, withOpacity(LanternColors::indigo(), 0.32));
    accentFill.setColorAt(1, withOpacity(LanternColors::violet(), 0.16));
    // The bar is faint at rest and reaches its full strength on hover; at a hover of 0.5 the
    // factor is 0.67. It comes on top of the opacity in the gradient's colours.
    painter.setOpacity(baseOpacity * mix(0.34, 1, hover));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentFill);
    painter.drawRoundedRect(accent, accentWidth / 2, accentWidth / 2);
    painter.setOpacity(baseOpacity);

    paintHandle(painter, card, state, scheme);
}

// True when restingCard's images can stand in for direct painting. Anything new in RowState that
// changes the look below or above the label has to be tested here too, or a row in that state
// would show the resting picture.
bool PromptRowDelegate::isResting(const QPainter& painter, const QRectF& card, const RowState& state)
{
    if (state.hover > 0 || state.lift > 0 || state.isDragging || state.pressedPart != Part::none
        || painter.opacity() != 1)
        return false;
    // Only where the images land on whole device pixels, as the card itself would: a card moving between places, or
    // scaled, is drawn as it is.
    const QTransform& transform = painter.deviceTransform();
    // Qt orders the transform types by complexity, so this one comparison turns down scaling,
    // rotation, shear and projection together.
    if (transform.type() > QTransform::TxTranslate)
        return false;
    const QPointF topLeft = transform.map(card.topLeft());
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const auto whole = [](qreal value) { return value == std::round(value); };
    // Exact comparison is meant: a card whose top maps to 92.5 would have its image smeared across
    // two pixel rows, so it is painted directly until it comes to rest on a whole pixel.
    return whole(topLeft.x()) && whole(topLeft.y()) && whole(card.width() * ratio) && whole(card.height() * ratio);
}

// Finds or renders the pair of images for this size, scheme and pixel ratio. The reference is
// valid until the next call that adds a card. The images hold nothing of the prompt, so rows of
// equal size share them.
const PromptRowDelegate::RestingCard& PromptRowDelegate::restingCard(const QPainter& painter, const QSizeF& size,
                                                                     LanternColorScheme scheme) const
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (const RestingCard& card : m_restingCards) {
        if (card.size == size && card.scheme == scheme && card.ratio == ratio)
            return card;
    }
    // A few sizes at most (the window is resized rarely): the oldest goes.
    if (m_restingCards.size() >= restingCardsKept)
        m_restingCards.removeFirst();

    RestingCard card;
    card.size = size;
    card.scheme = scheme;
    card.ratio = ratio;
    // Uses elevation 0, the same style paintBelowLabel gives its shadow at rest, so the images are
    // large enough for exactly that shadow.
    const QMarginsF reach = LanternShadows::extent(LanternSurfaces::cardShadow(scheme, cardStyle(scheme, 0)));
    // Rounded up to whole points, so a card on whole pixels stays on them once the origin is
    // subtracted. A reach of 10.4 to the left becomes 11.
    card.origin = QPointF(std::ceil(reach.left()), std::ceil(reach.top()));
    const QSizeF imageSize(card.origin.x() + size.width() + std::ceil(reach.right()),
                           card.origin.y() + size.height() + std::ceil(reach.bottom()));
    const QRectF rect(card.origin, size);
    // Both images get the same size and origin, so paintCard can place them with the same offset.
    const auto paintInto = [&](QImage& image, const auto& paint) {
        image = QImage((imageSize * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        imagePainter.setRenderHint(QPainter::TextAntialiasing);
        paint(imagePainter);
    };
    // The default state has to be one that isResting accepts, as these images are shown for such
    // rows.
    const RowState rest;
    // The same calls in the same order as paintCard's direct path, so a row looks alike when it
    // changes from one to the other.
    paintInto(card.below, [&](QPainter& p) {
        paintBelowLabel(p, rect, rest, scheme);
        paintActions(p, rect, rest, scheme);
    });
    paintInto(card.above,
              [&](QPainter& p) { LanternSurfaces::paintCardBorder(p, rect, scheme, cardStyle(scheme, 0)); });
    m_restingCards.append(std::move(card));
    return m_restingCards.constLast();
}

void PromptRowDelegate::paintHandle(QPainter& painter, const QRectF& card, const RowState& state,
                                    LanternColorScheme scheme) const
{
    const QRectF handle = handleRect(card);
    const qreal hover = std::clamp<qreal>(state.hover, 0, 1);
    // While dragging, the fill is constant; otherwise it grows with the hover and is fully
    // transparent at 0, in which case the path is not painted at all.
    const QColor fill = state.isDragging ? withOpacity(LanternColors::azure(), 0.12)
                                         : withOpacity(LanternTheme::primaryText(scheme), 0.055 * hover);
    if (fill.alpha() > 0)
        painter.fillPath(LanternSurfaces::roundedRect(handle, handleCornerRadius), fill);

    const QRectF symbol = centredSquare(handle, LanternIcons::symbolSize(handleSymbolPixels));
    if (state.isDragging)
        paintSymbol(painter, symbol, u"line.3.horizontal", LanternColors::azure(), 1);
    else
        paintSymbol(painter, symbol, u"line.3.horizontal", LanternTheme::secondaryText(scheme), mix(0.48, 0.82, hover));
}

// The sum of what paintBadge lays out from left to right: padding, icon, gap, digits, padding. The
// two have to change together, or the number loses its room. Rounding up leaves the digits
// slightly more space than they measure.
QSizeF PromptRowDelegate::badgeSize(int count) const
{
    const QFontMetricsF metrics(m_badgeFont);
    const qreal icon = LanternIcons::symbolSize(10);
    const qreal width = badgeHorizontalPadding + icon + badgeIconSpacing
        + metrics.horizontalAdvance(QString::number(count)) + badgeHorizontalPadding;
    const qreal height = std::max(icon, metrics.height()) + 2 * badgeVerticalPadding;
    return QSizeF(std::ceil(width), std::ceil(height));
}

// rowHeight here is the height of the title row, not the card height of the same name used by
// sizeHint. The badge is centred within it, and its width is returned.
qreal PromptRowDelegate::paintBadge(QPainter& painter, const QPointF& topLeft, qreal rowHeight, int count) const
{
    const QSizeF size = badgeSize(count);
    const QRectF badge(QPointF(topLeft.x(), topLeft.y() + (rowHeight - size.height()) / 2), size);
    const QColor violet = LanternColors::violet();
    const qreal radius = size.height() / 2;
    painter.fillPath(LanternSurfaces::roundedRect(badge, radius), withOpacity(violet, 0.11));
    LanternSurfaces::strokeInside(painter, badge, radius, 0.6, withOpacity(violet, 0.2));

    const qreal icon = LanternIcons::symbolSize(10);
    const QRectF iconRect(badge.left() + badgeHorizontalPadding, badge.center().y() - icon / 2, icon, icon);
    LanternIcons::paint(painter, iconRect, u"curlybraces", violet);
    const QRectF textRect(iconRect.right() + badgeIconSpacing, badge.top(),
                          badge.right() - badgeHorizontalPadding - iconRect.right() - badgeIconSpacing, badge.height());
    painter.setFont(m_badgeFont);
    painter.setPen(violet);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, QString::number(count));
    return size.width();
}

// Measures and breaks a row's text once and keeps the result for later frames. The returned
// reference belongs to the cache: a later call may replace or evict the entry, so use it before
// asking for another row's.
const PromptRowDelegate::LabelLayout& PromptRowDelegate::labelLayout(const QModelIndex& index, qreal width) const
{
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString preview = index.data(PromptListModel::PreviewRole).toString();
    const int variables = index.data(PromptListModel::VariableCountRole).toInt();
    const QUuid id = index.data(PromptListModel::IdRole).value<QUuid>();
    // The id finds the entry, and the comparisons catch an edited prompt or a changed width. The
    // fonts are not compared, since they are set in the constructor; were they to change later,
    // the cache would have to be cleared.
    if (const LabelLayout* cached = m_labels.object(id); cached && cached->width == width
        && cached->variables == variables && cached->title == title && cached->preview == preview)
        return *cached;

    auto* label = new LabelLayout;
    label->title = title;
    label->preview = preview;
    label->variables = variables;
    label->width = width;

    const QFontMetricsF titleMetrics(m_titleFont);
    label->badge = variables > 0 ? badgeSize(variables) : QSizeF();
    // The badge can be taller than the title's line; the row takes the larger, so neither is cut.
    label->titleRowHeight = std::max(titleMetrics.height(), label->badge.height());

    // Up to two lines of preview; the second ends in an ellipsis when the text goes on.
    const QFontMetricsF previewMetrics(m_previewFont);
    label->previewLayout = std::make_unique<QTextLayout>(preview, m_previewFont);
    QTextLayout& layout = *label->previewLayout;
    QTextOption wrapping(Qt::AlignLeft);
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrapping);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // Stops at two lines even when text remains; whether any does is worked out below from the
    // last line's end.
    while (label->previewLines < previewLineLimit) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++label->previewLines;
    }
    layout.endLayout();
    // Asks the text and not the line count, because a layout of empty text can still produce one
    // line, which would add height for nothing.
    const bool hasPreview = !preview.isEmpty();
    const qreal previewHeight = hasPreview ? previewMetrics.lineSpacing() * static_cast<qreal>(label->previewLines) : 0;
    label->stackHeight = label->titleRowHeight + (hasPreview ? labelSpacing + previewHeight : 0);
    if (label->previewLines > 0) {
        const QTextLine last = layout.lineAt(label->previewLines - 1);
        // For example, with a preview of 100 characters and a last line that starts at 40 and
        // holds 38, the line ends at 78, so text remains. The elided version is then made from
        // everything after 40, to fill the line before the ellipsis.
        label->lastLineCut = last.textStart() + last.textLength() < preview.size();
        if (label->lastLineCut)
            label->cutLastLine = previewMetrics.elidedText(preview.mid(last.textStart()), Qt::ElideRight, width);
    }

    // Title on one line, cut with an ellipsis so the badge always fits beside it.
    QString oneLine = title;
    oneLine.replace(u'\n', u' ');
    const qreal badgeRoom = variables > 0 ? label->badge.width() + titleRowSpacing : 0;
    // The badge's room is taken off first: with a width of 284 and a badge 30 wide, 36 are
    // reserved and the title gets at most 248. The lower limit of 0 covers a width smaller than
    // the badge.
    label->titleWidth = std::min(titleMetrics.horizontalAdvance(oneLine), std::max<qreal>(0, width - badgeRoom));
    // The extra half point keeps a title that fits exactly from being cut over a rounding
    // difference.
    label->shownTitle = titleMetrics.elidedText(oneLine, Qt::ElideRight, label->titleWidth + 0.5);
    // Measured again because an elided title is often narrower than the room it was given, and the
    // badge is placed right after the visible text.
    label->shownTitleWidth = label->shownTitle.isEmpty() ? 0 : titleMetrics.horizontalAdvance(label->shownTitle);

    // The cache takes ownership of the layout and deletes an older one stored under the same id.
    m_labels.insert(id, label);
    return *label;
}

void PromptRowDelegate::paintLabel(QPainter& painter, const QRectF& card, const QModelIndex& index,
                                   LanternColorScheme scheme) const
{
    const QRectF area = copyAreaRect(card);
    if (area.width() <= 0)
        return;
    const LabelLayout& label = labelLayout(index, area.width());
    const QFontMetricsF titleMetrics(m_titleFont);
    const QFontMetricsF previewMetrics(m_previewFont);
    // Title row and preview are centred as one block: a title row of 18 and one preview line of 14
    // make 37 with the gap, so in a card centred at 40 the label starts at 21.5.
    const qreal top = card.center().y() - label.stackHeight / 2;

    painter.setFont(m_titleFont);
    painter.setPen(LanternTheme::primaryText(scheme));
    const QRectF titleRect(area.left(), top + (label.titleRowHeight - titleMetrics.height()) / 2, label.titleWidth + 1,
                           titleMetrics.height());
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.shownTitle);
    if (label.variables > 0) {
        paintBadge(
            painter,
            QPointF(area.left() + label.shownTitleWidth + (label.shownTitle.isEmpty() ? 0 : titleRowSpacing), top),
            label.titleRowHeight, label.variables);
    }

    if (label.preview.isEmpty())
        return;
    painter.setFont(m_previewFont);
    painter.setPen(LanternTheme::secondaryText(scheme));
    const qreal previewTop = top + label.titleRowHeight + labelSpacing;
    for (int i = 0; i < label.previewLines; ++i) {
        const QTextLine line = label.previewLayout->lineAt(i);
        // Steps by the same line spacing that stackHeight was computed with, so the lines fill
        // exactly the height that was centred.
        const qreal y = previewTop + previewMetrics.lineSpacing() * static_cast<qreal>(i);
        if (i < label.previewLines - 1 || !label.lastLineCut) {
            // Drawing a line adds its own position within the layout; subtracting line.y() cancels
            // that, leaving y as the only vertical placement.
            line.draw(&painter, QPointF(area.left(), y - line.y()));
            continue;
        }
        painter.drawText(QRectF(area.left(), y, area.width(), previewMetrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.cutLastLine);
    }
}

void PromptRowDelegate::paintActions(QPainter& painter, const QRectF& card, const RowState& state,
                                     LanternColorScheme scheme) const
{
    const qreal hover = std::clamp<qreal>(state.hover, 0, 1);
    painter.save();
    // Dimmed, never hidden: the buttons stay visible and clickable without hovering.
    painter.setOpacity(painter.opacity() * mix(0.62, 1, hover));
    const qreal symbolSide = LanternIcons::symbolSize(buttonSymbolPixels);

    const QRectF edit = editRect(card);
    // Each button has its own save and restore, so the pressed dimming of one does not carry over
    // to the other.
    painter.save();
    if (state.pressedPart == Part::edit)
        painter.setOpacity(painter.opacity() * pressedOpacity);
    if (hover > 0)
        painter.fillPath(LanternSurfaces::roundedRect(edit, buttonSide / 2),
                         withOpacity(LanternTheme::primaryText(scheme), 0.045 * hover));
    paintSymbol(painter, centredSquare(edit, symbolSide), u"pencil", LanternTheme::secondaryText(scheme), 1);
    painter.restore();

    const QRectF remove = deleteRect(card);
    const QColor red = LanternTheme::red(scheme);
    painter.save();
    if (state.pressedPart == Part::remove)
        painter.setOpacity(painter.opacity() * pressedOpacity);
    if (hover > 0)
        painter.fillPath(LanternSurfaces::roundedRect(remove, buttonSide / 2), withOpacity(red, 0.075 * hover));
    // Its own opacity comes on top of the dimming shared by both buttons: at rest 0.62 times 0.68,
    // about 0.42, while the pencil stays at 0.62.
    paintSymbol(painter, centredSquare(remove, symbolSide), u"trash", red, mix(0.68, 0.88, hover));
    painter.restore();

    painter.restore();
}
