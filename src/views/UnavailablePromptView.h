// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>
#include <functional>

class FormButton;
class QLabel;
class SymbolView;

// Shown instead of the fill form when the prompt it was opened for is gone: a warning sign, a line saying so, and
// "Back" to the library.
class UnavailablePromptView : public QWidget
{
    Q_OBJECT

public:
    UnavailablePromptView(std::function<void()> onBack, QWidget* parent = nullptr);
    ~UnavailablePromptView() override;

    QString message() const;
    FormButton* backButton() const { return m_back; }

private:
    std::function<void()> m_onBack;
    SymbolView* m_icon;
    QLabel* m_message;
    FormButton* m_back;
};
