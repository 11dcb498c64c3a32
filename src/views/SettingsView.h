// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/AppServices.h"
#include "services/GlobalShortcutService.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppSettings;
class FormLabel;
class LaunchAtLoginController;
class LineLimitedLabel;
class PromptStore;
class QAbstractButton;
class QLabel;
class QMessageBox;
class SegmentedPicker;
class SettingsSwitch;
class ShortcutRecorder;

// Appearance, behaviour switches, the library file with import and export, the global keyboard shortcut, about, and
// quitting.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    SettingsView(PromptStore* store, AppServices services, std::function<void()> onDone, QWidget* parent = nullptr);
    ~SettingsView() override;

    // The login item as this screen sees it; created with the screen, its status refreshed whenever it is shown.
    LaunchAtLoginController* launchAtLogin() const { return m_launchAtLogin; }
    // The backup chosen for import while the confirmation is waiting for an answer.
    std::optional<QString> pendingImportPath() const { return m_pendingImportPath; }
    // The last failed import or export, until the alert is dismissed.
    std::optional<QString> localError() const { return m_localError; }

    bool isShowingImportConfirmation() const;
    bool isShowingErrorAlert() const;
    // The alert's message: the import or export error first, then the login item's, else "Unknown error".
    QString errorAlertMessage() const;
    // The two dialogs, created the first time they are needed (null before).
    QMessageBox* errorAlert() const;
    QMessageBox* importConfirmation() const;

    // "Version 1.2.0", or "Version Development" when the application has no version.
    static QString versionText();
    // What the line under the shortcut says about `status`, for the shortcut the user asked for (`requested`).
    static QString shortcutStatusText(const GlobalShortcutService::Status& status, const QKeySequence& requested);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAppearanceSection();
    QWidget* buildBehaviorSection();
    QWidget* buildDataSection();
    QWidget* buildKeyboardSection();
    QWidget* buildAboutSection();

    void chooseAppearance(int index);
    void showAppearance();
    void showLaunchAtLogin();
    void showShortcut();

    void showLibraryInFiles();
    void chooseImportFile();
    void performImport();
    void exportDocument();
    void quit();

    void setLocalError(std::optional<QString> message);
    void updateErrorAlert();
    void dismissErrorAlert();
    void showImportConfirmation();
    void importConfirmationFinished();

    PromptStore* m_store;
    AppServices m_services;
    std::function<void()> m_onDone;
    AppSettings* m_settings;
    LaunchAtLoginController* m_launchAtLogin;
    std::optional<QString> m_pendingImportPath;
    std::optional<QString> m_localError;

    SegmentedPicker* m_appearancePicker = nullptr;
    SettingsSwitch* m_launchAtLoginSwitch = nullptr;
    QWidget* m_approvalNote = nullptr;
    SettingsSwitch* m_closeAfterCopySwitch = nullptr;
    LineLimitedLabel* m_libraryPath = nullptr;
    ShortcutRecorder* m_shortcutRecorder = nullptr;
    FormLabel* m_shortcutStatus = nullptr;
    QPointer<QMessageBox> m_errorAlert;
    QPointer<QMessageBox> m_importConfirmation;
    QAbstractButton* m_importAndReplaceButton = nullptr;
};
