#pragma once

#include "AppServices.h"

#include <QWidget>

class PromptStore;

// The whole content of the window: routes between the screens, runs the copy flow, shows toasts and the
// store's error, keeps the appearance in step with the setting, and resets whenever the window hides.
class QuillboxRootView : public QWidget
{
    Q_OBJECT

public:
    QuillboxRootView(PromptStore* store, AppServices services, QWidget* parent = nullptr);
    ~QuillboxRootView() override;

    // Back to rest: no toast, the library, no drag, everything written.
    void resetForNextPresentation();
};
