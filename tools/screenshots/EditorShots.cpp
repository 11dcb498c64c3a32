// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Screenshots of the prompt editor (new and editing) and of the variable fill form half filled, each as the
// whole 460 x 640 window over the window's backdrop.

#include "ScreenshotRegistry.h"
#include "store/PromptStore.h"
#include "views/PromptEditorView.h"
#include "views/VariableFillView.h"

#include <QApplication>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

PromptSnippet builtIn(const QString& title)
{
    for (const PromptSnippet& prompt : PromptStore::defaultPrompts()) {
        if (prompt.title == title) {
            return prompt;
        }
    }
    return PromptSnippet::make(title, QString());
}

void activate(QWidget* widget)
{
    QApplication::setActiveWindow(widget);
}

QWidget* newPrompt(LanternColorScheme)
{
    return windowBackdrop(new PromptEditorView(
        std::nullopt, [] {}, [](const QString&, const QString&) {}));
}

QWidget* editPrompt(LanternColorScheme)
{
    return windowBackdrop(new PromptEditorView(
        builtIn(u"Explain this code"_s), [] {}, [](const QString&, const QString&) {}));
}

QWidget* fillHalf(LanternColorScheme)
{
    auto* form = new VariableFillView(
        builtIn(u"Explain this code"_s), [] {}, [](const QString&) {});
    form->field(u"file"_s)->setText(u"src/store/PromptStore.cpp"_s);
    return windowBackdrop(form);
}

const ScreenshotRegistration editorNew({ u"editor-new"_s, newPrompt, activate });
const ScreenshotRegistration editorEdit({ u"editor-edit"_s, editPrompt, activate });
const ScreenshotRegistration fillFormHalf({ u"fill-form-half"_s, fillHalf, activate });

} // namespace
