#pragma once

#include <filesystem>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Files/FileDialogs.h"

namespace kyr5 {

// The toolkit's save dialog behind the program's dialog interface. Title, filter (in the
// toolkit's form, "Siemens (*.arc)") and the extension appended to a name without one are
// fixed when it is made.
class TQtSaveDialog final : public TSaveDialog {
public:
    TQtSaveDialog(QWidget* parent, QString title, QString filter, QString defaultSuffix);

    std::filesystem::path InitialDir() const override { return FInitialDir; }
    void SetInitialDir(const std::filesystem::path& Folder) override { FInitialDir = Folder; }
    bool Execute() override;
    std::filesystem::path FileName() const override { return FFileName; }

private:
    QPointer<QWidget> FParent;
    QString FTitle;
    QString FFilter;
    QString FDefaultSuffix;
    std::filesystem::path FInitialDir;
    std::filesystem::path FFileName;
};

} // namespace kyr5
