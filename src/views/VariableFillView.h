// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/PromptSnippet.h"

#include <QHash>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class FormButton;
class FormLabel;
class FormScaffold;
class QLayout;
class QLineEdit;
class QShortcut;
class QTextEdit;
class PreviewPieces;

// Asks for the value of each {{variable}} of a prompt, shows the rendered text live, and hands it back on Copy.
class VariableFillView : public QWidget
{
    Q_OBJECT

public:
    VariableFillView(PromptSnippet prompt, std::function<void()> onCancel,
                     std::function<void(const QString& renderedText)> onCopy, QWidget* parent = nullptr);
    ~VariableFillView() override;

    const PromptSnippet& prompt() const { return m_prompt; }
    // The prompt's variables, in the order of the fields.
    QStringList variables() const { return m_variables; }
    // The field of one variable, or null for a name the prompt does not have.
    QLineEdit* field(const QString& name) const;
    // The variables whose value is blank after trimming, in field order.
    QStringList missingVariables() const;
    // The body with every non-empty value in place; what Copy hands back.
    QString renderedText() const;

    // "Fill 3 variables before copying".
    static QString subtitle(qsizetype variableCount);

    // A long rendered text is laid out in the preview only as far as it is shown (or asked about), not whole.
    bool isPreviewLaidOutLazily() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLayout* buildFieldsSection();
    QLayout* buildPreviewSection();
    void buildActionBar();
    void valuesChanged();
    void updatePreview();
    void copy();

    PromptSnippet m_prompt;
    std::function<void()> m_onCancel;
    std::function<void(const QString&)> m_onCopy;
    QStringList m_variables;
    QHash<QString, QString> m_values;
    // The preview's text as pieces of the body and of the values; only changed pieces are replaced.
    std::unique_ptr<PreviewPieces> m_pieces;
    bool m_previewFilled = false;
    bool m_focusScheduled = false;

    FormScaffold* m_scaffold;
    QList<QLineEdit*> m_fields;
    FormLabel* m_remaining = nullptr;
    QTextEdit* m_preview = nullptr;
    FormButton* m_cancelButton = nullptr;
    FormButton* m_copyButton = nullptr;
    QList<QShortcut*> m_copyShortcuts;
};
