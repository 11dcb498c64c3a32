#pragma once

#include "storage/PromptRepository.h"

#include <QObject>
#include <memory>

class AppSettings;
class AutostartLoginItemService;
class DBusFileManagerRevealer;
class MenuBarWindowController;
class PopupWindow;
class PromptStore;
class QtFileDialogs;
class QWidget;
class SystemClipboardService;
class TerminationSignals;
class TrayController;
struct AppServices;

// The application: owns the one PromptStore of the run, the window showing the root view, and the tray icon that
// opens it. Every way the process ends (the quit command, SIGTERM/SIGINT, logout, the event loop ending) writes
// unsaved changes first.
class QuillboxApp : public QObject
{
    Q_OBJECT

public:
    // `repository`: where the library lives; the default folder unless a test says otherwise.
    explicit QuillboxApp(PromptRepository repository = PromptRepository(), QObject* parent = nullptr);
    ~QuillboxApp() override;

    // Takes over SIGTERM and SIGINT, builds the window (which creates the store and reads the library), and shows
    // the tray icon; without a tray it shows the window instead.
    void start();

    // Created on first use, then the same instance until the process ends.
    PromptStore& store();
    // Built on first use, with the content from createContent().
    PopupWindow& window();
    TrayController* tray() const { return m_tray; }

    // Next to the tray icon when there is one, otherwise as an ordinary window; a visible window is raised.
    void showWindow();
    // The tray icon's click: hides a visible window, shows a hidden one.
    void toggleWindow();
    // Writes unsaved changes, then ends the event loop.
    void quit();

    // What the window shows, built once with the store and the system services.
    static QWidget* createContent(PromptStore& store, const AppServices& services, QWidget* parent);

private:
    AppServices services();
    void flushStore();

    PromptRepository m_repository;
    // Declared before the window: the content refers to the store and the services, so the window goes first.
    std::unique_ptr<PromptStore> m_store;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<SystemClipboardService> m_clipboard;
    std::unique_ptr<AutostartLoginItemService> m_loginItems;
    std::unique_ptr<QtFileDialogs> m_fileDialogs;
    std::unique_ptr<DBusFileManagerRevealer> m_revealer;
    std::unique_ptr<MenuBarWindowController> m_windowController;
    std::unique_ptr<PopupWindow> m_window;
    TrayController* m_tray = nullptr;
    TerminationSignals* m_terminationSignals = nullptr;
};
