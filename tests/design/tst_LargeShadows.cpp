// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shadows of surfaces far larger than the screen (a card around a long text) are made only for the part that can
// show, and that part is the one the whole shadow would have (to the rounding of a colour channel).

#include "design/LanternShadows.h"
#include "design/LanternSurfaces.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Paint = std::function<void(QPainter&)>;

// `paint` into a transparent image of `size` (logical) at `ratio`, clipped to `clip` unless it is null.
QImage painted(QSize size, qreal ratio, const QRectF& clip, const Paint& paint)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!clip.isNull()) {
        painter.setClipRect(clip);
    }
    paint(painter);
    return image;
}

// The largest difference of one channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
        }
    }
    return largest;
}

// The pixels of `logical` (a rectangle in logical pixels) of an image.
QImage part(const QImage& image, const QRectF& logical)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels(QPoint(int(logical.left() * ratio), int(logical.top() * ratio)),
                       QSize(int(logical.width() * ratio), int(logical.height() * ratio)));
    QImage copy = image.copy(pixels);
    copy.setDevicePixelRatio(1);
    return copy;
}

const LanternShadow softShadow { QColor(20, 16, 40, 60), 12, QPointF(0, 5) };

} // namespace

class LargeShadowsTest : public QObject
{
    Q_OBJECT

private slots:
    void tallShadowShowsAsAShorterOneDoes_data();
    void tallShadowShowsAsAShorterOneDoes();
    void clippedPartsMatchTheWholeShadow_data();
    void clippedPartsMatchTheWholeShadow();
};

void LargeShadowsTest::tallShadowShowsAsAShorterOneDoes_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

void LargeShadowsTest::tallShadowShowsAsAShorterOneDoes()
{
    QFETCH(qreal, ratio);

    // A rounded rectangle 100,000 high, seen through a window of 260 x 300: its top looks as the top of one 2,000
    // high (whose shadow is made whole) does.
    const QSize window(260, 300);
    const auto shadowOf = [](qreal height) {
        return [height](QPainter& painter) {
            LanternShadows::paintRoundedRectShadow(painter, QRectF(30, 30, 200, height), 10, softShadow);
        };
    };
    const QImage tall = painted(window, ratio, QRectF(), shadowOf(100'000));
    const QImage reference = painted(window, ratio, QRectF(), shadowOf(2'000));
    QVERIFY(reference.pixel(QPoint(25, 100) * ratio) != 0);
    QVERIFY(tall == reference);

    // Scrolled along it, the middle shows as the middle.
    const auto scrolled = [](qreal height) {
        return [height](QPainter& painter) {
            painter.translate(0, -50'000);
            LanternShadows::paintRoundedRectShadow(painter, QRectF(30, 30, 200, height), 10, softShadow);
        };
    };
    const QImage middle = painted(window, ratio, QRectF(), scrolled(100'000));
    const QImage side = painted(window, ratio, QRectF(), [](QPainter& painter) {
        LanternShadows::paintRoundedRectShadow(painter, QRectF(30, -1'000, 200, 2'000), 10, softShadow);
    });
    QVERIFY(middle == side);
}

void LargeShadowsTest::clippedPartsMatchTheWholeShadow_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSizeF>("cardSize");
    QTest::addColumn<bool>("dark");
    // Each shadow has more pixels than is made whole at once.
    QTest::newRow("ratio 1, light") << 1.0 << QSizeF(1'200, 3'600) << false;
    QTest::newRow("ratio 2, dark") << 2.0 << QSizeF(700, 1'600) << true;
}

void LargeShadowsTest::clippedPartsMatchTheWholeShadow()
{
    QFETCH(qreal, ratio);
    QFETCH(QSizeF, cardSize);
    QFETCH(bool, dark);

    // The card's own shadow (cast by its gradient, so no two parts are alike), painted once unclipped and then
    // through small clips: each clipped part is the same part of the whole, to the rounding of a channel.
    const LanternColorScheme scheme = dark ? LanternColorScheme::dark : LanternColorScheme::light;
    const LanternSurfaces::CardStyle style { 10, QColor(0x7a, 0x5c, 0xff), std::nullopt, 1 };
    const QRectF card(QPointF(30, 30), cardSize);
    const QSize device = (cardSize + QSizeF(60, 60)).toSize();
    const Paint paintShadow
        = [&](QPainter& painter) { LanternSurfaces::paintCardShadow(painter, card, scheme, style); };

    const QImage whole = painted(device, ratio, QRectF(), paintShadow);
    const QList<QRectF> clips {
        QRectF(0, 0, 120, 90),
        QRectF(card.center() - QPointF(70, 50), QSizeF(150, 100)),
        QRectF(QPointF(device.width() - 110, device.height() - 100), QSizeF(110, 100)),
        QRectF(QPointF(card.right() - 20, card.top() + 500), QSizeF(60, 300)),
    };
    for (const QRectF& clip : clips) {
        const QImage clipped = painted(device, ratio, clip, paintShadow);
        // The shape's gradient, rasterised from another origin, may round a channel the other way.
        const int difference = largestDifference(part(clipped, clip), part(whole, clip));
        QVERIFY2(difference <= 1,
                 qPrintable(u"clip at %1,%2 differs by %3"_s.arg(clip.left()).arg(clip.top()).arg(difference)));
    }
}

QTEST_MAIN(LargeShadowsTest)
#include "tst_LargeShadows.moc"
