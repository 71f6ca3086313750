// Receiving-side throughput (bytes cut into frames and applied to the device records on one
// core) and the idle cost of the four link threads.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "Common/EventLoop.h"
#include "Connection/ConnectionGlobal/BTConnection.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Connection/ConnectionGlobal/PhyLayerRegistry.h"
#include "Connection/Frames/Frame32BitCRC.h"
#include "Connection/Frames/LinkConnection.h"
#include "Connection/Frames/ReceiverThread.h"
#include "Connection/Frames/STDFrame.h"
#include "Connection/Frames/STDFrameReader.h"
#include "Connection/Frames/TransmitterThread.h"
#include "Device/2D.h"
#include "Simulator/ScenarioBuilder.h"
#include "Simulator/SimulatedBluetoothKit.h"
#include "Simulator/SimulatorPhyLayer.h"

namespace {

using namespace kyr5;

// A typical detector stream: beam positions, with a processor and a battery report now and
// then, and a stray byte every so often.
std::vector<std::uint8_t> DetectorStream(int frames) {
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < frames; ++i) {
        TSTDFrame frame;
        if (i % 100 == 50) {
            frame = TSTDFrame::MakeWords(6, 0, 0, 4550, 72, 12345, static_cast<std::uint16_t>(-70));
        } else if (i % 1000 == 999) {
            frame = TSTDFrame::MakeWords(2, 1, 0, 120, 1234, 2550, 875);
        } else {
            frame = TSTDFrame::MakeFloats(4, i % 4 == 0 ? 1 : 0, 200, i * 0.5f, -i * 0.25f);
        }
        stream.insert(stream.end(), frame.Bytes().begin(), frame.Bytes().end());
        if (i % 257 == 0) {
            stream.push_back(0x55);
        }
    }
    return stream;
}

class TCountingObserver final : public TObserver {
public:
    void Notify(TObject*) override { ++FCount; }
    std::uint64_t FCount = 0;
};

// The receiving thread's work without the connection: reads of 4096 bytes appended after
// the carry-over, cut, applied and notified (one observer on the beam record).
void BM_BytesToDispatchedRecords(benchmark::State& state) {
    constexpr int kFrames = 100000;
    const std::vector<std::uint8_t> stream = DetectorStream(kFrames);
    T2D device;
    TCountingObserver observer;
    device.FXYData.AddObserver(&observer);
    std::vector<std::uint8_t> buffer(69999);
    TSTDFrameReader reader;
    for (auto _ : state) {
        std::size_t carried = 0;
        for (std::size_t position = 0; position < stream.size(); position += 4096) {
            const std::size_t count = std::min<std::size_t>(4096, stream.size() - position);
            std::memcpy(buffer.data() + carried, stream.data() + position, count);
            carried = CutFrameStream(buffer.data(), carried + count, reader, &device);
        }
        benchmark::DoNotOptimize(carried);
    }
    device.FXYData.RemoveObserver(&observer);
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_BytesToDispatchedRecords)->Unit(benchmark::kMillisecond);

void BM_FrameCRC(benchmark::State& state) {
    const TSTDFrame frame = TSTDFrame::MakeFloats(4, 0, 200, 1.5f, -2.5f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TFrame32BitCRC::IsCRCOK(frame.data(), TSTDFrame::kSize));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameCRC);

// A connected device that sends nothing and accepts everything. With canWait it lets the
// receiving thread wait for data (as a connection that is told of arriving bytes can).
class TIdleConnection final : public TLinkConnection {
public:
    TIdleConnection(bool connected, bool canWait) : FConnected(connected), FCanWait(canWait) {}
    bool Send(const std::uint8_t*, std::uint32_t) override { return true; }
    bool Read(std::uint8_t*, std::uint32_t& size) override {
        size = 0;
        return true;
    }
    bool GetReadDataCount(std::uint32_t& size) override {
        size = 0;
        return FConnected;
    }
    bool CheckConnection() override { return FConnected; }
    bool WaitForData(std::uint32_t timeoutMs) override {
        if (!FCanWait) {
            return false;
        }
        std::unique_lock lock(FLock);
        FDataArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs));
        return true;
    }

private:
    const bool FConnected;
    const bool FCanWait;
    std::mutex FLock;
    std::condition_variable FDataArrived;
};

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the four link threads over the two connections and returns their CPU time as a
// percentage of one core over 5 s; Started runs once the threads are up.
template <typename TConn>
double LinkThreadsCpuPercent(TConn& detectorConnection, TConn& laserConnection,
                             const std::function<void(T2D& detector)>& Started) {
    T2D detector;
    T2D laser;
    TDetectorTransmitterThread detectorTransmitter(detectorConnection);
    TDetectorReceiverThread detectorReceiver(detectorConnection);
    TLaserTransmitterThread laserTransmitter(laserConnection);
    TLaserReceiverThread laserReceiver(laserConnection);
    detectorTransmitter.SetDevice(&detector);
    detectorReceiver.SetDevice(&detector);
    laserTransmitter.SetDevice(&laser);
    laserReceiver.SetDevice(&laser);
    Started(detector);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // settle
    const double cpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return 100.0 * cpu / wall;
}

// CPU time of the four link threads over idle connections, as a percentage of one core;
// argument 0: connections that cannot wait (the receiving threads poll every 1 ms),
// argument 1: connections that let the receiving threads wait for data,
// argument 2: connections that are down (no device connected).
void BM_IdleLinkThreads(benchmark::State& state) {
    const bool connected = state.range(0) != 2;
    const bool canWait = state.range(0) == 1;
    TIdleConnection detectorConnection(connected, canWait);
    TIdleConnection laserConnection(connected, canWait);
    double percent = 0;
    for (auto _ : state) {
        percent = LinkThreadsCpuPercent(detectorConnection, laserConnection, [](T2D&) {});
    }
    state.counters["cpu_percent_of_core"] = percent;
}
BENCHMARK(BM_IdleLinkThreads)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The same four threads connected to the in-process simulated detector and laser unit on
// the real clock; argument 0: both units idle, argument 1: the detector streaming 100
// positions per second.
void BM_SimulatedLinkThreads(benchmark::State& state) {
    auto set = std::make_shared<TSimulatedSet>(TScenarioBuilder("idle").Build(), SystemClock());
    TPhyLayerRegistry registry;
    RegisterSimulator(registry, set);
    TConnection detectorConnection(SystemClock(), registry);
    TConnection laserConnection(SystemClock(), registry);
    std::vector<std::string> names;
    detectorConnection.GetAvailableDevices(names);
    laserConnection.GetAvailableDevices(names);
    if (!detectorConnection.SetDeviceID(set->DeviceName(TSimUnit::Detector)) ||
        !detectorConnection.Connect() ||
        !laserConnection.SetDeviceID(set->DeviceName(TSimUnit::Laser)) ||
        !laserConnection.Connect()) {
        state.SkipWithError("the simulated units did not connect");
        return;
    }
    const bool streaming = state.range(0) == 1;
    double percent = 0;
    for (auto _ : state) {
        percent = LinkThreadsCpuPercent(detectorConnection, laserConnection, [&](T2D& detector) {
            if (streaming) {
                detector.FXYData.SendStartStreamDataFrame(100, 1);
            }
        });
    }
    state.counters["cpu_percent_of_core"] = percent;
}
BENCHMARK(BM_SimulatedLinkThreads)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The four link threads connected to both simulated units over the simulated Bluetooth kit,
// whose events a main loop delivers on its own thread (as the window's event loop does);
// no stream. Counts the main loop's work too.
void BM_BluetoothIdleLink(benchmark::State& state) {
    auto set = std::make_shared<TSimulatedSet>(TScenarioBuilder("idle").Build(), SystemClock());
    TPhyLayerRegistry registry;
    std::unique_ptr<TEventLoop> loop;
    std::mutex lock;
    std::condition_variable ready;
    bool connected = false;
    bool done = false;
    TConnection detectorConnection(SystemClock(), registry);
    TConnection laserConnection(SystemClock(), registry);
    std::thread mainThread([&] {
        loop = std::make_unique<TEventLoop>();
        RegisterBluetooth(registry, [&] {
            return std::make_unique<TSimulatedBluetoothKit>(set, TSimulatedBluetoothKit::TOptions{},
                                                            loop.get());
        });
        std::vector<std::string> names;
        detectorConnection.GetAvailableDevices(names);
        laserConnection.GetAvailableDevices(names);
        const bool up =
            detectorConnection.SetDeviceID("KYR5D_BT_SIM_000001") && detectorConnection.Connect() &&
            laserConnection.SetDeviceID("KYR5L_BT_SIM_000002") && laserConnection.Connect();
        {
            std::lock_guard guard(lock);
            connected = up;
            done = true;
        }
        ready.notify_all();
        loop->Run();
        // The layers and their kits belong to this thread.
        detectorConnection.ClearConnection();
        laserConnection.ClearConnection();
    });
    {
        std::unique_lock guard(lock);
        ready.wait(guard, [&] { return done; });
    }
    if (!connected) {
        loop->Quit();
        mainThread.join();
        state.SkipWithError("the simulated units did not connect over Bluetooth");
        return;
    }
    double percent = 0;
    for (auto _ : state) {
        percent = LinkThreadsCpuPercent(detectorConnection, laserConnection, [](T2D&) {});
    }
    loop->Quit();
    mainThread.join();
    state.counters["cpu_percent_of_core"] = percent;
}
BENCHMARK(BM_BluetoothIdleLink)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
