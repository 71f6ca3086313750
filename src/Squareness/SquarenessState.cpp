/*
 * Keeps the squareness screen's last set-up in one process-wide instance, created lazily. It also
 * converts between TSquarenessSetup and the flat list of five point triples that the instance
 * stores. The axes and feed are restored from any list of three or more triples; the positions
 * only from a list of exactly five.
 */
#include "Squareness/SquarenessState.h"

#include <cmath>
#include <memory>

namespace kyr5 {

namespace {

// A function-local static holds the instance. Only Instance creates it, so Existing returns null
// until Instance has been called once.
std::unique_ptr<SquarenessState>& Store() {
    static std::unique_ptr<SquarenessState> Instance;
    return Instance;
}

// An axis index from a stored number; Current when it names no axis.
int AxisIndex(double Stored, int Current) {
    // Only values in the open range -1 to 3 are accepted. For example, 2.7 truncates to 2 and -0.5
    // truncates to 0, while 3.0 or NaN keeps Current.
    if (!(Stored > -1.0 && Stored < 3.0)) // also false for NaN
        return Current;
    const int Index = static_cast<int>(std::trunc(Stored));
    return Index >= 0 ? Index : Current;
}

} // namespace

SquarenessState& SquarenessState::Instance() {
    if (!Store())
        Store() = std::make_unique<SquarenessState>();
    return *Store();
}

SquarenessState* SquarenessState::Existing() {
    return Store().get();
}

void SquarenessState::SaveState(const std::vector<TDPoint3D>& toSave) {
    FPoints = toSave;
}

std::vector<TDPoint3D> SquarenessSetupPoints(const TSquarenessSetup& Setup) {
    // The fifth triple carries the two axis indexes as doubles in X and Y, and the feed in Z.
    return {Setup.ReferenceStart,
            Setup.ReferenceEnd,
            Setup.SecondaryStart,
            Setup.SecondaryEnd,
            {static_cast<double>(Setup.ReferenceAxis), static_cast<double>(Setup.SecondaryAxis),
             Setup.Feed}};
}

bool RestoreSquarenessSetup(const SquarenessState* State, TSquarenessSetup& Setup) {
    if (State == nullptr || State->FPoints.size() < 3)
        return false;
    const std::vector<TDPoint3D>& P = State->FPoints;
    const TDPoint3D& Last = P.back();
    Setup.ReferenceAxis = AxisIndex(Last.X, Setup.ReferenceAxis);
    Setup.SecondaryAxis = AxisIndex(Last.Y, Setup.SecondaryAxis);
    Setup.Feed = Last.Z;
    // With three or four triples only the axes and feed are taken, and the positions in Setup stay
    // as they were.
    if (P.size() == 5) {
        Setup.ReferenceStart = P[0];
        Setup.ReferenceEnd = P[1];
        Setup.SecondaryStart = P[2];
        Setup.SecondaryEnd = P[3];
    }
    return true;
}

} // namespace kyr5
