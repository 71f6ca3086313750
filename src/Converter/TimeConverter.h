#pragma once

namespace kyr5 {

// Time arithmetic between milliseconds, seconds, minutes and hours.
class TTimeConverter {
public:
    double SecToMilisec(double x) const { return x / 0.001; }
    double MilisecToSec(double x) const { return x * 0.001; }
    double SecToMin(double x) const { return x / 60.0; }
    double MinToSec(double x) const { return x * 60.0; }
    double SecToHour(double x) const { return x / 3600.0; }
    double HourToSec(double x) const { return x * 3600.0; }
};

} // namespace kyr5
