/*
 * Runs the kyr5-devsim program as a child process and parses the lines in which it announces each
 * unit's kind, terminal and name. The first test reaches those terminals through the application's
 * connection and link threads. It kills the simulator during a stream and checks that the
 * connection goes down while the threads keep running. The second test writes raw frames straight
 * into the serial layer, waits for the answers, stops the simulator with SIGTERM and compares the
 * image and table files it writes on exit.
 */
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Connection/ConnectionGlobal/SerialConnection.h"
#include "SimTestSupport.h"
#include "SimulatedRig.h"
#include "Support/ChildProcess.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TPositionLog;
using test::WaitUntil;

// kyr5-devsim run as a child process; its first lines name the terminals of the units.
class TDevSimProcess : public test::TChild {
public:
    // KYR5_DEVSIM is a build-time macro holding the program path, put in front of the arguments.
    explicit TDevSimProcess(std::vector<std::string> arguments)
        : TChild(WithProgram(std::move(arguments))) {}

    // "detector /dev/pts/N KYR5D_USB_SIM_000001": the unit, its terminal and its name.
    bool ReadUnits(int count) {
        // Fails if the expected number of lines does not arrive in time.
        if (!ReadLines(static_cast<std::size_t>(count), 10000))
            return false;
        std::istringstream lines(Out);
        std::string unit, path, name;
        // The output is read as whitespace-separated triples. Units is appended to, so the count
        // check holds only for a single call.
        while (lines >> unit >> path >> name)
            Units.push_back({unit, path, name});
        return static_cast<int>(Units.size()) == count;
    }

    struct TUnitLine {
        std::string Unit, Path, Name;
    };
    std::vector<TUnitLine> Units;

private:
    static std::vector<std::string> WithProgram(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), KYR5_DEVSIM);
        return arguments;
    }
};

// The explicit port list holds only this unit, so discovery lists exactly its name, as checked
// below.
std::unique_ptr<TSerialConnection> SerialLayer(const TDevSimProcess::TUnitLine& unit) {
    TSerialPortSettings settings;
    settings.ExplicitPorts.push_back({unit.Name, unit.Path});
    return std::make_unique<TSerialConnection>(settings);
}

// The application reaches kyr5-devsim through the serial layer; when the simulator dies in
// the middle of the stream, the program goes on and reports the connection down.
TEST(DevSim, ServesTheSerialLayerAndItsDeathTakesTheConnectionDown) {
    TDevSimProcess devsim({"--preset", "spindle", "--units", "detector"});
    ASSERT_TRUE(devsim.ReadUnits(1));
    const auto unit = devsim.Units[0];
    EXPECT_EQ(unit.Name, "KYR5D_USB_SIM_000001");

    TPhyLayerRegistry registry;
    // The unit is captured by value, so the factory does not depend on the local copy's lifetime.
    registry.Register(TConnectionType::_serial, [unit] { return SerialLayer(unit); });
    TConnection connection(SystemClock(), registry);
    std::vector<std::string> names;
    connection.GetAvailableDevices(names);
    ASSERT_EQ(names, std::vector<std::string>{unit.Name});
    ASSERT_TRUE(connection.SetDeviceID(unit.Name));
    ASSERT_TRUE(connection.Connect());

    T2D detector;
    TPositionLog log(detector.FXYData);
    TDetectorTransmitterThread transmitter(connection);
    TDetectorReceiverThread receiver(connection);
    transmitter.SetDevice(&detector);
    receiver.SetDevice(&detector);
    detector.FXYData.SendStartStreamDataFrame(100, 0);
    ASSERT_TRUE(WaitUntil([&] { return log.Count() >= 50; }));
    // Once positions flow, the start command must have left the transmitter's queue.
    EXPECT_EQ(detector.Transmitter().PendingCount(), 0u);

    // SIGKILL ends the simulator with no chance to close its terminals cleanly; Wait reaps the
    // child.
    devsim.Signal(SIGKILL);
    devsim.Wait();
    EXPECT_TRUE(WaitUntil([&] { return !connection.CheckConnection(); }));
    // The program goes on: a command is queued for the missing device and the link threads
    // keep running until they are stopped.
    detector.FXYData.SendStopStreamDataFrame();
    // The transmitter thread must still run after the link is lost, holding the queued stop
    // command.
    EXPECT_TRUE(transmitter.IsRunning());
    EXPECT_FALSE(connection.CheckConnection());

    // Both threads use the connection and the detector, so they are stopped and joined before
    // those locals are destroyed.
    transmitter.Terminate();
    receiver.Terminate();
    transmitter.WaitFor();
    receiver.WaitFor();
}

// On SIGTERM kyr5-devsim writes the firmware it was programmed with and the calibration
// table it holds.
TEST(DevSim, WritesProgrammedImageAndTableOnExit) {
    const test::TTempFolder folder("kyr5-devsim");
    const auto image = folder / "laser.hex";
    const auto table = folder / "table.txt";
    TDevSimProcess devsim(
        {"--preset", "static", "--laser-image", image.string(), "--table", table.string()});
    ASSERT_TRUE(devsim.ReadUnits(2));

    auto detectorLayer = SerialLayer(devsim.Units[0]);
    auto laserLayer = SerialLayer(devsim.Units[1]);
    // The ports are opened directly, bypassing TConnection, so raw frames go out with no link
    // threads.
    ASSERT_EQ(detectorLayer->OpenPort(devsim.Units[0].Path), TConnectionError::_ok);
    ASSERT_EQ(laserLayer->OpenPort(devsim.Units[1].Path), TConnectionError::_ok);
    const auto send = [](TSerialConnection& layer, const TSTDFrame& frame) {
        std::uint32_t size = TSTDFrame::kSize;
        // IOWrite takes the size by reference; an ASSERT inside the lambda only returns from the
        // lambda.
        ASSERT_EQ(layer.IOWrite(frame.data(), size), TConnectionError::_ok);
    };
    // Waits for a frame of the command (with this frame id and device id when given).
    const auto answers = [](TSerialConnection& layer, int command, int frameId = -1,
                            int deviceId = -1) {
        // Each call starts a fresh collector, so only frames read during this wait can match.
        test::TFrameCollector collector;
        return WaitUntil([&] {
            std::uint32_t count = 0;
            if (layer.IOGetReadDataCount(count) != TConnectionError::_ok || count == 0)
                return false;
            std::vector<std::uint8_t> bytes(count);
            layer.IORead(bytes.data(), count);
            // The buffer is trimmed to count as it stands after IORead.
            bytes.resize(count);
            collector.Feed(bytes);
            for (const TSTDFrame& f : collector.Frames)
                if (f.Command() == command && (frameId < 0 || f.FrameId() == frameId) &&
                    (deviceId < 0 || f.DeviceId() == deviceId))
                    return true;
            return false;
        });
    };
    // Laser commands are sent in order. Where the test depends on an answer, it waits for the
    // given command before the next step.
    send(*laserLayer, TSTDFrame::Make(21, 0, 0));
    ASSERT_TRUE(answers(*laserLayer, 16));
    send(*laserLayer, TSTDFrame::Make(17, 0, 0));
    send(*laserLayer, TSTDFrame::Make(18, 0, 0));
    ASSERT_TRUE(answers(*laserLayer, 18));
    send(*laserLayer, TSTDFrame::MakeWords(19, 0, 0, 0x0100, 0, 0, 0));
    send(*laserLayer,
         TSTDFrame::MakeArray(20, 0, 0, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    send(*laserLayer, TSTDFrame::MakeWords(23, 0, 0, 0x0108, 0, 0, 0));
    ASSERT_TRUE(answers(*laserLayer, 23));
    send(*laserLayer, TSTDFrame::Make(22, 0, 0));
    ASSERT_TRUE(answers(*laserLayer, 22));

    // Frame and device ids matter here, so the wait matches all three fields.
    send(*detectorLayer, TSTDFrame::Make(58, 255, 255));
    send(*detectorLayer,
         TSTDFrame::MakeArray(58, 255, 255, std::vector<std::uint8_t>{0, 0, 0x20, 0x41, 1, 0}));
    send(*detectorLayer, TSTDFrame::Make(58, 254, 255));
    ASSERT_TRUE(answers(*detectorLayer, 58, 254, 255));

    devsim.Signal(SIGTERM);
    // A normal exit code on SIGTERM shows the simulator ran its exit path, which writes the files.
    EXPECT_EQ(devsim.Wait(), 0) << "kyr5-devsim ends normally on SIGTERM";
    // Both files are compared whole, so any extra or missing line fails.
    EXPECT_EQ(test::ReadFile(image), ":080100000102030405060708D3\n:00000001FF\n");
    EXPECT_EQ(test::ReadFile(table), "ver=2;\n10.000;1;1.0;1.0;\n***\n0.000;0.000;0.000\n");
}

} // namespace
} // namespace kyr5
