#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "Files/FileDialogs.h"

namespace kyr5::test {

// A file dialog that answers with a scripted file name, or cancels when it has none.
template <typename TBase> class TScriptedDialog : public TBase {
public:
    explicit TScriptedDialog(std::optional<std::filesystem::path> Answer)
        : FAnswer(std::move(Answer)) {}
    std::filesystem::path InitialDir() const override { return FInitialDir; }
    void SetInitialDir(const std::filesystem::path& Folder) override { FInitialDir = Folder; }
    bool Execute() override {
        ++Shown;
        return FAnswer.has_value();
    }
    std::filesystem::path FileName() const override { return FAnswer.value_or(FInitialDir); }
    int Shown = 0;

private:
    std::optional<std::filesystem::path> FAnswer;
    std::filesystem::path FInitialDir;
};

using TFakeOpenDialog = TScriptedDialog<TOpenDialog>;
using TFakeSaveDialog = TScriptedDialog<TSaveDialog>;

} // namespace kyr5::test
