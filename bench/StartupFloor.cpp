// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least any Qt Widgets application pays to put a 460 x 640 window on screen: loading Qt, the platform plugin,
// the style and the fonts, then one paint. The start-up benchmark runs it next to Quillbox, so the figures show
// how much of Quillbox's start-up is its own. With --line-edit the window holds a line edit where Quillbox has its
// search field: the floor of a keystroke's round trip to the screen.

#include "app/FirstPaintTrace.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(460, 640);
    if (QCoreApplication::arguments().contains(QStringLiteral("--line-edit")))
        (new QLineEdit(&window))->setGeometry(14, 63, 432, 38);
    new FirstPaintTrace(&window, "quillbox-shell: window painted");
    window.show();
    return QApplication::exec();
}
