// The store of the last squareness set-up and the settings model.
#include "Squareness/SquarenessState.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "Squareness/SquarenessSettings.h"

namespace kyr5 {
namespace {

void ExpectPoint(const TDPoint3D& A, const TDPoint3D& B, const char* Name) {
    EXPECT_DOUBLE_EQ(A.X, B.X) << Name;
    EXPECT_DOUBLE_EQ(A.Y, B.Y) << Name;
    EXPECT_DOUBLE_EQ(A.Z, B.Z) << Name;
}

TSquarenessSetup Typed() {
    TSquarenessSetup S;
    S.ReferenceStart = {10, 20, 30};
    S.ReferenceEnd = {310, 20, 30};
    S.SecondaryStart = {10, 20.5, 30};
    S.SecondaryEnd = {10, 220.5, 30};
    S.ReferenceAxis = 0;
    S.SecondaryAxis = 1;
    S.Feed = 600;
    return S;
}

TEST(SquarenessState, OneStoreKeepsACopyOfTheSetUp) {
    SquarenessState& Store = SquarenessState::Instance();
    EXPECT_EQ(&SquarenessState::Instance(), &Store);
    EXPECT_EQ(SquarenessState::Existing(), &Store);
    std::vector<TDPoint3D> Points = SquarenessSetupPoints(Typed());
    Store.SaveState(Points);
    Points[0].X = -1; // the store holds its own copy
    ASSERT_EQ(Store.FPoints.size(), 5u);
    EXPECT_DOUBLE_EQ(Store.FPoints[0].X, 10);
    ExpectPoint(Store.FPoints[4], {0, 1, 600}, "axes and feed");

    TSquarenessSetup Restored;
    ASSERT_TRUE(RestoreSquarenessSetup(&Store, Restored));
    const TSquarenessSetup Expected = Typed();
    ExpectPoint(Restored.ReferenceStart, Expected.ReferenceStart, "reference start");
    ExpectPoint(Restored.ReferenceEnd, Expected.ReferenceEnd, "reference end");
    ExpectPoint(Restored.SecondaryStart, Expected.SecondaryStart, "secondary start");
    ExpectPoint(Restored.SecondaryEnd, Expected.SecondaryEnd, "secondary end");
    EXPECT_EQ(Restored.ReferenceAxis, 0);
    EXPECT_EQ(Restored.SecondaryAxis, 1);
    EXPECT_DOUBLE_EQ(Restored.Feed, 600);
}

// What a stored list gives back: axes and feed from its last triple once it holds three,
// the positions only when it holds all five.
TEST(SquarenessState, RestoreTakesWhatTheStoreHolds) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* Name;
        std::vector<TDPoint3D> Stored;
        bool Taken;
        int ReferenceAxis, SecondaryAxis;
        double Feed;
        bool PositionsTaken;
    };
    const TCase Cases[] = {
        {"empty", {}, false, 1, 2, 99, false},
        {"two triples", {{1, 1, 1}, {2, 0, 1000}}, false, 1, 2, 99, false},
        {"three triples", {{1, 1, 1}, {1, 1, 1}, {2, 0, 1000}}, true, 2, 0, 1000, false},
        {"four triples", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 2, 50}}, true, 0, 2, 50, false},
        {"five triples",
         {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {2.9, 1.2, 75}},
         true,
         2,
         1,
         75,
         true},
        {"axes outside the list", {{1, 1, 1}, {1, 1, 1}, {3, -1, 10}}, true, 1, 2, 10, false},
        {"axes not numbers", {{1, 1, 1}, {1, 1, 1}, {kNaN, 1e300, 10}}, true, 1, 2, 10, false},
    };
    for (const TCase& C : Cases) {
        SquarenessState Store;
        Store.SaveState(C.Stored);
        TSquarenessSetup Setup;
        Setup.ReferenceStart = {-5, -5, -5};
        Setup.ReferenceAxis = 1;
        Setup.SecondaryAxis = 2;
        Setup.Feed = 99;
        EXPECT_EQ(RestoreSquarenessSetup(&Store, Setup), C.Taken) << C.Name;
        EXPECT_EQ(Setup.ReferenceAxis, C.ReferenceAxis) << C.Name;
        EXPECT_EQ(Setup.SecondaryAxis, C.SecondaryAxis) << C.Name;
        EXPECT_DOUBLE_EQ(Setup.Feed, C.Feed) << C.Name;
        EXPECT_DOUBLE_EQ(Setup.ReferenceStart.X, C.PositionsTaken ? 1.0 : -5.0) << C.Name;
        if (C.PositionsTaken)
            ExpectPoint(Setup.SecondaryEnd, {4, 4, 4}, C.Name);
    }
    TSquarenessSetup Untouched;
    EXPECT_FALSE(RestoreSquarenessSetup(nullptr, Untouched));
}

TEST(SquarenessSettings, DefaultsOfTheSettingsWindow) {
    const TSquarenessSettings Settings;
    EXPECT_EQ(Settings.FavrgType, TairAlpha::_a_low);
    EXPECT_TRUE(Settings.FavgrEn);
    EXPECT_DOUBLE_EQ(Settings.FadjErro, 0.0);
    EXPECT_EQ(Settings.FAMethodChoice, 1);
    EXPECT_EQ(Settings.FmethodChoice, 0);
    EXPECT_EQ(Settings.Frelation, 0);
    EXPECT_EQ(Settings.FARelationRef, 0);
    EXPECT_DOUBLE_EQ(Settings.Fangle, 0.0);
    EXPECT_DOUBLE_EQ(Settings.FAAngleRef, 0.0);
    EXPECT_EQ(Settings.FView, nullptr);
}

} // namespace
} // namespace kyr5
