// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesignTestSupport.h"
#include "design/FormButton.h"
#include "design/LanternTheme.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

using namespace DesignTest;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FormButton::Kind)

class TestFormButton : public QObject
{
    Q_OBJECT

private slots:
    void keysThatPressIt_data();
    void keysThatPressIt();
    void clickLeavesKeyboardInTheField_data();
    void clickLeavesKeyboardInTheField();
    void everyKindHasTheSameSize();
    void disabledBezel_data();
    void disabledBezel();
    void titleColour_data();
    void titleColour();
};

namespace {

// A window in the scheme's palette with one button at (10, 10); records the keys the button lets through.
class Host : public QWidget
{
public:
    Host(FormButton::Kind kind, LanternColorScheme scheme = LanternColorScheme::light)
        : button(new FormButton(u"Quit Quillbox"_s, kind, this))
    {
        setPalette(LanternTheme::palette(scheme));
        setAutoFillBackground(true);
        button->move(10, 10);
        button->resize(button->sizeHint());
        resize(button->width() + 20, button->height() + 20);
    }

    // The button's pixels, without the window around it.
    QImage buttonImage() { return grab(button->geometry()).toImage(); }

    FormButton* button;
    QList<int> keysReachingWindow;

protected:
    void keyPressEvent(QKeyEvent* event) override { keysReachingWindow.append(event->key()); }
};

void addKindRows()
{
    QTest::newRow("bordered") << FormButton::Kind::bordered;
    QTest::newRow("prominent") << FormButton::Kind::prominent;
    QTest::newRow("destructive") << FormButton::Kind::destructive;
}

// How red the reddest pixel of the title is: red minus the larger of green and blue, over the columns between the
// paddings (where the title is drawn).
int titleRedness(const QImage& image)
{
    int redness = -255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 16; x < image.width() - 16; ++x) {
            const QColor c = pixel(image, x, y);
            redness = std::max(redness, c.red() - std::max(c.green(), c.blue()));
        }
    }
    return redness;
}

} // namespace

void TestFormButton::keysThatPressIt_data()
{
    QTest::addColumn<FormButton::Kind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("presses");

    const struct
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = { { "Space", Qt::Key_Space, Qt::NoModifier },
                 { "Return", Qt::Key_Return, Qt::NoModifier },
                 { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier },
                 { "Ctrl+Return", Qt::Key_Return, Qt::ControlModifier } };
    const struct
    {
        const char* name;
        FormButton::Kind kind;
    } kinds[] = { { "bordered", FormButton::Kind::bordered },
                  { "prominent", FormButton::Kind::prominent },
                  { "destructive", FormButton::Kind::destructive } };
    for (const auto& kind : kinds) {
        for (const auto& key : keys) {
            // Space presses every kind; Return and Enter press all but the destructive one, and never with a
            // modifier held (Ctrl+Return belongs to the screen).
            const bool presses = key.key == Qt::Key_Space
                || (kind.kind != FormButton::Kind::destructive && key.modifiers != Qt::ControlModifier);
            QTest::addRow("%s, %s", kind.name, key.name) << kind.kind << key.key << key.modifiers << presses;
        }
    }
}

void TestFormButton::keysThatPressIt()
{
    QFETCH(FormButton::Kind, kind);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, presses);

    Host host(kind);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.button->setFocus(Qt::TabFocusReason);
    QVERIFY(host.button->hasFocus());
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);

    QTest::keyClick(host.button, Qt::Key(key), modifiers);

    QCOMPARE(clicked.count(), presses ? 1 : 0);
    // A key the button does not take goes on to the screen around it.
    if (key != Qt::Key_Space) {
        QCOMPARE(host.keysReachingWindow.contains(key), !presses);
    }
}

void TestFormButton::clickLeavesKeyboardInTheField_data()
{
    QTest::addColumn<FormButton::Kind>("kind");
    addKindRows();
}

void TestFormButton::clickLeavesKeyboardInTheField()
{
    QFETCH(FormButton::Kind, kind);
    Host host(kind);
    auto* field = new QLineEdit(&host);
    field->setGeometry(0, 0, 5, 5);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QSignalSpy clicked(host.button, &QAbstractButton::clicked);

    QTest::mouseClick(host.button, Qt::LeftButton);

    QCOMPARE(clicked.count(), 1);
    QVERIFY(field->hasFocus());
    // Tab still reaches the button.
    QCOMPARE(host.button->focusPolicy(), Qt::TabFocus);
}

void TestFormButton::everyKindHasTheSameSize()
{
    // Buttons of different kinds sit side by side in one action bar.
    const FormButton bordered(u"Quit Quillbox"_s, FormButton::Kind::bordered);
    const FormButton prominent(u"Quit Quillbox"_s, FormButton::Kind::prominent);
    const FormButton destructive(u"Quit Quillbox"_s, FormButton::Kind::destructive);
    QCOMPARE(prominent.sizeHint(), bordered.sizeHint());
    QCOMPARE(destructive.sizeHint(), bordered.sizeHint());
    QCOMPARE(destructive.minimumSizeHint(), destructive.sizeHint());
    QCOMPARE(destructive.sizePolicy(), QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
}

void TestFormButton::disabledBezel_data()
{
    QTest::addColumn<FormButton::Kind>("kind");
    QTest::addColumn<LanternColorScheme>("scheme");
    QTest::addColumn<bool>("bezelKept");

    for (const auto scheme : { LanternColorScheme::light, LanternColorScheme::dark }) {
        const char* name = scheme == LanternColorScheme::dark ? "dark" : "light";
        // Bordered and prominent buttons fade their bezel when disabled; a destructive one fades only its title.
        QTest::addRow("bordered, %s", name) << FormButton::Kind::bordered << scheme << false;
        QTest::addRow("prominent, %s", name) << FormButton::Kind::prominent << scheme << false;
        QTest::addRow("destructive, %s", name) << FormButton::Kind::destructive << scheme << true;
    }
}

void TestFormButton::disabledBezel()
{
    QFETCH(FormButton::Kind, kind);
    QFETCH(LanternColorScheme, scheme);
    QFETCH(bool, bezelKept);
    Host host(kind, scheme);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Inside the bezel, left of the title, away from its outline.
    const QPoint inside(8, host.button->height() / 2);
    const QColor enabled = pixel(host.buttonImage(), inside.x(), inside.y());
    host.button->setEnabled(false);
    const QColor disabled = pixel(host.buttonImage(), inside.x(), inside.y());

    QCOMPARE(disabled == enabled, bezelKept);
}

void TestFormButton::titleColour_data()
{
    QTest::addColumn<FormButton::Kind>("kind");
    QTest::addColumn<LanternColorScheme>("scheme");
    for (const auto scheme : { LanternColorScheme::light, LanternColorScheme::dark }) {
        const char* name = scheme == LanternColorScheme::dark ? "dark" : "light";
        QTest::addRow("bordered, %s", name) << FormButton::Kind::bordered << scheme;
        QTest::addRow("prominent, %s", name) << FormButton::Kind::prominent << scheme;
        QTest::addRow("destructive, %s", name) << FormButton::Kind::destructive << scheme;
    }
}

void TestFormButton::titleColour()
{
    QFETCH(FormButton::Kind, kind);
    QFETCH(LanternColorScheme, scheme);
    Host host(kind, scheme);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    const int enabled = titleRedness(host.buttonImage());
    host.button->setEnabled(false);
    const int disabled = titleRedness(host.buttonImage());

    if (kind == FormButton::Kind::destructive) {
        // The title is in the scheme's red; disabled, a paler red.
        QVERIFY2(enabled > 150, qPrintable(u"redness %1"_s.arg(enabled)));
        QVERIFY2(disabled > 30 && disabled < enabled, qPrintable(u"redness %1"_s.arg(disabled)));
    } else {
        QVERIFY2(enabled < 10 && disabled < 10, qPrintable(u"redness %1, %2"_s.arg(enabled).arg(disabled)));
    }
}

QTEST_MAIN(TestFormButton)
#include "tst_FormButton.moc"
