// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignTestSupport.h"
#include "design/LanternTheme.h"

#include <QLabel>
#include <QtTest>

using namespace DesignTest;
using namespace Qt::StringLiterals;

using ColorRole = QColor (*)(LanternColorScheme);
// Checks that a label bound through LanternTheme::bindTextColor shows its role's colour for the
// scheme in force, and follows when that scheme changes. A role is a plain function from scheme to
// colour, so each test gets its expected value by calling the function it bound. Schemes change
// through a window's palette or by reparenting; two tests then read the label's palette, while the
// last one reads rendered pixels.
Q_DECLARE_METATYPE(ColorRole)

class TestLanternTheme : public QObject
{
    Q_OBJECT

private slots:
    void boundLabelFollowsItsWindow_data();
    void boundLabelFollowsItsWindow();
    void boundLabelTakesItsNewParentsScheme();
    void boundLabelDrawsItsTextInTheColour();
};

namespace {

// The text colour in every colour group, so a disabled or inactive label keeps it too.
void verifyTextColor(const QLabel& label, const QColor& expected)
{
    for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        // A failed QCOMPARE returns from this helper only: the test is recorded as failed, but its
        // caller runs on.
        QCOMPARE(label.palette().color(group, QPalette::WindowText), expected);
    }
}

} // namespace

void TestLanternTheme::boundLabelFollowsItsWindow_data()
{
    QTest::addColumn<ColorRole>("role");
    QTest::addColumn<LanternColorScheme>("first");
    QTest::addColumn<LanternColorScheme>("second");

    const struct
    {
        const char* name;
        ColorRole role;
    } roles[] = { { "primary", &LanternTheme::primaryText },
                  { "secondary", &LanternTheme::secondaryText },
                  { "tertiary", &LanternTheme::tertiaryText },
                  { "orange", &LanternTheme::orange } };
    // Four roles in two directions make eight rows, so each role has to both leave and reach each
    // scheme.
    for (const auto& role : roles) {
        QTest::addRow("%s, light to dark", role.name)
            << role.role << LanternColorScheme::light << LanternColorScheme::dark;
        QTest::addRow("%s, dark to light", role.name)
            << role.role << LanternColorScheme::dark << LanternColorScheme::light;
    }
}

void TestLanternTheme::boundLabelFollowsItsWindow()
{
    QFETCH(ColorRole, role);
    QFETCH(LanternColorScheme, first);
    QFETCH(LanternColorScheme, second);
    QWidget window;
    window.setPalette(LanternTheme::palette(first));
    auto* label = new QLabel(u"Caption"_s, &window);

    // The only bind call of the test: the colours checked after the later palette changes must
    // come from the binding itself.
    LanternTheme::bindTextColor(label, role);
    verifyTextColor(*label, role(first));

    window.setPalette(LanternTheme::palette(second));
    verifyTextColor(*label, role(second));
    // Only the text role is the label's own: the rest, and with it the scheme, still comes from the window.
    QCOMPARE(label->palette().color(QPalette::Window), LanternTheme::windowBackground(second));
    QCOMPARE(LanternTheme::colorScheme(label), second);

    // Going back shows that the binding outlasts its first update.
    window.setPalette(LanternTheme::palette(first));
    verifyTextColor(*label, role(first));
}

void TestLanternTheme::boundLabelTakesItsNewParentsScheme()
{
    QWidget dark;
    dark.setPalette(LanternTheme::palette(LanternColorScheme::dark));
    auto* label = new QLabel(u"Caption"_s);
    LanternTheme::bindTextColor(label, &LanternTheme::secondaryText);

    // The window got its dark palette before the label arrived, so no palette change follows: the
    // move itself has to update the colour. The window owns the label from here on.
    label->setParent(&dark);

    verifyTextColor(*label, LanternTheme::secondaryText(LanternColorScheme::dark));
}

void TestLanternTheme::boundLabelDrawsItsTextInTheColour()
{
    QWidget window;
    window.setPalette(LanternTheme::palette(LanternColorScheme::light));
    window.setAutoFillBackground(true);
    // Full blocks (U+2588) give solid areas of the text colour, where thin strokes could be mostly
    // blended edges.
    auto* label = new QLabel(u"\u2588\u2588\u2588"_s, &window);
    label->move(4, 4);
    label->resize(label->sizeHint());
    // Leaves 4 pixels on each side, matching the label's offset of (4, 4).
    window.resize(label->width() + 8, label->height() + 8);
    LanternTheme::bindTextColor(label, &LanternTheme::orange);
    window.setPalette(LanternTheme::palette(LanternColorScheme::dark));

    // The most saturated pixel of the text is the dark scheme's orange (over the dark window).
    const QImage image = window.grab(label->geometry()).toImage();
    QColor strongest = pixel(image, 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = pixel(image, x, y);
            // Red minus blue ranks how orange a pixel is: a grey such as (40, 40, 40) scores 0,
            // while (250, 150, 50) scores 200.
            if (c.red() - c.blue() > strongest.red() - strongest.blue()) {
                strongest = c;
            }
        }
    }
    QCOMPARE_COLOR(strongest, LanternTheme::orange(LanternColorScheme::dark), 2);
}

QTEST_MAIN(TestLanternTheme)
#include "tst_LanternTheme.moc"
