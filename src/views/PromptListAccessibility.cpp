// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PromptListAccessibility.h"

#include "PromptListModel.h"
#include "PromptListView.h"
#include "PromptRowAction.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// One painted row. It stands for a prompt, not a position: the same object keeps describing the prompt wherever it
// moves, and becomes invalid once the prompt is no longer shown (deleted, or filtered out by a search).
class PromptRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
    Q_DECLARE_TR_FUNCTIONS(PromptRowAccessible)

public:
    PromptRowAccessible(PromptListView* list, const QUuid& id)
        : m_list(list)
        , m_id(id)
    {
    }

    // Nothing is stored about validity: each call looks the prompt up again, so a row hidden by a
    // search turns valid again, as the same object, when the search is cleared, unless
    // forgetHiddenRows() has deleted it meanwhile.
    bool isValid() const override { return row() >= 0; }
    // A painted row has no QObject behind it, so Qt can't find this interface by object;
    // PromptListAccessible::child() registers it and keeps the id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text type) const override
    {
        // A row of zero or more also proves that the list and its model exist, so the code below
        // uses both without checking.
        const int index = row();
        if (index < 0)
            return {};
        const PromptListModel* model = m_list->listModel();
        switch (type) {
        case QAccessible::Name:
            return model->snippet(index).title;
        case QAccessible::Description: {
            const int variables = model->variableCount(index);
            const QString preview = model->preview(index);
            if (variables == 0)
                return preview;
            // With three variables and a body starting "Dear", the untranslated text is "3
            // variables. Dear…"; with none, the preview stands alone.
            return variableCount(variables) + u". "_s + preview;
        }
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        const int index = row();
        if (index < 0)
            return {};
        // visualRect() answers in viewport coordinates, while accessibility wants screen
        // coordinates: only the corner needs mapping, the size stays the same.
        const QRect card = m_list->visualRect(m_list->model()->index(index, 0));
        return QRect(m_list->viewport()->mapToGlobal(card.topLeft()), card.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const int index = row();
        if (index < 0) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        // Comparing as optionals makes an empty keyboard selection unequal to every prompt, so no
        // row then reports focus.
        const bool outlined = m_list->keyboardSelection() == std::optional<QUuid>(m_id);
        state.focused = outlined;
        state.selected = outlined;
        state.invisible = !m_list->isVisible();
        const QRect card = m_list->visualRect(m_list->model()->index(index, 0));
        // A card that is only partly scrolled out still intersects the viewport and counts as on
        // screen.
        state.offscreen = state.invisible || !m_list->viewport()->rect().intersects(card);
        return state;
    }

    // The cast matters because the action interface is a second base class: its part of the object
    // lies at another address than `this`, and the caller gets only a bare void pointer.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The actions that can be done now: moving needs a neighbour and an unfiltered list.
    QStringList actionNames() const override
    {
        // The names are identifiers rather than the titles shown to people; the same strings come
        // back to doAction() and the description methods, which resolve them through
        // actionNamed().
        QStringList names;
        const int index = row();
        if (index < 0)
            return names;
        for (const PromptRowAction action : PromptRowActions::all) {
            if (m_list->canPerform(action, index))
                names.append(PromptRowActions::identifier(action));
        }
        return names;
    }

    QString localizedActionName(const QString& name) const override
    {
        const std::optional<PromptRowAction> action = actionNamed(name);
        return action ? PromptRowActions::title(*action) : QString();
    }

    QString localizedActionDescription(const QString& name) const override
    {
        const std::optional<PromptRowAction> action = actionNamed(name);
        if (!action)
            return {};
        switch (*action) {
        case PromptRowAction::copy:
            // The row is checked again because the name alone can be valid while the prompt is
            // hidden; the plain copy wording is used then.
            return row() >= 0 && m_list->listModel()->variableCount(row()) > 0 ? tr("Fill variables and copy")
                                                                               : tr("Copy prompt");
        case PromptRowAction::edit:
            return tr("Edit the prompt");
        case PromptRowAction::moveUp:
            return tr("Move the prompt one place up");
        case PromptRowAction::moveDown:
            return tr("Move the prompt one place down");
        case PromptRowAction::remove:
            return tr("Ask to delete the prompt");
        }
        return {};
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        const std::optional<PromptRowAction> action = actionNamed(name);
        if (!action)
            return {};
        return { PromptRowActions::key(*action).toString(QKeySequence::NativeText) };
    }

    void doAction(const QString& name) override
    {
        const std::optional<PromptRowAction> action = actionNamed(name);
        // The row is looked up when the action runs, so it reaches the right prompt even if that
        // has moved since the names were read. An unknown name or a prompt no longer shown does
        // nothing.
        const int index = row();
        if (action && index >= 0)
            m_list->perform(*action, index);
    }

private:
    static QString variableCount(int count) { return tr("%n variables", nullptr, count); }

    static std::optional<PromptRowAction> actionNamed(const QString& name)
    {
        for (const PromptRowAction action : PromptRowActions::all) {
            if (PromptRowActions::identifier(action) == name)
                return action;
        }
        return std::nullopt;
    }

    // Gives -1 when the list is gone, has no model or doesn't show the prompt. The model scans its
    // rows for the id, so callers keep the result in a local where they need it repeatedly.
    int row() const
    {
        if (!m_list || !m_list->listModel())
            return -1;
        return m_list->listModel()->rowOf(m_id);
    }

    // Becomes null by itself when the list is destroyed, which row(), window() and parent() rely
    // on.
    QPointer<PromptListView> m_list;
    QUuid m_id;
};

// The list: its items are the rows shown, in order. Row objects are made when first asked for and kept, by prompt, as
// long as the list is; those of prompts no longer shown are let go once they pile up.
class PromptListAccessible : public QAccessibleWidget
{
public:
    explicit PromptListAccessible(PromptListView* list)
        : QAccessibleWidget(list, QAccessible::List)
    {
    }

    ~PromptListAccessible() override
    {
        // Registering a row handed its ownership to Qt, so it is deleted through its id and not
        // with delete.
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    PromptListView* list() const { return static_cast<PromptListView*>(widget()); }

    int childCount() const override { return list()->listModel() ? list()->listModel()->rowCount() : 0; }

    QAccessibleInterface* child(int index) const override
    {
        const PromptListModel* model = list()->listModel();
        if (!model || index < 0 || index >= model->rowCount())
            return nullptr;
        const QUuid id = model->id(index);
        // A prompt without an object yields 0, which Qt never gives out as an id, so one lookup
        // answers both questions.
        if (const QAccessible::Id known = m_rows.value(id))
            return QAccessible::accessibleInterface(known);
        // Clearing out comes before the insertion, so m_rows grows by one at most between two
        // checks of its size.
        forgetHiddenRows();
        auto* row = new PromptRowAccessible(list(), id);
        m_rows.insert(id, QAccessible::registerAccessibleInterface(row));
        return row;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
            return -1;
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            // An object kept for a prompt that is filtered out is still found here, but rowOf()
            // then gives -1, as for a stranger.
            if (QAccessible::accessibleInterface(it.value()) == child)
                return list()->listModel()->rowOf(it.key());
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        // A point between or below the cards has no valid index and so no child.
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        if (!list()->hasFocus())
            return nullptr;
        const QModelIndex current = list()->currentIndex();
        return current.isValid() ? child(current.row()) : nullptr;
    }

private:
    // Prompts filtered out or deleted keep their objects until the shown rows are outnumbered, so a search typed
    // and cleared again hands out the same objects.
    void forgetHiddenRows() const
    {
        const PromptListModel* model = list()->listModel();
        // With 100 rows shown, the pass starts at 264 kept objects and leaves at most 100, so at
        // least 164 new ones must be made before the next pass at that row count. The added 64
        // keeps a search with few or no matches from clearing at every new row.
        if (m_rows.size() < 2 * model->rowCount() + 64)
            return;
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            if (model->rowOf(it.key()) < 0) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = m_rows.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Keyed by prompt and not by row, so moves and searches need no update here. Mutable because
    // child() is const yet creates rows on demand.
    mutable QHash<QUuid, QAccessible::Id> m_rows;
};

// Qt calls this with a class name for each object it has no interface for yet; null leaves the
// object to other factories. The name check is what makes the cast valid.
QAccessibleInterface* listFactory(const QString& className, QObject* object)
{
    if (className == u"PromptListView"_s && object && object->isWidgetType())
        return new PromptListAccessible(static_cast<PromptListView*>(object));
    return nullptr;
}

} // namespace

namespace PromptListAccessibility {

void install()
{
    // A local static is initialised once, so repeated calls install the factory a single time. The
    // comma supplies a value, since installFactory() returns none.
    static const bool installed = (QAccessible::installFactory(listFactory), true);
    Q_UNUSED(installed);
}

} // namespace PromptListAccessibility
