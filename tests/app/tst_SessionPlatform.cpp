// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SessionPlatform.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks which Qt platform string is chosen for a given set of environment variables. Each data
// row lists the variables as NAME=value text beside the expected answer, where an empty byte array
// means no override. The test method turns a row into an environment object and passes that in, so
// the real session of whoever runs the tests has no influence.
class tst_SessionPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preferredPlatform_data();
    void preferredPlatform();
};

void tst_SessionPlatform::preferredPlatform_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QByteArray>("expected");

    // Qt's own choice stands: xcb on an X server, whatever it is told.
    QTest::newRow("X11 session") << QStringList { u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s } << QByteArray();
    QTest::newRow("no display") << QStringList() << QByteArray();
    QTest::newRow("platform given") << QStringList { u"WAYLAND_DISPLAY=wayland-1"_s, u"QT_QPA_PLATFORM=xcb"_s }
                                    << QByteArray();
    // Native in every Wayland session, with XWayland as the fallback; also where Qt alone would take XWayland.
    QTest::newRow("Wayland session") << QStringList { u"WAYLAND_DISPLAY=wayland-1"_s, u"XDG_SESSION_TYPE=wayland"_s }
                                     << "wayland;xcb"_ba;
    // The session type says tty and an X display is present, yet the answer matches the plain
    // Wayland row: WAYLAND_DISPLAY alone is enough.
    QTest::newRow("sway from a console") << QStringList { u"WAYLAND_DISPLAY=wayland-1"_s, u"DISPLAY=:0"_s,
                                                          u"XDG_SESSION_TYPE=tty"_s }
                                         << "wayland;xcb"_ba;
    QTest::newRow("GNOME") << QStringList { u"WAYLAND_DISPLAY=wayland-0"_s, u"DISPLAY=:0"_s,
                                            u"XDG_SESSION_TYPE=wayland"_s, u"XDG_CURRENT_DESKTOP=GNOME"_s }
                           << "wayland;xcb"_ba;
    QTest::newRow("empty platform") << QStringList { u"WAYLAND_DISPLAY=wayland-1"_s, u"QT_QPA_PLATFORM="_s }
                                    << "wayland;xcb"_ba;
}

void tst_SessionPlatform::preferredPlatform()
{
    QFETCH(QStringList, variables);
    QFETCH(QByteArray, expected);
    QProcessEnvironment environment;
    for (const QString& variable : variables) {
        // Splits at the first equals sign, so "QT_QPA_PLATFORM=" becomes a variable that is
        // present with an empty value, which the "empty platform" row depends on.
        const qsizetype equals = variable.indexOf(u'=');
        environment.insert(variable.left(equals), variable.mid(equals + 1));
    }
    QCOMPARE(SessionPlatform::preferredPlatform(environment), expected);
}

QTEST_APPLESS_MAIN(tst_SessionPlatform)
#include "tst_SessionPlatform.moc"
