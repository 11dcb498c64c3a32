#pragma once

#include "app/AppearanceMode.h"
#include "model/PromptSnippet.h"

#include <QUuid>
#include <QWidget>

#include <functional>

class PromptStore;

// The main screen: toolbar, search, the prompt list (or its empty state), footer hints and the delete
// confirmation laid over the whole screen.
class LibraryView : public QWidget
{
    Q_OBJECT

public:
    struct Callbacks
    {
        std::function<void()> onCycleAppearance;
        std::function<void()> onOpenSettings;
        std::function<void()> onAdd;
        std::function<void(const QUuid&)> onEdit;
        std::function<void(const QUuid&)> onDelete; // deletion confirmed in the dialog
        std::function<void(const PromptSnippet&)> onSelect;
    };

    LibraryView(PromptStore* store, AppearanceMode appearanceMode, Callbacks callbacks, QWidget* parent = nullptr);
    ~LibraryView() override;

    // The stored appearance setting, named in the appearance toggle's tooltip.
    void setAppearanceMode(AppearanceMode mode);
};
