// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PopupWindow.h"

#include "design/AccessibleRole.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

using namespace Qt::StringLiterals;

PopupWindow::PopupWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_layout(new QVBoxLayout(this))
{
    // A window to assistive technology, named by its title, as a dialog or main window would be.
    AccessibleRole::assign(this, QAccessible::Window);
    setWindowTitle(u"Quillbox"_s);
    setFixedSize(defaultWidth, defaultHeight);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    // Activation settles in steps (our window loses it before our own dialog gains it), so the check waits for
    // the current events to be delivered.
    m_deactivationCheck.setSingleShot(true);
    m_deactivationCheck.setInterval(0);
    connect(&m_deactivationCheck, &QTimer::timeout, this, &PopupWindow::hideIfDeactivated);
    // Focus can leave the app from one of our dialogs, when this window saw no activation change of its own.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &PopupWindow::scheduleDeactivationCheck);
    // A dialog closing while another application is in front leaves nothing to activate or deactivate: its Hide
    // is the only sign that the window may go now.
    qApp->installEventFilter(this);
}

PopupWindow::~PopupWindow() = default;

void PopupWindow::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (m_content)
        m_layout->addWidget(m_content);
}

void PopupWindow::popUp(const QRect& geometry)
{
    if (!isVisible()) {
        setPresentation(Presentation::popup);
        move(geometry.topLeft());
    }
    present();
}

void PopupWindow::showAsWindow()
{
    if (!isVisible())
        setPresentation(Presentation::window);
    present();
}

void PopupWindow::present()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

bool PopupWindow::wasJustDismissed() const
{
    return m_dismissedAt.isValid() && !m_dismissedAt.hasExpired(dismissTogglePeriodMilliseconds);
}

void PopupWindow::setPresentation(Presentation presentation)
{
    if (presentation == m_presentation)
        return;
    m_presentation = presentation;
    const Qt::WindowFlags flags
        = presentation == Presentation::popup ? Qt::Tool | Qt::FramelessWindowHint : Qt::WindowFlags(Qt::Window);
    setWindowFlags(flags);
}

void PopupWindow::scheduleDeactivationCheck()
{
    if (m_presentation == Presentation::popup && isVisible())
        m_deactivationCheck.start();
}

void PopupWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        scheduleDeactivationCheck();
}

bool PopupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched != this && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && isOurs(widget))
            scheduleDeactivationCheck();
    }
    return QWidget::eventFilter(watched, event);
}

void PopupWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_deactivationCheck.stop();
    Q_EMIT hidden();
}

void PopupWindow::hideIfDeactivated()
{
    if (m_presentation != Presentation::popup || !isVisible())
        return;
    if (isOurs(QApplication::activeWindow()) || hasOpenWindowOfOurs())
        return;
    m_dismissedAt.start();
    hide();
}

bool PopupWindow::isOurs(const QWidget* window) const
{
    for (const QWidget* widget = window; widget; widget = widget->parentWidget()) {
        if (widget == this)
            return true;
    }
    return false;
}

bool PopupWindow::hasOpenWindowOfOurs() const
{
    // An open dialog keeps the window up even while another application is in front: hiding the window would
    // leave the dialog alone on screen. Tooltips and menus close by themselves and do not count.
    if (QApplication::activeModalWidget())
        return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [this](const QWidget* window) {
        const Qt::WindowType type = window->windowType();
        return window != this && type != Qt::ToolTip && type != Qt::Popup && window->isVisible() && isOurs(window);
    });
}
