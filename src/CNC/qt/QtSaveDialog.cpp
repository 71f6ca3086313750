/*
 * Wraps the toolkit's file dialog as the program's save dialog. Title, filter and default suffix
 * are fixed at construction, and the start folder can be set before Execute. FileName answers the
 * path from the last accepted Execute.
 */
#include "CNC/qt/QtSaveDialog.h"

#include <utility>

#include <QFileDialog>

namespace kyr5 {

TQtSaveDialog::TQtSaveDialog(QWidget* parent, QString title, QString filter, QString defaultSuffix)
    : FParent(parent), FTitle(std::move(title)), FFilter(std::move(filter)),
      FDefaultSuffix(std::move(defaultSuffix)) {}

bool TQtSaveDialog::Execute() {
    QFileDialog dialog(FParent, FTitle, QString::fromStdString(FInitialDir.string()), FFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet; the default suffix is added to a name typed
    // without an extension.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(FDefaultSuffix);
    // Cancelling or selecting nothing answers false and leaves FileName as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    FFileName = std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
    return true;
}

} // namespace kyr5
