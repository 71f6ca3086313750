/*
 * Writes and reads the debug file of the automatic cut detection, one "x;y" line per sample, and
 * prepares its data for the chart. Saving uses the decimal separator currently in force and
 * loading accepts either one. Loading fills its outputs only when the whole file parses.
 */
#include "Measurement/AutomaticCutDebugFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "Common/DecimalSeparator.h"
#include "Common/Format.h"

namespace kyr5 {

namespace {

// A value of any file this tool has written: the separator in force when it was written
// is unknown, but a field never holds both ',' and '.'.
std::optional<double> ParseSample(std::string_view Field) {
    // The ',' form is tried first and the '.' form second.
    if (auto Value = ParseFloat(Field, ','))
        return Value;
    return ParseFloat(Field, '.');
}

bool IsBlank(std::string_view Line) {
    return Line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::vector<double> AbsoluteDifferences(const std::vector<double>& Values) {
    std::vector<double> Differences;
    for (std::size_t i = 1; i < Values.size(); ++i)
        Differences.push_back(std::abs(Values[i] - Values[i - 1]));
    return Differences;
}

} // namespace

bool SaveAutomaticCutDebugFile(const std::filesystem::path& Path, const TMesControllerDBG& Record) {
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    if (!File)
        return false;
    const char Separator = DecimalSeparator();
    // Only pairs present in both lists are written; the surplus of the longer list is dropped.
    const std::size_t Count = std::min(Record.XAxisFunction.size(), Record.YAxisFunction.size());
    for (std::size_t i = 0; i < Count; ++i) {
        File << FloatToShortest(Record.XAxisFunction[i], Separator) << ';'
             << FloatToShortest(Record.YAxisFunction[i], Separator) << '\n';
    }
    File.close();
    // Checking after close also catches write errors that appear only when the buffer is flushed.
    return !File.fail();
}

TParseResult LoadAutomaticCutDebugFile(const std::filesystem::path& Path, std::vector<double>& X,
                                       std::vector<double>& Y) {
    // Clearing first means every failure returns with both outputs empty.
    X.clear();
    Y.clear();
    std::ifstream File(Path, std::ios::binary);
    if (!File)
        return TParseResult::Fault(0, "cannot open the file");
    std::vector<double> ReadX, ReadY;
    std::string Line;
    std::size_t LineNumber = 0;
    while (std::getline(File, Line)) {
        ++LineNumber;
        // IsBlank counts '\r' as blank, so the empty lines of a CRLF file are skipped too.
        if (IsBlank(Line))
            continue;
        // The split is at the first ';', so any further ';' stays in the Y field and fails it as a
        // number.
        const std::size_t Split = Line.find(';');
        if (Split == std::string::npos)
            return TParseResult::Fault(LineNumber, "expected two values separated by ';'");
        const auto ValueX = ParseSample(std::string_view(Line).substr(0, Split));
        const auto ValueY = ParseSample(std::string_view(Line).substr(Split + 1));
        if (!ValueX || !ValueY)
            return TParseResult::Fault(LineNumber, "not a number");
        ReadX.push_back(*ValueX);
        ReadY.push_back(*ValueY);
    }
    // End of file and the fail state it sets are normal after the loop; only bad() means a read
    // error.
    if (File.bad())
        return TParseResult::Fault(0, "cannot read the file");
    // The results are moved out only after every line parsed, so a fault part way through exposes
    // nothing.
    X = std::move(ReadX);
    Y = std::move(ReadY);
    return {};
}

TAutomaticCutChart AutomaticCutChartData(const TMesControllerDBG& Record) {
    TAutomaticCutChart Chart;
    Chart.X = Record.XAxisFunction;
    Chart.Y = Record.YAxisFunction;
    // Each difference list is one shorter than its samples: Y = 1, 4, 2 gives 3, 2, and zero or
    // one sample gives an empty list.
    Chart.AbsDiffY = AbsoluteDifferences(Chart.Y);
    Chart.AbsDiffX = AbsoluteDifferences(Chart.X);
    Chart.Cuts = Record.listOfSeries;
    Chart.StartThreshold = Record.startDetectionThreshold;
    Chart.StopThreshold = Record.stopDetectionThreshold;
    return Chart;
}

} // namespace kyr5
