// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LanternRoute.h"
#include "model/PromptSnippet.h"
#include "services/AppServices.h"
#include "services/AppearanceMode.h"

#include <QTimer>
#include <QWidget>

class AppSettings;
class PromptStore;
class StoreErrorAlert;
class ToastView;
class WindowVisibilityObserver;

// The whole content of the window: routes between the screens, runs the copy flow, shows toasts and the
// store's error, keeps the appearance in step with the setting, and resets whenever the window hides.
class QuillboxRootView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fixedWidth = 460;
    static constexpr int fixedHeight = 640;
    // How long a toast stays before it leaves.
    static constexpr int toastDurationMs = 1250;

    QuillboxRootView(PromptStore* store, AppServices services, QWidget* parent = nullptr);
    ~QuillboxRootView() override;

    // Back to rest: no toast, the library, no drag, everything written.
    void resetForNextPresentation();
    // The window was brought up from the keyboard (the global shortcut, a command): on the library, the search field
    // takes the keys. Another screen (an editor in progress) is left as it is.
    void presentForKeyboard();

    LanternRoute route() const { return m_route; }
    // Shows the screen of `route`, built afresh; the same route again keeps the screen as it is.
    void setRoute(const LanternRoute& route);
    // The screen shown now (LibraryView, PromptEditorView, VariableFillView, UnavailablePromptView or SettingsView).
    QWidget* screen() const { return m_screen; }

    // Copies a prompt's body, or opens the fill form first when the body has variables.
    void handleSelection(const PromptSnippet& prompt);
    // Writes `text` to the clipboard; a refusal becomes the store's error. With "Close After Copying" on, goes back
    // to the library and hides the window once the current work is done.
    void copyToClipboard(const QString& text);
    // Shows `message` for toastDurationMs; a newer toast takes over at once and gets its own full time.
    void showToast(const QString& message);
    // Light when the window is drawn dark now, dark otherwise; stores the choice and applies it.
    void cycleAppearance();

    ToastView* toast() const { return m_toast; }
    bool isToastTimerActive() const { return m_toastTask.isActive(); }
    // The open error alert, or null.
    StoreErrorAlert* errorAlert() const { return m_errorAlert; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void replaceScreen();
    QWidget* buildScreen();
    QWidget* buildLibrary();
    QWidget* buildEditor(const std::optional<QUuid>& promptID);
    QWidget* buildVariables(const QUuid& promptID);
    QWidget* buildSettings();
    void promptsChanged();
    void appearanceModeChanged(AppearanceMode mode);
    void applyAppearance(AppearanceMode mode);
    bool isWindowBeingDestroyed() const;
    void syncErrorAlert();
    void errorAlertDismissed();

    PromptStore* m_store;
    AppServices m_services;
    AppSettings* m_settings;
    LanternRoute m_route = LanternRoute::library();
    QWidget* m_screen = nullptr;
    ToastView* m_toast;
    // The pending task that hides the toast: stopping the timer is cancelling the task, and a stopped single-shot
    // timer never fires late, so a cancelled task can never touch a newer toast.
    QTimer m_toastTask;
    StoreErrorAlert* m_errorAlert = nullptr;
    WindowVisibilityObserver* m_visibilityObserver;
};
