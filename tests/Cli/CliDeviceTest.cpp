// The device commands of kyr5-cli on the in-process simulated set (--simulate) and on the
// pseudo-terminal of kyr5-devsim (--port).
#include <csignal>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRun.h"

namespace kyr5::test {
namespace {

using nlohmann::json;

constexpr const char* kDetector = "KYR5D_USB_SIM_000001";

// kyr5-devsim's first line: "detector /dev/pts/N KYR5D_USB_SIM_000001".
std::string DevSimPort(TChild& devsim) {
    if (!devsim.ReadLines(1))
        return {};
    std::istringstream line(devsim.Out);
    std::string unit, path;
    line >> unit >> path;
    return unit == "detector" ? path : std::string();
}

std::vector<json> JsonLines(const std::string& text) {
    std::vector<json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

// The static preset holds the spot at (150, -80) um with 0.5 um of noise.
void ExpectStaticSpot(const json& position) {
    EXPECT_NEAR(position["x"].get<double>(), 150.0, 5.0) << position;
    EXPECT_NEAR(position["y"].get<double>(), -80.0, 5.0) << position;
    EXPECT_TRUE(position["valid"].get<bool>()) << position;
}

TEST(CliDevices, SearchFindsTheSimulatedSet) {
    const TRun run = RunCli("--json --simulate devices");
    ASSERT_EQ(run.Code, 0) << run.Out;
    const json found = json::parse(run.Out)["devices"];
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0]["name"], kDetector);
    EXPECT_EQ(found[0]["role"], "detector");
    EXPECT_EQ(found[0]["connection"], "simulator");
    EXPECT_EQ(found[0]["serial_number"], 1);
    EXPECT_EQ(found[1]["role"], "laser");
}

TEST(CliDevices, StreamLinkTestAndVersionOnTheSimulator) {
    const TRun stream =
        RunCli(std::string("--json --simulate stream --rate 50 --count 4 --device ") + kDetector);
    ASSERT_EQ(stream.Code, 0) << stream.Out;
    const auto positions = JsonLines(stream.Out);
    ASSERT_EQ(positions.size(), 4U);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(positions[i]["index"], i + 1);
        ExpectStaticSpot(positions[i]);
    }
    const TRun link =
        RunCli(std::string("--json --simulate link-test --count 5 --device ") + kDetector);
    ASSERT_EQ(link.Code, 0) << link.Out;
    const json echoes = json::parse(link.Out);
    EXPECT_EQ(echoes["sent"], 5);
    EXPECT_EQ(echoes["echoed"], 5);
    EXPECT_EQ(echoes["lost"], 0);
    // A scenario whose detector reports firmware 3.4.9 (and whose boot loader never answers).
    const TRun version = RunCli(std::string("--simulate --scenario sim_no_reset.json "
                                            "firmware-version --device ") +
                                kDetector);
    EXPECT_EQ(version.Code, 0);
    EXPECT_THAT(version.Out, testing::HasSubstr("firmware: 3.4.9"));
}

// drift on the still simulated spot: progress lines while the first fitting window fills,
// then the summary, which cannot call a beam stable before a whole window was seen.
TEST(CliDevices, DriftReportsProgressAndTheVerdict) {
    const TRun drift = RunCli(std::string("--json --simulate drift --minutes 0.05 --every 1 "
                                          "--device ") +
                              kDetector);
    ASSERT_EQ(drift.Code, 0) << drift.Out;
    const std::size_t summary = drift.Out.find("{\n");
    ASSERT_NE(summary, std::string::npos) << drift.Out;
    const auto progress = JsonLines(drift.Out.substr(0, summary));
    ASSERT_GE(progress.size(), 2u);
    EXPECT_NEAR(progress.back()["x"].get<double>(), 150.0, 5.0);
    EXPECT_FALSE(progress.back()["window_filled"].get<bool>());
    const json result = json::parse(drift.Out.substr(summary));
    EXPECT_EQ(result["device"], kDetector);
    EXPECT_GE(result["minutes"].get<double>(), 0.05);
    EXPECT_FALSE(result["stable"].get<bool>());
    EXPECT_TRUE(result["stable_after_minutes"].is_null());
    EXPECT_EQ(RunCli(std::string("--simulate drift --window 40 --device ") + kDetector).Code, 2);
}

// Device failures: exit 3 and one line naming the device.
TEST(CliDevices, FailuresExitWithThree) {
    struct TCase {
        std::string Arguments;
        const char* Expected;
    };
    const std::vector<TCase> cases = {
        {"--simulate stream --device KYR5D_USB_NOSUCH1", "KYR5D_USB_NOSUCH1: device not found"},
        {"stream --port /nonexistent/tty", "/nonexistent/tty: no such port"},
        {"link-test --port /dev/null", "/dev/null: connection failed"},
        {"--simulate stream --timeout 0.3 --device KYR5L_USB_SIM_000002",
         "no beam position within 0.3 s"},
        {std::string("--simulate --scenario sim_no_reset.json firmware-update firmware.hex "
                     "--processor 0 --device ") +
             kDetector,
         "firmware update failed: Reset frame error!"},
    };
    for (const TCase& c : cases) {
        const TRun run = RunCli(c.Arguments, TCapture::Errors);
        EXPECT_EQ(run.Code, 3) << c.Arguments << "\n" << run.Out;
        // One line ends the output (a progress bar may stand before it).
        const std::size_t start = run.Out.rfind("kyr5-cli: ");
        ASSERT_NE(start, std::string::npos) << run.Out;
        EXPECT_EQ(run.Out.find("kyr5-cli: "), start) << run.Out;
        EXPECT_EQ(run.Out.find('\n', start), run.Out.size() - 1) << run.Out;
        EXPECT_THAT(run.Out.substr(start), testing::HasSubstr(c.Expected)) << c.Arguments;
    }
    const TRun usage = RunCli("stream", true);
    EXPECT_EQ(usage.Code, 2);
    EXPECT_THAT(usage.Out, testing::HasSubstr("--device NAME or --port PATH"));
}

// stream --port against kyr5-devsim: positions arrive until Ctrl-C, which ends the program
// cleanly (exit 0, every line whole).
TEST(CliDevSim, StreamUntilInterrupted) {
    TChild devsim({KYR5_DEVSIM, "--preset", "static", "--units", "detector"});
    const std::string port = DevSimPort(devsim);
    ASSERT_FALSE(port.empty()) << devsim.Out;
    TChild stream({KYR5_CLI_BINARY, "--json", "stream", "--rate", "50", "--port", port});
    ASSERT_TRUE(stream.ReadLines(3)) << stream.Out;
    stream.Signal(SIGINT);
    stream.ReadRest();
    EXPECT_EQ(stream.Wait(), 0);
    const auto positions = JsonLines(stream.Out);
    ASSERT_GE(positions.size(), 3U);
    for (const json& p : positions)
        ExpectStaticSpot(p);
}

// The simulator ends mid-stream (its pseudo-terminal hangs up): the stream says the
// connection is lost and exits 3, without waiting out its 30 s silence timeout.
TEST(CliDevSim, AHungUpPortIsALostConnection) {
    TChild devsim({KYR5_DEVSIM, "--preset", "static", "--units", "detector"});
    const std::string port = DevSimPort(devsim);
    ASSERT_FALSE(port.empty()) << devsim.Out;
    TChild stream({KYR5_CLI_BINARY, "stream", "--rate", "50", "--timeout", "30", "--port", port},
                  true);
    ASSERT_TRUE(stream.ReadLines(3)) << stream.Out;
    devsim.Signal(SIGKILL);
    devsim.Wait();
    stream.ReadRest();
    EXPECT_EQ(stream.Wait(), 3);
    EXPECT_THAT(stream.Out, testing::HasSubstr(port + ": connection lost"));
}

// firmware-update --port programs the simulated detector; the image kyr5-devsim writes on
// exit equals the file (its blocks are whole 8-byte frames, so no padding shows).
TEST(CliDevSim, FirmwareUpdateProgramsTheImageOfTheFile) {
    const TTempFolder folder("kyr5-cli");
    const std::string image = (folder / "image.hex").string();
    TChild devsim(
        {KYR5_DEVSIM, "--preset", "static", "--units", "detector", "--detector-image", image});
    const std::string port = DevSimPort(devsim);
    ASSERT_FALSE(port.empty()) << devsim.Out;
    const TRun version = RunCli("--json firmware-version --port " + port);
    ASSERT_EQ(version.Code, 0);
    EXPECT_EQ(json::parse(version.Out)["firmware"], "1.2.7");
    const TRun update = RunCli("--json firmware-update firmware.hex --processor 0 --port " + port);
    ASSERT_EQ(update.Code, 0) << update.Out;
    const json result = json::parse(update.Out);
    EXPECT_EQ(result["bytes"], 56);
    EXPECT_EQ(result["result"], "Success");
    devsim.Signal(SIGTERM);
    EXPECT_EQ(devsim.Wait(), 0);
    EXPECT_EQ(ReadFile(image), ReadFile(std::string(KYR5_TEST_DATA_DIR) + "/Cli/firmware.hex"));
}

// A 3 x 3 table of pitch 1000 whose errors differ at every point, so that a row or column
// turned on the way shows; scale 1.0 is what the simulated detector answers.
std::string TableText(int rows) {
    std::string text = "ver=2;\n1000.000;3;1.0;1.0;\n";
    for (int i = 0; i < rows; ++i) {
        text += "***\n";
        for (int j = 0; j < 3; ++j) {
            char line[64];
            std::snprintf(line, sizeof line, "%.3f;%.3f;0.000\n",
                          (j - 1) * 1000 + 1.5 * i + 0.25 * j, (1 - i) * 1000 - 0.75 * j + i);
            text += line;
        }
    }
    return text;
}

// write sends a table file into the simulated detector, read brings the same table back
// into a file, and the table the simulated detector holds at its exit is that table too.
TEST(CliDevSim, CalibrationTableWriteAndReadBack) {
    const TTempFolder folder("kyr5-cli");
    const std::string table = (folder / "table.txt").string();
    const std::string back = (folder / "back.txt").string();
    const std::string held = (folder / "held.txt").string();
    WriteFile(table, TableText(3));
    TChild devsim({KYR5_DEVSIM, "--preset", "static", "--units", "detector", "--table", held});
    const std::string port = DevSimPort(devsim);
    ASSERT_FALSE(port.empty()) << devsim.Out;

    const TRun write = RunCli("--json calibration-table write " + table + " --port " + port);
    ASSERT_EQ(write.Code, 0) << write.Out;
    EXPECT_EQ(json::parse(write.Out)["result"], "written");
    const TRun read =
        RunCli("calibration-table read " + back + " --port " + port, TCapture::OutAndErrors);
    ASSERT_EQ(read.Code, 0) << read.Out;
    EXPECT_THAT(read.Out, testing::HasSubstr("100 %")); // the progress on stderr
    EXPECT_EQ(ReadFile(back), TableText(3));
    const TRun printed = RunCli("calibration-table read --port " + port);
    ASSERT_EQ(printed.Code, 0);
    EXPECT_EQ(printed.Out, TableText(3));

    devsim.Signal(SIGTERM);
    EXPECT_EQ(devsim.Wait(), 0);
    EXPECT_EQ(ReadFile(held), TableText(3));
}

// reset leaves the detector without a table, which a read then reports; a table file with
// missing points is refused before any device is opened.
TEST(CliDevSim, CalibrationTableResetAndRefusals) {
    const TTempFolder folder("kyr5-cli");
    const std::string table = (folder / "table.txt").string();
    const std::string partial = (folder / "partial.txt").string();
    WriteFile(table, TableText(3));
    WriteFile(partial, TableText(2));
    TChild devsim({KYR5_DEVSIM, "--preset", "static", "--units", "detector"});
    const std::string port = DevSimPort(devsim);
    ASSERT_FALSE(port.empty()) << devsim.Out;
    ASSERT_EQ(RunCli("calibration-table write " + table + " --port " + port).Code, 0);

    const TRun reset = RunCli("--json calibration-table reset --port " + port);
    ASSERT_EQ(reset.Code, 0) << reset.Out;
    EXPECT_EQ(json::parse(reset.Out)["result"], "reset");
    const TRun empty = RunCli("calibration-table read --port " + port, TCapture::Errors);
    EXPECT_EQ(empty.Code, 3);
    EXPECT_THAT(empty.Out, testing::HasSubstr("holds no calibration table"));

    const TRun refused =
        RunCli("calibration-table write " + partial + " --port /nonexistent", TCapture::Errors);
    EXPECT_EQ(refused.Code, 1);
    EXPECT_THAT(refused.Out, testing::HasSubstr("incomplete table: 6 of 9 points"));
    EXPECT_EQ(RunCli("calibration-table write --port " + port).Code, 2);
    devsim.Signal(SIGTERM);
    devsim.Wait();
}

} // namespace
} // namespace kyr5::test
