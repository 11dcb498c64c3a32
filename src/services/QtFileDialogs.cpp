// SPDX-FileCopyrightText: 2026 The Quillbox developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "QtFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// The open dialog accepts only JSON files: the filter hides the rest, and a name typed by hand must end in .json
// too, as the backups the app writes do.
class JsonOpenDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        for (const QString& file : chosen) {
            if (!file.endsWith(u".json"_s, Qt::CaseInsensitive) && !QFileInfo(file).isDir())
                return;
        }
        QFileDialog::accept();
    }
};

void configureCommon(QFileDialog& dialog, const QString& message)
{
    // Qt's own dialog (see the class comment), modal to our window only, in our window's palette.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAttribute(Qt::WA_WindowPropagation);
    dialog.setWindowTitle(message);
    dialog.setNameFilter(QtFileDialogs::tr(QtFileDialogs::jsonFilter));
}

// Runs a dialog owned by `parent`. The parent may go away while the dialog runs (the window hides and its screen
// is rebuilt), taking the dialog with it; that counts as cancelled.
std::optional<QString> run(QPointer<QFileDialog> dialog)
{
    const int result = dialog->exec();
    if (!dialog)
        return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    delete dialog.data();
    if (result != QDialog::Accepted || chosen.isEmpty() || chosen.constFirst().isEmpty())
        return std::nullopt;
    return chosen.constFirst();
}

} // namespace

QString QtFileDialogs::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

std::optional<QString> QtFileDialogs::chooseImportFile(QWidget* parent)
{
    QPointer<QFileDialog> dialog = new JsonOpenDialog(parent);
    configureCommon(*dialog, tr(importMessage));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDirectory(startFolder());
    return run(dialog);
}

std::optional<QString> QtFileDialogs::chooseExportLocation(QWidget* parent)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent);
    configureCommon(*dialog, tr(exportMessage));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(u"json"_s);
    // Overwriting asks first (the dialog's default); new folders may be created (it is not read-only).
    dialog->setDirectory(startFolder());
    dialog->selectFile(QDir(startFolder()).filePath(tr(proposedExportName)));
    return run(dialog);
}
