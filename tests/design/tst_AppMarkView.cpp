// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignTestSupport.h"
#include "design/AppMarkView.h"
#include "design/LanternColors.h"
#include "design/LanternTheme.h"

#include <QAccessible>
#include <QtTest>

using namespace DesignTest;
using namespace Qt::StringLiterals;

class TestAppMarkView : public QObject
{
    Q_OBJECT

private slots:
    void tile_data();
    void tile();
    void shadowKeepsItsSizeAtEverySize();
    void isHiddenFromAccessibility();
};

void TestAppMarkView::tile_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("toolbar size 38") << 38;
    QTest::newRow("about-card size 32") << 32;
}

void TestAppMarkView::tile()
{
    QFETCH(int, size);
    const double s = size;
    const QImage image = render(QSize(size, size), Qt::transparent, 1,
                                [&](QPainter& p) { AppMarkView::paintMark(p, QRectF(0, 0, s, s)); });

    // The corner lies outside the rounded tile (radius 0.27 s).
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);

    // Inside, away from the glyph: the cyan-azure-violet diagonal under the white-clear-black sheen.
    const auto tileAt = [&](const QPointF& p) {
        const Rgba base
            = gradientAt({ rgba(LanternColors::cyan()), rgba(LanternColors::azure()), rgba(LanternColors::violet()) },
                         diagonalPosition(QRectF(0, 0, s, s), p));
        const Rgba sheen
            = gradientAt({ withOpacity(Qt::white, 0.35), Rgba {}, withOpacity(Qt::black, 0.12) }, p.y() / s);
        return over(sheen, base);
    };
    // 0.15 s in from the corner: inside the border's curve, outside the glyph and its shadow.
    const int near = int(0.15 * s);
    const int far = size - 1 - near;
    QCOMPARE_COLOR(pixel(image, near, near), toColor(tileAt(QPointF(near + 0.5, near + 0.5))), 2);
    QCOMPARE_COLOR(pixel(image, far, far), toColor(tileAt(QPointF(far + 0.5, far + 0.5))), 2);

    // The glyph's first text line (0.48 s wide, 0.055 s high) sits 0.6025 s down the centre line: white.
    // Stack: quotes (0.3 s box) + 0.065 s + line + 0.055 s + line, centred vertically.
    const double glyphTop = (s - (0.3 * s + 0.065 * s + 3 * 0.055 * s)) / 2;
    const double firstLineCentre = glyphTop + 0.3 * s + 0.065 * s + 0.0275 * s;
    const QColor line = pixel(image, size / 2, int(firstLineCentre));
    QVERIFY2(line.red() >= 235 && line.green() >= 235 && line.blue() >= 235, qPrintable(describe(line)));
    // Beside the line, still on the centre row, the tile shows through again.
    const QColor beside = pixel(image, int(0.1 * s), int(firstLineCentre));
    QVERIFY2(beside.red() < 200, qPrintable(describe(beside)));
}

void TestAppMarkView::shadowKeepsItsSizeAtEverySize()
{
    // The shadow (azure at 0.28, radius 8, offset 4 down) is absolute: at the same distance below the tile,
    // a 32 and a 38 mark cast the same shade.
    QList<QColor> shades;
    const QColor window = LanternTheme::windowBackground(LanternColorScheme::light);
    for (const int size : { 32, 38 }) {
        QWidget host;
        host.setPalette(LanternTheme::palette(LanternColorScheme::light));
        host.setAutoFillBackground(true);
        host.resize(100, 100);
        auto* mark = new AppMarkView(size, &host);
        QCOMPARE(mark->size(), QSize(size, size));
        mark->move(20, 20);
        host.show();
        const QImage image = host.grab().toImage();
        shades.append(pixel(image, 20 + size / 2, 20 + size + 2));
        QCOMPARE(pixel(image, 95, 5), window);
    }
    QCOMPARE_COLOR(shades[0], shades[1], 1);
    // Azure: blue stays, red and green fall.
    QVERIFY2(shades[0].red() <= window.red() - 10 && shades[0].blue() >= window.blue() - 2,
             qPrintable(describe(shades[0])));
}

void TestAppMarkView::isHiddenFromAccessibility()
{
    QWidget host;
    auto* mark = new AppMarkView(38, &host);
    host.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(mark);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::NoRole);
    QVERIFY(accessible->text(QAccessible::Name).isEmpty());
    QVERIFY(accessible->text(QAccessible::Description).isEmpty());
    QVERIFY(accessible->state().invisible);
    QVERIFY(!accessible->state().focusable);
    QCOMPARE(mark->focusPolicy(), Qt::NoFocus);
}

QTEST_MAIN(TestAppMarkView)
#include "tst_AppMarkView.moc"
