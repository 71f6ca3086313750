// calibration-table read|write|reset: the detector's calibration table for the service
// staff's scripts, on the transfer code the calibration window uses.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

#include "Calibration/CalibrationTableFile.h"
#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/DeviceSession.h"
#include "Device/Service/CalibrationCommunicationManager.h"
#include "Records/FileIO.h"

namespace kyr5::cli {
namespace {

// A read ends in failure when the detector has sent nothing for this long.
constexpr std::uint64_t kReadSilenceMs = 5000;
// Time allowed for the scale answer in AskScale.
constexpr std::uint64_t kAnswerWaitMs = 5000;
// Time allowed for the detector to acknowledge after a write or a reset.
constexpr std::uint64_t kAcknowledgeWaitMs = 10000;

// Parsed command-line values. The CLI check limits Action to read, write or reset, and File stays
// empty when it is not given.
struct TTableOptions {
    std::string Action;
    std::string File;
    TDeviceTarget Target;
};

// Counts the points whose X is not the kUnknown marker; an empty list gives 0.
std::size_t KnownPoints(const TCalibrationPointList& rows) {
    std::size_t known = 0;
    for (const TCalibrationRow& row : rows)
        for (const TPoint3D& point : row)
            known += point.X != TCalibrationData::kUnknown ? 1 : 0;
    return known;
}

// A table file that can be written into the detector: every grid point measured.
TCalibrationTable LoadCompleteTable(const std::string& path) {
    // Opened in binary mode, so the whole text reaches the parser without any newline translation.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw BadInput(path, "cannot be opened");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    TCalibrationTable table;
    std::string error;
    if (!ParseCalibrationTable(text, table, error))
        throw BadInput(path, error);
    // The table must hold n rows of n points each. For example, n = 3 with rows of 3, 3 and 2
    // points fails with "incomplete table: 8 of 9 points". n = 0 is rejected even though an empty
    // table would pass the shape check.
    const std::size_t n = static_cast<std::size_t>(table.PointsInRow);
    std::size_t points = 0;
    bool square = table.Rows.size() == n;
    for (const TCalibrationRow& row : table.Rows) {
        points += row.size();
        square = square && row.size() == n;
    }
    if (n == 0 || !square)
        throw BadInput(path, "incomplete table: " + std::to_string(points) + " of " +
                                 std::to_string(n * n) + " points");
    return table;
}

// Follows a transfer: a bar on stderr for the points moved so far, and the time of the last
// step so that a read can tell a silent detector.
class TTransferProgress final : public TObserver {
public:
    // The progress object registers itself on construction and unregisters in the destructor, so
    // it must be destroyed before the manager. In RunRead and RunWrite it is declared after the
    // manager, which gives that order.
    TTransferProgress(TCalibrationCommunicationManager& manager, bool draw)
        : FManager(manager), FDraw(draw) {
        FManager.AddObserver(this);
    }
    ~TTransferProgress() override { FManager.RemoveObserver(this); }

    // Each notification, in any state, refreshes the time of the last step and wakes WaitFor. The
    // bar is redrawn only when a percentage can be derived.
    void Notify(TObject*) override {
        const int n = FManager.Data().NumberOfPointsInRow();
        const TCalibrationState state = FManager.State();
        int percent = -1;
        if (state == _sendingPoints || state == _receivingData) {
            // Rows are counted by IndexY and points by IndexX; an X index of 65535 or more counts
            // as nothing moved yet. For example, n = 10, IndexY = 2 and IndexX = 4 give moved = 25
            // and 25 percent.
            const int moved =
                FManager.IndexX() < 65535 ? FManager.IndexY() * n + FManager.IndexX() + 1 : 0;
            // With n = 0 the division is skipped and the bar shows 0.
            percent = n > 0 ? moved * 100 / (n * n) : 0;
        } else if (state == _endFrameSent || state == _endFrameReceived) {
            percent = 100;
        }
        {
            std::lock_guard lock(FLock);
            // Any step, even one that draws nothing, pushes back the silence deadline of WaitFor.
            FLastStep = std::chrono::steady_clock::now();
            if (FDraw && percent >= 0)
                FBar.Show(percent);
        }
        // The waiters are woken after the lock is released, so they can take the lock at once.
        FChanged.notify_all();
    }

    // Waits until the manager reaches state; false when nothing happened for silenceMs.
    bool WaitFor(TCalibrationState state, std::uint64_t silenceMs) {
        // The lock is held while the state is checked; wait_until releases it while waiting.
        std::unique_lock lock(FLock);
        // The timer restarts on entry, so idle time before the call does not count as silence.
        FLastStep = std::chrono::steady_clock::now();
        for (;;) {
            if (FManager.State() == state)
                return true;
            // The deadline is recomputed from FLastStep on each pass. For example, with 5000 ms
            // and a step every second, the wait goes on as long as the steps keep coming. A
            // spurious wake just loops.
            const auto deadline = FLastStep + std::chrono::milliseconds(silenceMs);
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            FChanged.wait_until(lock, deadline);
        }
    }

    // Done under the lock because Notify may be drawing the bar at the same moment.
    void Finish() {
        std::lock_guard lock(FLock);
        FBar.Finish();
    }

private:
    TCalibrationCommunicationManager& FManager;
    const bool FDraw;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::chrono::steady_clock::time_point FLastStep = std::chrono::steady_clock::now();
    TProgressBar FBar;
};

// The detector's scale factors, which a table file carries beside the grid.
std::pair<double, double> AskScale(TDeviceSession& session) {
    // The hook holds its own copy of the shared pointer, so the answer stays valid for as long as
    // the hook is installed.
    struct TAnswer {
        std::mutex Lock;
        std::optional<std::pair<double, double>> Scale;
    };
    auto answer = std::make_shared<TAnswer>();
    // The hook is installed before the request is sent, so an early answer is not missed.
    session.Device().UpdateHooks([answer](TDeviceHooks& hooks) {
        hooks.ScaleReceived = [answer](float x, float y) {
            std::lock_guard lock(answer->Lock);
            answer->Scale = std::make_pair(double{x}, double{y});
        };
    });
    session.Device().FXYData.SendGetScale();
    const bool answered = TDeviceSession::WaitUntil(
        [&answer] {
            std::lock_guard lock(answer->Lock);
            return answer->Scale.has_value();
        },
        kAnswerWaitMs);
    // The hook is removed whether or not an answer came.
    session.Device().UpdateHooks([](TDeviceHooks& hooks) { hooks.ScaleReceived = nullptr; });
    if (!answered)
        throw ECliError(kExitDevice, session.Name() + ": no answer to the scale request");
    std::lock_guard lock(answer->Lock);
    return *answer->Scale;
}

TCalibrationCommunicationManager MakeManager(TDeviceSession& session) {
    return TCalibrationCommunicationManager(session.Device().Transmitter(), SystemClock(),
                                            WatchdogSuspender({&session.Connection()}));
}

void RequireAcknowledged(TDeviceSession& session) {
    if (!session.WaitForAcknowledgements(kAcknowledgeWaitMs))
        throw ECliError(kExitDevice,
                        session.Name() + ": the detector did not acknowledge the table");
}

// Produces a JSON array of rows, each row an array of [X, Y, Z] triples.
nlohmann::json RowsJson(const TCalibrationPointList& rows) {
    nlohmann::json list = nlohmann::json::array();
    for (const TCalibrationRow& row : rows) {
        nlohmann::json points = nlohmann::json::array();
        for (const TPoint3D& point : row)
            points.push_back({point.X, point.Y, point.Z});
        list.push_back(points);
    }
    return list;
}

void RunRead(const TTableOptions& options, const TGlobalOptions& global) {
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    // The scale is asked for before the table transfer starts. If there is no answer, the command
    // ends before any table request is made.
    const auto [scaleX, scaleY] = AskScale(session);
    TCalibrationCommunicationManager manager = MakeManager(session);
    TCalibrationFrameRoute route(session.Device(), manager);
    // The bar is drawn only without --json.
    TTransferProgress progress(manager, !global.Json);
    // The progress observer is already registered here, so no step of the transfer is missed.
    manager.readCalibrationData();
    const bool ended = progress.WaitFor(_endFrameReceived, kReadSilenceMs);
    progress.Finish();
    // If the wait ended without the end frame and the manager is still in standby, the detector
    // never answered. Any other unfinished state falls through to the incomplete-table error
    // below.
    if (!ended && manager.State() == _standby)
        throw ECliError(kExitDevice, session.Name() + ": no answer to the table request");
    TCalibrationPointList rows;
    TCalibrationPointList errors;
    double pitch = 0;
    int n = 0;
    {
        // The data are copied under the manager's lock, and all later work uses the copies.
        std::lock_guard lock(manager.DataLock());
        rows = manager.Data().FPointList;
        errors = manager.Data().FErrorPointList;
        pitch = manager.Data().FPitch;
        n = manager.Data().NumberOfPointsInRow();
    }
    if (ended && n <= 1 && KnownPoints(errors) == 0)
        throw ECliError(kExitDevice, session.Name() + ": the detector holds no calibration table");
    // Completeness is judged on the error list, not on rows. For example, n = 5 needs 25 known
    // points, and 24 gives "incomplete table: 24 of 25 points received".
    const std::size_t known = KnownPoints(errors);
    if (!ended || known != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
        throw ECliError(kExitDevice, session.Name() +
                                         ": incomplete table: " + std::to_string(known) + " of " +
                                         std::to_string(n * n) + " points received");
    // The file text carries the scale factors beside the grid.
    const std::string text = CalibrationTableText(rows, pitch, n, scaleX, scaleY);
    if (!options.File.empty()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        if (!WriteFileAtomically(options.File, {bytes, text.size()}))
            throw BadInput(options.File, "cannot be written");
    }
    // In the JSON output, "file" is null when no file was given.
    if (global.Json)
        return PrintJson({{"device", session.Name()},
                          {"pitch", pitch},
                          {"points_in_row", n},
                          {"scale_x", scaleX},
                          {"scale_y", scaleY},
                          {"rows", RowsJson(rows)},
                          {"file", options.File.empty() ? nlohmann::json(nullptr)
                                                        : nlohmann::json(options.File)}});
    // Without a file, the table text goes to stdout; with one, only a summary is printed.
    if (options.File.empty())
        std::cout << text;
    else
        PrintFields({{"device", session.Name()},
                     {"points", std::to_string(n) + " x " + std::to_string(n)},
                     {"pitch", FormatNumber(pitch, 3)},
                     {"file", options.File}});
}

void RunWrite(const TTableOptions& options, const TGlobalOptions& global) {
    // A missing file is a usage error (exit 2), while a bad file gives exit 1 from
    // LoadCompleteTable.
    if (options.File.empty())
        throw ECliError(kExitUsage, "write needs the table FILE");
    const TCalibrationTable table = LoadCompleteTable(options.File); // checked before connecting
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    // The manager keeps a pointer to data; data is declared before the manager, so it outlives it.
    TCalibrationData data;
    data.SetNumberOfPointsInRow(table.PointsInRow);
    data.FPitch = table.Pitch;
    data.FPointList = table.Rows;
    // evaluateError runs on the filled points before the manager takes the data.
    data.evaluateError();
    TCalibrationCommunicationManager manager = MakeManager(session);
    manager.init(&data);
    {
        // The progress object is scoped to the send, so it unregisters before the acknowledgement
        // wait.
        TTransferProgress progress(manager, !global.Json);
        manager.sendCalibrationData();
        progress.Finish();
    }
    // The command waits up to kAcknowledgeWaitMs and fails with exit 3 if no acknowledgement
    // comes.
    RequireAcknowledged(session);
    const int n = table.PointsInRow;
    if (global.Json)
        return PrintJson({{"device", session.Name()},
                          {"file", options.File},
                          {"pitch", table.Pitch},
                          {"points_in_row", n},
                          {"result", "written"}});
    PrintFields({{"device", session.Name()},
                 {"points", std::to_string(n) + " x " + std::to_string(n)},
                 {"pitch", FormatNumber(table.Pitch, 3)},
                 {"result", "written"}});
}

void RunReset(const TTableOptions& options, const TGlobalOptions& global) {
    // A FILE given to reset is a usage error, exit code 2.
    if (!options.File.empty())
        throw ECliError(kExitUsage, "reset takes no FILE");
    ApplySimulation(global);
    TDeviceSession session(options.Target);
    TCalibrationCommunicationManager manager = MakeManager(session);
    manager.resetCalibrationTable();
    RequireAcknowledged(session);
    if (global.Json)
        return PrintJson({{"device", session.Name()}, {"result", "reset"}});
    PrintFields({{"device", session.Name()}, {"result", "reset"}});
}

} // namespace

void AddCalibrationTableCommand(CLI::App& app, const TGlobalOptions& global) {
    // The options live in a shared pointer that the callback owns, so CLI11 can fill them during
    // parsing after this function has returned.
    auto options = std::make_shared<TTableOptions>();
    CLI::App* command = app.add_subcommand(
        "calibration-table",
        "Read the detector's calibration table into a file, write a table file into it, or "
        "reset it");
    command->add_option("action", options->Action, "read, write or reset")
        ->check(CLI::IsMember({"read", "write", "reset"}))
        ->required();
    command->add_option("file", options->File,
                        "Table file: written by read (stdout without it), sent by write");
    AddDeviceTargetOptions(*command, options->Target);
    // global is captured by reference, so it must outlive the application's parse and run. Action
    // is already checked by IsMember, so the final else can only be reset.
    command->callback([options, &global] {
        if (options->Action == "read")
            RunRead(*options, global);
        else if (options->Action == "write")
            RunWrite(*options, global);
        else
            RunReset(*options, global);
    });
}

} // namespace kyr5::cli
