#include "Calibration/CalibrationTableFile.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Calibration/CalibrationController.h"
#include "Common/DecimalSeparator.h"
#include "Device/DeviceTestSupport.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

const std::string kTable = "ver=2;\n"
                           "250.000;2;1.5;-0.5;\n"
                           "***\n"
                           "-125.500;124.250;0.000\n"
                           "124.750;125.000;0.000\n"
                           "***\n"
                           "-124.000;-125.125;0.000\n"
                           "125.000;-124.500;0.000\n";

class CalibrationTableFile : public testing::Test {
protected:
    CalibrationTableFile() : Previous(DecimalSeparator()) { SetDecimalSeparator(','); }
    ~CalibrationTableFile() override { SetDecimalSeparator(Previous); }

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        test::WriteFile(Folder.Path() / name, text);
        return Folder.Path() / name;
    }

    const char Previous;
    TManualClock Clock;
    T2D Detector{nullptr, Clock};
    test::TTempFolder Folder;
    TCalibrationController Controller{Detector, Clock, Folder.Path()};
};

// Loading notifies per point, takes the scales into the detector record and computes the
// errors; saving writes the same text back, with "." whatever the user's separator.
TEST_F(CalibrationTableFile, LoadsAndSavesTheSameText) {
    test::TCountingObserver observer;
    Controller.AddObserver(&observer);
    ASSERT_TRUE(Controller.loadFromFile(Write("in.txt", kTable))) << Controller.LastFileError();
    Controller.RemoveObserver(&observer);
    EXPECT_EQ(observer.Total(), 4);
    EXPECT_EQ(Controller.CalibrationVersion(), 2);
    EXPECT_EQ(Controller.PointsInRow(), 2);
    EXPECT_DOUBLE_EQ(Controller.Pitch(), 250.0);
    EXPECT_DOUBLE_EQ(Detector.FXYData.Snapshot().FScaleX, 1.5);
    EXPECT_DOUBLE_EQ(Detector.FXYData.Snapshot().FScaleY, -0.5);
    EXPECT_EQ(Controller.State(), TCalibrationController::_standby);
    // Row 0 is the top row (+Y), column 0 the left column (-X): nominal (-125, 125).
    const TCalibrationPointList errors = Controller.ErrorPointList();
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_FLOAT_EQ(errors[0][0].X, -0.5f);
    EXPECT_FLOAT_EQ(errors[0][0].Y, -0.75f);
    EXPECT_FLOAT_EQ(errors[1][1].Y, 0.5f);

    const auto saved = Folder.Path() / "out.txt";
    ASSERT_TRUE(Controller.saveToFile(saved));
    EXPECT_EQ(test::ReadFile(saved), kTable);
    ASSERT_TRUE(Controller.loadFromFile(saved));
    EXPECT_EQ(Controller.PointList(),
              (TCalibrationPointList{{{-125.5f, 124.25f, 0}, {124.75f, 125.0f, 0}},
                                     {{-124.0f, -125.125f, 0}, {125.0f, -124.5f, 0}}}));
}

// Files of the first version carry no scales; they load with both scales 0 (CRLF lines).
TEST_F(CalibrationTableFile, VersionOneLoadsWithScalesZero) {
    Detector.FXYData.SetScale(3, 4);
    ASSERT_TRUE(Controller.loadFromFile(std::filesystem::path(KYR5_TEST_DATA_DIR) / "Calibration" /
                                        "table_v1.txt"))
        << Controller.LastFileError();
    EXPECT_EQ(Controller.CalibrationVersion(), 1);
    EXPECT_EQ(Detector.FXYData.Snapshot().FScaleX, 0.0);
    EXPECT_EQ(Detector.FXYData.Snapshot().FScaleY, 0.0);
    EXPECT_DOUBLE_EQ(Controller.Pitch(), 250.0);
    ASSERT_EQ(Controller.PointList().size(), 2U);
    EXPECT_FLOAT_EQ(Controller.ErrorPointList()[0][0].X, -0.5f);
    // Saved again, the table becomes a version 2 file with scales 0.
    ASSERT_TRUE(Controller.saveToFile(Folder.Path() / "v2.txt"));
    EXPECT_EQ(test::ReadFile(Folder.Path() / "v2.txt").substr(0, 28),
              "ver=2;\n250.000;2;0.0;0.0;\n**");
}

// A file that cannot be a table is refused with a reason; the table held stays as it was.
TEST_F(CalibrationTableFile, DamagedFilesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(Controller.loadFromFile(Write("good.txt", kTable)));
    const std::vector<std::string> bad = {
        "",
        "ver=2;\n",
        "ver=x;\n250;2;1;1;\n",
        "ver=2;\nabc;2;1;1;\n",
        "ver=2;\n250;0;1;1;\n",
        "ver=2;\n250;255;1;1;\n",
        "ver=2;\n250;2;1;\n",
        "ver=2;\n250;2;1;1;\n1;2;3\n",
        "ver=2;\n250;2;1;1;\n***\n1;2\n",
        "ver=2;\n250;2;1;1;\n***\n1;2;z\n",
        "ver=2;\n250;1;1;1;\n***\n1;2;3\n***\n",
        "ver=2;\n250;1;1;1;\n***\n1;2;3\n4;5;6\n",
        "ver=2;\n250;1;1;1;\n***\n1e39;2;3\n",
        "ver=2;\n250;1;1;1;\n***\nnan;2;3\n",
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i]);
        EXPECT_FALSE(Controller.loadFromFile(Write("bad" + std::to_string(i) + ".txt", bad[i])));
        EXPECT_FALSE(Controller.LastFileError().empty());
        EXPECT_EQ(Controller.PointsInRow(), 2);
        EXPECT_EQ(Controller.PointList().size(), 2U);
        EXPECT_EQ(Controller.CalibrationVersion(), 2);
    }
    EXPECT_FALSE(Controller.loadFromFile(Folder.Path() / "missing.txt"));
    EXPECT_EQ(Controller.PointList().size(), 2U);
}

// A failed save answers false and leaves an existing file as it was.
TEST_F(CalibrationTableFile, FailedSaveAnswersFalse) {
    ASSERT_TRUE(Controller.loadFromFile(Write("good.txt", kTable)));
    EXPECT_FALSE(Controller.saveToFile(Folder.Path() / "missing" / "table.txt"));
    EXPECT_FALSE(Controller.LastFileError().empty());
    std::filesystem::create_directory(Folder.Path() / "taken");
    EXPECT_FALSE(Controller.saveToFile(Folder.Path() / "taken"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder.Path() / "taken"));
    EXPECT_EQ(test::ReadFile(Folder.Path() / "good.txt"), kTable);
}

// The window asks for a save or a load through its state; the controller does the work.
TEST_F(CalibrationTableFile, WindowCommandsSaveAndLoad) {
    TCalibrationViewState view;
    view.AddObserver(&Controller);
    view.SetFilePath(Write("in.txt", kTable));
    view.SetMeasuringState(_loadingFile);
    EXPECT_EQ(Controller.PointList().size(), 2U);
    view.SetFilePath(Folder.Path() / "saved.txt");
    view.SetMeasuringState(_savingFile);
    view.SetMeasuringState(_stop);
    view.RemoveObserver(&Controller);
    EXPECT_EQ(test::ReadFile(Folder.Path() / "saved.txt"), kTable);
    EXPECT_EQ(Controller.State(), TCalibrationController::_standby);
}

} // namespace
} // namespace kyr5
