// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QVBoxLayout;

// The one window of the app, holding the root view. With a tray it is a frameless popup beside the icon that,
// like a menu, goes away as soon as another application is activated; without a tray it is an ordinary window
// that the user closes (which only hides it).
//
// `hidden` is the hook for code that must return to a resting state whenever the window stops being shown: it
// fires on every hide, whether from deactivation, the icon, closing, or a dismiss after copying.
class PopupWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultWidth = 460;
    static constexpr int defaultHeight = 640;
    // A click on the tray icon while the popup is open first deactivates the popup (which hides it) and then
    // arrives as a toggle; a toggle this soon after such a hide means "close", not "open again".
    static constexpr int dismissTogglePeriodMilliseconds = 300;

    enum class Presentation
    {
        // Frameless tool window placed next to the tray icon, hidden when it loses activation.
        popup,
        // Decorated, titled window placed by the window manager.
        window,
    };

    explicit PopupWindow(QWidget* parent = nullptr);
    ~PopupWindow() override;

    // Takes ownership; replaces (and deletes) an earlier content widget.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    Presentation presentation() const { return m_presentation; }

    // Shows the window as a popup with the frame `geometry` (its size is the window's fixed size), or as an
    // ordinary window, and activates it. A visible window is only raised and activated, keeping its presentation:
    // switching window flags would hide it under the user's pointer.
    void popUp(const QRect& geometry);
    void showAsWindow();

    // The popup hid itself on deactivation within the last dismissTogglePeriodMilliseconds.
    bool wasJustDismissed() const;
    // A change of activation has been seen and is about to be looked at.
    bool isActivationCheckPending() const { return m_deactivationCheck.isActive(); }

Q_SIGNALS:
    void hidden();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPresentation(Presentation presentation);
    void present();
    void scheduleDeactivationCheck();
    void hideIfDeactivated();
    bool isOurs(const QWidget* window) const;
    bool hasOpenWindowOfOurs() const;

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    Presentation m_presentation = Presentation::window;
    QTimer m_deactivationCheck;
    QElapsedTimer m_dismissedAt;
};
