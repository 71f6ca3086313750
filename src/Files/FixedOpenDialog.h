#pragma once

#include <filesystem>
#include <utility>

#include "Files/FileDialogs.h"

namespace kyr5 {

// An open dialog answered before it is shown: the file named on the program's command line,
// loaded by a screen through its usual load path.
class TFixedOpenDialog final : public TOpenDialog {
public:
    explicit TFixedOpenDialog(std::filesystem::path file) : FFile(std::move(file)) {}

    std::filesystem::path InitialDir() const override { return FFile.parent_path(); }
    void SetInitialDir(const std::filesystem::path&) override {}
    bool Execute() override { return true; }
    std::filesystem::path FileName() const override { return FFile; }

private:
    std::filesystem::path FFile;
};

} // namespace kyr5
