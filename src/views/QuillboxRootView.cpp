// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QuillboxRootView.h"

#include "LibraryView.h"
#include "PromptEditorView.h"
#include "SettingsView.h"
#include "StoreErrorAlert.h"
#include "ToastView.h"
#include "UnavailablePromptView.h"
#include "VariableFillView.h"
#include "design/LanternColors.h"
#include "design/LanternSurfaces.h"
#include "design/LanternTheme.h"
#include "model/PromptTemplate.h"
#include "services/AppAppearanceController.h"
#include "services/AppSettings.h"
#include "services/ClipboardService.h"
#include "services/MenuBarWindowController.h"
#include "services/WindowVisibilityObserver.h"
#include "store/PromptStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QColor at(const QColor& color, qreal opacity)
{
    return LanternColors::withOpacity(color, opacity);
}

// A glow around `center`: the first colour up to `startRadius`, then the stops spread evenly out to `endRadius`,
// and the last colour beyond it.
void fillRadial(QPainter& painter, const QRectF& rect, const QPointF& center, qreal startRadius, qreal endRadius,
                std::initializer_list<QColor> colors)
{
    QRadialGradient gradient(center, endRadius);
    const qreal first = startRadius / endRadius;
    const qsizetype last = static_cast<qsizetype>(colors.size()) - 1;
    qsizetype index = 0;
    for (const QColor& color : colors) {
        const qreal fraction = last > 0 ? static_cast<qreal>(index) / static_cast<qreal>(last) : 0;
        gradient.setColorAt(first + (1 - first) * fraction, color);
        ++index;
    }
    painter.fillRect(rect, gradient);
}

// The backdrop behind every screen. A fade "to clear" goes to a transparent version of the colour next to it:
// Qt interpolates premultiplied colours, so that never darkens the glow on its way out.
void paintBackdrop(QPainter& painter, const QRectF& rect, LanternColorScheme scheme)
{
    if (scheme == LanternColorScheme::light) {
        painter.fillRect(
            rect,
            LanternSurfaces::diagonalGradient(
                rect, { LanternColors::paper(), LanternColors::warmWhite(), at(LanternColors::sand(), 0.74) }));
        fillRadial(painter, rect, rect.topLeft(), 0, 360,
                   { at(LanternColors::azure(), 0.085), at(LanternColors::azure(), 0) });
        fillRadial(painter, rect, rect.bottomRight(), 10, 320,
                   { at(LanternColors::violet(), 0.055), at(LanternColors::violet(), 0) });
        return;
    }
    painter.fillRect(rect, LanternTheme::windowBackground(scheme));
    fillRadial(painter, rect, rect.topLeft(), 0, 390,
               { at(LanternColors::azure(), 0.24), at(LanternColors::indigo(), 0.09), at(LanternColors::indigo(), 0) });
    fillRadial(painter, rect, rect.bottomRight(), 10, 330,
               { at(LanternColors::violet(), 0.15), at(LanternColors::violet(), 0) });
    QLinearGradient shade(rect.topLeft(), rect.bottomLeft());
    shade.setColorAt(0, at(Qt::white, 0.028));
    shade.setColorAt(0.5, Qt::transparent);
    shade.setColorAt(1, at(Qt::black, 0.1));
    painter.fillRect(rect, shade);
}

} // namespace

QuillboxRootView::QuillboxRootView(PromptStore* store, AppServices services, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_services(std::move(services))
    , m_settings(m_services.settings)
    , m_toast(new ToastView(this))
    , m_visibilityObserver(new WindowVisibilityObserver(
          window(), [this] { resetForNextPresentation(); }, this))
{
    setObjectName(u"quillboxRootView"_s);
    setFixedSize(fixedWidth, fixedHeight);

    m_toastTask.setSingleShot(true);
    // A coarse timer may fire a little early; the toast gets its full time.
    m_toastTask.setTimerType(Qt::PreciseTimer);
    m_toastTask.setInterval(toastDurationMs);
    connect(&m_toastTask, &QTimer::timeout, m_toast, &ToastView::dismiss);

    connect(m_store, &PromptStore::promptsChanged, this, &QuillboxRootView::promptsChanged);
    connect(m_store, &PromptStore::lastErrorChanged, this, &QuillboxRootView::syncErrorAlert);
    // Another program's changes and ours were both kept: say so once, nothing to answer.
    connect(m_store, &PromptStore::mergedChangesFromDisk, this, [this] { showToast(u"Merged changes from disk"_s); });
    connect(m_settings, &AppSettings::appearanceModeChanged, this, &QuillboxRootView::appearanceModeChanged);
    // The shell flushes too when it quits; a second flush finds nothing left to write.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_store->flush(); });

    replaceScreen();
}

QuillboxRootView::~QuillboxRootView()
{
    // The alert is a child window; closing it from its own destructor would report a dismissal to a half-destroyed
    // view, so it goes quietly first.
    if (m_errorAlert) {
        m_errorAlert->disconnect(this);
        delete m_errorAlert;
    }
}

void QuillboxRootView::setRoute(const LanternRoute& route)
{
    if (route == m_route)
        return;
    m_route = route;
    replaceScreen();
}

void QuillboxRootView::replaceScreen()
{
    // Destroying a shown window hides it first, which resets this view: its screens go with the window, and a
    // screen built into it now would be linked into a focus chain the window has already taken apart.
    if (isWindowBeingDestroyed())
        return;

    // The old screen may be the one whose button led here, still inside its click handler: it disappears now and
    // is deleted once control is back in the event loop.
    if (QWidget* old = std::exchange(m_screen, nullptr)) {
        old->hide();
        old->deleteLater();
    }
    m_screen = buildScreen();
    m_screen->setGeometry(rect());
    m_screen->show();
    // Above every screen, including the one just added.
    m_toast->raise();
    // The keyboard follows to the new screen (its Escape and Return work at once); a screen that wants a particular
    // field focused does so itself, or names it as its focus proxy.
    if (isVisible()) {
        QWidget* focused = window()->focusWidget();
        if (!focused || !m_screen->isAncestorOf(focused))
            m_screen->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* QuillboxRootView::buildScreen()
{
    switch (m_route.kind()) {
    case LanternRoute::Kind::editor:
        return buildEditor(m_route.promptID());
    case LanternRoute::Kind::variables:
        return buildVariables(m_route.promptID().value_or(QUuid()));
    case LanternRoute::Kind::library:
        break;
    case LanternRoute::Kind::settings:
        return buildSettings();
    }
    return buildLibrary();
}

QWidget* QuillboxRootView::buildLibrary()
{
    LibraryView::Callbacks callbacks;
    callbacks.onCycleAppearance = [this] { cycleAppearance(); };
    callbacks.onOpenSettings = [this] { setRoute(LanternRoute::settings()); };
    callbacks.onAdd = [this] { setRoute(LanternRoute::editor()); };
    callbacks.onEdit = [this](const QUuid& id) { setRoute(LanternRoute::editor(id)); };
    callbacks.onDelete = [this](const QUuid& id) {
        m_store->deletePrompt(id);
        showToast(u"Deleted"_s);
    };
    callbacks.onSelect = [this](const PromptSnippet& prompt) { handleSelection(prompt); };
    callbacks.onDismiss = [this] {
        if (m_services.windowController)
            m_services.windowController->dismiss();
    };
    return new LibraryView(m_store, m_settings->appearanceMode(), std::move(callbacks), this);
}

QWidget* QuillboxRootView::buildEditor(const std::optional<QUuid>& promptID)
{
    if (promptID && !m_store->prompt(promptID))
        return new UnavailablePromptView([this] { setRoute(LanternRoute::library()); }, this);
    auto onSave = [this, promptID](const QString& title, const QString& body) {
        if (promptID)
            m_store->update(*promptID, title, body);
        else
            m_store->add(title, body);
        setRoute(LanternRoute::library());
        showToast(u"Saved"_s);
    };
    return new PromptEditorView(
        m_store->prompt(promptID), [this] { setRoute(LanternRoute::library()); }, std::move(onSave), this);
}

QWidget* QuillboxRootView::buildVariables(const QUuid& promptID)
{
    const std::optional<PromptSnippet> prompt = m_store->prompt(promptID);
    if (!prompt)
        return new UnavailablePromptView([this] { setRoute(LanternRoute::library()); }, this);
    auto onCopy = [this](const QString& text) {
        // The library first, so it is what shows whether or not the window closes after the copy.
        setRoute(LanternRoute::library());
        copyToClipboard(text);
    };
    return new VariableFillView(
        *prompt, [this] { setRoute(LanternRoute::library()); }, std::move(onCopy), this);
}

QWidget* QuillboxRootView::buildSettings()
{
    return new SettingsView(
        m_store, m_services, [this] { setRoute(LanternRoute::library()); }, this);
}

void QuillboxRootView::promptsChanged()
{
    // The fill form and the editor of an existing prompt stand for a prompt that must still exist; when it goes
    // (deleted by another program, or replaced by an import) or comes back, the screen switches between the form
    // and the notice. Saving an editor whose prompt is gone would change nothing and still say "Saved". Other
    // screens follow the store themselves.
    const bool formRoute = m_route.kind() == LanternRoute::Kind::variables;
    const bool editorRoute = m_route.kind() == LanternRoute::Kind::editor && m_route.promptID().has_value();
    if (!formRoute && !editorRoute)
        return;
    const bool exists = m_store->prompt(m_route.promptID()).has_value();
    const bool showsForm = formRoute ? qobject_cast<VariableFillView*>(m_screen) != nullptr
                                     : qobject_cast<PromptEditorView*>(m_screen) != nullptr;
    if (exists != showsForm)
        replaceScreen();
}

void QuillboxRootView::handleSelection(const PromptSnippet& prompt)
{
    if (!PromptTemplate::variables(prompt.body).isEmpty()) {
        setRoute(LanternRoute::variables(prompt.id));
        return;
    }
    copyToClipboard(prompt.body);
}

void QuillboxRootView::copyToClipboard(const QString& text)
{
    const bool copied = m_services.clipboard && m_services.clipboard->copy(text);
    if (!copied) {
        m_store->setLastError(u"Unable to write to the clipboard."_s);
        return;
    }
    if (!m_settings->closeAfterCopy())
        return;
    setRoute(LanternRoute::library());
    // Two turns of the event loop: this one lets the copy flow finish, dismiss() takes the second before hiding.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_services.windowController)
                m_services.windowController->dismiss();
        },
        Qt::QueuedConnection);
}

void QuillboxRootView::showToast(const QString& message)
{
    m_toastTask.stop();
    m_toast->present(message);
    m_toastTask.start();
}

void QuillboxRootView::cycleAppearance()
{
    // From what the window shows now, not from the setting: with "system" the user sees one of the two and
    // expects the other.
    const AppearanceMode mode = LanternTheme::colorScheme(window()) == LanternColorScheme::dark ? AppearanceMode::light
                                                                                                : AppearanceMode::dark;
    m_settings->setAppearanceMode(mode);
    applyAppearance(mode);
}

void QuillboxRootView::resetForNextPresentation()
{
    m_toastTask.stop();
    m_toast->clear();
    setRoute(LanternRoute::library());
    m_store->finishDragging();
    m_store->flush();
}

void QuillboxRootView::presentForKeyboard()
{
    if (auto* library = qobject_cast<LibraryView*>(m_screen))
        library->prepareForTyping();
}

void QuillboxRootView::appearanceModeChanged(AppearanceMode mode)
{
    applyAppearance(mode);
    if (auto* library = qobject_cast<LibraryView*>(m_screen))
        library->setAppearanceMode(mode);
}

void QuillboxRootView::applyAppearance(AppearanceMode mode)
{
    // The window this view lives in, which on X11 is not necessarily the active one when the tray opened it.
    AppAppearanceController::applyTo(window(), mode);
}

void QuillboxRootView::syncErrorAlert()
{
    const std::optional<QString> error = m_store->lastError();
    if (!error) {
        // Cleared elsewhere: the alert goes without reporting a dismissal of its own.
        if (StoreErrorAlert* alert = std::exchange(m_errorAlert, nullptr)) {
            alert->disconnect(this);
            alert->done(QMessageBox::Cancel);
            alert->deleteLater();
        }
        return;
    }
    if (m_errorAlert) {
        m_errorAlert->setMessage(error, m_store->lastErrorKind());
        return;
    }
    // An error that arrives while the window is hidden waits for the next showing.
    if (!isVisible())
        return;
    m_errorAlert = new StoreErrorAlert(this);
    m_errorAlert->setMessage(error, m_store->lastErrorKind());
    connect(m_errorAlert, &QDialog::finished, this, &QuillboxRootView::errorAlertDismissed);
    m_errorAlert->open();
}

void QuillboxRootView::errorAlertDismissed()
{
    if (StoreErrorAlert* alert = std::exchange(m_errorAlert, nullptr)) {
        alert->disconnect(this);
        alert->deleteLater();
    }
    m_store->setLastError(std::nullopt);
}

bool QuillboxRootView::isWindowBeingDestroyed() const
{
    // The one public trace of a widget in its destructor: it has left its focus chain, which is never empty
    // otherwise (a widget alone is its own next).
    return window()->nextInFocusChain() == nullptr;
}

bool QuillboxRootView::event(QEvent* event)
{
    // Placed into (or moved to) a window: watch that one from now on.
    if (event->type() == QEvent::ParentChange)
        m_visibilityObserver->attach(window());
    return QWidget::event(event);
}

void QuillboxRootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackdrop(painter, rect(), LanternTheme::colorScheme(this));
}

void QuillboxRootView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_screen)
        m_screen->setGeometry(rect());
    m_toast->reposition();
}

void QuillboxRootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_visibilityObserver->attach(window());
    applyAppearance(m_settings->appearanceMode());
    // Once the window is up, so the alert has a shown window to be modal to.
    QMetaObject::invokeMethod(this, &QuillboxRootView::syncErrorAlert, Qt::QueuedConnection);
}

void QuillboxRootView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    resetForNextPresentation();
}

void QuillboxRootView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}
