#pragma once

#include <functional>

class AppSettings;
class ClipboardService;
class FileDialogs;
class FileManagerRevealer;
class LoginItemService;

// The system services the screens use, handed down from the application (tests pass fakes). Not owned.
struct AppServices
{
    AppSettings* settings = nullptr;
    ClipboardService* clipboard = nullptr;
    LoginItemService* loginItems = nullptr;
    FileDialogs* fileDialogs = nullptr;
    FileManagerRevealer* revealer = nullptr;
    // Ends the application; the caller has flushed the store already.
    std::function<void()> quitApplication;
};
