#pragma once

#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// The set-up of the squareness screen in the values the user typed (display units): the
// start and end of the reference travel and of the secondary travel, the two axes (0 "X",
// 1 "Y", 2 "Z") and the feed.
struct TSquarenessSetup {
    TDPoint3D ReferenceStart;
    TDPoint3D ReferenceEnd;
    TDPoint3D SecondaryStart;
    TDPoint3D SecondaryEnd;
    int ReferenceAxis = 0;
    int SecondaryAxis = 1;
    double Feed = 0.0;
};

// The last set-up of the squareness screen, kept for the whole run of the program so that
// the screen, which is rebuilt each time it is shown, starts from it. Main thread only.
class SquarenessState {
public:
    // The one instance, created on the first call.
    static SquarenessState& Instance();
    // The instance when it has been created, otherwise none.
    static SquarenessState* Existing();

    // Replaces the stored points by a copy of toSave.
    void SaveState(const std::vector<TDPoint3D>& toSave);

    std::vector<TDPoint3D> FPoints;
};

// The five triples the screen stores: the four positions, then (reference axis, secondary
// axis, feed).
std::vector<TDPoint3D> SquarenessSetupPoints(const TSquarenessSetup& Setup);
// Takes a stored set-up into Setup: nothing without a store or with fewer than three
// triples; otherwise the last triple gives the axes (truncated; an index outside 0 to 2
// leaves that axis) and the feed, and with exactly five triples the first four give the
// positions. True when something was taken.
bool RestoreSquarenessSetup(const SquarenessState* State, TSquarenessSetup& Setup);

} // namespace kyr5
