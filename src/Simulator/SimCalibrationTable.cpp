/*
 * Holds two tables. FIncoming is filled by CalibrationTableWrite frames while FReceiving is set,
 * and FActive is replaced wholesale by an end frame and is the only table that reads, corrections
 * and file export use. Every write frame is echoed; a 255/255 read request is answered by the
 * parameters frame, one frame per stored point and an end frame. Correct subtracts the bilinearly
 * interpolated errors of the four surrounding grid points, and ToTableFile writes nominal grid
 * positions plus errors.
 */
#include "Simulator/SimCalibrationTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>

#include "Common/Format.h"

namespace kyr5 {

namespace {

constexpr int kControlId = 255;
constexpr int kEndId = 254;

// A start frame carries no payload, so a parameters frame whose pitch and point count are all zero
// bytes is taken as a start frame.
bool PayloadEmpty(const TSTDFrame& frame) {
    for (int i = 1; i <= 8; ++i)
        if (frame.Data(i) != 0)
            return false;
    return true;
}

} // namespace

TSimCalibrationTable::TSimCalibrationTable(const TSimUnitContext& context) : FContext(context) {}

void TSimCalibrationTable::Register(TSimCommandTable& table) {
    table.Set(TCommand::CalibrationTableWrite, [this](const TSTDFrame& f, double) { OnWrite(f); });
    table.Set(TCommand::CalibrationTableRead, [this](const TSTDFrame& f, double) { OnRead(f); });
}

// The start and the parameters frame share their header; a transmitter may replace an unsent
// start frame by the parameters frame, so either one begins a new table.
void TSimCalibrationTable::OnWrite(const TSTDFrame& frame) {
    FContext.Out.Emit(frame);
    const int id = frame.FrameId();
    const int row = frame.DeviceId();
    if (id == kControlId && row == kControlId) {
        // A start frame always clears the incoming table; a parameters frame clears it only when
        // it opens a transfer, so points already received after a start frame survive it.
        if (PayloadEmpty(frame) || !FReceiving)
            FIncoming = {};
        FReceiving = true;
        if (!PayloadEmpty(frame)) {
            FIncoming.Pitch = frame.Float(1);
            // Pitch from the first float and the count from the third word: the same layout OnRead
            // sends.
            FIncoming.Points = frame.Word(3);
        }
    } else if (id == kEndId && row == kControlId) {
        // An end frame without a transfer in progress leaves the active table untouched.
        if (FReceiving) {
            FActive = FIncoming;
            ++FCompletedWrites;
        }
        FReceiving = false;
    } else if (FReceiving && id < FIncoming.Points && row < FIncoming.Points) {
        FIncoming.Errors[{id, row}] = {frame.Float(1), frame.Float(2)};
    }
}

// The parameters frame answers the request (same header); the points follow row by row and
// the end frame closes the table. Points never written are not sent.
void TSimCalibrationTable::OnRead(const TSTDFrame& frame) {
    // Any read frame other than the 255/255 request is only echoed.
    if (frame.FrameId() != kControlId || frame.DeviceId() != kControlId) {
        FContext.Out.Emit(frame);
        return;
    }
    // The pitch goes out as its raw IEEE bits, low word first, then the point count.
    const auto pitchBits = std::bit_cast<std::uint32_t>(FActive.Pitch);
    const TSTDFrame parameters = TSTDFrame::MakeWords(
        TCommand::CalibrationTableRead, kControlId, kControlId,
        static_cast<std::uint16_t>(pitchBits & 0xFFFF), static_cast<std::uint16_t>(pitchBits >> 16),
        static_cast<std::uint16_t>(FActive.Points), 0);
    FContext.Out.Emit(parameters);
    // Map order is by column, then row, and only stored points are sent.
    for (const auto& [index, error] : FActive.Errors)
        FContext.Out.Emit(TSTDFrame::MakeFloats(TCommand::CalibrationTableRead, index.first,
                                                index.second, error.first, error.second));
    FContext.Out.Emit(TSTDFrame::Make(TCommand::CalibrationTableRead, kEndId, kControlId));
}

std::pair<float, float> TSimCalibrationTable::ErrorAt(int column, int row) const {
    const auto it = FActive.Errors.find({column, row});
    // A point never written counts as zero error.
    return it == FActive.Errors.end() ? std::pair<float, float>{0, 0} : it->second;
}

void TSimCalibrationTable::Correct(double& x, double& y) const {
    const int n = FActive.Points;
    // Needs at least two points and a positive pitch; a NaN pitch also fails the test.
    if (n < 2 || !(FActive.Pitch > 0))
        return;
    // The grid is centred on the origin: with 5 points and pitch 2, centre is 2, so x = 1 gives u
    // = 2.5, cell 2 and fu = 0.5. Positions beyond the grid are clamped to its edge.
    const double centre = (n - 1) / 2.0;
    const double u = std::clamp(x / FActive.Pitch + centre, 0.0, n - 1.0);
    const double v = std::clamp(y / FActive.Pitch + centre, 0.0, n - 1.0);
    // Capping at n - 2 keeps j + 1 inside the grid: u = n - 1 uses cell n - 2 with fu = 1.
    const int j = std::min(static_cast<int>(u), n - 2);
    const int r = std::min(static_cast<int>(v), n - 2);
    const double fu = u - j;
    const double fv = v - r;
    const auto e00 = ErrorAt(j, r), e10 = ErrorAt(j + 1, r);
    const auto e01 = ErrorAt(j, r + 1), e11 = ErrorAt(j + 1, r + 1);
    // The four weights sum to 1, so equal errors at all corners are subtracted unchanged.
    const auto blend = [&](float a, float b, float c, float d) {
        return (1 - fu) * (1 - fv) * a + fu * (1 - fv) * b + (1 - fu) * fv * c + fu * fv * d;
    };
    x -= blend(e00.first, e10.first, e01.first, e11.first);
    y -= blend(e00.second, e10.second, e01.second, e11.second);
}

std::string TSimCalibrationTable::ToTableFile(double scaleX, double scaleY) const {
    const int n = FActive.Points;
    const double pitch = FActive.Pitch;
    std::string text = "ver=2;\n";
    // After the version line, the header holds pitch, point count and the two scales.
    text += FormatWith('.', "%.3f;%d;%.1f;%.1f;\n", {pitch, n, scaleX, scaleY});
    const double centre = (n - 1) / 2.0;
    // File rows run from the highest Y (wire row n - 1) down, columns from -X to +X.
    for (int i = 0; i < n; ++i) {
        text += "***\n";
        for (int j = 0; j < n; ++j) {
            // With 3 points and pitch 1, the first block is wire row 2 at Y = 1, with X = -1, 0
            // and 1 plus their errors; Z is always written as 0.
            const auto error = ErrorAt(j, n - 1 - i);
            text += FormatWith(
                '.', "%.3f;%.3f;%.3f\n",
                {(j - centre) * pitch + error.first, (centre - i) * pitch + error.second, 0.0});
        }
    }
    return text;
}

bool TSimCalibrationTable::WriteTableFile(const std::filesystem::path& path, double scaleX,
                                          double scaleY) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ToTableFile(scaleX, scaleY);
    // The stream is tested after writing, so false covers both an unopened file and a failed
    // write.
    return static_cast<bool>(file);
}

} // namespace kyr5
