// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <QWidget>
#include <functional>
#include <optional>

class FormButton;
class FormLabel;
class FormScaffold;
class LanternCard;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QShortcut;
class VariableChips;

// Creates a prompt (no prompt given) or edits one. Never touches the store: Save hands the texts back.
class PromptEditorView : public QWidget
{
    Q_OBJECT

public:
    PromptEditorView(std::optional<PromptSnippet> prompt, std::function<void()> onCancel,
                     std::function<void(const QString& title, const QString& body)> onSave, QWidget* parent = nullptr);
    ~PromptEditorView() override;

    bool isEditing() const { return m_isEditing; }
    // The texts as they stand in the two inputs, untrimmed.
    QString title() const;
    QString bodyText() const;
    // Both texts hold something besides white space and line breaks.
    bool canSave() const;

    // User-perceived characters (extended grapheme clusters): an emoji sequence or a letter with its
    // combining marks counts once; white space and line breaks count too.
    static qsizetype characterCount(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLayout* buildTitleSection();
    QLayout* buildBodySection();
    QWidget* buildDetectedVariablesSection();
    void buildActionBar();
    void bodyChanged();
    void forgetBlockCounts(int position, int charsRemoved, int charsAdded);
    qsizetype bodyCharacterCount() const;
    void updateCanSave();
    void save();

    bool m_isEditing;
    QString m_originalBody;
    std::function<void()> m_onCancel;
    std::function<void(const QString&, const QString&)> m_onSave;
    bool m_focusScheduled = false;
    bool m_bodyIsBlank = true;

    FormScaffold* m_scaffold;
    QLineEdit* m_titleEdit = nullptr;
    QPlainTextEdit* m_bodyEdit = nullptr;
    FormLabel* m_characterCount = nullptr;
    FormLabel* m_variableCount = nullptr;
    FormLabel* m_variablesHint = nullptr;
    VariableChips* m_chips = nullptr;
    FormButton* m_cancelButton = nullptr;
    FormButton* m_saveButton = nullptr;
    QShortcut* m_saveShortcut = nullptr;
};
