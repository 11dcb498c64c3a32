// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignTestSupport.h"
#include "design/LanternCard.h"
#include "design/LanternChromeBackground.h"
#include "design/LanternColors.h"
#include "design/LanternGlassSurface.h"
#include "design/LanternShadows.h"
#include "design/LanternSurfaces.h"
#include "design/LanternTheme.h"

#include <QVBoxLayout>
#include <QtTest>
#include <optional>

using namespace DesignTest;
using namespace Qt::StringLiterals;

// Checks the painted look of cards, glass, chrome and shadows by comparing rendered pixels with
// colours the tests work out themselves. Painter functions are drawn straight into an image
// through render(), while widgets are placed in a Host window and grabbed, which also exercises
// palette inheritance and painting over children. Expected colours are built from the bottom layer
// up with gradientAt() and over(), so the nesting of those calls mirrors the order of the layers.
// The metatype declarations let the colour scheme and the optional opacity travel through the test
// data tables.
Q_DECLARE_METATYPE(LanternColorScheme)
Q_DECLARE_METATYPE(std::optional<qreal>)

namespace {

// A window-coloured host with the scheme's palette, holding one widget at a fixed place with room around it.
struct Host
{
    // Owns the child once the constructor has reparented it, so tests create their widgets with
    // new and never delete them.
    QWidget window;

    Host(QWidget* child, const QRect& geometry, QSize size, LanternColorScheme scheme)
    {
        window.setPalette(LanternTheme::palette(scheme));
        window.setAutoFillBackground(true);
        window.resize(size);
        // Comes before show(), which then shows the child along with the window, and before
        // setGeometry(), so that the rectangle is in window coordinates.
        child->setParent(&window);
        child->setGeometry(geometry);
        window.show();
    }

    // Converts to one fixed pixel format, so the pixel checks do not depend on the format the
    // platform grabs in.
    QImage grab() { return window.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

// Models a material as a flat layer of window colour with no blur. Over an opaque backdrop each
// channel becomes opacity * window + (1 - opacity) * below, so laying it on the bare window colour
// changes nothing.
Rgba materialOver(LanternColorScheme scheme, double opacity, const Rgba& below)
{
    return over(withOpacity(LanternTheme::windowBackground(scheme), opacity), below);
}

} // namespace

class TestLanternSurfaces : public QObject
{
    Q_OBJECT

private slots:
    void paletteSchemeRoundTrips_data();
    void paletteSchemeRoundTrips();
    void cardTintLayer_data();
    void cardTintLayer();
    void cardShadowColour_data();
    void cardShadowColour();
    void cardWidgetBorderCoversChildren();
    void cardWidgetFollowsPaletteChange();
    void cardWidgetShadowFallsOutsideIt();
    void glassSurface_data();
    void glassSurface();
    void glassWidgetBorderCoversChildren();
    void chromeBackground_data();
    void chromeBackground();
    void shadowBlurFollowsGaussianEdge();
};

void TestLanternSurfaces::paletteSchemeRoundTrips_data()
{
    QTest::addColumn<LanternColorScheme>("scheme");
    QTest::newRow("light palette reads as light") << LanternColorScheme::light;
    QTest::newRow("dark palette reads as dark") << LanternColorScheme::dark;
}

void TestLanternSurfaces::paletteSchemeRoundTrips()
{
    QFETCH(LanternColorScheme, scheme);
    QWidget parent;
    QWidget child(&parent);
    // Set on the parent after the child exists, so the check below depends on the palette reaching
    // the child by propagation.
    parent.setPalette(LanternTheme::palette(scheme));
    // Children inherit the window's palette, so any widget finds the scheme it is drawn in.
    QCOMPARE(LanternTheme::colorScheme(&child), scheme);
    // Other tests use windowBackground() as the expected bare window, which holds only while the
    // palette paints windows in that same colour.
    QCOMPARE(LanternTheme::palette(scheme).color(QPalette::Window), LanternTheme::windowBackground(scheme));
}

void TestLanternSurfaces::cardTintLayer_data()
{
    QTest::addColumn<LanternColorScheme>("scheme");
    QTest::addColumn<std::optional<qreal>>("tintOpacity");
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<qreal>("expectedTint");

    // An absent opacity is its own case, not zero: it selects a default of 0.052, or 0.105 when
    // elevated. A given opacity is doubled when elevated, so 0.035 becomes 0.07, and 0.99 would
    // become 1.98 but is capped at 1.
    const std::optional<qreal> absent;
    for (const auto scheme : { LanternColorScheme::light, LanternColorScheme::dark }) {
        const char* name = scheme == LanternColorScheme::light ? "light" : "dark";
        QTest::addRow("%s: no tint opacity draws 0.052", name) << scheme << absent << false << 0.052;
        QTest::addRow("%s: no tint opacity, elevated, draws 0.105", name) << scheme << absent << true << 0.105;
        QTest::addRow("%s: 0.035 draws 0.035", name) << scheme << std::optional<qreal>(0.035) << false << 0.035;
        QTest::addRow("%s: 0.035 elevated draws 0.07", name) << scheme << std::optional<qreal>(0.035) << true << 0.07;
        QTest::addRow("%s: 0.99 elevated is capped at 1", name) << scheme << std::optional<qreal>(0.99) << true << 1.0;
    }
}

void TestLanternSurfaces::cardTintLayer()
{
    QFETCH(LanternColorScheme, scheme);
    QFETCH(std::optional<qreal>, tintOpacity);
    QFETCH(bool, elevated);
    QFETCH(qreal, expectedTint);

    // Comparing two qreal values with QCOMPARE is fuzzy, so rounding in the doubled opacity does
    // not fail the row.
    QCOMPARE(LanternSurfaces::effectiveTintOpacity(tintOpacity, elevated), expectedTint);

    const QColor tint = LanternColors::azure();
    const QColor background = LanternTheme::windowBackground(scheme);
    const QRectF card(20, 20, 200, 100);
    const QImage image = render(QSize(240, 140), background, 1, [&](QPainter& p) {
        LanternSurfaces::paintCardBackground(p, card, scheme, 14, tint, tintOpacity, elevated);
    });

    // The middle stop of the card's diagonal gradient is the tint layer; the centre pixel sits on it.
    const QPointF centre(120.5, 70.5);
    // The exact centre of the card is (120, 70), while the middle of pixel (120, 70) lies half a
    // pixel further on. The position is therefore computed instead of being taken as 0.5.
    const double position = diagonalPosition(card, centre);
    Rgba expected;
    // The schemes stack differently. Light lays its gradient directly on the window, and its first
    // and last stops ignore elevation. Dark uses a translucent gradient whose white stop grows
    // from 0.055 to 0.09 when elevated.
    if (scheme == LanternColorScheme::light) {
        const Rgba layer = gradientAt({ rgba(LanternColors::warmWhite()), withOpacity(tint, expectedTint),
                                        withOpacity(LanternColors::paper(), 0.98) },
                                      position);
        expected = over(layer, rgba(background));
    } else {
        const double white = elevated ? 0.09 : 0.055;
        const Rgba layer = gradientAt(
            { withOpacity(Qt::white, white), withOpacity(tint, expectedTint), withOpacity(Qt::black, 0.08) }, position);
        // The material lies above the gradient and mutes the tint. With the two swapped, the tint
        // would show at full strength and the expected colour would be wrong.
        expected = materialOver(scheme, LanternTheme::thinMaterialOpacity, over(layer, rgba(background)));
    }
    QCOMPARE_COLOR(pixel(image, 120, 70), toColor(expected), 2);
}

void TestLanternSurfaces::cardShadowColour_data()
{
    QTest::addColumn<LanternColorScheme>("scheme");
    QTest::addColumn<QColor>("tint");
    QTest::newRow("light shadow is ink under an azure card") << LanternColorScheme::light << LanternColors::azure();
    QTest::newRow("light shadow is ink under a gold card") << LanternColorScheme::light << LanternColors::promptGold();
    QTest::newRow("dark shadow takes the azure tint") << LanternColorScheme::dark << LanternColors::azure();
    QTest::newRow("dark shadow takes the gold tint") << LanternColorScheme::dark << LanternColors::promptGold();
}

void TestLanternSurfaces::cardShadowColour()
{
    QFETCH(LanternColorScheme, scheme);
    QFETCH(QColor, tint);

    const QColor background = LanternTheme::windowBackground(scheme);
    const QRectF card(30, 20, 200, 100);
    // The image is 170 high and the card ends at 120, which leaves 50 rows below it for the shadow
    // to fall on.
    const QImage image = render(QSize(260, 170), background, 1, [&](QPainter& p) {
        LanternSurfaces::paintCard(p, card, scheme, 14, tint, std::nullopt, true);
    });
    // Just below the bottom edge, towards the right where the card is nearly opaque.
    const QColor shadowed = pixel(image, int(card.right()) - 30, int(card.bottom()) + 3);
    // The differences are signed: negative means the shadow darkened the channel, positive means
    // it brightened it.
    const int dr = shadowed.red() - background.red();
    const int dg = shadowed.green() - background.green();
    const int db = shadowed.blue() - background.blue();
    const QString deltas = u"shadow delta r %1 g %2 b %3"_s.arg(dr).arg(dg).arg(db);

    if (scheme == LanternColorScheme::light) {
        // Ink is a neutral near-black: every channel darkens by about the same amount.
        QVERIFY2(dr <= -4 && dg <= -4 && db <= -4, qPrintable(deltas));
        // Near-equal drops show that the card's tint did not leak into the light shadow; the azure
        // and gold rows must both pass.
        QVERIFY2(std::abs(dr - db) <= 2 && std::abs(dr - dg) <= 2, qPrintable(deltas));
    } else {
        // The tint's strongest channel rises over the grey window, its weakest falls behind.
        const QList<int> channels { tint.red(), tint.green(), tint.blue() };
        const QList<int> delta { dr, dg, db };
        // Finds the channel indices from the tint itself, so one check serves azure and gold
        // alike. The tint needs distinct channels: for a grey both searches return index 0 and the
        // spread below would be zero.
        const auto strongest = std::max_element(channels.begin(), channels.end()) - channels.begin();
        const auto weakest = std::min_element(channels.begin(), channels.end()) - channels.begin();
        QVERIFY2(delta[strongest] >= 3, qPrintable(deltas));
        // With deltas of -2, 1 and 5 under a tint strongest in blue and weakest in red, blue rises
        // by 5 and the spread is 5 - (-2) = 7, so both checks pass.
        QVERIFY2(delta[strongest] - delta[weakest] >= 4, qPrintable(deltas));
    }
}

void TestLanternSurfaces::cardWidgetBorderCoversChildren()
{
    auto* card = new LanternCard;
    auto* child = new QWidget;
    QPalette red;
    red.setColor(QPalette::Window, Qt::red);
    child->setPalette(red);
    child->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(card);
    // Without zero margins the child would stop short of the card's edge, and the border would be
    // seen beside it instead of over it.
    layout->setContentsMargins(0, 0, 0, 0);
    // Also makes the card the child's parent, because the layout is already installed on the card.
    layout->addWidget(child);
    Host host(card, QRect(30, 30, 200, 80), QSize(260, 150), LanternColorScheme::light);

    const QImage image = host.grab();
    // The child covers the whole card, yet the card's edge shows the light border drawn over it.
    QCOMPARE(pixel(image, 130, 70), QColor(Qt::red));
    // Row 30 is the card's top row, and x 60 is 30 points in from its left side, clear of the
    // rounded corner.
    const QColor edge = pixel(image, 60, 30);
    // Pure red has no green or blue, so values above 120 can only come from something light
    // painted on top of the child.
    QVERIFY2(edge.green() > 120 && edge.blue() > 120, qPrintable(describe(edge)));
}

void TestLanternSurfaces::cardWidgetFollowsPaletteChange()
{
    auto* card = new LanternCard;
    card->setTint(LanternColors::azure());
    Host host(card, QRect(30, 30, 200, 100), QSize(260, 170), LanternColorScheme::light);
    const QColor lightCentre = pixel(host.grab(), 130, 80);

    // Changes only the window's palette. The card gets no call of its own, so it must pick up the
    // new scheme through inheritance and repaint with it.
    host.window.setPalette(LanternTheme::palette(LanternColorScheme::dark));
    QCOMPARE(card->colorScheme(), LanternColorScheme::dark);
    const QColor darkCentre = pixel(host.grab(), 130, 80);

    // The dark card is the thin material over the tinted gradient: close to the dark window colour.
    const QColor darkWindow = LanternTheme::windowBackground(LanternColorScheme::dark);
    QVERIFY2(std::abs(darkCentre.red() - darkWindow.red()) <= 6, qPrintable(describe(darkCentre)));
    // Blue above red shows that the azure tint still comes through the material; closeness to the
    // window colour alone would also accept a card with no tint.
    QVERIFY2(darkCentre.blue() > darkCentre.red(), qPrintable(describe(darkCentre)));
    QVERIFY2(lightCentre.red() > 200, qPrintable(describe(lightCentre)));
}

void TestLanternSurfaces::cardWidgetShadowFallsOutsideIt()
{
    auto* card = new LanternCard;
    card->setElevated(true);
    Host host(card, QRect(30, 20, 200, 80), QSize(260, 150), LanternColorScheme::light);
    const QImage image = host.grab();
    const QColor window = LanternTheme::windowBackground(LanternColorScheme::light);

    // Below the card (shadow offset 6 down) the window is darkened; far away it is untouched.
    const QColor below = pixel(image, 200, 103);
    QVERIFY2(below.red() <= window.red() - 4, qPrintable(describe(below)));
    QCOMPARE(pixel(image, 5, 145), window);
    // The blur spreads beyond the offset, so the room needed below the card must be more than the
    // 6 points the shadow is moved down.
    QVERIFY(LanternShadows::extent(card->shadow()).bottom() > 6);
}

void TestLanternSurfaces::glassSurface_data()
{
    QTest::addColumn<LanternColorScheme>("scheme");
    QTest::newRow("light glass") << LanternColorScheme::light;
    QTest::newRow("dark glass (systems without the glass effect)") << LanternColorScheme::dark;
}

void TestLanternSurfaces::glassSurface()
{
    QFETCH(LanternColorScheme, scheme);
    const QColor background = LanternTheme::windowBackground(scheme);
    const QRectF rect(10, 10, 100, 40);
    // Ratio 2, so the 0.8-point border covers the first device row of the top edge completely.
    const QImage image = render(QSize(120, 60), background, 2,
                                [&](QPainter& p) { LanternSurfaces::paintGlassSurface(p, rect, scheme, 9); });

    // Recomputes the fill for any point, so the centre and the top edge share one formula. Light
    // glass is a two-stop diagonal gradient on the window; dark glass is a faint azure wash with
    // the thin material above it.
    const auto fillAt = [&](const QPointF& p) {
        if (scheme == LanternColorScheme::light) {
            const Rgba layer
                = gradientAt({ rgba(LanternColors::warmWhite()), withOpacity(LanternColors::paper(), 0.94) },
                             diagonalPosition(rect, p));
            return over(layer, rgba(background));
        }
        return materialOver(scheme, LanternTheme::thinMaterialOpacity,
                            over(withOpacity(LanternColors::azure(), 0.055), rgba(background)));
    };
    // The light border fades along the same diagonal as the fill, so it has to be evaluated at the
    // sampled point; the dark border is one flat white.
    const auto borderAt = [&](const QPointF& p) {
        if (scheme == LanternColorScheme::light) {
            return gradientAt({ withOpacity(Qt::white, 0.96), withOpacity(LanternColors::warmLine(), 0.5) },
                              diagonalPosition(rect, p));
        }
        return withOpacity(Qt::white, 0.18);
    };

    // At ratio 2 the middle of device pixel n lies at (n + 0.5) / 2 points: 120 gives 60.25 and 60
    // gives 30.25.
    const QPointF centre(60.25, 30.25); // device pixel (120, 60)
    QCOMPARE_COLOR(pixel(image, 120, 60), toColor(fillAt(centre)), 2);
    const QPointF topEdge(60.25, 10.25); // device pixel (120, 20): first row of the border
    // The border goes over the fill, not over the bare window, because the fill reaches right up
    // to the edge.
    QCOMPARE_COLOR(pixel(image, 120, 20), toColor(over(borderAt(topEdge), fillAt(topEdge))), 2);
    QCOMPARE(pixel(image, 0, 0), background);
}

void TestLanternSurfaces::glassWidgetBorderCoversChildren()
{
    auto* glass = new LanternGlassSurface;
    glass->setCornerRadius(9);
    auto* child = new QWidget;
    QPalette black;
    black.setColor(QPalette::Window, Qt::black);
    child->setPalette(black);
    child->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(glass);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // The dark scheme is used because its border is the same white along the whole edge, so the
    // expected value does not depend on where along the edge the pixel is taken.
    Host host(glass, QRect(20, 20, 100, 40), QSize(140, 80), LanternColorScheme::dark);

    const QImage image = host.grab();
    QCOMPARE(pixel(image, 70, 40), QColor(Qt::black));
    // White at 0.18 over black, 0.8 of the edge pixel covered: about 0.144 * 255.
    const QColor edge = pixel(image, 70, 20);
    // 0.144 * 255 is about 36.7, close to the middle of the accepted range. A border hidden
    // beneath the child would leave 0.
    QVERIFY2(edge.red() >= 30 && edge.red() <= 44, qPrintable(describe(edge)));
}

void TestLanternSurfaces::chromeBackground_data()
{
    QTest::addColumn<LanternColorScheme>("scheme");
    QTest::newRow("light chrome: warm gradient with corner glows") << LanternColorScheme::light;
    QTest::newRow("dark chrome: ultra-thin material, darkened") << LanternColorScheme::dark;
}

void TestLanternSurfaces::chromeBackground()
{
    QFETCH(LanternColorScheme, scheme);
    auto* chrome = new LanternChromeBackground;
    // The chrome fills the whole window, so the image's corners are also the corners from which
    // the glows spread.
    Host host(chrome, QRect(0, 0, 460, 60), QSize(460, 60), scheme);
    const QImage image = host.grab();
    const QRectF frame(0, 0, 460, 60);
    const Rgba window = rgba(LanternTheme::windowBackground(scheme));

    const auto expectedAt = [&](const QPointF& p) {
        if (scheme == LanternColorScheme::dark) {
            // The material over its own window colour gives that colour back, so only the black
            // layer shows: each channel keeps 93%, for example 40 becomes 37.2.
            return over(withOpacity(Qt::black, 0.07),
                        materialOver(scheme, LanternTheme::ultraThinMaterialOpacity, window));
        }
        Rgba colour = over(gradientAt({ rgba(LanternColors::warmWhite()), rgba(LanternColors::paper()),
                                        withOpacity(LanternColors::sand(), 0.92) },
                                      diagonalPosition(frame, p)),
                           window);
        // Each glow fades linearly with distance from its corner, and the clamp keeps it at zero
        // beyond its radius instead of going negative. At the bottom-left pixel the azure distance
        // is about 59.5, giving 0.065 * (1 - 59.5 / 250), or about 0.05, while violet is about
        // 459.5 away and adds nothing.
        const double toTopLeading = std::hypot(p.x(), p.y());
        const double toBottomTrailing = std::hypot(460 - p.x(), 60 - p.y());
        colour = over(withOpacity(LanternColors::azure(), 0.065 * std::max(0.0, 1 - toTopLeading / 250)), colour);
        colour = over(withOpacity(LanternColors::violet(), 0.04 * std::max(0.0, 1 - toBottomTrailing / 210)), colour);
        return colour;
    };
    // Just one glow reaches each of these corners: azure the two on the left, violet the two on
    // the right. A swapped or misplaced glow therefore shows up as a wrong colour.
    for (const QPoint& corner : { QPoint(0, 0), QPoint(459, 0), QPoint(0, 59), QPoint(459, 59) }) {
        QCOMPARE_COLOR(pixel(image, corner.x(), corner.y()), toColor(expectedAt(QPointF(corner) + QPointF(0.5, 0.5))),
                       2);
    }
}

void TestLanternSurfaces::shadowBlurFollowsGaussianEdge()
{
    // A large black square's shadow: across a straight edge a Gaussian blur of deviation s gives the strength
    // erfc(d / (s * sqrt 2)) / 2 at a distance d outside the edge (half at the edge). Radius 8 means s = 4.
    const LanternShadow shadow { Qt::black, 8, QPointF(0, 0) };
    const QImage image = render(QSize(200, 200), Qt::transparent, 1, [&](QPainter& p) {
        LanternShadows::paintRoundedRectShadow(p, QRectF(40, 40, 120, 120), 0, shadow);
    });
    // Row 100 is 60 pixels from the top and bottom edges, 15 deviations away, so only the left
    // edge at x 40 shapes the profile and the one-dimensional formula applies.
    const auto alphaAt = [&](int x) { return qAlpha(image.pixel(x, 100)) / 255.0; };
    const auto gaussianEdge = [](double outside) { return std::erfc(outside / (4 * std::sqrt(2.0))) / 2; };
    QVERIFY(alphaAt(100) > 0.99);
    for (const int x : { 41, 39, 36, 32, 28 }) {
        // Distance is measured from the pixel's middle and is negative inside the square. For x 39
        // it is 0.5, giving about 0.45; for x 41 it is -1.5, giving about 0.65.
        const double expected = gaussianEdge(40 - (x + 0.5));
        // The tolerance of 0.03 is a little over 7 of the 255 alpha levels, which leaves room for
        // a blur that only approximates a Gaussian.
        QVERIFY2(std::abs(alphaAt(x) - expected) < 0.03,
                 qPrintable(u"x %1: alpha %2, expected %3"_s.arg(x).arg(alphaAt(x)).arg(expected)));
    }
    // Here the edge is 34.5 pixels away, more than 8 deviations, so the shadow must have ended
    // completely, without a faint remainder.
    QCOMPARE(alphaAt(5), 0.0);
}

QTEST_MAIN(TestLanternSurfaces)
#include "tst_LanternSurfaces.moc"
