// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/PopupPlacement.h"

#include <QTest>

using PopupPlacement::Screen;
using ScreenList = QList<Screen>;

// Test columns store their values in QVariant, which needs the list of screens declared as a meta
// type before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(ScreenList)

class tst_PopupPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void popupGeometry_data();
    void popupGeometry();
    void popupBesideAReportedClick_data();
    void popupBesideAReportedClick();
    void fromDevicePixels_data();
    void fromDevicePixels();
};

namespace {

// The expected rectangles follow from this size: a centred popup starts 230 px left of the icon's
// centre, or 320 px above it when it sits beside the icon.
const QSize popupSize(460, 640);
const QRect fullHd(0, 0, 1920, 1080);

// Takes the whole screen first and then the work area, the part that panels leave free. Passing
// the same rectangle twice stands for a screen without a published work area.
Screen screen(const QRect& geometry, const QRect& available, qreal ratio = 1)
{
    return Screen { geometry, available, ratio };
}

} // namespace

// In the rows with an icon the popup keeps a 4 px gap from it, then is moved to fit the work area.
// In the first row the icon ends at 2 + 24 = 26, so the popup starts at y = 30, and x is 1011 -
// 230 = 781.
void tst_PopupPlacement::popupGeometry_data()
{
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<ScreenList>("screens");
    QTest::addColumn<qsizetype>("primary");
    QTest::addColumn<QRect>("expected");

    // A 28 px top panel: the icon centre (1011, 13) is above the work area.
    QTest::newRow("icon in a top panel: below it, centred on it")
        << QRect(1000, 2, 24, 24) << ScreenList { screen(fullHd, QRect(0, 28, 1920, 1052)) } << qsizetype(0)
        << QRect(781, 30, 460, 640);
    // The 40 px bottom panel starts at 1040; the popup ends where the work area does.
    QTest::newRow("icon in a bottom panel: above it, clear of the panel")
        << QRect(1000, 1048, 24, 24) << ScreenList { screen(fullHd, QRect(0, 0, 1920, 1040)) } << qsizetype(0)
        << QRect(781, 400, 460, 640);
    // Beside the icon would overlap the 48 px panel; the work area keeps the popup clear of it.
    QTest::newRow("icon in a left panel: to its right, clear of the panel")
        << QRect(12, 500, 24, 24) << ScreenList { screen(fullHd, QRect(48, 0, 1872, 1080)) } << qsizetype(0)
        << QRect(48, 191, 460, 640);
    // Beside the icon would be 1884 - 4 - 460 = 1420, which reaches 8 px into the panel. The work
    // area ends at 1872, so x becomes 1872 - 460 = 1412.
    QTest::newRow("icon in a right panel: to its left")
        << QRect(1884, 500, 24, 24) << ScreenList { screen(fullHd, QRect(0, 0, 1872, 1080)) } << qsizetype(0)
        << QRect(1412, 191, 460, 640);
    // Centred on 1901 the popup would start at 1671 and run off the screen; 1920 - 460 = 1460 is
    // the last x that fits.
    QTest::newRow("icon in the top right corner: clamped to the right edge")
        << QRect(1890, 2, 24, 24) << ScreenList { screen(fullHd, QRect(0, 28, 1920, 1052)) } << qsizetype(0)
        << QRect(1460, 30, 460, 640);
    // Centred on 15 the popup would start at -215, so x is raised to 0. Vertically 1048 - 4 - 640
    // = 404 is moved up to 400 to end at the work area.
    QTest::newRow("icon in the bottom left corner: clamped to the left edge")
        << QRect(4, 1048, 24, 24) << ScreenList { screen(fullHd, QRect(0, 0, 1920, 1040)) } << qsizetype(0)
        << QRect(0, 400, 460, 640);
    // No window manager publishes a work area: the edge comes from where the icon sits.
    QTest::newRow("no work area, icon in a top corner: below it, not beside it")
        << QRect(1896, 0, 24, 24) << ScreenList { screen(fullHd, fullHd) } << qsizetype(0) << QRect(1460, 28, 460, 640);
    // Here x is 0 + 24 + 4 = 28, and y is the icon's centre 511 - 320 = 191.
    QTest::newRow("no work area, icon on the left edge: beside it")
        << QRect(0, 500, 24, 24) << ScreenList { screen(fullHd, fullHd) } << qsizetype(0) << QRect(28, 191, 460, 640);
    // The popup ends 4 px above the icon: 1060 - 4 - 640 = 416.
    QTest::newRow("no work area, icon on the bottom edge: above it")
        << QRect(700, 1060, 20, 20) << ScreenList { screen(fullHd, fullHd) } << qsizetype(0)
        << QRect(479, 416, 460, 640);
    // Without an icon the popup keeps 8 px from the corner: x = 1920 - 460 - 8 = 1452 and y = 28 +
    // 8 = 36.
    QTest::newRow("unknown icon geometry: top right of the work area")
        << QRect() << ScreenList { screen(fullHd, QRect(0, 28, 1920, 1052)) } << qsizetype(0)
        << QRect(1452, 36, 460, 640);
    // The primary index is 1, so the corner is that of the second screen: 1920 + 2560 - 460 - 8 =
    // 4012.
    QTest::newRow("unknown icon geometry: on the primary screen, not the first")
        << QRect()
        << ScreenList { screen(fullHd, fullHd), screen(QRect(1920, 0, 2560, 1440), QRect(1920, 32, 2560, 1408)) }
        << qsizetype(1) << QRect(4012, 40, 460, 640);
    // The primary is still index 0, so the icon's position has to decide the screen. Its right
    // edge is 4480, which limits x to 4020.
    QTest::newRow("icon on the second screen: on that screen's work area")
        << QRect(4400, 4, 24, 24)
        << ScreenList { screen(fullHd, QRect(0, 28, 1920, 1052)),
                        screen(QRect(1920, 0, 2560, 1440), QRect(1920, 32, 2560, 1408)) }
        << qsizetype(0) << QRect(4020, 32, 460, 640);
    // The centre of -700 and -681 is rounded towards zero to -690, and -690 - 230 = -920. The
    // bottom is clear of the work area's end: 1002 - 4 - 640 = 358, below the limit of 360.
    QTest::newRow("icon on a screen left of the primary: negative coordinates")
        << QRect(-700, 1002, 20, 20)
        << ScreenList { screen(fullHd, fullHd), screen(QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 1000)) }
        << qsizetype(0) << QRect(-920, 358, 460, 640);
    // A height of 640 cannot fit in 576. Aligning the bottom would give y = -40, so the top edge
    // of the work area, 24, has to win.
    QTest::newRow("screen smaller than the popup: its top left stays visible")
        << QRect(700, 0, 24, 24) << ScreenList { screen(QRect(0, 0, 800, 600), QRect(0, 24, 800, 576)) } << qsizetype(0)
        << QRect(340, 24, 460, 640);
}

void tst_PopupPlacement::popupGeometry()
{
    QFETCH(QRect, icon);
    QFETCH(ScreenList, screens);
    QFETCH(qsizetype, primary);
    QFETCH(QRect, expected);

    QCOMPARE(PopupPlacement::popupGeometry(icon, popupSize, screens, primary), expected);
}

// The expected values match a 24 px icon centred on the click: for (1000, 12) it covers y 0 to 23,
// so the popup starts at 24 + 4 = 28, and its centre 999 gives x = 769.
void tst_PopupPlacement::popupBesideAReportedClick_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QRect>("expected");
    // A StatusNotifier host says where it was clicked: the popup goes beside the panel icon that is taken to be there.
    QTest::newRow("click in a top panel: below it") << QPoint(1000, 12) << QRect(769, 28, 460, 640);
    QTest::newRow("click in a bottom panel: above it") << QPoint(1000, 1068) << QRect(769, 412, 460, 640);
    // The assumed icon covers x 1913 to 1936 and so lies on both screens. Its centre 1924 is on
    // the second, so x is raised from 1694 to 1920.
    QTest::newRow("click just past the seam: on the second screen, not straddling")
        << QPoint(1925, 12) << QRect(1920, 28, 460, 640);
    // The same overlap the other way round: the centre 1914 is on the first screen, so x is
    // lowered from 1684 to 1460.
    QTest::newRow("click just before the seam: on the first screen") << QPoint(1915, 12) << QRect(1460, 28, 460, 640);
}

void tst_PopupPlacement::popupBesideAReportedClick()
{
    QFETCH(QPoint, click);
    QFETCH(QRect, expected);
    const ScreenList screens { screen(fullHd, fullHd), screen(QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)) };
    // Leaves out the primary index, because an icon rectangle is always given here.
    QCOMPARE(PopupPlacement::popupGeometry(PopupPlacement::iconAroundPoint(click), popupSize, screens), expected);
}

// A screen's origin is the same in both coordinate systems; the distance from that origin is
// divided by the ratio.
void tst_PopupPlacement::fromDevicePixels_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<ScreenList>("screens");
    QTest::addColumn<QPoint>("expected");
    // Device-independent geometry 0,0 1920x1080 at ratio 2 covers device pixels 0,0 3840x2160; the screen beside it
    // starts at 3840 in both.
    const ScreenList mixed { screen(fullHd, fullHd, 2),
                             screen(QRect(3840, 0, 1280, 1024), QRect(3840, 0, 1280, 1024)) };
    QTest::newRow("ratio 1: unchanged") << QPoint(700, 300) << ScreenList { screen(fullHd, fullHd) }
                                        << QPoint(700, 300);
    QTest::newRow("ratio 2: halved") << QPoint(3000, 40) << mixed << QPoint(1500, 20);
    // 1919 / 2 is 959.5 and is expected as 959, so the half is dropped.
    QTest::newRow("ratio 2 screen right of its origin") << QPoint(1919, 0) << mixed << QPoint(959, 0);
    // The first screen ends at device pixel 3840, so 3900 belongs to the second and is not halved.
    QTest::newRow("ratio 1 screen beside one of ratio 2") << QPoint(3900, 10) << mixed << QPoint(3900, 10);
    // 1920 + (2020 - 1920) / 2 = 1970; halving the whole coordinate would give 1010, on the wrong
    // screen. The work area is left empty because the result does not depend on it.
    QTest::newRow("second screen of ratio 2, origin kept")
        << QPoint(2020, 100) << ScreenList { screen(fullHd, fullHd), screen(QRect(1920, 0, 1280, 1024), QRect(), 2) }
        << QPoint(1970, 50);
}

void tst_PopupPlacement::fromDevicePixels()
{
    QFETCH(QPoint, point);
    QFETCH(ScreenList, screens);
    QFETCH(QPoint, expected);
    QCOMPARE(PopupPlacement::fromDevicePixels(point, screens), expected);
}

// Screens are passed in as plain data, so the tests run without an application object or a
// display.
QTEST_APPLESS_MAIN(tst_PopupPlacement)
#include "tst_PopupPlacement.moc"
