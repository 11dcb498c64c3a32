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
    // A long body goes into its editor a slice at a time, after the screen opens (see appendBodySlice()); until
    // then the editor holds its beginning, bodyText() is still the whole body and the character count waits.
    bool isBodyLoaded() const { return m_loadedLength >= m_originalBody.size(); }

    // User-perceived characters (extended grapheme clusters): an emoji sequence or a letter with its
    // combining marks counts once; white space and line breaks count too.
    static qsizetype characterCount(QStringView text);

signals:
    // The whole of a long body is in the editor now.
    void bodyLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLayout* buildTitleSection();
    QLayout* buildBodySection();
    QWidget* buildDetectedVariablesSection();
    void buildActionBar();
    void loadBody(const QString& body);
    void appendBodySlice(qsizetype end);
    void finishLoadingBody();
    void bodyChanged();
    void updateCharacterCount();
    void followDocument(int position, int charsRemoved, int charsAdded);
    void copyDocument();
    // bodyText() without taking the text out of the document: a view of m_documentText, of the original body, or of
    // `joined` when the two have to be put together.
    QStringView bodyForDetails(QString& joined) const;
    void updateCanSave();
    void save();

    bool m_isEditing;
    QString m_originalBody;
    // How much of m_originalBody is in the editor, and whether the editor is taking in a slice of it now.
    qsizetype m_loadedLength = 0;
    bool m_appendingSlice = false;
    // The editor's text as plainTextOf() gives it, and a line feed for the document's final paragraph separator,
    // changed as the document changes: what the count of variables and the chips are found in while typing.
    QString m_documentText;
    // characterCount() of the editor's text, kept with m_documentText.
    qsizetype m_characterTotal = 0;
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
