#pragma once

#include <string>

namespace kyr5 {

// A calendar date and time of day, as measurement files and reports carry it.
struct TDateTime {
    int Year = 1900;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    constexpr bool operator==(const TDateTime&) const = default;
};

// The current moment in UTC and in local time.
TDateTime NowUtc();
TDateTime NowLocal();
// Whether the fields name an existing day and a valid time of day.
bool IsValidDateTime(const TDateTime& Value);
// The user's short date and long time format (the LC_TIME locale's "%x %X").
std::string FormatShortDateLongTime(const TDateTime& Value);
// The user's long time format alone (LC_TIME's "%X").
std::string FormatLongTime(const TDateTime& Value);

} // namespace kyr5
