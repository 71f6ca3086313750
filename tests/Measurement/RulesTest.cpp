// The small rules of the measurement screens and controllers: beam continuity, the status
// line, the file names and the automatic cut.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

#include "Measurement/BasicMeasView.h"
#include "Measurement/MeasurementStateTimer.h"
#include "Measurement/SeriesCut.h"
#include "Measurement/SignalController.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

// Counts notifications so a test can tell whether a state change was announced.
class TNotifyCounter final : public TObserver {
public:
    void Notify(TObject*) override { ++Count; }
    int Count = 0;
};

class SignalControllerTest : public ::testing::Test {
protected:
    // Registration happens here and removal in the destructor, while both members are still alive.
    SignalControllerTest() { Signal.AddObserver(&Counter); }
    ~SignalControllerTest() override { Signal.RemoveObserver(&Counter); }
    // Only the data state is set. The check reads nothing else in these tests.
    void Feed(bool Valid, int Count = 1) {
        TXYDataValues Values;
        Values.FXYDataState = Valid ? TXYDataState::_ds_valid : TXYDataState::_ds_not_valid;
        for (int i = 0; i < Count; ++i)
            Signal.checkMeasurementCountinuousness(&Values);
    }
    TSignalController Signal;
    TNotifyCounter Counter;
};

TEST_F(SignalControllerTest, TheEleventhInvalidPositionRaisesOneBeamError) {
    // Ten invalid positions in a row are still tolerated.
    Feed(false, 10);
    EXPECT_EQ(Signal.SignalState(), _es_ok);
    EXPECT_EQ(Counter.Count, 0);
    // The eleventh raises the beam error and notifies once.
    Feed(false);
    EXPECT_EQ(Signal.SignalState(), _es_beam_error);
    EXPECT_EQ(Counter.Count, 1);
    // Further invalid positions while in error do not notify again.
    Feed(false, 5);
    EXPECT_EQ(Counter.Count, 1);
}

TEST_F(SignalControllerTest, AValidPositionRestartsTheInvalidCount) {
    Feed(false, 10);
    // A single valid position resets the run of invalid ones, so the next ten stay below the
    // limit.
    Feed(true);
    Feed(false, 10);
    EXPECT_EQ(Signal.SignalState(), _es_ok);
    EXPECT_EQ(Counter.Count, 0);
    // A valid "moving" position counts as valid too.
    TXYDataValues Moving;
    Moving.FXYDataState = TXYDataState::_ds_valid_move;
    // A valid moving position also resets the run.
    Signal.checkMeasurementCountinuousness(&Moving);
    Feed(false, 10);
    EXPECT_EQ(Counter.Count, 0);
    // A null value changes nothing, so the count stays at the ten invalid positions before it.
    Signal.checkMeasurementCountinuousness(static_cast<const TXYDataValues*>(nullptr));
    EXPECT_EQ(Signal.InvalidFrameCount(), 10);
}

TEST_F(SignalControllerTest, OnlyMoreThanAHundredValidPositionsClearTheError) {
    Feed(false, 11);
    // One hundred valid positions are not enough to clear the error.
    Feed(true, 100);
    EXPECT_EQ(Signal.SignalState(), _es_beam_error);
    // The 101st clears it.
    Feed(true);
    EXPECT_EQ(Signal.SignalState(), _es_ok);
    EXPECT_EQ(Counter.Count, 1); // clearing is silent
    // A fresh run of eleven invalid positions raises and notifies again.
    Feed(false, 11);
    EXPECT_EQ(Counter.Count, 2);
    // clearData resets both the state and the invalid count.
    Signal.clearData();
    EXPECT_EQ(Signal.SignalState(), _es_ok);
    EXPECT_EQ(Signal.InvalidFrameCount(), 0);
}

TEST(MeasurementStatusText, FirstMatchingRowWins) {
    using enum TMeasurementState;
    struct TCase {
        TMeasurementState Laser, Detector;
        const char* Key;
        TStatusColourRule Colour;
    };
    // Each row maps a laser state and a detector state to a translation key and a colour rule.
    // Both devices waiting means ready, in black. A stopped device with the other waiting means no
    // data.
    const TCase Cases[] = {
        {_waiting, _waiting, "DevicesReadyMeasurmentInProgress", TStatusColourRule::_scr_black},
        {_started, _moving, "LaserIsRotatingMeasurmentInProgress",
         TStatusColourRule::_scr_unchanged},
        {_waiting, _started, "DetectorIsMovingMeasurmentInProgress",
         TStatusColourRule::_scr_unchanged},
        {_moving, _started, "DetectorIsMovingMeasurmentInProgress",
         TStatusColourRule::_scr_unchanged},
        {_moving, _waiting, "LaserIsRotatingMeasurmentInProgress", TStatusColourRule::_scr_toggle},
        {_stopped, _moving, "DetectorIsMovingMeasurmentInProgress", TStatusColourRule::_scr_toggle},
        {_stopped, _waiting, "NoDataAboutMeasuring", TStatusColourRule::_scr_unchanged},
        {_waiting, _stopped, "NoDataAboutMeasuring", TStatusColourRule::_scr_unchanged},
    };
    for (const TCase& Case : Cases) {
        const TMeasurementStatusText Text = MeasurementStatusText(Case.Laser, Case.Detector);
        EXPECT_STREQ(Text.Key, Case.Key)
            << static_cast<int>(Case.Laser) << "/" << static_cast<int>(Case.Detector);
        EXPECT_EQ(Text.Colour, Case.Colour);
    }
    // Default is the English text shown when no translation exists for the key.
    EXPECT_STREQ(MeasurementStatusText(_waiting, _waiting).Default,
                 "Devices ready. Measurement in progress...");
    EXPECT_STREQ(MeasurementStatusText(_stopped, _stopped).Default, "No data about measuring...");
    EXPECT_STREQ(MeasurementTimerText(true).Default, "Measurement started");
    EXPECT_STREQ(MeasurementTimerText(false).Key, "MeasurementFinished");
}

TEST(MeasurementStatusText, MovingDevicesBlinkBetweenBlackAndRed) {
    using enum TStatusColour;
    TStatusColour Colour = _sc_black;
    // Toggle flips black to red and back, unchanged keeps the current colour, and black forces
    // black.
    Colour = NextStatusColour(Colour, TStatusColourRule::_scr_toggle);
    EXPECT_EQ(Colour, _sc_red);
    EXPECT_EQ(NextStatusColour(Colour, TStatusColourRule::_scr_unchanged), _sc_red);
    EXPECT_EQ(NextStatusColour(Colour, TStatusColourRule::_scr_toggle), _sc_black);
    EXPECT_EQ(NextStatusColour(Colour, TStatusColourRule::_scr_black), _sc_black);
}

TEST(FreeFileName, NextCandidates) {
    // A numeric suffix after the last underscore is increased, so x_9 becomes x_10. Any other name
    // gets _1 before its last extension. This covers a_b, a name without an extension, and
    // trailing_, which gets a second underscore.
    const std::pair<const char*, const char*> Cases[] = {
        {"/m/run.kyr1", "/m/run_1.kyr1"},
        {"/m/run_1.kyr1", "/m/run_2.kyr1"},
        {"/m/a_b.kyr1", "/m/a_b_1.kyr1"},
        {"/m/x_9.kyr1", "/m/x_10.kyr1"},
        {"/m/plain", "/m/plain_1"},
        {"/m/two.parts.csv", "/m/two.parts_1.csv"},
        {"/m/trailing_.kyr1", "/m/trailing__1.kyr1"},
    };
    for (const auto& [Name, Next] : Cases)
        EXPECT_EQ(NextFileNameCandidate(Name), std::filesystem::path(Next)) << Name;
}

TEST(FreeFileName, SkipsEveryExistingName) {
    const std::set<std::filesystem::path> Existing{"/m/run.kyr1", "/m/run_1.kyr1", "/m/run_2.kyr1",
                                                   "/m/x_9.kyr1"};
    const auto Exists = [&](const std::filesystem::path& P) { return Existing.contains(P); };
    // The names run, run_1 and run_2 are taken, so the candidates are tried in turn up to run_3.
    EXPECT_EQ(chooseFreeFileName("/m/run.kyr1", Exists), std::filesystem::path("/m/run_3.kyr1"));
    EXPECT_EQ(chooseFreeFileName("/m/x_9.kyr1", Exists), std::filesystem::path("/m/x_10.kyr1"));
    // A free name is returned unchanged.
    EXPECT_EQ(chooseFreeFileName("/m/new.kyr1", Exists), std::filesystem::path("/m/new.kyr1"));
    // A failing check or a folder where every name is taken gives no name, not a hang.
    EXPECT_FALSE(chooseFreeFileName("/m/a.kyr1", [](const std::filesystem::path&) -> bool {
        throw std::runtime_error("no access");
    }));
    // A check that reports every name as taken also ends with no name.
    EXPECT_FALSE(
        chooseFreeFileName("/m/a.kyr1", [](const std::filesystem::path&) { return true; }));
}

TEST(MeasurementsFolder, FallsBackWhenAFolderCannotBeHad) {
    const std::filesystem::path Docs = "/home/u/Documents";
    const auto Allow = [](std::set<std::filesystem::path> Ok) {
        return [Ok](const std::filesystem::path& P) { return Ok.contains(P); };
    };
    // The order of preference is Documents/KYR/Measurements, then Documents/KYR, then Documents
    // itself.
    EXPECT_EQ(measurementsFolder(Docs, Allow({Docs / "KYR", Docs / "KYR" / "Measurements"})),
              Docs / "KYR" / "Measurements");
    EXPECT_EQ(measurementsFolder(Docs, Allow({Docs / "KYR"})), Docs / "KYR");
    EXPECT_EQ(measurementsFolder(Docs, Allow({})), Docs);
}

TEST(MeasurementsFolder, CreatesTheFoldersInTheDocumentsFolder) {
    const test::TTempFolder Folder;
    const auto Docs = Folder.Path();
    ::setenv("XDG_DOCUMENTS_DIR", Docs.c_str(), 1);
    EXPECT_EQ(measurementsFolder(), Docs / "KYR" / "Measurements");
    // The folders must really exist on disk after the call.
    EXPECT_TRUE(std::filesystem::is_directory(Docs / "KYR" / "Measurements"));
    ::unsetenv("XDG_DOCUMENTS_DIR");
}

// A recording: Still points at rest, then Moving points stepping Step in X, then Still.
TPointList Recording(int Still, int Moving, double Step, int StillAfter) {
    // Moving samples alternate +Step and -Step, so X swings between 0 and Step while Y counts up.
    // The still phase afterwards stays at the last X.
    TPointList Points;
    double X = 0;
    for (int i = 0; i < Still; ++i)
        Points.emplace_back(X, 0.0, 0.0);
    for (int i = 0; i < Moving; ++i) {
        X += (i % 2 == 0 ? Step : -Step);
        Points.emplace_back(X, static_cast<double>(i), 0.0);
    }
    for (int i = 0; i < StillAfter; ++i)
        Points.emplace_back(X, 0.0, 0.0);
    return Points;
}

TEST(SeriesCut, Helpers) {
    const TPointList List{{0, 1, 0}, {1, -5, 0}, {2, 3, 0}, {3, -2, 0}};
    // The range is inclusive, so indices 1 to 2 give two points. A reversed range gives none.
    EXPECT_EQ(returnInRange(List, 1, 2).size(), 2u);
    EXPECT_TRUE(returnInRange(List, 2, 1).empty());
    EXPECT_DOUBLE_EQ(findMax(List), 3);
    // The search starts from 0, so values that are all negative give 0.
    EXPECT_DOUBLE_EQ(findMax({{0, -1, 0}, {0, -2, 0}}), 0); // starts from 0
    EXPECT_EQ(SeriesIndexDistanceOverRange(List, 2.5, false), 1);
    EXPECT_EQ(SeriesIndexDistanceOverRange(List, 2.5, true), 2);
    EXPECT_EQ(SeriesIndexDistanceOverRange(List, 9, false), 0);
    // Each step is the size of the X change between neighbours, 4 - 1 = 3 and |2 - 4| = 2, and its
    // X is its index.
    const TPointList Steps = StepList({{1, 0, 0}, {4, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(Steps.size(), 2u);
    EXPECT_DOUBLE_EQ(Steps[0].Y, 3);
    EXPECT_DOUBLE_EQ(Steps[1].Y, 2);
    EXPECT_DOUBLE_EQ(Steps[1].X, 1);
}

// Still phases of exact zeros give a threshold of 0: the first moving sample starts the cut.
TEST(SeriesCut, AxialCutOfAQuietRecording) {
    // Recording(300, 3000, 1.0, 300) has exactly zero noise in its still phases.
    const TPointList Points = Recording(300, 3000, 1.0, 300); // moving steps 299 ... 3299
    const auto Cut = PlanAxialCut(Points, 4);
    ASSERT_TRUE(Cut);
    EXPECT_DOUBLE_EQ(Cut->Bounds.StartThreshold, 0);
    EXPECT_EQ(Cut->Bounds.Start, 299);
    EXPECT_EQ(Cut->Bounds.Stop, 3298);
    // Each reference spans 600 samples, 299 to 899 at the start and 2698 to 3298 at the end.
    EXPECT_EQ(Cut->StartReference, (TIndexRange{299, 899}));
    EXPECT_EQ(Cut->EndReference, (TIndexRange{2698, 3298}));
    // Middle 899 ... 2697: 1799 points, 449 per stage, the rest unused.
    ASSERT_EQ(Cut->Stages.size(), 4u);
    EXPECT_EQ(Cut->Stages[0], (TIndexRange{899, 1347}));
    // The stages follow one another: stage k runs from 899 + 449 k to 899 + 449 (k + 1) - 1.
    EXPECT_EQ(Cut->Stages[3], (TIndexRange{899 + 3 * 449, 899 + 4 * 449 - 1}));
}

TEST(SeriesCut, AxialCutRefusesWhatCannotBeCut) {
    const TPointList Points = Recording(300, 3000, 1.0, 300);
    EXPECT_FALSE(PlanAxialCut(Points, 0));    // no stages: nothing to divide by
    EXPECT_FALSE(PlanAxialCut(Points, 2000)); // fewer middle points than stages
    // Motion here runs from 200 to 1199. The two 600-sample references would overlap.
    EXPECT_FALSE(PlanAxialCut(Recording(200, 1000, 1.0, 500), 2)); // references overlap
    // Motion only in the last few hundred samples: the start reference does not fit.
    EXPECT_FALSE(PlanAxialCut(Recording(1800, 300, 1.0, 0), 1));
}

TEST(SeriesCut, CircularCutOfTwoThousandAndOneSamples) {
    // Still samples occupy 0 to 200, motion 201 to 1799, and still again to 2000.
    const TPointList Points = Recording(201, 1599, 1.0, 201); // n = 2001, moving from 201
    const auto Cut = PlanCircularCut(Points);
    ASSERT_TRUE(Cut);
    EXPECT_EQ(Cut->Bounds.Start, 200);
    EXPECT_EQ(Cut->Bounds.Stop, 1798);
    // The first part holds 651 samples and the second 649. The stretch from 851 to 1149 between
    // them is left out.
    EXPECT_EQ(Cut->First, (TIndexRange{200, 850}));
    EXPECT_EQ(Cut->Second, (TIndexRange{1150, 1798}));
    // Too late a start drops the recording.
    EXPECT_FALSE(PlanCircularCut(Recording(1500, 200, 1.0, 0)));
}

TEST(SeriesCut, CutPointsTakeTheNewZ) {
    const TPointList Points{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // The index range is inclusive. X and Y are kept, and every cut point takes Z = 60.
    const TPointList Cut = CutPoints(Points, {1, 2}, 60);
    ASSERT_EQ(Cut.size(), 2u);
    EXPECT_EQ(Cut[0], (TDPoint3D{4, 5, 60}));
    EXPECT_EQ(Cut[1], (TDPoint3D{7, 8, 60}));
}

} // namespace
} // namespace kyr5
