#pragma once

#include "AppServices.h"

#include <QWidget>

#include <functional>

class PromptStore;

// Appearance, behaviour switches, the library file with import and export, about, and quitting.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    SettingsView(PromptStore* store, AppServices services, std::function<void()> onDone, QWidget* parent = nullptr);
    ~SettingsView() override;
};
