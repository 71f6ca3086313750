/*
 * Runs the log-file dialog and opens the chosen file, warning when it cannot be created.
 */
#include "Shell/qt/ServiceLogDialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalBlocker>

#include "Files/FileDialogs.h"
#include "Shell/ServiceLogFile.h"
#include "Shell/qt/ServiceContext.h"
#include "Shell/qt/ServiceTexts.h"

namespace kyr5 {

bool OpenServiceLog(const TServiceContext& context, const TServiceTexts& texts, QWidget* parent,
                    TServiceLogFile& log, QAbstractButton* box) {
    std::unique_ptr<TOpenDialog> dialog = context.Dialog(parent, TServiceFileDialog::LogFile);
    bool open = false;
    // A null dialog from the context is handled like a cancel.
    if (dialog && dialog->Execute()) {
        open = log.Open(dialog->FileName());
        if (!open) {
            QMessageBox::warning(
                parent, parent->windowTitle(),
                texts.Tr("LogFileNotOpened", "The log file could not be created."));
        }
    }
    if (!open && box != nullptr) {
        // The blocker keeps setChecked(false) from emitting the box's signals, so the handlers
        // connected to the box are not called for this reset.
        const QSignalBlocker blocker(box);
        box->setChecked(false);
    }
    return open;
}

} // namespace kyr5
