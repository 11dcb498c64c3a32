// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QuillboxApp.h"

#include "FirstPaintTrace.h"
#include "PopupPlacement.h"
#include "PopupWindow.h"
#include "SwayWindowPlacement.h"
#include "TerminationSignals.h"
#include "TrayController.h"
#include "TrayFallbackWindow.h"
#include "design/MessageAlert.h"
#include "services/AppServices.h"
#include "services/AppSettings.h"
#include "services/AutostartLoginItemService.h"
#include "services/DBusFileManagerRevealer.h"
#include "services/DesktopGlobalShortcutService.h"
#include "services/MenuBarWindowController.h"
#include "services/QtFileDialogs.h"
#include "services/SystemClipboardService.h"
#include "store/PromptStore.h"
#include "views/QuillboxRootView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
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

QuillboxApp::QuillboxApp(PromptRepository repository, RecoveryFiles recovery, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_recovery(std::move(recovery))
{
    // The event loop may end without quit() (QCoreApplication::exit, a platform quit): still nothing is lost.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { saveBeforeEnding(false); });
    // The session manager may end the process without further notice after a logout; no question can wait then.
    connect(
        qApp, &QGuiApplication::commitDataRequest, this, [this] { saveBeforeEnding(false); }, Qt::DirectConnection);
}

QuillboxApp::~QuillboxApp() = default;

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
        connect(m_terminationSignals, &TerminationSignals::terminationRequested, this, &QuillboxApp::terminate);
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
        // The tray is known only once the bus has answered; until then nothing is shown, and without a tray the
        // window is.
        m_trayFallback = new TrayFallbackWindow(
            *m_tray, window(), [this] { showWindow(); }, this);
        m_tray->start();
    }
    startGlobalShortcut();
}

PromptStore& QuillboxApp::store()
{
    if (!m_store) {
        m_store = std::make_unique<PromptStore>(m_repository);
        const QStringList recovered = m_recovery.takeUnannounced();
        if (!recovered.isEmpty()) {
            QStringList lines;
            for (const QString& path : recovered)
                lines.append(QDir::toNativeSeparators(path));
            //: %1 is the recovery file, or several, one a line
            QString notice = tr("Quillbox could not save your last changes before it ended, so they were kept in:\n"
                                "%1\n\nTo get them back, choose Import in Settings and pick that file.")
                                 .arg(lines.join(u'\n'));
            // A start-up read problem is said too: both are news from the last run.
            if (const std::optional<QString> earlier = m_store->lastError())
                notice = *earlier + u"\n\n"_s + notice;
            m_store->setLastError(notice, PromptStore::ErrorKind::recovered);
        }
    }
    return *m_store;
}

AppServices QuillboxApp::services()
{
    if (!m_clipboard) {
        m_settings = std::make_unique<AppSettings>();
        m_clipboard = std::make_unique<SystemClipboardService>();
        m_loginItems = std::make_unique<AutostartLoginItemService>();
        m_fileDialogs = std::make_unique<QtFileDialogs>();
        m_revealer = std::make_unique<DBusFileManagerRevealer>();
        m_windowController = std::make_unique<MenuBarWindowController>();
        m_globalShortcut = std::make_unique<DesktopGlobalShortcutService>();
    }
    AppServices result;
    result.settings = m_settings.get();
    result.clipboard = m_clipboard.get();
    result.loginItems = m_loginItems.get();
    result.fileDialogs = m_fileDialogs.get();
    result.revealer = m_revealer.get();
    result.windowController = m_windowController.get();
    result.globalShortcut = m_globalShortcut.get();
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
        m_windowController->setPopupWindow(m_window.get());
    }
    return *m_window;
}

void QuillboxApp::showWindow()
{
    // Asked for, the window is the user's: a tray that comes up later does not take it away.
    if (m_trayFallback)
        m_trayFallback->release();
    PopupWindow& popup = window();
    if (m_tray && m_tray->isAvailable()) {
        const QRect icon = m_tray->iconGeometry();
        const QRect frame = PopupPlacement::popupGeometry(icon, popup.size());
        const bool wasVisible = popup.isVisible();
        popup.popUp(frame);
        // A Wayland window cannot move itself: on sway, sway moves it beside the icon once it is mapped. A window
        // already up stays where it is, as on X11; without a known icon it stays where the compositor put it.
        if (!wasVisible && popup.isVisible() && !icon.isEmpty())
            placeBySway(popup, frame.topLeft());
    } else {
        popup.showAsWindow();
    }
    trace(popup.isVisible() ? "window shown" : "window could not be shown");
}

void QuillboxApp::placeBySway(PopupWindow& popup, const QPoint& position)
{
    if (!SwayWindowPlacement::isAvailable())
        return;
    if (!m_swayPlacement) {
        m_swayPlacement = new SwayWindowPlacement(this);
        connect(m_swayPlacement, &SwayWindowPlacement::finished, this,
                [](bool moved) { trace(moved ? "window placed by sway" : "window not placed by sway"); });
    }
    m_swayPlacement->place(&popup, position);
}

void QuillboxApp::toggleWindow()
{
    PopupWindow& popup = window();
    if (popup.isVisible())
        popup.hide();
    else if (!popup.wasJustDismissed())
        showWindow();
}

// --- The keyboard's way in: the global shortcut and the commands ---

void QuillboxApp::startGlobalShortcut()
{
    services();
    connect(m_globalShortcut.get(), &GlobalShortcutService::activated, this, &QuillboxApp::toggleWindowForKeyboard);
    connect(m_globalShortcut.get(), &GlobalShortcutService::statusChanged, this,
            [](const GlobalShortcutService::Status& status) {
                using State = GlobalShortcutService::State;
                if (status.state == State::active)
                    trace("global shortcut active");
                else if (status.state == State::failed || status.state == State::unavailable)
                    trace("global shortcut not in effect");
            });
    connect(m_settings.get(), &AppSettings::globalShortcutChanged, m_globalShortcut.get(),
            &GlobalShortcutService::setShortcut);
    // Not before the event loop runs: on X11 the grab waits for the X server's answer, which the start-up need not.
    QTimer::singleShot(0, this, [this] { m_globalShortcut->setShortcut(m_settings->globalShortcut()); });
}

void QuillboxApp::showWindowForKeyboard()
{
    showWindow();
    if (auto* root = qobject_cast<QuillboxRootView*>(window().content()))
        root->presentForKeyboard();
}

void QuillboxApp::toggleWindowForKeyboard()
{
    PopupWindow& popup = window();
    // A popup hides itself when it loses the front, so a visible one is in front. An ordinary window behind others
    // is brought to the front rather than hidden: the user cannot see it to want it gone.
    const bool inFront = popup.presentation() == PopupWindow::Presentation::popup || popup.isActiveWindow();
    if (popup.isVisible() && inFront)
        popup.hide();
    else if (!popup.wasJustDismissed())
        showWindowForKeyboard();
}

bool QuillboxApp::copyToClipboard(const QString& text)
{
    // A Wayland compositor takes the clipboard only from the focused window's input, and drops the request of any
    // other without a word, so the app cannot know it took the text. Refused: the command then takes the clipboard
    // itself, in a way the compositor confirms.
    if (QGuiApplication::platformName() == "wayland"_L1) {
        trace("copy request left to the command: no Wayland window can take the clipboard unfocused");
        return false;
    }
    const AppServices available = services();
    const bool copied = available.clipboard && available.clipboard->copy(text);
    trace(copied ? "copy request served" : "copy request refused by the clipboard");
    return copied;
}

// --- Ending ---

void QuillboxApp::quit()
{
    if (saveBeforeEnding(true))
        QCoreApplication::quit();
}

void QuillboxApp::terminate()
{
    saveBeforeEnding(false);
    QCoreApplication::quit();
}

void QuillboxApp::setQuitWithoutSavingAnswer(std::function<bool(const QString&)> answer)
{
    m_quitWithoutSavingAnswer = std::move(answer);
}

bool QuillboxApp::saveBeforeEnding(bool askUser)
{
    if (!m_store || m_keptUnsaved || m_store->flush())
        return true;
    const QString reason = m_store->lastError().value_or(QString());
    if (askUser && !askToQuitWithoutSaving(reason))
        return false;
    const Expected<QString> kept
        = m_recovery.keep(PromptDocument { PromptDocument::currentSchemaVersion, m_store->prompts() });
    // Nowhere left to put them (the disk is full, the state folder unwritable): stderr is all that remains.
    if (!kept) {
        std::fprintf(stderr, "Quillbox: unsaved prompts lost: %s; %s\n", qUtf8Printable(reason),
                     qUtf8Printable(kept.error().errorDescription()));
        return true;
    }
    m_keptUnsaved = true;
    return true;
}

bool QuillboxApp::askToQuitWithoutSaving(const QString& reason)
{
    if (m_quitWithoutSavingAnswer)
        return m_quitWithoutSavingAnswer(reason);
    // Asked in the window, which a Quit from the tray's menu finds hidden: it is shown first.
    showWindow();
    // A Quit while the question is open leaves the answer to it.
    if (m_askingToQuit)
        return false;
    // The store's own alert says the same; this question takes its place.
    m_store->setLastError(std::nullopt);
    QPointer<MessageAlert> question = new MessageAlert(MessageAlert::Tone::destructive, window().content());
    question->setObjectName(u"quitWithoutSavingQuestion"_s);
    question->setTitle(tr("Unable to Save Prompt"));
    //: %1 is the folder of the recovery files
    question->setMessage(reason + u"\n\n"_s
                         + tr("If you quit now, your unsaved prompts will be kept in a recovery file in %1.")
                               .arg(QDir::toNativeSeparators(m_recovery.folderPath())));
    AlertButton* cancel = question->addButton(tr("Cancel"), AlertButton::Style::bordered);
    AlertButton* quitAnyway = question->addButton(tr("Quit Anyway"), AlertButton::Style::destructive);
    question->setCancelButton(cancel);
    question->setDefaultButton(cancel);

    // Waits for the answer as a modal dialog would, the events of the app running meanwhile. The window going (hidden
    // from the tray, or given up for another application) takes the question along and keeps the app running; so does
    // the event loop ending (SIGTERM meanwhile has saved what it could).
    bool quitChosen = false;
    QEventLoop answer;
    connect(question, &MessageAlert::finished, &answer, [&](AlertButton* button) {
        quitChosen = button == quitAnyway;
        answer.quit();
    });
    connect(&window(), &PopupWindow::hidden, &answer, &QEventLoop::quit);
    m_askingToQuit = true;
    question->present();
    answer.exec();
    m_askingToQuit = false;
    if (question) {
        question->dismiss();
        delete question;
    }
    return quitChosen;
}
