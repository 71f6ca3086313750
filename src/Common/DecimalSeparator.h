#pragma once

namespace kyr5 {

// The process-wide decimal separator used by Format and by number parsing. Start-up sets
// ','. While any TPointDecimalHold lives (an XML or CNC writer at work) it reads '.'.
// Safe to read and change from any thread.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// Holds the separator at '.' for its lifetime. Holds on several threads may overlap:
// the base separator returns only when the last one ends.
class TPointDecimalHold {
public:
    TPointDecimalHold();
    ~TPointDecimalHold();
    TPointDecimalHold(const TPointDecimalHold&) = delete;
    TPointDecimalHold& operator=(const TPointDecimalHold&) = delete;
};

} // namespace kyr5
