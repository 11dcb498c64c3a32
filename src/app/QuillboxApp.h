// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/PromptRepository.h"
#include "storage/RecoveryFiles.h"

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class AppSettings;
class AutostartLoginItemService;
class DBusFileManagerRevealer;
class DesktopGlobalShortcutService;
class MenuBarWindowController;
class PopupWindow;
class PromptStore;
class QtFileDialogs;
class QWidget;
class SwayWindowPlacement;
class SystemClipboardService;
class TerminationSignals;
class TrayController;
class TrayFallbackWindow;
struct AppServices;

// The application: owns the one PromptStore of the run, the window showing the root view, and the tray icon that
// opens it. Every way the process ends (the quit command, SIGTERM/SIGINT, logout, the event loop ending) writes
// unsaved changes first; when that fails they go to a recovery file instead of being lost, and the next start says
// where.
class QuillboxApp : public QObject
{
    Q_OBJECT

public:
    // `repository`: where the library lives; `recovery`: where unsaved changes go when the app ends without being able
    // to save them. The default folders unless a test says otherwise.
    explicit QuillboxApp(PromptRepository repository = PromptRepository(), RecoveryFiles recovery = RecoveryFiles(),
                         QObject* parent = nullptr);
    ~QuillboxApp() override;

    // Takes over SIGTERM and SIGINT, builds the window (which creates the store and reads the library), and shows
    // the tray icon; without a tray it shows the window instead, once the tray is known (TrayFallbackWindow).
    void start();

    // Created on first use, then the same instance until the process ends. Recovery files of an earlier run that
    // could not save are announced in its error then.
    PromptStore& store();
    // Built on first use, with the content from createContent().
    PopupWindow& window();
    TrayController* tray() const { return m_tray; }

    // Next to the tray icon when there is one, otherwise as an ordinary window; a visible window is raised.
    void showWindow();
    // The tray icon's click: hides a visible window, shows a hidden one.
    void toggleWindow();
    // The global shortcut and the commands (`quillbox --show`, `--toggle`, a second launch): the window is shown
    // with the library ready to type into (the search field focused), without being built again.
    void showWindowForKeyboard();
    // Hides the window when it is shown and in front; otherwise shows it as showWindowForKeyboard() does.
    void toggleWindowForKeyboard();
    // Puts `text` on the clipboard through the app's clipboard service, as a copy in the window does (the command
    // line hands its copies to the running app this way). False when the clipboard did not take it, and always on
    // Wayland, where a window that is not focused cannot take it.
    bool copyToClipboard(const QString& text);
    // The user's Quit: writes unsaved changes, then ends the event loop. When they cannot be written, the user is
    // asked first; quitting anyway keeps them in a recovery file.
    void quit();
    // The end the user did not ask for here (SIGTERM, SIGINT): the same, without asking.
    void terminate();

    // Hook for tests: answers the question quit() asks when the library cannot be saved (true: quit anyway).
    void setQuitWithoutSavingAnswer(std::function<bool(const QString& reason)> answer);

    // What the window shows, built once with the store and the system services.
    static QWidget* createContent(PromptStore& store, const AppServices& services, QWidget* parent);

private:
    AppServices services();
    // Asks sway, when the app is a Wayland client of sway, to move the just shown popup's frame to `position`.
    void placeBySway(PopupWindow& popup, const QPoint& position);
    // The global shortcut follows the setting from the first turn of the event loop on, and toggles the window.
    void startGlobalShortcut();
    // Writes unsaved changes; when that fails, keeps them in a recovery file, after asking when `askUser` is set.
    // False only when the user chose to stay.
    bool saveBeforeEnding(bool askUser);
    bool askToQuitWithoutSaving(const QString& reason);

    PromptRepository m_repository;
    RecoveryFiles m_recovery;
    std::function<bool(const QString&)> m_quitWithoutSavingAnswer;
    // Set once unsaved changes went to a recovery file: the flushes that still follow on the way out keep nothing more.
    bool m_keptUnsaved = false;
    // While the question of askToQuitWithoutSaving() waits for its answer.
    bool m_askingToQuit = false;
    // Declared before the window: the content refers to the store and the services, so the window goes first.
    std::unique_ptr<PromptStore> m_store;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<SystemClipboardService> m_clipboard;
    std::unique_ptr<AutostartLoginItemService> m_loginItems;
    std::unique_ptr<QtFileDialogs> m_fileDialogs;
    std::unique_ptr<DBusFileManagerRevealer> m_revealer;
    std::unique_ptr<MenuBarWindowController> m_windowController;
    std::unique_ptr<DesktopGlobalShortcutService> m_globalShortcut;
    std::unique_ptr<PopupWindow> m_window;
    TrayController* m_tray = nullptr;
    TrayFallbackWindow* m_trayFallback = nullptr;
    SwayWindowPlacement* m_swayPlacement = nullptr;
    TerminationSignals* m_terminationSignals = nullptr;
};
