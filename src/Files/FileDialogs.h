#pragma once

#include <filesystem>

namespace kyr5 {

// A file dialog as the user interface shows it; the GUI implements it with its own
// dialogs (title, filter and default extension are set where the dialog is made), tests
// with a scripted fake. As with the toolkit this mirrors, a save dialog is an open dialog
// too: code that tells them apart asks for the save dialog first.
class TOpenDialog {
public:
    virtual ~TOpenDialog() = default;
    virtual std::filesystem::path InitialDir() const = 0;
    virtual void SetInitialDir(const std::filesystem::path& Folder) = 0;
    // Shows the dialog; true when the user confirmed a file.
    virtual bool Execute() = 0;
    // The chosen file's full name after a confirmed Execute.
    virtual std::filesystem::path FileName() const = 0;
};

class TSaveDialog : public TOpenDialog {};

} // namespace kyr5
