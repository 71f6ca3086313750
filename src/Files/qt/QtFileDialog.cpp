/*
 * Shows a modal QFileDialog for the open and save wrappers. The core keeps the title, filter and
 * suffix given at construction, starts in FInitialDir and stores the chosen path in FFileName,
 * which the wrappers read back after Execute.
 */
#include "Files/qt/QtFileDialog.h"

#include <utility>

#include <QFileDialog>

namespace kyr5 {

TQtFileDialogCore::TQtFileDialogCore(QWidget* parent, QString title, QString filter,
                                     QString defaultSuffix)
    : FParent(parent), FTitle(std::move(title)), FFilter(std::move(filter)),
      FDefaultSuffix(std::move(defaultSuffix)) {}

// Save mode accepts any name and open mode only an existing file. On cancel, FFileName keeps its
// previous value.
bool TQtFileDialogCore::Run(bool save) {
    QFileDialog dialog(FParent, FTitle, QString::fromStdString(FInitialDir.string()), FFilter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(FDefaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    FFileName = std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
    return true;
}

} // namespace kyr5
