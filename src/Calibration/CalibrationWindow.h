#pragma once

#include <string>

namespace kyr5 {

// The controls of the calibration window the presenter drives. The window implements it;
// every call comes on the main thread.
class TCalibrationWindow {
public:
    virtual ~TCalibrationWindow() = default;

    // Status label: text and font colour (red, or the default colour).
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetStatusRed(bool red) = 0;
    // Point-count and pitch edits.
    virtual int NumberOfPoints() const = 0;
    virtual double Pitch() const = 0;
    virtual void SetNumberOfPoints(int n) = 0;
    virtual void SetPitch(double pitch) = 0;
    // Scale and offset edits.
    virtual void SetScale(double x, double y) = 0;
    virtual void SetOffset(double x, double y) = 0;
    virtual double OffsetX() const = 0;
    virtual double OffsetY() const = 0;
    // The point grid: columns "Nr", "X", "Y" under one header row.
    virtual void ClearGrid() = 0;
    virtual void AddGridRow(const std::string& nr, const std::string& x, const std::string& y) = 0;
    virtual void ScrollGridToEnd() = 0;
    virtual void SetGridEnabled(bool enabled) = 0;
    // "Show error" button.
    virtual void SetShowErrorEnabled(bool enabled) = 0;
    virtual void SetShowErrorCaption(const std::string& caption) = 0;
    virtual void SetOffsetLabel(const std::string& text) = 0;
    // Wait cursor and the window disabled while busy.
    virtual void SetBusy(bool busy) = 0;
};

} // namespace kyr5
