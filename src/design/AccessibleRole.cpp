// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char roleProperty[] = "_lantern_accessible_role";

// Returning null leaves the object to Qt's other accessibility factories, so only widgets that
// went through assign() get their interface here.
QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

namespace AccessibleRole {

void assign(QWidget* widget, QAccessible::Role role)
{
    // A function-local static is initialised once, so the factory is installed on the first call
    // and not again for later widgets.
    static const bool installed = (QAccessible::installFactory(roleFactory), true);
    Q_UNUSED(installed);
    widget->setProperty(roleProperty, static_cast<int>(role));
}

} // namespace AccessibleRole
