#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "Calibration/CalibrationController.h"
#include "Calibration/CalibrationTableFile.h"
#include "Measurement/SimulatedMeasurementRig.h"
#include "Simulator/ScenarioBuilder.h"
#include "Support/FileContents.h"
#include "Support/SimulatedCalibrationGrid.h"
#include "Support/TempFolder.h"
#include "Support/TestClock.h"

namespace kyr5 {
namespace {

using namespace test::grid;

class SimulatedCalibration : public testing::Test {
protected:
    SimulatedCalibration()
        : Rig(TScenarioBuilder("grid")
                  .GridSetup(kDistortion)
                  .Noise(kNoiseUm)
                  .Hold(2000)
                  .Grid(kPoints, kPitch, 1000, 4500)
                  .Hold(600000)
                  .Build()),
          Clock(Rig.SimClock), Controller(Rig.Detector, Clock, Folder.Path()) {}

    // Runs the machine in steps of 100 ms until the capture ends or the grid run is long over.
    bool Capture() {
        Controller.SetGrid(kPoints, kPitch);
        Controller.start();
        const double end = 2000 + kPoints * kPoints * 5500.0 + 5000;
        while (Controller.State() != TCalibrationController::_standby && Rig.ScenarioMs() < end) {
            Rig.SimClock.Advance(100);
            if (!Rig.Barrier())
                return false;
        }
        Controller.stop();
        return Controller.State() == TCalibrationController::_standby;
    }

    test::TSimulatedMeasurementRig Rig;
    test::TSimulatedTimeClock Clock;
    test::TTempFolder Folder;
    TCalibrationController Controller;
};

// The positioner moves the spot over the grid and dwells at each point: the capture takes
// one point per stop, N x N in all, and their errors are the sensor's non-linearity.
TEST_F(SimulatedCalibration, CapturesTheGridAndWritesAndReadsTheTable) {
    ASSERT_TRUE(Rig.Connected);
    ASSERT_TRUE(Capture());
    const TCalibrationPointList captured = Controller.PointList();
    const TCalibrationPointList errors = Controller.ErrorPointList();
    ASSERT_EQ(captured.size(), static_cast<std::size_t>(kPoints));
    for (int i = 0; i < kPoints; ++i) {
        ASSERT_EQ(captured[i].size(), static_cast<std::size_t>(kPoints)) << "row " << i;
        for (int j = 0; j < kPoints; ++j) {
            const TPoint3D expected = ExpectedError(Nominal(j), -Nominal(i));
            EXPECT_NEAR(errors[i][j].X, expected.X, 5 * kNoiseUm) << i << "," << j;
            EXPECT_NEAR(errors[i][j].Y, expected.Y, 5 * kNoiseUm) << i << "," << j;
        }
    }
    const std::string log = test::ReadFile(Folder.Path() / TDataLogger::kFileName);
    std::size_t assigned = 0;
    for (std::size_t at = log.find("***ASSIGNED***\n"); at != std::string::npos;
         at = log.find("***ASSIGNED***\n", at + 1))
        ++assigned;
    EXPECT_EQ(assigned, 2U * kPoints * kPoints);

    // The spot rests on the last grid point; the uncorrected sensor shows it displaced.
    const TPoint3D corner = ExpectedError(Nominal(kPoints - 1), -Nominal(kPoints - 1));
    ASSERT_TRUE(Rig.StartStream(100, 0));
    ASSERT_GT(std::fabs(Rig.Detector.FXYData.GetX() - Nominal(kPoints - 1)),
              corner.X - 5 * kNoiseUm);

    // Written into the detector, the table corrects the positions it reports.
    Controller.sendCalibrationData();
    ASSERT_TRUE(Rig.WaitUntil([&] {
        return Rig.Set->WithDetector([](TSimulatedDetector& d) {
            return d.CalibrationTable().CompletedWrites();
        }) == 1;
    }));
    EXPECT_EQ(Controller.Transfer().State(), _endFrameSent);
    const TSimCalibrationTable::TTable written =
        Rig.Set->WithDetector([](TSimulatedDetector& d) { return d.CalibrationTable().Active(); });
    EXPECT_EQ(written.Points, kPoints);
    EXPECT_EQ(written.Pitch, static_cast<float>(kPitch));
    EXPECT_EQ(written.Errors.size(), static_cast<std::size_t>(kPoints * kPoints));
    Rig.SimClock.Advance(200);
    ASSERT_TRUE(Rig.Barrier());
    EXPECT_NEAR(Rig.Detector.FXYData.GetX(), Nominal(kPoints - 1), 5 * kNoiseUm);
    EXPECT_NEAR(Rig.Detector.FXYData.GetY(), -Nominal(kPoints - 1), 5 * kNoiseUm);

    // Read back through the detector's dispatch: the same grid.
    Controller.readCalibrationData();
    ASSERT_TRUE(Rig.WaitUntil([&] { return Controller.Transfer().State() == _endFrameReceived; }));
    EXPECT_DOUBLE_EQ(Controller.Pitch(), kPitch);
    const TCalibrationPointList readBack = Controller.PointList();
    ASSERT_EQ(readBack.size(), captured.size());
    for (std::size_t i = 0; i < captured.size(); ++i)
        for (std::size_t j = 0; j < captured[i].size(); ++j) {
            EXPECT_NEAR(readBack[i][j].X, captured[i][j].X, 1e-3) << i << "," << j;
            EXPECT_NEAR(readBack[i][j].Y, captured[i][j].Y, 1e-3) << i << "," << j;
        }

    // The simulated detector writes its table in the table-file form; it reads as the same grid.
    const std::string file = Rig.Set->WithDetector(
        [](TSimulatedDetector& d) { return d.CalibrationTable().ToTableFile(1.0, 1.0); });
    TCalibrationTable table;
    std::string error;
    ASSERT_TRUE(ParseCalibrationTable(file, table, error)) << error;
    EXPECT_EQ(table.PointsInRow, kPoints);
    ASSERT_EQ(table.Rows.size(), captured.size());
    for (std::size_t i = 0; i < captured.size(); ++i)
        for (std::size_t j = 0; j < captured[i].size(); ++j)
            EXPECT_NEAR(table.Rows[i][j].X, captured[i][j].X, 1e-3) << i << "," << j;
}

} // namespace
} // namespace kyr5
