/*
 * Runs the open and save dialogs and routes the chosen path to import or export. TFileController
 * picks a mode from the dialog it is given; RunDialog shows the dialog from a folder shared across
 * the program run and hands the chosen file to TFileImportExportManager. Opening reads into a
 * fresh copy and swaps it into the live data under its lock only after a successful read.
 */
#include "Files/FileController.h"

#include <optional>
#include <utility>

#include "Files/AppDataHelper.h"
#include "Files/MeasurementDataFiles.h"

namespace kyr5 {

namespace {

std::optional<std::filesystem::path>& ChosenFolder() {
    // A function-local static: every dialog controller shares the remembered folder until Reset
    // clears it.
    static std::optional<std::filesystem::path> Folder;
    return Folder;
}

// Shows Dialog from the remembered folder. On confirmation the chosen file's folder is
// remembered and its name returned; on cancel the initial folder is the name and nothing
// is read or written.
TFileControllerResult RunDialog(TOpenDialog& Dialog, TFileControllerModes Mode,
                                TMeasurementData& Data, TMeasurementConfig& config) {
    TFileControllerResult Result{Mode, TDialogFolder::InitialFolder(), false};
    Dialog.SetInitialDir(Result.FileName);
    if (!Dialog.Execute())
        return Result;
    Result.FileName = Dialog.FileName();
    Result.Chosen = true;
    // The folder is remembered as soon as a file is chosen, even when reading or writing it then
    // fails.
    TDialogFolder::Remember(Result.FileName.parent_path());
    Result.Succeeded = TFileImportExportManager(Result.FileName).Execute(Mode, config, Data);
    return Result;
}

} // namespace

std::filesystem::path TDialogFolder::InitialFolder() {
    return ChosenFolder() ? *ChosenFolder() : TAppDataHelper::defaultMeasurementsFolder();
}

void TDialogFolder::Remember(const std::filesystem::path& Folder) {
    ChosenFolder() = Folder;
}

void TDialogFolder::Reset() {
    ChosenFolder().reset();
}

TFileControllerResult TSaveDialogController::Execute(TMeasurementData& Data,
                                                     TMeasurementConfig& config) {
    return RunDialog(FDialog, _tfc_save, Data, config);
}

TFileControllerResult TOpenDialogController::Execute(TMeasurementData& Data,
                                                     TMeasurementConfig& config) {
    return RunDialog(FDialog, _tfc_open, Data, config);
}

TFileController::TFileController(TOpenDialog* Dialog) {
    // A save dialog is tested first; any other non-null dialog opens, and a null dialog leaves
    // both controllers empty, so Execute returns the default result.
    if (auto* Save = dynamic_cast<TSaveDialog*>(Dialog)) {
        FMode = _tfc_save;
        SaveDialog = std::make_unique<TSaveDialogController>(*Save);
    } else if (Dialog != nullptr) {
        FMode = _tfc_open;
        OpenDialog = std::make_unique<TOpenDialogController>(*Dialog);
    }
}

TFileControllerResult TFileController::Execute(TMeasurementData& Data, TMeasurementConfig& config) {
    if (FMode == _tfc_open && OpenDialog) {
        // The file is read into an emptied copy; the measurement held so far is replaced
        // only when a file was read, so a cancelled dialog or a damaged file loses nothing.
        TMeasurementData Fresh;
        {
            // Roll and the measurement info carry over into the fresh data; the lock is held only
            // while copying, not while the dialog runs.
            const auto Guard = Data.Lock();
            Fresh.Roll = Data.Roll;
            Fresh.measurementInfo() = Data.measurementInfo();
        }
        TMeasurementConfig FreshConfig = config;
        FreshConfig.clearData();
        const TFileControllerResult Result = OpenDialog->Execute(Fresh, FreshConfig);
        if (Result.Succeeded) {
            const auto Guard = Data.Lock();
            Data.Serie = std::move(Fresh.Serie);
            Data.Roll = Fresh.Roll;
            Data.measurementInfo() = Fresh.measurementInfo();
            // The configuration is replaced only together with the data, so both stay from the
            // same file.
            config = FreshConfig;
        }
        return Result;
    }
    if (FMode == _tfc_save && SaveDialog)
        return SaveDialog->Execute(Data, config);
    return {};
}

bool TFileImportExportManager::Execute(TFileControllerModes mode,
                                       TMeasurementConfig& measurementConfig,
                                       TMeasurementData& measurementData) {
    if (mode == _tfc_open)
        return ImportData::Execute(FPath, measurementConfig, measurementData);
    if (mode == _tfc_save)
        return ExportData::Execute(FPath, measurementConfig, measurementData);
    return false;
}

} // namespace kyr5
