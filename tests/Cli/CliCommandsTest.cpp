// evaluate, convert and gcode on small fixtures whose results are known by construction.
#include <cmath>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

#include "CliRun.h"
#include "Evaluation/ProfileNoise.h"
#include "Evaluation/StraightnessSimulation.h"

namespace kyr5::test {
namespace {

using nlohmann::json;

json RunJson(const std::string& arguments) {
    const TRun run = RunCli("--json " + arguments);
    EXPECT_EQ(run.Code, 0) << arguments << "\n" << run.Out;
    return run.Code == 0 ? json::parse(run.Out) : json::object();
}

// Three circles of radius 0.5 mm at Z = 0, 100, 200 mm whose centres start at (10, -20) um
// and drift 0.1 mm/m in X and 0.2 mm/m in Y: every reference line finds that trend, and
// the result label's total tilt is their hypotenuse.
TEST(CliEvaluate, AxialCentresAndTrends) {
    const json r = RunJson("evaluate --mode axial axial_circles.txt");
    ASSERT_EQ(r["series"].size(), 3U);
    const double z[] = {0, 100, 200};
    for (std::size_t i = 0; i < 3; ++i) {
        const json& s = r["series"][i];
        EXPECT_NEAR(s["z"].get<double>(), z[i], 1e-9);
        EXPECT_NEAR(s["centre_x"].get<double>(), 0.010 + 0.0001 * z[i], 1e-7) << i;
        EXPECT_NEAR(s["centre_y"].get<double>(), -0.020 + 0.0002 * z[i], 1e-7) << i;
        EXPECT_NEAR(s["circular_deviation"].get<double>(), 0.0, 1e-6) << i;
        EXPECT_TRUE(s["valid"].get<bool>());
    }
    ASSERT_EQ(r["trends"].size(), 3U);
    for (const json& t : r["trends"]) {
        EXPECT_NEAR(t["x_slope_mm_per_m"].get<double>(), 0.1, 1e-5) << t["method"];
        EXPECT_NEAR(t["y_slope_mm_per_m"].get<double>(), 0.2, 1e-5) << t["method"];
        EXPECT_NEAR(t["x_offset_um"].get<double>(), 10.0, 1e-3) << t["method"];
        EXPECT_NEAR(t["y_offset_um"].get<double>(), -20.0, 1e-3) << t["method"];
    }
    EXPECT_NEAR(r["tilt_mm_per_m"]["total"].get<double>(), std::hypot(0.1, 0.2), 1e-4);
    EXPECT_EQ(r["unit"], "mm");
    const json one = RunJson("evaluate --mode axial --method minimum-zone axial_circles.txt");
    ASSERT_EQ(one["trends"].size(), 1U);
    EXPECT_EQ(one["trends"][0]["method"], "minimum-zone");
}

// A circle of radius 1000 um around (12.5, -7.5) um from a CSV table.
TEST(CliEvaluate, CircularCentreFromCsv) {
    const json r = RunJson("evaluate --mode circular circle_um.csv");
    ASSERT_EQ(r["series"].size(), 1U);
    EXPECT_NEAR(r["series"][0]["centre_x"].get<double>(), 12.5, 1e-4);
    EXPECT_NEAR(r["series"][0]["centre_y"].get<double>(), -7.5, 1e-4);
    EXPECT_EQ(r["unit"], "um");
    EXPECT_FALSE(r.contains("trends"));
}

// --averaging on both circle modes, and its default per mode (on for axial, off for
// circular, as the screens start). oval_circle_um.csv is one turn of 720 points around
// (12.5, -7.5) um with semi-axes 1001 um along X and 999 um along Y, an X/Y scale mismatch
// whose radius runs 1000 + cos(2t) to within 1/2000 um: an ovality of 2 um, which the
// 1-degree buckets' middles miss by less than 1/3000 um. The averaging scales Y to the X
// extent and leaves a circle; axial_circles.txt holds exact circles either way.
TEST(CliEvaluate, AveragingOptionAndItsDefaultPerMode) {
    struct TCase {
        const char* Arguments;
        bool Averaging;
        double Deviation, Tolerance;
    };
    const TCase cases[] = {
        {"--mode circular oval_circle_um.csv", false, 2.0, 2e-3},
        {"--mode circular --averaging off oval_circle_um.csv", false, 2.0, 2e-3},
        {"--mode circular --averaging on oval_circle_um.csv", true, 0.0, 1e-4},
        {"--mode axial axial_circles.txt", true, 0.0, 1e-6},
        {"--mode axial --averaging on axial_circles.txt", true, 0.0, 1e-6},
        {"--mode axial --averaging off axial_circles.txt", false, 0.0, 1e-6},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments);
        const json r = RunJson(std::string("evaluate ") + c.Arguments);
        EXPECT_EQ(r["averaging"], c.Averaging);
        for (const json& s : r["series"])
            EXPECT_NEAR(s["circular_deviation"].get<double>(), c.Deviation, c.Tolerance);
        const TRun human = RunCli(std::string("evaluate ") + c.Arguments);
        EXPECT_EQ(human.Code, 0);
        EXPECT_THAT(human.Out, testing::HasSubstr(std::string("\naveraging: ") +
                                                  (c.Averaging ? "on\n" : "off\n")));
    }
}

// X rises 0.2 mm/m with a 0.004 mm bump at Z = 20 of 0..100 mm; Y falls 0.1 mm/m exactly.
// End points and minimum zone see the bump whole; least squares (by hand from the normal
// equations) tilts its line by -0.010909 mm/m and spreads the range to 0.0042182 mm.
TEST(CliEvaluate, StraightnessPerPlaneByMethod) {
    struct TExpected {
        const char* Method;
        double XStraightness, XSlope;
    };
    for (const TExpected e : {TExpected{"end-points", 0.004, 0.2},
                              TExpected{"least-squares", 0.0042182, 0.2 - 0.0109091},
                              TExpected{"minimum-zone", 0.004, 0.2}}) {
        const json r = RunJson(std::string("evaluate --mode straightness --noise off --method ") +
                               e.Method + " straightness.csv");
        ASSERT_EQ(r["planes"].size(), 2U) << e.Method;
        const json& x = r["planes"][0];
        const json& y = r["planes"][1];
        EXPECT_EQ(x["plane"], "X");
        EXPECT_NEAR(x["straightness_mm"].get<double>(), e.XStraightness, 2e-7) << e.Method;
        EXPECT_NEAR(x["slope_mm_per_m"].get<double>(), e.XSlope, 2e-6) << e.Method;
        EXPECT_NEAR(y["straightness_mm"].get<double>(), 0.0, 1e-9) << e.Method;
        EXPECT_NEAR(y["slope_mm_per_m"].get<double>(), -0.1, 1e-9) << e.Method;
        EXPECT_EQ(x["deviations"].size(), 11U);
        EXPECT_EQ(r["points"], 11);
    }
    // End points: the deviation of the bump is the bump itself.
    const json ep = RunJson("evaluate --mode straightness --noise off straightness.csv");
    EXPECT_NEAR(ep["planes"][0]["deviations"][2][1].get<double>(), 0.004, 1e-12);
    EXPECT_EQ(ep["method"], "end-points");
    // Raw data: the profile as measured, no line.
    const json raw =
        RunJson("evaluate --mode straightness --noise off --method raw straightness.csv");
    EXPECT_NEAR(raw["planes"][0]["straightness_mm"].get<double>(), 0.02, 1e-12);
    EXPECT_TRUE(raw["planes"][0]["slope_mm_per_m"].is_null());
    // The default noise reduction smooths the bump.
    const json smooth = RunJson("evaluate --mode straightness straightness.csv");
    EXPECT_EQ(smooth["noise"], "weak");
    EXPECT_LT(smooth["planes"][0]["straightness_mm"].get<double>(), 0.0039);
}

// X slopes of +2" and -1" with an adjustment error of 0.5": 90° + 1.5", 7.272195 um/m;
// the same from one file with two series and from two files.
TEST(CliEvaluate, SquarenessAngleAndError) {
    for (const char* files : {"squareness.csv", "squareness_axis1.csv squareness_axis2.csv"}) {
        const json r = RunJson(std::string("evaluate --mode squareness --adjustment 0.5 ") + files);
        EXPECT_NEAR(r["angle_arcsec"].get<double>(), 324001.5, 1e-6) << files;
        EXPECT_NEAR(r["error_arcsec"].get<double>(), 1.5, 1e-6) << files;
        EXPECT_NEAR(r["error_um_per_m"].get<double>(), 7.272195, 1e-6) << files;
        EXPECT_NEAR(r["angle_deg"].get<double>(), 90.0 + 1.5 / 3600.0, 1e-9) << files;
        ASSERT_EQ(r["runs"].size(), 2U);
        EXPECT_NEAR(r["runs"][0]["slope_arcsec"].get<double>(), 2.0, 1e-6);
        EXPECT_NEAR(r["runs"][1]["slope_arcsec"].get<double>(), -1.0, 1e-6);
        EXPECT_EQ(r["method"], "least-squares");
    }
    const TRun human = RunCli("evaluate --mode squareness --adjustment 0.5 squareness.csv");
    EXPECT_THAT(human.Out, testing::HasSubstr("324001.50 arcsec (90.00042 deg)"));
}

// The expanded uncertainties (k = 2) beside the figures, worked by hand for the bump of
// straightness.csv: the X profile is the line 0.2 mm/m plus 0.004 mm at 20 mm. Its second
// differences are -0.002, 0.004, -0.002 and six zeros, so the point scatter is
// s = sqrt(24e-6 / 1.5 / 9) = 1.3333e-3 mm. End points: u(a) = s sqrt(2) / 100 mm; the range
// runs from the first point to the bump, c = (-0.8, 1 at the bump, -0.2 at the last point),
// u(t) = s sqrt(1.68) to first order. The bump stands only three times the scatter out of
// nine points level with each other, so the range is biased outwards and U is larger: the
// simulated U of the same profile (the run's X readings against their positions).
TEST(CliEvaluate, UncertaintiesBesideTheFigures) {
    const json r = RunJson("evaluate --mode straightness --noise off straightness.csv");
    EXPECT_EQ(r["coverage_factor"], 2.0);
    const json& x = r["planes"][0];
    const double s = std::sqrt(24e-6 / 1.5 / 9.0);
    EXPECT_NEAR(x["point_noise_mm"].get<double>(), s, 1e-12);
    const std::vector<TDPoint3D> Profile = {{0.0, 0.0, 0.0},    {10.0, 0.002, 0.0},
                                            {20.0, 0.008, 0.0}, {30.0, 0.006, 0.0},
                                            {40.0, 0.008, 0.0}, {50.0, 0.01, 0.0},
                                            {60.0, 0.012, 0.0}, {70.0, 0.014, 0.0},
                                            {80.0, 0.016, 0.0}, {90.0, 0.018000000000000002, 0.0},
                                            {100.0, 0.02, 0.0}};
    const TStraightnessSimulation Simulated =
        SimulateStraightness(TLineReference::_lr_end_points, Profile, ProfilePointNoise(Profile));
    ASSERT_TRUE(Simulated.Valid);
    EXPECT_GT(Simulated.Bias, 0.0);
    EXPECT_GT(Simulated.Expanded, 2.0 * s * std::sqrt(1.68));
    EXPECT_NEAR(x["straightness_mm_u_k2"].get<double>(), Simulated.Expanded, 1e-12);
    EXPECT_NEAR(x["slope_mm_per_m_u_k2"].get<double>(), 2.0 * s * std::sqrt(2.0) / 100 * 1000,
                1e-9);
    // The Y profile is an exact line: nothing scatters.
    EXPECT_NEAR(r["planes"][1]["straightness_mm_u_k2"].get<double>(), 0.0, 1e-12);
    EXPECT_TRUE(RunJson("evaluate --mode straightness --noise off --method raw straightness.csv")
                    ["planes"][0]["slope_mm_per_m_u_k2"]
                        .is_null());

    // Squareness of exact lines: only the adjustment error's own uncertainty remains.
    const json q = RunJson("evaluate --mode squareness --adjustment 0.5 --adjustment-u 0.3 "
                           "squareness.csv");
    EXPECT_NEAR(q["angle_arcsec_u_k2"].get<double>(), 0.6, 1e-6);
    EXPECT_NEAR(q["error_um_per_m_u_k2"].get<double>(), 0.6 * 4.84813, 1e-5);
    EXPECT_NEAR(q["adjustment_arcsec_u_k2"].get<double>(), 0.6, 1e-12);
    EXPECT_EQ(RunCli("evaluate --mode squareness --adjustment-u -1 squareness.csv").Code, 2);

    // Axial: exact circles, so every uncertainty is (nearly) zero, but each is there.
    const json a = RunJson("evaluate --mode axial axial_circles.txt");
    for (const char* key : {"centre_x_u_k2", "centre_y_u_k2", "radius_u_k2"})
        EXPECT_NEAR(a["series"][0][key].get<double>(), 0.0, 1e-9) << key;
    for (const char* key : {"total_u_k2", "axis_1_u_k2", "axis_2_u_k2"})
        EXPECT_NEAR(a["tilt_mm_per_m"][key].get<double>(), 0.0, 1e-6) << key;
    EXPECT_TRUE(a["trends"][1]["x_offset_um_u_k2"].is_number());
    const TRun human = RunCli("evaluate --mode straightness --noise off straightness.csv");
    EXPECT_THAT(human.Out, testing::HasSubstr("X straightness: 0.0040 mm ± 0.0080 mm (k = 2)"));
}

// A CSV table becomes a straightness file with the set-up given; info reads it back and
// its set-up (with the capture method, which files do not keep) drives the Fanuc program,
// which equals the program written out by hand.
TEST(CliConvert, CsvToMeasurementFileAndItsProgram) {
    const TTempFolder folder("kyr5-cli");
    const std::string out = (folder / "convert.kyr4").string();
    const TRun run = RunCli("convert straightness.csv -o '" + out +
                            "' --start 0 --end 100 --feed 600 --machine M1");
    ASSERT_EQ(run.Code, 0) << run.Out;
    const json info = RunJson("info '" + out + "'");
    EXPECT_EQ(info["point_count"], 11);
    EXPECT_EQ(info["configuration"]["MeasurementType"], 2);
    EXPECT_EQ(info["configuration"]["EndPosition"], 100.0);
    EXPECT_EQ(info["configuration"]["Distance"], 100.0);
    EXPECT_EQ(info["information"]["MachineName"], "M1");
    // The file evaluates as the CSV did.
    const json a = RunJson("evaluate --noise off '" + out + "'");
    EXPECT_EQ(a["mode"], "straightness");
    EXPECT_NEAR(a["planes"][0]["straightness_mm"].get<double>(), 0.004, 1e-12);

    const std::string program = (folder / "program").string();
    ASSERT_EQ(RunCli("gcode --controller fanuc --capture semi-auto --from '" + out + "' -o '" +
                     program + "'")
                  .Code,
              0);
    EXPECT_EQ(ReadFile(program + ".NC"),
              ReadFile(std::string(KYR5_TEST_DATA_DIR) + "/Cli/fanuc_straightness_semiauto.NC"));
}

// A text point file becomes an axial file by its extension; the circles keep their points.
TEST(CliConvert, TextToAxialFile) {
    const TTempFolder folder("kyr5-cli");
    const std::string out = (folder / "axial.kyr1").string();
    ASSERT_EQ(RunCli("convert axial_circles.txt -o '" + out + "'").Code, 0);
    const json info = RunJson("info '" + out + "'");
    EXPECT_EQ(info["series_count"], 3);
    EXPECT_EQ(info["point_count"], 1080);
    EXPECT_EQ(info["configuration"]["MeasurementType"], 1);
    const json r = RunJson("evaluate '" + out + "'");
    EXPECT_NEAR(r["trends"][1]["x_slope_mm_per_m"].get<double>(), 0.1, 1e-5);
}

// The JSON set-up: missing keys take a new measurement's defaults (feed 2000, axis Z); a list
// of two gives the squareness program.
TEST(CliGCode, ConfigJson) {
    const TRun fanuc =
        RunCli("gcode --controller fanuc --config "
               "'{\"MeasurementType\":2,\"PointCaptureMethod\":1,\"EndPosition\":100,"
               "\"LinearFeedRate\":600}'");
    ASSERT_EQ(fanuc.Code, 0);
    std::string expected =
        ReadFile(std::string(KYR5_TEST_DATA_DIR) + "/Cli/fanuc_straightness_semiauto.NC");
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(fanuc.Out, expected);

    const json defaults = RunJson("gcode --controller fanuc --config "
                                  "'{\"MeasurementType\":2,\"PointCaptureMethod\":1}'");
    EXPECT_EQ(defaults["lines"][5], "G01 Z0.000 F2000;");

    const json square = RunJson(
        "gcode --controller fanuc --config '["
        "{\"MeasurementType\":3,\"AxisLabelX\":\"X\",\"AxisLabelZ\":\"Y\",\"StartPosition\":10,"
        "\"EndPosition\":300,\"LinearFeedRate\":500,\"FirstStartPositionX\":5},"
        "{\"MeasurementType\":3,\"AxisLabelX\":\"X\",\"AxisLabelZ\":\"Y\",\"StartPosition\":20,"
        "\"EndPosition\":250,\"LinearFeedRate\":500}]'");
    ASSERT_GE(square["lines"].size(), 9U);
    EXPECT_EQ(square["lines"][1], "O8000 (Straightness);");
    EXPECT_EQ(square["lines"][4], "G90 F500;");
    EXPECT_EQ(square["lines"][5], "G01 X10.000;");
    EXPECT_EQ(square["lines"][6], "G01 Y5.000;");
    EXPECT_EQ(square["lines"][8], "G01 X300.000;");
}

// Positions are millimetres in every mode: the circular start point 12.5, -3.25 gives the
// program the circular set-up page gives for the same point (held there in micrometres).
TEST(CliGCode, CircularStartPointInMillimetres) {
    const json circular = RunJson("gcode --controller fanuc --config "
                                  "'{\"MeasurementType\":4,\"PointCaptureMethod\":2,"
                                  "\"StartPosition\":12.5,\"EndPosition\":-3.25}'");
    ASSERT_GE(circular["lines"].size(), 3U);
    EXPECT_EQ(circular["lines"][1], "#1 = 12.50 (PKT-STARTOWY-X)");
    EXPECT_EQ(circular["lines"][2], "#2 = -3.25 (PKT-STARTOWY-Y)");
}

} // namespace
} // namespace kyr5::test
