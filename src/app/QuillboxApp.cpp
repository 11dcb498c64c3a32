#include "QuillboxApp.h"

#include "FirstPaintTrace.h"
#include "PopupPlacement.h"
#include "PopupWindow.h"
#include "TerminationSignals.h"
#include "TrayController.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/AutostartLoginItemService.h"
#include "services/DBusFileManagerRevealer.h"
#include "services/MenuBarWindowController.h"
#include "services/QtFileDialogs.h"
#include "services/SystemClipboardService.h"
#include "store/PromptStore.h"
#include "views/QuillboxRootView.h"

#include <QApplication>
#include <QSessionManager>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Shell events on stderr, for diagnosing a desktop's tray and the hand-over between launches. Silent unless
// QUILLBOX_DEBUG_SHELL is set: the app writes no log.
bool isTracing()
{
    static const bool enabled = qEnvironmentVariableIsSet("QUILLBOX_DEBUG_SHELL");
    return enabled;
}

void trace(const char* message)
{
    if (isTracing())
        std::fprintf(stderr, "quillbox-shell: %s\n", message);
}

} // namespace

QuillboxApp::QuillboxApp(PromptRepository repository, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
{
    // The event loop may end without quit() (QCoreApplication::exit, a platform quit): still nothing is lost.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QuillboxApp::flushStore);
    // The session manager may end the process without further notice after a logout.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &QuillboxApp::flushStore, Qt::DirectConnection);
}

QuillboxApp::~QuillboxApp()
{
    if (m_window && MenuBarWindowController::popupWindow() == m_window.get())
        MenuBarWindowController::setPopupWindow(nullptr);
}

QWidget* QuillboxApp::createContent(PromptStore& store, const AppServices& services, QWidget* parent)
{
    return new QuillboxRootView(&store, services, parent);
}

void QuillboxApp::start()
{
    // A tray app: neither closing the window nor closing a dialog while the popup is hidden ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    if (!m_terminationSignals) {
        m_terminationSignals = new TerminationSignals(this);
        connect(m_terminationSignals, &TerminationSignals::terminationRequested, this, &QuillboxApp::quit);
    }

    window();

    if (!m_tray) {
        m_tray = new TrayController(this);
        connect(m_tray, &TrayController::toggleRequested, this, &QuillboxApp::toggleWindow);
        connect(m_tray, &TrayController::openRequested, this, &QuillboxApp::showWindow);
        connect(m_tray, &TrayController::quitRequested, this, &QuillboxApp::quit);
        // The window keeps its presentation while it is open; the next showWindow() picks the one that fits.
        connect(m_tray, &TrayController::availabilityChanged, this,
                [](bool available) { trace(available ? "tray available" : "tray unavailable"); });
        m_tray->start();
    }
    if (!m_tray->isAvailable())
        showWindow();
}

PromptStore& QuillboxApp::store()
{
    if (!m_store)
        m_store = std::make_unique<PromptStore>(m_repository);
    return *m_store;
}

AppServices QuillboxApp::services()
{
    if (!m_clipboard) {
        m_clipboard = std::make_unique<SystemClipboardService>();
        m_loginItems = std::make_unique<AutostartLoginItemService>();
        m_fileDialogs = std::make_unique<QtFileDialogs>();
        m_revealer = std::make_unique<DBusFileManagerRevealer>();
    }
    AppServices result;
    result.settings = AppSettings::shared();
    result.clipboard = m_clipboard.get();
    result.loginItems = m_loginItems.get();
    result.fileDialogs = m_fileDialogs.get();
    result.revealer = m_revealer.get();
    result.quitApplication = [this] { quit(); };
    return result;
}

PopupWindow& QuillboxApp::window()
{
    if (!m_window) {
        m_window = std::make_unique<PopupWindow>();
        m_window->setContent(createContent(store(), services(), m_window.get()));
        if (isTracing())
            new FirstPaintTrace(m_window.get(), "quillbox-shell: window painted");
        MenuBarWindowController::setPopupWindow(m_window.get());
    }
    return *m_window;
}

void QuillboxApp::showWindow()
{
    PopupWindow& popup = window();
    if (m_tray && m_tray->isAvailable())
        popup.popUp(PopupPlacement::popupGeometry(m_tray->iconGeometry(), popup.size()));
    else
        popup.showAsWindow();
    trace(popup.isVisible() ? "window shown" : "window could not be shown");
}

void QuillboxApp::toggleWindow()
{
    PopupWindow& popup = window();
    if (popup.isVisible())
        popup.hide();
    else if (!popup.wasJustDismissed())
        showWindow();
}

void QuillboxApp::quit()
{
    flushStore();
    QCoreApplication::quit();
}

void QuillboxApp::flushStore()
{
    if (m_store)
        m_store->flush();
}
