// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LanternAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

// Each mark is a dynamic property on the widget. When Qt asks for a widget's accessible object,
// the registered factories read these properties and answer with a subclass that has a different
// role and adjusted state. The mark functions register their factory on first use and then set the
// property.
constexpr char decorativeProperty[] = "_lantern_decorative";
constexpr char dialogProperty[] = "_lantern_dialog";

class DecorativeAccessible : public QAccessibleWidget
{
public:
    explicit DecorativeAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QString text(QAccessible::Text) const override { return {}; }

    QAccessible::State state() const override
    {
        // Starts from the widget's real state, so flags not overridden here stay as Qt reports
        // them.
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

QAccessibleInterface* decorativeFactory(const QString&, QObject* object)
{
    // An unset property reads as an invalid variant, which toBool() turns into false, so unmarked
    // widgets fall through.
    if (object && object->isWidgetType() && object->property(decorativeProperty).toBool()) {
        return new DecorativeAccessible(static_cast<QWidget*>(object));
    }
    // Null lets Qt try the other factories and then its own default.
    return nullptr;
}

class DialogAccessible : public QAccessibleWidget
{
public:
    explicit DialogAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Dialog)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

QAccessibleInterface* dialogFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->property(dialogProperty).toBool())
        return new DialogAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

namespace LanternAccessibility {

void markDecorative(QWidget* widget)
{
    // A static is initialised once, so later calls skip the registration; the comma expression
    // merely gives it a value.
    static const bool installed = (QAccessible::installFactory(decorativeFactory), true);
    Q_UNUSED(installed);
    widget->setProperty(decorativeProperty, true);
    widget->setFocusPolicy(Qt::NoFocus);
}

void markDialog(QWidget* widget)
{
    static const bool installed = (QAccessible::installFactory(dialogFactory), true);
    Q_UNUSED(installed);
    widget->setProperty(dialogProperty, true);
}

} // namespace LanternAccessibility
