// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class AppSettings;
class ClipboardService;
class FileDialogs;
class FileManagerRevealer;
class GlobalShortcutService;
class LoginItemService;
class MenuBarWindowController;

// The desktop services the screens use, built by the shell for the whole run and handed down (tests pass fakes).
// Not owned. A screen never builds a service of its own: `settings` is always set, and each screen names the others
// it needs. A copy with no clipboard fails like a refused copy; no window controller means nothing hides the window;
// no global shortcut service means Settings shows the stored shortcut without saying whether it is in effect.
struct AppServices
{
    AppSettings* settings = nullptr;
    ClipboardService* clipboard = nullptr;
    LoginItemService* loginItems = nullptr;
    FileDialogs* fileDialogs = nullptr;
    FileManagerRevealer* revealer = nullptr;
    MenuBarWindowController* windowController = nullptr;
    GlobalShortcutService* globalShortcut = nullptr;
    // Ends the application; the caller has flushed the store already.
    std::function<void()> quitApplication;
};
