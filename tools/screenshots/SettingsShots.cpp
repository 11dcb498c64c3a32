// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the settings screen: at rest, with the login item waiting for approval (and Close After Copying
// on), scrolled to the end (data and about cards), and with its two alerts: the import confirmation and the error of
// a login item that cannot be written.

#include "ScreenshotRegistry.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/FileDialogs.h"
#include "services/LoginItemService.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "views/SettingsView.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString freshFolder()
{
    static QTemporaryDir root;
    static int counter = 0;
    return root.filePath(u"settings-%1"_s.arg(++counter));
}

// A login item that stays in one state; owned by the screen it is shown on.
// Registering it fails with `failure`, when given.
class FixedLoginItem : public QObject, public LoginItemService
{
public:
    FixedLoginItem(LoginItemStatus status, std::optional<QString> failure, QObject* parent)
        : QObject(parent)
        , m_status(status)
        , m_failure(std::move(failure))
    {
    }

    LoginItemStatus status() const override { return m_status; }
    std::optional<QString> registerItem() override { return m_failure; }
    std::optional<QString> unregisterItem() override { return std::nullopt; }

private:
    LoginItemStatus m_status;
    std::optional<QString> m_failure;
};

// Every import picks the same backup; nothing is exported.
class ChosenBackup : public QObject, public FileDialogs
{
public:
    using QObject::QObject;

    std::optional<QString> chooseImportFile(QWidget*) override { return u"/home/me/Quillbox-Backup.json"_s; }
    std::optional<QString> chooseExportLocation(QWidget*) override { return std::nullopt; }
};

QWidget* settings(LoginItemStatus status, bool closeAfterCopy, std::optional<QString> loginFailure = std::nullopt)
{
    const QString folder = freshFolder();
    auto* store = new PromptStore(PromptRepository(folder + u"/Quillbox"_s), PromptStore::defaultPrompts());
    auto* appSettings = new AppSettings(folder + u"/settings.ini"_s);
    appSettings->setCloseAfterCopy(closeAfterCopy);
    auto* loginItem = new FixedLoginItem(status, std::move(loginFailure), nullptr);
    auto* dialogs = new ChosenBackup;

    AppServices services;
    services.settings = appSettings;
    services.loginItems = loginItem;
    services.fileDialogs = dialogs;
    auto* view = new SettingsView(store, services, [] {});
    // Deleted after the view that uses them.
    store->setParent(view);
    appSettings->setParent(view);
    loginItem->setParent(view);
    dialogs->setParent(view);
    return windowBackdrop(view);
}

void scrollToEnd(QWidget* widget)
{
    auto* area = widget->findChild<QScrollArea*>();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}

const ScreenshotRegistration
    restShot({ u"settings"_s, [](LanternColorScheme) { return settings(LoginItemStatus::notRegistered, false); }, {} });

const ScreenshotRegistration
    approvalShot({ u"settings-approval"_s,
                   [](LanternColorScheme) { return settings(LoginItemStatus::requiresApproval, true); },
                   {} });

void click(QWidget* widget, const QString& buttonName)
{
    widget->findChild<QAbstractButton*>(buttonName)->click();
}

const ScreenshotRegistration endShot({ u"settings-end"_s,
                                       [](LanternColorScheme) { return settings(LoginItemStatus::enabled, true); },
                                       scrollToEnd });

const ScreenshotRegistration
    importShot({ u"settings-import-confirmation"_s,
                 [](LanternColorScheme) { return settings(LoginItemStatus::notRegistered, false); },
                 [](QWidget* widget) { click(widget, u"importButton"_s); } });

const ScreenshotRegistration errorShot(
    { u"settings-error-alert"_s,
      [](LanternColorScheme) {
          return settings(LoginItemStatus::notRegistered, false,
                          u"Cannot write ~/.config/autostart/io.github.quillbox.desktop: Permission denied"_s);
      },
      [](QWidget* widget) { click(widget, u"launchAtLoginSwitch"_s); } });

} // namespace
