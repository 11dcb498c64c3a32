// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptRowMenu.h"

#include <QAction>

PromptRowMenu::PromptRowMenu(const std::function<bool(PromptRowAction)>& isEnabled, QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("promptRowMenu"));
    // However it closes: an item chosen (reported after the menu has hidden), Escape, a click elsewhere.
    connect(this, &QMenu::aboutToHide, this, &QObject::deleteLater);
    for (const PromptRowAction rowAction : PromptRowActions::all) {
        if (rowAction == PromptRowAction::remove)
            addSeparator();
        QAction* item = addAction(PromptRowActions::title(rowAction));
        item->setObjectName(PromptRowActions::identifier(rowAction));
        item->setEnabled(isEnabled(rowAction));
        // Return is the menu's own key for the highlighted item, so Copy shows none. The others work while the
        // menu is open too, as they do on the outlined row.
        if (rowAction != PromptRowAction::copy) {
            item->setShortcut(PromptRowActions::key(rowAction));
            item->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(item, &QAction::triggered, this, [this, rowAction] {
            // Chosen from the menu it has closed already; triggered otherwise (assistive technology), it closes now.
            close();
            Q_EMIT chosen(rowAction);
        });
    }
}

QAction* PromptRowMenu::action(PromptRowAction rowAction) const
{
    return findChild<QAction*>(PromptRowActions::identifier(rowAction), Qt::FindDirectChildrenOnly);
}
