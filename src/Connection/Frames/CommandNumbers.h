#pragma once

#include <cstdint>

namespace kyr5 {

// The command byte of the standard frame: every command the PC and the devices exchange.
// A device echoes each frame it receives with the same command, frame id and device id (the
// acknowledgement); where a command also answers with data, "answer" names it. Frame id and
// device id carry the addressing the comment gives; "words" and "floats" are the payload
// forms of TSTDFrame.
enum class TCommand : std::uint8_t {
    // PC asks; answer Data1 = major (high nibble) and minor (low nibble), Data2 = build.
    FirmwareVersion = 1,
    // Device reports its battery: frame id 1 current, voltage, temperature, percent as words;
    // other frame ids the running time in hours and the level as floats.
    Battery = 2,
    // PC asks for the raw signal charts of a processor (word 1); answer: 64 packets of four
    // samples per channel, frame id = packet, device id = channel 0 to 3.
    ChartRawData = 3,
    // Detector reports a spot: floats X and Y in micrometres, frame id = state, device id =
    // signal quality.
    BeamPosition = 4,
    // Start the beam-position stream (word 1 = 1, word 2 = sample rate, word 3 = band) or stop
    // it (empty payload).
    StreamData = 5,
    // Device reports a processor's usage, clock, readout rate and RSSI; device id = processor.
    ProcessorInfo = 6,
    // PC writes the serial number: up to six characters in the payload bytes.
    SerialNumber = 8,
    // Periodic status reports (battery, processors) on (word 1 = 1) or off (empty payload).
    AutoCommunication = 11,
    // Link test: the echo gives the link's round-trip delay.
    LinkTest = 12,
    // Boot loader: the device has entered it (answer to FirmwareReset).
    FirmwareInBootLoader = 16,
    // Boot loader: switch to programming.
    FirmwareSwitchToProgramming = 17,
    // Boot loader: erase the flash; answer Data1 = status, 0 success.
    FirmwareErase = 18,
    // Boot loader: start address of a block as a 32-bit value; answer Data1 = status.
    FirmwareAddress = 19,
    // Boot loader: eight bytes to program at the current address; answer Data1 = status.
    FirmwareProgram = 20,
    // Restart the device into its boot loader.
    FirmwareReset = 21,
    // Boot loader: transfer completed, start the new firmware.
    FirmwareTransferCompleted = 22,
    // Boot loader: end address of a block as a 32-bit value; answer Data1 = status.
    FirmwareEndOfBlock = 23,
    // Accelerometer mode (word 1).
    AccelerometerMode = 34,
    // Start (word 1 = 1) or stop the raw accelerometer stream.
    AccelerometerXYZStream = 35,
    // Start the stream with movement detection (word 1 = 1; word 2 = 1 rotation,
    // 2 displacement) or stop both accelerometer streams (empty payload).
    AccelerometerMovementStream = 36,
    // Device reports a raw accelerometer sample: X, Y, Z and temperature as signed words.
    AccelerometerSample = 37,
    // Device reports its attitude: floats pitch and roll.
    Attitude = 38,
    // Movement start threshold: frame id 0 reads, 1 writes word 1; answer word 2 = value.
    StartBorder = 41,
    // Movement stop threshold, as StartBorder.
    StopBorder = 42,
    // Detector offset: frame id 0 reads, 1 writes floats X and Y (words 1 and 2 = 65535
    // reset it); answer floats X and Y.
    Offset = 54,
    // Detector scale, as Offset.
    Scale = 55,
    // Accelerometer calibration of the axis in device id: frame id 0 reads, 1 writes floats
    // minimum and maximum; answer floats offset and scale.
    AccelerometerCalibration = 57,
    // Calibration table to the detector: start and parameters frames (ids 255, 255), points
    // (column, row), end frame (254, 255).
    CalibrationTableWrite = 58,
    // Calibration table from the detector: requested with ids 255, 255; answered with the
    // parameters frame, the points and the end frame, laid out as CalibrationTableWrite.
    CalibrationTableRead = 59,
    // EEPROM dump: requested with ids 255, 255; answer: the size frame (255, 255), then the
    // bytes eight per frame, id = frame id x 256 + device id.
    Eeprom = 60,
    // Laser current: frame id 0 reads, 1 writes word 1; answer word 2 = value.
    LaserCurrent = 64,
    // Sleep timeout in seconds (word 1).
    SleepTimeout = 65,
};

// A frame's command byte: a command of the table above, or any byte at all (a frame echoed
// as it came, a command the table does not name). Frames are built from it.
class TCommandCode {
public:
    constexpr TCommandCode(TCommand command) : FByte(static_cast<std::uint8_t>(command)) {}
    constexpr TCommandCode(int code) : FByte(static_cast<std::uint8_t>(code & 0xFF)) {}

    constexpr std::uint8_t Byte() const { return FByte; }

    friend constexpr bool operator==(TCommandCode, TCommandCode) = default;

private:
    std::uint8_t FByte;
};

} // namespace kyr5
