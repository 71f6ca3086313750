// Saving and loading single squareness runs through the file dialogs.
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "Measurement/ControllerTestSupport.h"
#include "Squareness/SquarenessController.h"
#include "SquarenessTestSupport.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TFakeOpenDialog;
using test::TFakeSaveDialog;
using test::Travel;

// The documents folder points into a temporary folder: the dialogs start in its
// measurement folder.
class SquarenessFiles : public ::testing::Test {
protected:
    // Points the documents folder into the temporary folder and keeps any earlier value for
    // TearDown, then captures two runs so that every test starts with both slots filled and the
    // controller idle.
    void SetUp() override {
        if (const char* Old = std::getenv("XDG_DOCUMENTS_DIR"))
            FOldDocuments = Old;
        ::setenv("XDG_DOCUMENTS_DIR", (Folder / "Documents").c_str(), 1);
        // Clears the remembered dialog folder, so the first dialog of a test starts in the
        // measurement folder under the documents folder and not where an earlier test left it.
        TDialogFolder::Reset();
        Controller.AssignMeasurementConfig({Travel(0, 120, 600), Travel(10, 40, 1800)});
        // Run 0: 121 points; run 1: 30 mm at 30 mm/s, 11 points.
        for (int Points : {121, 11}) {
            ASSERT_TRUE(Controller.StartCapture());
            // A leading feed at zero precedes the run; the loop then feeds Points readings.
            Bench.Feed(0, 0);
            for (int i = 0; i < Points; ++i)
                Bench.Feed(1000.0 / 3 + i, -7.5 * i);
            Controller.EndCapture();
        }
        // The file methods refuse while capturing, so both runs must have ended before any test
        // uses them.
        ASSERT_EQ(Controller.State(), sc_none);
    }
    // Restores the variable, or removes it when it was unset, and clears the dialog folder so the
    // folder chosen here does not reach the next test.
    void TearDown() override {
        if (FOldDocuments)
            ::setenv("XDG_DOCUMENTS_DIR", FOldDocuments->c_str(), 1);
        else
            ::unsetenv("XDG_DOCUMENTS_DIR");
        TDialogFolder::Reset();
    }

    // A failed ASSERT_EQ on the sizes returns from this helper only; the calling test goes on.
    static void ExpectSamePoints(const std::vector<TDPoint3D>& A, const std::vector<TDPoint3D>& B) {
        ASSERT_EQ(A.size(), B.size());
        for (std::size_t i = 0; i < A.size(); ++i) {
            EXPECT_DOUBLE_EQ(A[i].X, B[i].X) << i;
            EXPECT_DOUBLE_EQ(A[i].Y, B[i].Y) << i;
            EXPECT_DOUBLE_EQ(A[i].Z, B[i].Z) << i;
        }
    }

    // Members are built in declaration order, and Controller takes Bench.Devices(), so Bench must
    // stay declared before Controller.
    test::TTempFolder Folder;
    test::TDetectorBench Bench;
    TSquarenessController Controller{nullptr, Bench.Devices(), 0};

private:
    // Empty means the variable was unset, which TearDown handles differently from a set value.
    std::optional<std::string> FOldDocuments;
};

// Saved runs loaded into the other slots of a new controller: the points, the travel and
// the information come back, and the pair evaluates to the same angle.
TEST_F(SquarenessFiles, SavedRunsLoadBackIntoAnyRun) {
    // Set before saving run 1 and checked later on slot 0 of the loaded controller, so the
    // information travels with the file.
    Controller.GetgetMeasurementsInfo()[1]->SetMachineName("Mill 7");
    test::TStateLog Log(Controller);
    TFakeSaveDialog Save1(Folder / "second.kyr4");
    const TFileControllerResult Saved1 = Controller.saveSerie(1, Save1);
    EXPECT_TRUE(Saved1.Succeeded);
    EXPECT_EQ(Saved1.Mode, _tfc_save);
    EXPECT_EQ(Save1.InitialDir(), Folder / "Documents" / "KYR" / "Measurements");
    EXPECT_EQ(Controller.PathToFile(), Folder / "second.kyr4");
    // The save reports one state change to the observers.
    EXPECT_EQ(Log.Count, 1);
    EXPECT_EQ(Controller.GetgetMeasurementsInfo()[1]->FileName(), "second.kyr4");
    TFakeSaveDialog Save0(Folder / "first.kyr4");
    ASSERT_TRUE(Controller.saveSerie(0, Save0).Succeeded);

    // A second bench and controller with nothing captured; each file is loaded into the other
    // slot, so runs are not tied to the slot they came from.
    test::TDetectorBench OtherBench;
    TSquarenessController Loaded(nullptr, OtherBench.Devices(), 0);
    test::TStateLog LoadLog(Loaded);
    TFakeOpenDialog Open1(Folder / "second.kyr4");
    const TFileControllerResult Read1 = Loaded.LoadSerie(0, Open1);
    EXPECT_TRUE(Read1.Succeeded);
    EXPECT_EQ(Read1.Mode, _tfc_open);
    // The save above chose the temporary folder; the remembered folder carries across controllers
    // because it is cleared only in SetUp and TearDown.
    EXPECT_EQ(Open1.InitialDir(), Folder.Path()); // the folder chosen last
    EXPECT_EQ(Loaded.PathToFile(), Folder / "second.kyr4");
    EXPECT_EQ(LoadLog.Count, 1);
    TFakeOpenDialog Open0(Folder / "first.kyr4");
    ASSERT_TRUE(Loaded.LoadSerie(1, Open0).Succeeded);

    ExpectSamePoints(Loaded.SerieSnapshot(0), Controller.SerieSnapshot(1));
    ExpectSamePoints(Loaded.SerieSnapshot(1), Controller.SerieSnapshot(0));
    const TMeasurementConfig Config = Loaded.MeasurementConfig(0);
    EXPECT_DOUBLE_EQ(Config.StartPosition(), 10);
    EXPECT_DOUBLE_EQ(Config.EndPosition(), 40);
    EXPECT_DOUBLE_EQ(Config.LinearFeedRate(), 1800);
    EXPECT_EQ(Loaded.GetgetMeasurementsInfo()[0]->MachineName(), "Mill 7");
    EXPECT_EQ(Loaded.GetgetMeasurementsInfo()[0]->FileName(), "second.kyr4");
    // Loaded runs are complete for their own travels: the check finds nothing wrong.
    Loaded.stopMeasurement();
    EXPECT_EQ(Loaded.State(), sc_none);

    // The angle is the right angle plus the sum of both slopes and the adjustment, so swapping the
    // runs between slots leaves it unchanged.
    const TSquarenessResult Original = Controller.evaluateData(TairAlpha::_a_low, -1);
    const TSquarenessResult Again = Loaded.evaluateData(TairAlpha::_a_low, -1);
    ASSERT_FALSE(Original.Empty());
    ASSERT_FALSE(Again.Empty());
    EXPECT_DOUBLE_EQ(Again.Angle(), Original.Angle());
}

// Nothing measured is lost to a load that reads nothing: a cancelled dialog, a damaged or
// missing file leave the run, its travel and the path as they were.
TEST_F(SquarenessFiles, LoadThatReadsNothingKeepsTheRun) {
    // A file that exists but is not a measurement file.
    test::WriteBytes(Folder / "damaged.kyr4", test::Bytes("KYR not a measurement file"));
    const std::vector<TDPoint3D> Before = Controller.SerieSnapshot(1);
    struct TCase {
        const char* Name;
        std::optional<std::filesystem::path> Answer;
    };
    // No answer stands for a cancelled dialog.
    const TCase Cases[] = {{"cancelled", std::nullopt},
                           {"damaged", Folder / "damaged.kyr4"},
                           {"missing", Folder / "missing.kyr4"}};
    test::TStateLog Log(Controller);
    for (const TCase& C : Cases) {
        TFakeOpenDialog Dialog(C.Answer);
        const TFileControllerResult Result = Controller.LoadSerie(1, Dialog);
        // Each of these loads gets as far as showing the dialog; the refusal comes after it.
        EXPECT_EQ(Dialog.Shown, 1) << C.Name;
        EXPECT_FALSE(Result.Succeeded) << C.Name;
        ExpectSamePoints(Controller.SerieSnapshot(1), Before);
        EXPECT_DOUBLE_EQ(Controller.MeasurementConfig(1).LinearFeedRate(), 1800) << C.Name;
        // Nothing in this test saved or loaded a file, so the path must still be empty.
        EXPECT_TRUE(Controller.PathToFile().empty()) << C.Name;
    }
    // Failed loads report no state change.
    EXPECT_EQ(Log.Count, 0);
}

TEST_F(SquarenessFiles, NoFileWorkWhileCapturingOrForAnotherRun) {
    const std::vector<TDPoint3D> Before = Controller.SerieSnapshot(0);
    TFakeSaveDialog Save(Folder / "any.kyr4");
    ASSERT_TRUE(Controller.saveSerie(0, Save).Succeeded);
    struct TCase {
        const char* Name;
        int Index;
        measurementState State;
    };
    // Capture states, and indices outside the two runs.
    const TCase Cases[] = {{"starting", 0, sc_start},
                           {"measuring", 0, sc_measuring},
                           {"run 2", 2, sc_none},
                           {"run -1", -1, sc_none}};
    for (const TCase& C : Cases) {
        // Forces the state without a capture.
        Controller.SetState(C.State);
        TFakeOpenDialog Open(Folder / "any.kyr4");
        const TFileControllerResult Result = Controller.LoadSerie(C.Index, Open);
        // Refused before the dialog is shown.
        EXPECT_EQ(Result.Mode, _tfc_erro) << C.Name;
        EXPECT_EQ(Open.Shown, 0) << C.Name;
    }
    TFakeSaveDialog SaveOther(Folder / "other.kyr4");
    EXPECT_EQ(Controller.saveSerie(2, SaveOther).Mode, _tfc_erro);
    // The refused save creates no file.
    EXPECT_FALSE(std::filesystem::exists(Folder / "other.kyr4"));
    // A save dialog handed to the load writes nothing.
    Controller.SetState(sc_none);
    // A save dialog handed to the load: refused, and the file is never created.
    TFakeSaveDialog NotAnOpenDialog(Folder / "not-open.kyr4");
    EXPECT_EQ(Controller.LoadSerie(0, NotAnOpenDialog).Mode, _tfc_erro);
    EXPECT_FALSE(std::filesystem::exists(Folder / "not-open.kyr4"));
    // After every refusal, run 0 holds the points it had.
    ExpectSamePoints(Controller.SerieSnapshot(0), Before);
}

} // namespace
} // namespace kyr5
