#pragma once

#include <filesystem>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Files/FileDialogs.h"

namespace kyr5 {

// The toolkit's file dialogs behind the program's dialog interface. Title, filter (in the
// toolkit's form, "Siemens (*.arc)") and the extension appended to a name without one are
// fixed when a dialog is made.
class TQtFileDialogCore {
public:
    TQtFileDialogCore(QWidget* parent, QString title, QString filter, QString defaultSuffix);

    bool Run(bool save);
    std::filesystem::path FInitialDir;
    std::filesystem::path FFileName;

private:
    QPointer<QWidget> FParent;
    QString FTitle;
    QString FFilter;
    QString FDefaultSuffix;
};

class TQtOpenDialog final : public TOpenDialog {
public:
    TQtOpenDialog(QWidget* parent, QString title, QString filter, QString defaultSuffix)
        : FCore(parent, std::move(title), std::move(filter), std::move(defaultSuffix)) {}

    std::filesystem::path InitialDir() const override { return FCore.FInitialDir; }
    void SetInitialDir(const std::filesystem::path& Folder) override { FCore.FInitialDir = Folder; }
    bool Execute() override { return FCore.Run(false); }
    std::filesystem::path FileName() const override { return FCore.FFileName; }

private:
    TQtFileDialogCore FCore;
};

// A save dialog may be given a proposed file name through SetInitialDir: a path naming a
// file that is not a folder is offered as the name.
class TQtSaveDialog final : public TSaveDialog {
public:
    TQtSaveDialog(QWidget* parent, QString title, QString filter, QString defaultSuffix)
        : FCore(parent, std::move(title), std::move(filter), std::move(defaultSuffix)) {}

    std::filesystem::path InitialDir() const override { return FCore.FInitialDir; }
    void SetInitialDir(const std::filesystem::path& Folder) override { FCore.FInitialDir = Folder; }
    bool Execute() override { return FCore.Run(true); }
    std::filesystem::path FileName() const override { return FCore.FFileName; }

private:
    TQtFileDialogCore FCore;
};

} // namespace kyr5
