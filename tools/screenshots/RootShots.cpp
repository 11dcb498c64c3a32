// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the root view: the library with a toast, the store's error alert over the window (and one with a
// message too long for the window), and the notice for a prompt that no longer exists.

#include "ScreenshotRegistry.h"
#include "services/AppSettings.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "views/QuillboxRootView.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Every shot gets its own library and settings file in a folder that lives as long as the tool.
QString freshFolder()
{
    static QTemporaryDir root;
    static int counter = 0;
    return root.filePath(u"root-%1"_s.arg(++counter));
}

// The root view applies the stored appearance whenever it is shown, so the stored mode is the shot's scheme.
QuillboxRootView* rootView(LanternColorScheme scheme)
{
    const QString folder = freshFolder();
    auto* settings = new AppSettings(folder + u"/settings.ini"_s);
    settings->setAppearanceMode(scheme == LanternColorScheme::dark ? AppearanceMode::dark : AppearanceMode::light);
    auto* store = new PromptStore(PromptRepository(folder + u"/Quillbox"_s), PromptStore::defaultPrompts());
    AppServices services;
    services.settings = settings;
    auto* view = new QuillboxRootView(store, services);
    // Deleted after the view that observes them.
    store->setParent(view);
    settings->setParent(view);
    return view;
}

void settleEvents()
{
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The store's error, as the alert the window shows over every screen.
void showErrorAlert(QWidget* widget)
{
    static_cast<QuillboxRootView*>(widget)->findChild<PromptStore*>()->setLastError(
        u"Unable to write to the clipboard."_s);
    settleEvents();
}

const ScreenshotRegistration toast({
    u"root-toast"_s,
    [](LanternColorScheme scheme) { return rootView(scheme); },
    [](QWidget* widget) { static_cast<QuillboxRootView*>(widget)->showToast(u"Saved"_s); },
});

const ScreenshotRegistration errorAlert({
    u"root-error-alert"_s,
    [](LanternColorScheme scheme) { return rootView(scheme); },
    &showErrorAlert,
});

// What a start after several failed saves says: more paths than the window has room for, each one long word.
void showLongErrorAlert(QWidget* widget)
{
    QStringList lines;
    for (int run = 1; run <= 12; ++run)
        lines.append(
            u"/home/someone-with-a-long-name/.local/state/Quillbox/unsaved-prompts-2026-03-%1T09-41-07.json"_s.arg(
                run, 2, 10, QLatin1Char('0')));
    const QString notice = u"Quillbox could not save your last changes before it ended, so they were kept in:\n%1\n\n"
                           u"To get them back, choose Import in Settings and pick that file."_s.arg(lines.join(u'\n'));
    static_cast<QuillboxRootView*>(widget)->findChild<PromptStore*>()->setLastError(notice,
                                                                                    PromptStore::ErrorKind::recovered);
    settleEvents();
}

const ScreenshotRegistration longErrorAlert({
    u"root-error-alert-long"_s,
    [](LanternColorScheme scheme) { return rootView(scheme); },
    &showLongErrorAlert,
});

const ScreenshotRegistration unavailablePrompt({
    u"root-unavailable-prompt"_s,
    [](LanternColorScheme scheme) {
        QuillboxRootView* view = rootView(scheme);
        view->setRoute(LanternRoute::variables(QUuid::createUuid()));
        return view;
    },
    {},
});

} // namespace
