/*
 * Keeps a detector's last beam position, its validity, and its offset, scale and sample-rate
 * settings under FLock. Sends the matching stream, offset and scale frames when a transmitter is
 * present. Positions can also come from a simulated source: setDebugDataState starts a main-loop
 * timer whose DebugDataTick writes a position, notifies observers and advances a circle angle.
 * Readers get copies taken under the lock, so a Snapshot is consistent across its fields.
 */
#include "Device/XYData.h"

#include <cmath>
#include <numbers>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/ConnectionGlobal/SimulatedBeamSource.h"

namespace kyr5 {

TXYData::TXYData(TL2DTransmitter* transmitter, TMainLoop* mainLoop)
    : TDeviceRecord(transmitter), FMainLoop(mainLoop) {}

TXYData::~TXYData() {
    // The timer of a running simulation is stopped before the object is destroyed.
    if (FDebugDataRunning) {
        setDebugDataState(false);
    }
}

TXYDataValues TXYData::Snapshot() const {
    std::lock_guard lock(FLock);
    return FValues;
}

double TXYData::GetX() const {
    std::lock_guard lock(FLock);
    return FValues.FX;
}

double TXYData::GetY() const {
    std::lock_guard lock(FLock);
    return FValues.FY;
}

TXYDataState TXYData::GetXYDataState() const {
    std::lock_guard lock(FLock);
    return FValues.FXYDataState;
}

bool TXYData::IsValid() const {
    std::lock_guard lock(FLock);
    return FValues.IsValid();
}

int TXYData::GetSiganlQuality() const {
    std::lock_guard lock(FLock);
    return FValues.FSiganlQuality;
}

void TXYData::SetPosition(double x, double y, TXYDataState state, int signalQuality) {
    std::lock_guard lock(FLock);
    FValues.FX = x;
    FValues.FY = y;
    FValues.FXYDataState = state;
    FValues.FSiganlQuality = signalQuality;
}

void TXYData::SetValidDataFlag(TXYDataState value) {
    std::lock_guard lock(FLock);
    FValues.FXYDataState = value;
}

void TXYData::SetOffset(double x, double y) {
    std::lock_guard lock(FLock);
    FValues.FOffsetX = x;
    FValues.FOffsetY = y;
}

void TXYData::SetScale(double x, double y) {
    std::lock_guard lock(FLock);
    FValues.FScaleX = x;
    FValues.FScaleY = y;
}

void TXYData::SetMeasurementSampleRate(int rate) {
    std::lock_guard lock(FLock);
    FValues.FMeasurementSampleRate = rate;
}

void TXYData::SetStandbySampleRate(int rate) {
    std::lock_guard lock(FLock);
    FValues.FStandbySampleRate = rate;
}

void TXYData::EvaluateOffset(double MinX, double MaxX, double MinY, double MaxY) {
    // Sets the offset to the middle of each range: MinX -10 and MaxX 30 give an X offset of 10.
    SetOffset(MinX + (MaxX - MinX) / 2, MinY + (MaxY - MinY) / 2);
}

void TXYData::SendStartStreamDataFrame(int samplerate, int band) {
    // Out-of-range rates fall back to 1, so both 250 and 0 are sent as 1.
    if (samplerate < kMinSampleRate || samplerate > kMaxSampleRate) {
        samplerate = 1;
    }
    if (FTransmitter != nullptr) {
        // The start frame carries 1, the rate, the band and 0; the stop frame sends the same
        // command with no values.
        FTransmitter->SendFrame(TCommand::StreamData, 0, 0, std::uint16_t{1},
                                static_cast<std::uint16_t>(samplerate),
                                static_cast<std::uint16_t>(band), std::uint16_t{0});
    }
}

void TXYData::SendStartWithMeasurementSR() {
    // The rate is read from a copy, so FLock is not held while the frame is sent.
    SendStartStreamDataFrame(Snapshot().FMeasurementSampleRate, 0);
}

void TXYData::SendStartWithStandbySR() {
    SendStartStreamDataFrame(Snapshot().FStandbySampleRate, 0);
}

void TXYData::SendStopStreamDataFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::StreamData, 0, 0);
    }
}

// Get requests use frame id 0 with no values. Set and reset use frame id 1, and reset sends 65535
// in both first words instead of floats.
void TXYData::SendOffsetOrScale(TCommand command, int frameId, float x, float y) {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(command, frameId, 0, x, y);
    }
}

void TXYData::SendGetOffset() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::Offset, 0, 0);
    }
}

void TXYData::SendSetOffset(float X, float Y) {
    SendOffsetOrScale(TCommand::Offset, 1, X, Y);
}

void TXYData::SendResetOffset() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::Offset, 1, 0, std::uint16_t{65535}, std::uint16_t{65535},
                                std::uint16_t{0}, std::uint16_t{0});
    }
}

void TXYData::SendGetScale() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::Scale, 0, 0);
    }
}

void TXYData::SendSetScale(float X, float Y) {
    SendOffsetOrScale(TCommand::Scale, 1, X, Y);
}

void TXYData::SendResetScale() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::Scale, 1, 0, std::uint16_t{65535}, std::uint16_t{65535},
                                std::uint16_t{0}, std::uint16_t{0});
    }
}

void TXYData::setDebugDataState(bool StartDebugData) {
    TMainLoop::TTimerId timer = 0;
    {
        std::lock_guard lock(FLock);
        // A request for the state already in effect returns here, so a repeated start does not
        // open a second timer.
        if (StartDebugData == FDebugDataRunning) {
            return;
        }
        // Without a main loop the start is refused and logged, and the state stays off.
        if (StartDebugData && FMainLoop == nullptr) {
            Log().warn("Simulated beam position needs a main loop; not started");
            return;
        }
        FDebugDataRunning = StartDebugData;
        // The old timer id is taken and cleared under the lock; the main-loop calls below run with
        // FLock released.
        timer = FDebugDataTimer;
        FDebugDataTimer = 0;
    }
    if (StartDebugData) {
        const TMainLoop::TTimerId id =
            FMainLoop->StartTimer(kDebugDataIntervalMs, [this] { DebugDataTick(); });
        std::lock_guard lock(FLock);
        FDebugDataTimer = id;
    } else if (timer != 0) {
        FMainLoop->StopTimer(timer);
    }
    SetSimulatedBeamSourceRunning(StartDebugData);
}

bool TXYData::IsDebugDataRunning() const {
    std::lock_guard lock(FLock);
    return FDebugDataRunning;
}

void TXYData::DebugDataTick() {
    {
        std::lock_guard lock(FLock);
        // Every tick reports a valid position; outside circle mode the position is fixed at (0,
        // 1.0).
        FValues.FXYDataState = TXYDataState::_ds_valid;
        if (!FDebug.FisCircle) {
            FValues.FX = 0;
            FValues.FY = 1.0;
        } else {
            constexpr double kTwoPi = 2 * std::numbers::pi;
            // The angle restarts at 0 once it passes 2π, or if it has become NaN.
            if (std::isnan(FDebug.FcircleState) || FDebug.FcircleState > kTwoPi) {
                FDebug.FcircleState = 0;
            }
            // The trend is scaled by the fraction of the turn, so the position drifts by up to the
            // full trend each turn. At angle π, X = r·sin π + 0.5·XTrend, which is half the trend.
            const double turn = FDebug.FcircleState / kTwoPi;
            FValues.FX =
                std::sin(FDebug.FcircleState) * FDebug.FCircleRadius + turn * FDebug.FXTrend;
            FValues.FY =
                std::cos(FDebug.FcircleState) * FDebug.FCircleRadius + turn * FDebug.FYTrend;
        }
    }
    // Observers are notified after the lock is released. The angle advances only afterwards, so
    // the first tick shows angle 0.
    NotifyAllObservers();
    std::lock_guard lock(FLock);
    if (FDebug.FisCircle) {
        // An FCircleSpeed of 2 gives 10^2 · 0.0001 = 0.01 rad per tick, about 628 ticks or 63 s
        // per turn at 100 ms.
        FDebug.FcircleState += std::pow(10.0, FDebug.FCircleSpeed) * 0.0001;
    }
}

void TXYData::SetCircleMode(bool isCircle) {
    std::lock_guard lock(FLock);
    FDebug.FisCircle = isCircle;
}

void TXYData::SetCircleSpeed(int exponent) {
    std::lock_guard lock(FLock);
    FDebug.FCircleSpeed = exponent;
}

void TXYData::SetCircleRadius(double radius) {
    std::lock_guard lock(FLock);
    FDebug.FCircleRadius = radius;
}

void TXYData::SetTrend(double xTrend, double yTrend) {
    std::lock_guard lock(FLock);
    FDebug.FXTrend = xTrend;
    FDebug.FYTrend = yTrend;
}

void TXYData::SetTrendSpeed(double speed) {
    std::lock_guard lock(FLock);
    FDebug.FTrendSpeed = speed;
}

void TXYData::SetGaussianNoise(double noise) {
    std::lock_guard lock(FLock);
    FDebug.FGaussianNoise = noise;
}

void TXYData::SetTrendStatus(double status) {
    std::lock_guard lock(FLock);
    FDebug.FTrendStatus = status;
}

TXYDebugSettings TXYData::DebugSettings() const {
    std::lock_guard lock(FLock);
    return FDebug;
}

} // namespace kyr5
