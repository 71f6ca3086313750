#pragma once

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "Files/FileDialogs.h"
#include "Files/MeasurementConfig.h"
#include "Shell/Subject.h"
#include "Squareness/SquarenessController.h"

namespace kyr5::test {

// A squareness travel: Start to End millimetres at Feed mm/min.
inline TMeasurementConfig Travel(double Start, double End, double Feed) {
    TMeasurementConfig Config(_mt_squareness);
    Config.SetStartPosition(Start);
    Config.SetEndPosition(End);
    Config.SetLinearFeedRate(Feed);
    return Config;
}

// Counts the controller's notifications and keeps the state each one reported.
class TStateLog final : public TObserver {
public:
    explicit TStateLog(TSquarenessController& Controller) : FController(Controller) {
        FController.AddObserver(this);
    }
    ~TStateLog() override { FController.RemoveObserver(this); }
    void Notify(TObject*) override {
        Last = FController.State();
        ++Count;
    }
    std::atomic<int> Count{0};
    std::atomic<measurementState> Last{sc_none};

private:
    TSquarenessController& FController;
};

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
