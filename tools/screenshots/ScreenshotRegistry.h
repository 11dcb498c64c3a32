// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "design/LanternTheme.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;

// What quillbox_screenshots can render. Each screen registers itself from a source file of this folder with a
// file-scope ScreenshotRegistration; the tool builds the widget once per colour scheme, gives it (and so its
// children) the scheme's palette, shows it offscreen, lets it settle and grabs it.
struct ScreenshotEntry
{
    // File names are "<name>-light.png" and "<name>-dark.png".
    QString name;
    // Builds the widget to grab, at the size it should be shot (the tool calls adjustSize() if it has none).
    std::function<QWidget*(LanternColorScheme scheme)> build;
    // Optional: runs once the widget is shown, before the settle time (to press a button, focus a field...).
    std::function<void(QWidget* widget)> afterShow;
};

namespace ScreenshotRegistry {

void add(ScreenshotEntry entry);
// In registration order.
const QList<ScreenshotEntry>& entries();

} // namespace ScreenshotRegistry

struct ScreenshotRegistration
{
    explicit ScreenshotRegistration(ScreenshotEntry entry) { ScreenshotRegistry::add(std::move(entry)); }
};

// A window-coloured frame around `content` with `margin` on every side, so shadows drawn outside the content
// show in the shot.
QWidget* screenshotFrame(QWidget* content, int margin);

// `screen` as the whole 460 x 640 window: over the backdrop the root view paints under every screen (the screens are
// transparent between their bars and cards).
QWidget* windowBackdrop(QWidget* screen);
