// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignTestSupport.h"
#include "design/LanternFonts.h"
#include "design/LanternIcons.h"
#include "support/PanelContrast.h"

#include <QFontInfo>
#include <QtTest>

using namespace DesignTest;
using namespace Qt::StringLiterals;

class TestLanternIcons : public QObject
{
    Q_OBJECT

private slots:
    void everySymbolRendersInItsTint_data();
    void everySymbolRendersInItsTint();
    void tintAlphaScalesTheIcon();
    void unknownSymbolDrawsNothing();
    void paintSnapsToDevicePixels();
    void trayIconStandsOutOnAnyPanel_data();
    void trayIconStandsOutOnAnyPanel();
    void fontSizesAreLogicalPixels_data();
    void fontSizesAreLogicalPixels();
    void roundedDesignUsesTheBundledFamily();
};

void TestLanternIcons::everySymbolRendersInItsTint_data()
{
    QTest::addColumn<QString>("symbol");
    for (const QString& symbol : LanternIcons::symbols()) {
        QTest::newRow(qPrintable(symbol)) << symbol;
    }
}

void TestLanternIcons::everySymbolRendersInItsTint()
{
    QFETCH(QString, symbol);
    const QColor tint(200, 40, 90);
    const QImage image = LanternIcons::pixmap(symbol, tint, 24, 2).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(48, 48));

    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = pixel(image, x, y);
            if (c.alpha() >= 128) {
                ++inked;
                QCOMPARE_COLOR(QColor(c.red(), c.green(), c.blue()), tint, 2);
            }
        }
    }
    // Every glyph puts real ink down: at least a short two-point stroke across the box.
    QVERIFY2(inked >= 60, qPrintable(u"%1 inked pixels"_s.arg(inked)));
}

void TestLanternIcons::tintAlphaScalesTheIcon()
{
    const QImage image
        = LanternIcons::pixmap(u"plus", QColor(0, 0, 0, 128), 24, 1).toImage().convertToFormat(QImage::Format_ARGB32);
    // The middle of the plus is fully covered, so it carries exactly the tint's alpha.
    QCOMPARE(qAlpha(image.pixel(12, 12)), 128);
}

void TestLanternIcons::unknownSymbolDrawsNothing()
{
    QVERIFY(!LanternIcons::contains(u"no.such.symbol"));
    QVERIFY(LanternIcons::pixmap(u"no.such.symbol", Qt::black, 24, 1).isNull());
    const QImage image = render(QSize(24, 24), Qt::transparent, 1, [](QPainter& p) {
        LanternIcons::paint(p, QRectF(0, 0, 24, 24), u"no.such.symbol", Qt::black);
    });
    QCOMPARE(image, render(QSize(24, 24), Qt::transparent, 1, [](QPainter&) {}));
}

void TestLanternIcons::paintSnapsToDevicePixels()
{
    // A box of 15.6 points at a fractional position draws the same pixels as the snapped 16-point box:
    // the icon is never resampled (which would blur its strokes).
    const auto draw = [](const QRectF& rect) {
        return render(QSize(40, 40), Qt::transparent, 1,
                      [&](QPainter& p) { LanternIcons::paint(p, rect, u"plus", Qt::black); });
    };
    QCOMPARE(draw(QRectF(7.2, 7.2, 15.6, 15.6)), draw(QRectF(7, 7, 16, 16)));
}

void TestLanternIcons::trayIconStandsOutOnAnyPanel_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QColor>("panel");
    for (const int size : { 16, 22, 24, 32 }) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            for (const QColor& panel : { QColor(Qt::black), QColor(Qt::white) }) {
                QTest::addRow("%d px at %g on %s", size, ratio, panel == Qt::black ? "black" : "white")
                    << size << ratio << panel;
            }
        }
    }
}

// Panels are mostly dark, sometimes light, and none re-tints a coloured icon: it has to stand out from both. Measured
// on the pixels the icon puts on the panel (see PanelContrast): its outline, and the median of what differs from the
// panel at all, at WCAG's 3:1 for graphics.
void TestLanternIcons::trayIconStandsOutOnAnyPanel()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    QFETCH(QColor, panel);
    const QIcon icon = LanternIcons::trayIcon();
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(64, 64)));

    const QImage image = icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size) * ratio);
    const double outline = PanelContrast::outlineContrast(image, panel);
    const PanelContrast::Measure ink = PanelContrast::measure(PanelContrast::onPanel(image, panel), panel);
    qInfo("outline %.2f:1, median ink %.2f:1, %.0f%% of %d ink pixels at 3:1 or more", outline, ink.medianInk,
          100 * ink.shareAtThree, ink.inkPixels);
    QVERIFY2(outline >= 3.0, qPrintable(QString::number(outline)));
    QVERIFY2(ink.medianInk >= 3.0, qPrintable(QString::number(ink.medianInk)));
    // Most of the square is icon, not a speck.
    QVERIFY2(ink.inkPixels >= image.width() * image.height() / 2, qPrintable(QString::number(ink.inkPixels)));

    // The glyph on the tile stands out from it as the tile does from the panel: the lightest tenth of the icon's
    // opaque pixels (the white glyph) against the median one (the tile).
    QList<double> luminances;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                luminances.append(PanelContrast::relativeLuminance(image.pixel(x, y)));
        }
    }
    std::sort(luminances.begin(), luminances.end());
    const double tile = luminances.at(luminances.size() / 2);
    const double glyph = luminances.at(luminances.size() * 9 / 10);
    const double glyphContrast = (glyph + 0.05) / (tile + 0.05);
    qInfo("glyph against tile %.2f:1", glyphContrast);
    QVERIFY2(glyphContrast >= 3.0, qPrintable(QString::number(glyphContrast)));
}

void TestLanternIcons::fontSizesAreLogicalPixels_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("pixels");
    QTest::newRow("system 13") << LanternFonts::system(13) << 13;
    QTest::newRow("system 16 bold") << LanternFonts::system(16, QFont::Bold) << 16;
    QTest::newRow("rounded 18 bold") << LanternFonts::rounded(18, QFont::Bold) << 18;
    QTest::newRow("monospaced 12") << LanternFonts::monospaced(12) << 12;
}

void TestLanternIcons::fontSizesAreLogicalPixels()
{
    QFETCH(QFont, font);
    QFETCH(int, pixels);
    QCOMPARE(QFontInfo(font).pixelSize(), pixels);
}

void TestLanternIcons::roundedDesignUsesTheBundledFamily()
{
    QCOMPARE(LanternFonts::roundedFamily(), u"Comfortaa"_s);
    const QFontInfo bold(LanternFonts::rounded(16, QFont::Bold));
    QCOMPARE(bold.family(), u"Comfortaa"_s);
    QVERIFY(bold.weight() >= QFont::DemiBold);
    QVERIFY(QFontInfo(LanternFonts::monospaced(12)).fixedPitch());
}

QTEST_MAIN(TestLanternIcons)
#include "tst_LanternIcons.moc"
