// Runs the kyr5-cli program on small fixtures and checks its output and exit codes.
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

#include "CliRun.h"

namespace {

using kyr5::test::RunCli;
using kyr5::test::TRun;

// One row of the exit-code tables. Arguments are pasted into a shell command after the binary, so
// quoting and redirections such as "- < bad_points.txt" behave as they would at a prompt. Code is
// the exact expected exit status, and Expected only has to appear somewhere in the joined stdout
// and stderr.
struct TCase {
    const char* Arguments;
    int Code;
    const char* Expected; // a part of the output (stdout and stderr)
};

// Parameterized over TCase. Each INSTANTIATE below adds its rows under its own prefix (Table,
// Help, BadInput), so a failure names the group and the row index.
class CliExitCodes : public testing::TestWithParam<TCase> {};

TEST_P(CliExitCodes, GivesCodeAndMessage) {
    const TCase& c = GetParam();
    // Passing true joins stderr into Out, so a message on either stream can match. If popen fails,
    // Code stays -1 and Out stays empty, which fails the first check.
    const TRun run = RunCli(c.Arguments, true);
    // The whole output is streamed with a failing code check, so the message behind an unexpected
    // exit is visible.
    EXPECT_EQ(run.Code, c.Code) << run.Out;
    EXPECT_THAT(run.Out, testing::HasSubstr(c.Expected));
}

// The rows follow one exit-code convention: 0 for a result or for --help, 2 for a usage error such
// as an unknown method or subcommand or a missing required argument, and 1 for input that cannot
// be read or parsed. In the last case the message names the file ("-" for stdin) and often the
// line. "fit circle line.txt" succeeds because the zigzag points are not collinear. In the last
// row the expected message concerns the damaged container, not the unwritable output folder.
INSTANTIATE_TEST_SUITE_P(
    Table, CliExitCodes,
    testing::Values(
        TCase{"--help", 0, "fit"}, TCase{"fit --help", 0, "circle"},
        TCase{"fit line --help", 0, "--method"}, TCase{"fit line line.txt", 0, "least-squares"},
        TCase{"fit circle --method pratt circle.txt", 0, "radius"},
        TCase{"fit line --method wrong line.txt", 2, "wrong"}, TCase{"nosuch", 2, "subcommand"},
        TCase{"fit line bad_points.txt", 1,
              "kyr5-cli: bad_points.txt: line 2: expected two numbers"},
        TCase{"fit line missing.txt", 1, "missing.txt: cannot be opened"},
        TCase{"fit circle line.txt", 0, "roundness"},
        TCase{"fit line damaged.kyr4", 1, "damaged.kyr4: line 1"},
        TCase{"fit circle - < bad_points.txt", 1, "-: line 2"},
        TCase{"info two_series.kyr1", 0, "series: 2"}, TCase{"info --help", 0, "Measurement file"},
        TCase{"--json info two_series.kyr1", 0, "\"series_count\": 2"},
        TCase{"info damaged.kyr4", 1, "damaged.kyr4: container check failed"},
        TCase{"info line.txt", 1, "line.txt: container check failed"},
        TCase{"info missing.kyr4", 1, "missing.kyr4: cannot be read"}, TCase{"info", 2, "file"},
        TCase{"export two_series.kyr1", 2, "--output"},
        TCase{"export damaged.kyr4 -o /nonexistent/x.csv", 1, "damaged.kyr4: container"}));

// Every subcommand explains itself; a missing argument is a usage error.
INSTANTIATE_TEST_SUITE_P(
    Help, CliExitCodes,
    testing::Values(TCase{"evaluate --help", 0, "--method"}, TCase{"convert --help", 0, "--mode"},
                    TCase{"gcode --help", 0, "--controller"}, TCase{"devices --help", 0, "Search"},
                    TCase{"stream --help", 0, "--rate"}, TCase{"link-test --help", 0, "--count"},
                    TCase{"firmware-version --help", 0, "--port"},
                    TCase{"firmware-info --help", 0, "Intel HEX"},
                    TCase{"firmware-update --help", 0, "--processor"},
                    TCase{"evaluate", 2, "files"}, TCase{"convert line.txt", 2, "--output"},
                    TCase{"gcode --from two_series.kyr1", 2, "--controller"},
                    TCase{"firmware-update firmware.hex --port /dev/null", 2, "--processor"},
                    TCase{"stream --rate 500 --port /dev/null", 2, "--rate"}));

// Damaged, foreign and malformed inputs: one line naming the file and the problem, exit 1.
INSTANTIATE_TEST_SUITE_P(
    BadInput, CliExitCodes,
    testing::Values(
        TCase{"evaluate damaged.kyr4", 1, "damaged.kyr4: container check failed"},
        TCase{"evaluate firmware.hex", 1, "firmware.hex: container check failed"},
        TCase{"evaluate --mode axial line.txt", 1, "line.txt: "},
        TCase{"evaluate --mode straightness bad_cell.csv", 1,
              "bad_cell.csv: line 3: series 0 does not hold three numbers"},
        TCase{"evaluate --mode straightness circle.txt", 1, "circle.txt: "},
        TCase{"evaluate --mode squareness straightness.csv", 1, "needs two runs"},
        TCase{"evaluate --mode straightness nan_cell.csv", 1,
              "nan_cell.csv: line 3: series 0 does not hold three numbers"},
        TCase{"convert straightness.csv -o out.kyr4 --start nan", 2, "not a finite number"},
        TCase{"evaluate straightness.csv", 2, "give --mode"},
        TCase{"evaluate --mode circular --averaging yes circle_um.csv", 2, "--averaging"},
        TCase{"evaluate --mode straightness --averaging on straightness.csv", 2,
              "--averaging applies to axial and circular"},
        TCase{"evaluate --mode axial squareness_axis1.csv squareness_axis2.csv", 2, "second file"},
        TCase{"convert firmware.hex -o out.kyr4", 1, "firmware.hex: "},
        TCase{"convert straightness.csv -o out.txt", 1, "out.txt: the output must be"},
        TCase{"convert straightness.csv --mode circular -o out.kyr4", 1,
              "a circular measurement is saved as .kyr1"},
        TCase{"firmware-info firmware_bad_checksum.hex", 1,
              "firmware_bad_checksum.hex: line 2: checksum mismatch"},
        TCase{"firmware-info line.txt", 1, "line.txt: line 1: does not start with ':'"},
        TCase{"firmware-info firmware_bad_address.hex", 1,
              "kyr5-cli: firmware_bad_address.hex: line 2: extended linear address record must "
              "hold 2 bytes"},
        TCase{"evaluate --mode straightness bad_header.csv", 1,
              "kyr5-cli: bad_header.csv: line 1: expected the header \"Serie_0_X;"},
        TCase{"firmware-info missing.hex", 1, "missing.hex: cannot be opened"},
        TCase{"firmware-update firmware.hex --processor 1 --port /dev/null", 1,
              "Device 1 requires '.hex2' file."},
        TCase{"firmware-update firmware_bad_checksum.hex --processor 0 --port /dev/null", 1,
              "line 2: checksum mismatch"},
        TCase{"gcode --controller haas --config '{\"MeasurementType\":2,\"Feed\":1}'", 1,
              "--config: unknown configuration key \"Feed\""},
        TCase{"gcode --controller haas --config '{\"MeasurementType\":9}'", 1,
              "\"MeasurementType\" must be a whole number from 0 to 5"},
        TCase{"gcode --controller haas --config '{\"StartPosition\":\"ten\"}'", 1,
              "\"StartPosition\" must be a number"},
        TCase{"gcode --controller haas --config '{\"NumberOfStages\":2.5}'", 1,
              "\"NumberOfStages\" must be a whole number from 0 to 1000000"},
        TCase{"gcode --controller haas --config '{\"AxisLabelX\":7}'", 1,
              "\"AxisLabelX\" must be a text"},
        TCase{"gcode --controller haas --config '{\"IsRadialAxis\":1}'", 1,
              "\"IsRadialAxis\" must be true or false"},
        TCase{"gcode --controller haas --config '[{}]'", 1, "exactly two objects"},
        TCase{"gcode --controller haas --config '{'", 1, "--config: not valid JSON"},
        TCase{"gcode --controller haas --config missing.json", 1, "missing.json: cannot be opened"},
        TCase{"gcode --controller haas --from damaged.kyr4", 1, "damaged.kyr4: container"},
        TCase{"gcode --controller siemens --config '{\"MeasurementType\":2}'", 1,
              "no siemens program for a straightness set-up"},
        TCase{"gcode --controller haas --from two_series.kyr1 --config '{}'", 2, "excludes"}));

// A bad input file gives exactly one line (on stderr; stdout stays empty).
TEST(Cli, BadInputIsOneLine) {
    // The same bad input as a Table row, but here the newline count proves the whole report is one
    // line. Both streams are joined, so exactly one newline means nothing else reached stdout.
    const TRun run = RunCli("fit line bad_points.txt", true);
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
}

// Export writes the raw points of both series as the semicolon table.
TEST(Cli, ExportWritesCsv) {
    // The temporary folder keeps the written file out of the fixture folder that RunCli changes
    // into. The path is single-quoted in the arguments because they pass through the shell.
    const kyr5::test::TTempFolder folder("kyr5-cli");
    const std::string out = (folder / "export.csv").string();
    const TRun run = RunCli("export two_series.kyr1 -o '" + out + "'");
    // ASSERT, not EXPECT: after a failed export there is no file to read.
    ASSERT_EQ(run.Code, 0) << run.Out;
    std::ifstream file(out);
    std::string header;
    std::getline(file, header);
    // Series 0's three columns come before series 1's, joined by semicolons. HasSubstr also
    // accepts the columns that follow Serie_1_X.
    EXPECT_THAT(header, testing::HasSubstr("Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_1_X"));
    // Every line after the header is counted, empty ones included, so the expected 3 means three
    // data rows and no trailing blank line.
    int rows = 0;
    for (std::string line; std::getline(file, line);)
        ++rows;
    EXPECT_EQ(rows, 3);
}

// Least squares of (0,0) (1,1.5) (2,1) (3,2.5) (4,2): mean (2, 1.4), slope 0.5, intercept
// 0.4, residuals -0.4 0.6 -0.4 0.6 -0.4 (by hand from the normal equations).
TEST(Cli, LineLeastSquaresJson) {
    // --json is a global flag and goes before the subcommand.
    const TRun run = RunCli("--json fit line line.txt");
    ASSERT_EQ(run.Code, 0);
    // Sxx = 4+1+0+1+4 = 10 and Sxy = (-2)(-1.4)+(-1)(0.1)+0+(1)(1.1)+(2)(0.6) = 5, so slope = 5/10
    // = 0.5 and intercept = 1.4 - 0.5*2 = 0.4.
    EXPECT_THAT(run.Out, testing::HasSubstr("\"slope\": 0.5"));
    EXPECT_THAT(run.Out, testing::HasSubstr("\"intercept\": 0.4"));
    // Matches the residual spread, 0.6 - (-0.4) = 1.0. As a substring it also accepts further
    // digits after "1.0".
    EXPECT_THAT(run.Out, testing::HasSubstr("\"straightness\": 1.0"));
    EXPECT_THAT(run.Out, testing::HasSubstr("\"points\": 5"));
}

// End points (0,0)-(4,2): slope 0.5, intercept 0; residuals 0 1 0 1 0.
TEST(Cli, LineEndPointsHuman) {
    // Without --json the output is the human layout: padded labels and six decimals.
    const TRun run = RunCli("fit line --method end-points line.txt");
    ASSERT_EQ(run.Code, 0);
    EXPECT_THAT(run.Out, testing::HasSubstr("slope:          0.500000"));
    EXPECT_THAT(run.Out, testing::HasSubstr("intercept:      0.000000"));
    EXPECT_THAT(run.Out, testing::HasSubstr("  2 1.000000"));
}

// The minimum zone of the zigzag is the strip between y = x/2 and y = x/2 + 1 (vertical
// width 1, perpendicular width 1/sqrt(1.25) = 0.894427).
TEST(Cli, LineMinimumZone) {
    // The lower line y = x/2 touches (0,0), (2,1) and (4,2), and the upper line y = x/2 + 1
    // touches (1,1.5) and (3,2.5). The perpendicular width is the vertical width divided by sqrt(1
    // + 0.5²).
    const TRun run = RunCli("--json fit line --method minimum-zone line.txt");
    ASSERT_EQ(run.Code, 0);
    EXPECT_THAT(run.Out, testing::HasSubstr("\"zone_width\": 0.894427"));
    // Straightness is still 1.0, the vertical width of the strip, while zone_width above is the
    // perpendicular one.
    EXPECT_THAT(run.Out, testing::HasSubstr("\"straightness\": 1.0"));
}

// Four points of the circle centre (7,5) radius 5, every method, from stdin too.
TEST(Cli, CircleEveryMethod) {
    // Each of the four methods must recover the exact centre and radius from the same four points.
    // The argument "-" together with the shell redirection makes the binary read the points from
    // stdin.
    for (const char* method : {"kasa", "pratt", "taubin", "hyper"}) {
        const TRun run = RunCli(std::string("fit circle --method ") + method + " - < circle.txt");
        // The method name is streamed into every failure so the failing fit is known.
        ASSERT_EQ(run.Code, 0) << method;
        EXPECT_THAT(run.Out, testing::HasSubstr("centre_x:  7.000000")) << method;
        EXPECT_THAT(run.Out, testing::HasSubstr("centre_y:  5.000000")) << method;
        EXPECT_THAT(run.Out, testing::HasSubstr("radius:    5.000000")) << method;
    }
}

// Collinear points have no circle: one line naming the file.
TEST(Cli, CircleOfCollinearPointsFails) {
    // /dev/null gives an empty stdin, which is refused as "no points" before any fit is tried.
    const TRun run = RunCli("fit circle - < /dev/null", true);
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Out, testing::HasSubstr("-: no points"));
    // Real collinear points under the kasa method: exit 1 and a "no fit" message.
    const TRun line = RunCli("fit circle --method kasa collinear.txt", true);
    EXPECT_EQ(line.Code, 1) << line.Out;
    EXPECT_THAT(line.Out, testing::HasSubstr("no fit"));
}

} // namespace
