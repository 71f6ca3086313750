#pragma once

#include <cstdint>

#include "Common/MainLoop.h"
#include "Device/DeviceRecord.h"

namespace kyr5 {

// Validity of a beam position; the frame id of the beam-position frame.
enum class TXYDataState : std::uint8_t {
    _ds_valid = 0,
    _ds_not_valid = 1,
    _ds_valid_move = 2,
    ds_not_valid_move = 3
};

// Settings of the simulated source.
struct TXYDebugSettings {
    bool FisCircle = false;
    double FGaussianNoise = 0;
    double FcircleState = 0; // radians
    double FCircleRadius = 1.0;
    double FTrendStatus = 0;
    double FXTrend = 0;
    double FYTrend = 0;
    double FTrendSpeed = 0;
    int FCircleSpeed = 0; // the angular step is 10^FCircleSpeed * 0.0001 rad
};

struct TXYDataValues {
    double FX = 0; // micrometres
    double FY = 0;
    TXYDataState FXYDataState = TXYDataState::_ds_not_valid;
    int FMeasurementSampleRate = 100; // samples/s
    int FStandbySampleRate = 30;
    double FOffsetX = 0;
    double FOffsetY = 0;
    double FScaleX = 0;
    double FScaleY = 0;
    int FSiganlQuality = 0; // 0 to 255

    bool IsValid() const {
        return FXYDataState == TXYDataState::_ds_valid ||
               FXYDataState == TXYDataState::_ds_valid_move;
    }
};

// The beam position seen by the detector, with the stream, offset and scale commands, and
// a simulated position source for service use (a main-loop timer every 100 ms).
class TXYData final : public TDeviceRecord {
public:
    static constexpr std::uint32_t kDebugDataIntervalMs = 100;
    static constexpr int kMinSampleRate = 1;
    static constexpr int kMaxSampleRate = 200;

    // The main loop runs the simulated source; without one the source cannot start.
    TXYData(TL2DTransmitter* transmitter, TMainLoop* mainLoop);
    ~TXYData() override;

    TXYDataValues Snapshot() const;
    double GetX() const;
    double GetY() const;
    TXYDataState GetXYDataState() const;
    bool IsValid() const;
    int GetSiganlQuality() const;

    // A beam-position report (no notification here; the dispatch notifies).
    void SetPosition(double x, double y, TXYDataState state, int signalQuality);
    void SetValidDataFlag(TXYDataState value);
    void SetOffset(double x, double y);
    void SetScale(double x, double y);
    void SetMeasurementSampleRate(int rate);
    void SetStandbySampleRate(int rate);
    // Offset to the middle of the given range.
    void EvaluateOffset(double MinX, double MaxX, double MinY, double MaxY);

    // Sample rates outside 1 to 200 go out as 1; band is the detector's averaging.
    void SendStartStreamDataFrame(int samplerate, int band);
    void SendStartStreamDataFrame(int sampleRate) { SendStartStreamDataFrame(sampleRate, 0); }
    void SendStartWithMeasurementSR();
    void SendStartWithStandbySR();
    void SendStopStreamDataFrame();
    void SendGetOffset();
    void SendSetOffset(float X, float Y);
    void SendResetOffset();
    void SendGetScale();
    void SendSetScale(float X, float Y);
    void SendResetScale();

    // Simulated source. Main thread only (it runs on a main-loop timer).
    void setDebugDataState(bool StartDebugData);
    bool IsDebugDataRunning() const;
    // One tick of the simulated source: a position and a notification.
    void DebugDataTick();
    void SetCircleMode(bool isCircle);
    void SetCircleSpeed(int exponent);
    void SetCircleRadius(double radius);
    void SetTrend(double xTrend, double yTrend);
    void SetTrendSpeed(double speed);
    void SetGaussianNoise(double noise);
    void SetTrendStatus(double status);
    TXYDebugSettings DebugSettings() const;

private:
    void SendOffsetOrScale(TCommand command, int frameId, float x, float y);

    TMainLoop* const FMainLoop;
    TXYDataValues FValues;
    // Simulation (guarded by FLock like the rest).
    TXYDebugSettings FDebug;
    bool FDebugDataRunning = false;
    TMainLoop::TTimerId FDebugDataTimer = 0;
};

} // namespace kyr5
