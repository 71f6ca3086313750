#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "Files/FileDialogs.h"
#include "Records/MeasurementConfig.h"
#include "Records/MeasurementData.h"

namespace kyr5 {

enum TFileControllerModes { _tfc_erro = 0, _tfc_open = 1, _tfc_save = 2 };

// What a file dialog run did: the mode, the file name (the initial folder when the user
// cancelled) and whether the file was read or written.
struct TFileControllerResult {
    TFileControllerModes Mode = _tfc_erro;
    std::filesystem::path FileName;
    bool Succeeded = false;
    bool Chosen = false; // a file was chosen: a failure then is a read or write error
};

// The folder file dialogs start in: the last one chosen in this run, otherwise the
// default measurement folder. Shared by every file controller of the process.
class TDialogFolder {
public:
    static std::filesystem::path InitialFolder();
    static void Remember(const std::filesystem::path& Folder);
    // Forgets the chosen folder (a new run).
    static void Reset();
};

// Shows the save dialog and writes the measurement to the chosen file.
class TSaveDialogController {
public:
    explicit TSaveDialogController(TSaveDialog& Dialog) : FDialog(Dialog) {}
    TFileControllerResult Execute(TMeasurementData& Data, TMeasurementConfig& config);

private:
    TSaveDialog& FDialog;
};

// Shows the open dialog and reads the chosen measurement file.
class TOpenDialogController {
public:
    explicit TOpenDialogController(TOpenDialog& Dialog) : FDialog(Dialog) {}
    TFileControllerResult Execute(TMeasurementData& Data, TMeasurementConfig& config);

private:
    TOpenDialog& FDialog;
};

// Runs an open or save dialog for the measurement of the straightness and squareness
// workflows and reads or writes the chosen file. Main thread only.
class TFileController {
public:
    // A save dialog makes a save controller, any other open dialog an open controller.
    explicit TFileController(TOpenDialog* Dialog);

    // Open mode first empties Data's points and resets config, then shows the dialog and
    // loads the chosen file; save mode shows the dialog and writes the file. Without a
    // dialog the mode is _tfc_erro and nothing happens.
    TFileControllerResult Execute(TMeasurementData& Data, TMeasurementConfig& config);
    TFileControllerModes Mode() const { return FMode; }

private:
    TFileControllerModes FMode = _tfc_erro;
    std::unique_ptr<TSaveDialogController> SaveDialog;
    std::unique_ptr<TOpenDialogController> OpenDialog;
};

// Reads (_tfc_open) or writes (_tfc_save) the measurement file at a path.
class TFileImportExportManager {
public:
    explicit TFileImportExportManager(std::filesystem::path path) : FPath(std::move(path)) {}
    bool Execute(TFileControllerModes mode, TMeasurementConfig& measurementConfig,
                 TMeasurementData& measurementData);

private:
    std::filesystem::path FPath;
};

} // namespace kyr5
