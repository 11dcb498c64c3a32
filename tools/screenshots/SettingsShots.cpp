// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the settings screen: at rest, with the login item waiting for approval (and Close After Copying
// on), and scrolled to the end (data and about cards).

#include "ScreenshotRegistry.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/LoginItemService.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "views/SettingsView.h"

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
class FixedLoginItem : public QObject, public LoginItemService
{
public:
    FixedLoginItem(LoginItemStatus status, QObject* parent)
        : QObject(parent)
        , m_status(status)
    {
    }

    LoginItemStatus status() const override { return m_status; }
    std::optional<QString> registerItem() override { return std::nullopt; }
    std::optional<QString> unregisterItem() override { return std::nullopt; }

private:
    LoginItemStatus m_status;
};

QWidget* settings(LoginItemStatus status, bool closeAfterCopy)
{
    const QString folder = freshFolder();
    auto* store = new PromptStore(PromptRepository(folder + u"/Quillbox"_s), PromptStore::defaultPrompts());
    auto* appSettings = new AppSettings(folder + u"/settings.ini"_s);
    appSettings->setCloseAfterCopy(closeAfterCopy);
    auto* loginItem = new FixedLoginItem(status, nullptr);

    AppServices services;
    services.settings = appSettings;
    services.loginItems = loginItem;
    auto* view = new SettingsView(store, services, [] {});
    // Deleted after the view that uses them.
    store->setParent(view);
    appSettings->setParent(view);
    loginItem->setParent(view);
    view->resize(460, 640);
    return view;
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

const ScreenshotRegistration endShot({ u"settings-end"_s,
                                       [](LanternColorScheme) { return settings(LoginItemStatus::enabled, true); },
                                       scrollToEnd });

} // namespace
