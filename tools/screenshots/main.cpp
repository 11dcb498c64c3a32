// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quillbox_screenshots <outdir> [name...]
// Renders every registered widget (or the named ones) in the light and the dark scheme to
// <outdir>/<name>-<scheme>.png, grabbed at device pixel ratio 2 on the offscreen platform.

#include "ScreenshotRegistry.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Long enough for the design's animations (100 to 250 ms) to finish.
constexpr int settleMs = 400;

void settle()
{
    // A nested event loop keeps timers, animations and repaints running during the wait, which a
    // plain sleep would block.
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
}

bool shoot(const ScreenshotEntry& entry, LanternColorScheme scheme, const QDir& outdir)
{
    // The widget is owned here and destroyed on return, so each scheme gets a freshly built one.
    std::unique_ptr<QWidget> widget(entry.build(scheme));
    widget->setPalette(LanternTheme::palette(scheme));
    widget->setAutoFillBackground(true);
    // WA_Resized is set once a widget has been given an explicit size, so a size chosen by the
    // builder is kept and only unsized widgets shrink or grow to their size hint.
    if (!widget->testAttribute(Qt::WA_Resized)) {
        widget->adjustSize();
    }
    widget->show();
    // Delivers the pending show and layout events first, so the optional hook works on a widget
    // that is already laid out. Settling comes after the hook so that animations it starts can
    // finish too.
    QCoreApplication::processEvents();
    if (entry.afterShow) {
        entry.afterShow(widget.get());
    }
    settle();

    const QString file
        = outdir.filePath(u"%1-%2.png"_s.arg(entry.name, scheme == LanternColorScheme::dark ? u"dark"_s : u"light"_s));
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Grabs come out at device pixel ratio 2 (what a HiDPI screen shows).
    qputenv("QT_SCALE_FACTOR", "2");
    // Both environment variables must be set before this point, because Qt reads them while
    // constructing the application.
    QApplication app(argc, argv);

    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(u'-')) {
        std::fprintf(stderr, "usage: quillbox_screenshots <outdir> [name...]\nregistered:");
        for (const ScreenshotEntry& entry : ScreenshotRegistry::entries()) {
            std::fprintf(stderr, " %s", qPrintable(entry.name));
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    QDir outdir(args.first());
    if (!outdir.mkpath(u"."_s)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.first()));
        return 1;
    }
    const QStringList wanted = args.mid(1);
    int unknown = 0;
    // Names are checked before anything is rendered, so one typo yields exit code 2 and no images,
    // with every unknown name reported.
    for (const QString& name : wanted) {
        const auto& entries = ScreenshotRegistry::entries();
        if (std::none_of(entries.begin(), entries.end(), [&](const ScreenshotEntry& e) { return e.name == name; })) {
            std::fprintf(stderr, "no screenshot named %s\n", qPrintable(name));
            ++unknown;
        }
    }
    if (unknown > 0) {
        return 2;
    }

    bool ok = true;
    for (const ScreenshotEntry& entry : ScreenshotRegistry::entries()) {
        if (!wanted.isEmpty() && !wanted.contains(entry.name)) {
            continue;
        }
        for (const auto scheme : { LanternColorScheme::light, LanternColorScheme::dark }) {
            // shoot() stands left of && so that it still runs after an earlier failure; one
            // unwritable file makes the exit code 1 but does not stop the rest.
            ok = shoot(entry, scheme, outdir) && ok;
        }
    }
    return ok ? 0 : 1;
}
