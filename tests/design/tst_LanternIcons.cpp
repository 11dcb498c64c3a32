// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignTestSupport.h"
#include "design/LanternColors.h"
#include "design/LanternFonts.h"
#include "design/LanternIcons.h"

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
    void trayIconIsADarkQuoteGlyph();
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

void TestLanternIcons::trayIconIsADarkQuoteGlyph()
{
    const QIcon icon = LanternIcons::trayIcon();
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(64, 64)));
    const QImage image = icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor ink = LanternColors::ink();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = pixel(image, x, y);
            if (c.alpha() == 255) {
                ++inked;
                QCOMPARE_COLOR(c, ink, 1);
            }
        }
    }
    QVERIFY(inked > 100);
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
