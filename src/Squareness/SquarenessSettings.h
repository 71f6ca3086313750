#pragma once

#include <array>

#include "Common/Subject.h"
#include "Evaluation/AirNoiseCanceling.h"

namespace kyr5 {

// The method list of the settings window (and of the report), by FAMethodChoice.
inline constexpr std::array<const char*, 4> kSquarenessMethodCaptions = {
    "End Points", "Least Square Error", "Minimum Zone", "Raw data"};

// The model behind the squareness settings window: the values as edited and the copies
// applied by the last "Apply". FmethodChoice and FAMethodChoice index the method list
// "End Points", "Least Square Error", "Minimum Zone", "Raw data"; Frelation and
// FARelationRef the relation list 0 "Detector", 1 "Gravity", 2 "Angle:". Plain data, main
// thread.
class TSquarenessSettings {
public:
    explicit TSquarenessSettings(TObserver* View = nullptr) : FView(View) {}

    int Frelation = 0;
    double Fangle = 0.0;
    int FmethodChoice = 0;
    TObserver* FView = nullptr; // the view that owns the controller; not owned here
    double FAAngleRef = 0.0;
    int FARelationRef = 0;
    int FAMethodChoice = 1;
    TairAlpha FavrgType = TairAlpha::_a_low;
    bool FavgrEn = true;
    double FadjErro = 0.0;  // arc seconds
    double FadjErroU = 0.0; // its standard uncertainty, arc seconds
};

} // namespace kyr5
