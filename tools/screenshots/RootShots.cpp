// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the root view: the library with a toast, the store's error alert over the window, and the notice
// for a prompt that no longer exists.

#include "ScreenshotRegistry.h"
#include "services/AppSettings.h"
#include "storage/PromptRepository.h"
#include "store/PromptStore.h"
#include "views/QuillboxRootView.h"
#include "views/StoreErrorAlert.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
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

// A window-modal alert is a window of its own, which a grab of the view does not include. The desktop centres it
// over the window; the shot draws it there, over the window dimmed the way a modal dialog leaves it.
void showErrorAlert(QWidget* widget)
{
    auto* view = static_cast<QuillboxRootView*>(widget);
    view->findChild<PromptStore*>()->setLastError(u"Unable to write to the clipboard."_s);
    settleEvents();
    StoreErrorAlert* alert = view->errorAlert();
    if (!alert)
        return;
    // QMessageBox wraps its texts at half the screen's width, and the offscreen screen at ratio 2 is only 400
    // points wide; on a desktop screen both lines fit.
    for (QLabel* label : alert->findChildren<QLabel*>())
        label->setWordWrap(false);
    alert->setFixedSize(alert->sizeHint());
    settleEvents();
    const QPixmap picture = alert->grab();
    alert->hide();

    auto* overlay = new QLabel(view);
    QPixmap composed(view->size() * picture.devicePixelRatio());
    composed.setDevicePixelRatio(picture.devicePixelRatio());
    composed.fill(QColor(0, 0, 0, 40));
    {
        QPainter painter(&composed);
        const QSizeF size = picture.deviceIndependentSize();
        painter.drawPixmap(QPointF((view->width() - size.width()) / 2, (view->height() - size.height()) / 3), picture);
        painter.setPen(QColor(0, 0, 0, 70));
        painter.drawRect(QRectF(QPointF((view->width() - size.width()) / 2, (view->height() - size.height()) / 3), size)
                             .adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    overlay->setPixmap(composed);
    overlay->setGeometry(view->rect());
    overlay->show();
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
