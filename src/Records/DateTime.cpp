/*
 * Builds TDateTime values from the system clock in UTC or local time, checks that the fields form
 * a real calendar date and time of day, and formats values by the user's locale conventions. Both
 * formatters go through one helper, which fills a std::tm and calls strftime_l with a locale
 * created for that call.
 */
#include "Records/DateTime.h"

#include <ctime>
#include <locale.h>

namespace kyr5 {

namespace {

TDateTime FromTm(const std::tm& Tm) {
    // std::tm counts years from 1900 and months from 0, e.g. tm_year 124 and tm_mon 0 give January
    // 2024.
    return {Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour, Tm.tm_min, Tm.tm_sec};
}

bool IsLeapYear(int Year) {
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

} // namespace

TDateTime NowUtc() {
    const std::time_t Now = std::time(nullptr);
    std::tm Tm{};
    gmtime_r(&Now, &Tm);
    return FromTm(Tm);
}

TDateTime NowLocal() {
    const std::time_t Now = std::time(nullptr);
    std::tm Tm{};
    localtime_r(&Now, &Tm);
    return FromTm(Tm);
}

bool IsValidDateTime(const TDateTime& Value) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Value.Year < 1 || Value.Year > 9999 || Value.Month < 1 || Value.Month > 12)
        return false;
    // February gains a day only in leap years, so 2024-02-29 passes and 2023-02-29 fails.
    const int Days = kDays[Value.Month - 1] + (Value.Month == 2 && IsLeapYear(Value.Year) ? 1 : 0);
    // Seconds stop at 59, so a leap second is rejected.
    return Value.Day >= 1 && Value.Day <= Days && Value.Hour >= 0 && Value.Hour < 24 &&
           Value.Minute >= 0 && Value.Minute < 60 && Value.Second >= 0 && Value.Second < 60;
}

namespace {

// Value in the strftime Pattern of the user's LC_TIME locale.
std::string FormatInUserLocale(const TDateTime& Value, const char* Pattern) {
    std::tm Tm{};
    Tm.tm_year = Value.Year - 1900;
    Tm.tm_mon = Value.Month - 1;
    Tm.tm_mday = Value.Day;
    Tm.tm_hour = Value.Hour;
    Tm.tm_min = Value.Minute;
    Tm.tm_sec = Value.Second;
    // The user's date and time conventions come from the environment's LC_TIME; an unknown
    // locale name falls back to the C locale.
    locale_t UserLocale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (UserLocale == static_cast<locale_t>(nullptr))
        UserLocale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    char Buffer[128] = {};
    // strftime_l returns 0 when the result does not fit into 128 bytes, which yields an empty
    // string.
    const std::size_t Length = strftime_l(Buffer, sizeof Buffer, Pattern, &Tm, UserLocale);
    freelocale(UserLocale);
    return std::string(Buffer, Length);
}

} // namespace

std::string FormatShortDateLongTime(const TDateTime& Value) {
    return FormatInUserLocale(Value, "%x %X");
}

std::string FormatLongTime(const TDateTime& Value) {
    return FormatInUserLocale(Value, "%X");
}

} // namespace kyr5
