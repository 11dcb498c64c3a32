// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The least any Qt Widgets application pays to put a 460 x 640 window on screen: loading Qt, the platform plugin,
// the style and the fonts, then one paint. The start-up benchmark runs it next to Quillbox, so the figures show
// how much of Quillbox's start-up is its own. With --line-edit the window holds a line edit where Quillbox has its
// search field: the floor of a keystroke's round trip to the screen. With --shortcut Ctrl+Alt+Space shows and hides
// the window from anywhere, through the same key grab as Quillbox's: the floor of a shortcut's way to a drawn window.

#include "app/FirstPaintTrace.h"
#include "services/X11GlobalShortcutService.h"

#include <QApplication>
#include <QKeySequence>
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
    X11GlobalShortcutService shortcut;
    if (QCoreApplication::arguments().contains(QStringLiteral("--shortcut"))) {
        QObject::connect(&shortcut, &GlobalShortcutService::activated, &window,
                         [&window] { window.setVisible(!window.isVisible()); });
        shortcut.setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
    }
    window.show();
    return QApplication::exec();
}
