/*
 * Reads and writes the text of a calibration table file. ParseCalibrationTable cuts the text into
 * lines and hands each one to a TReader, which fills the table as it goes. The reader's one flag,
 * HasParameters, decides how a plain line is read: before the parameter line it is read as
 * parameters, and after it as a point of the latest row. A version line changes Version wherever
 * it appears, but it only affects the scales when it comes before the parameter line.
 * CalibrationTableText writes the opposite way and always writes version 2.
 */
#include "Calibration/CalibrationTableFile.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "Common/Format.h"

namespace kyr5 {

namespace {

constexpr std::string_view kRowMarker = "***";

// Splits at every ';' and keeps empty fields: "1;2;" gives "1", "2" and "". A line without ';'
// gives one field, so callers can always read front().
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(';', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// isspace also strips the '\r' that "\r\n" line ends leave behind.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// A missing field, text that does not parse with '.' as the separator, and an infinite or NaN
// value all give nullopt. A bad number therefore fails the same way as an absent one.
std::optional<double> Number(const std::vector<std::string_view>& fields, std::size_t index) {
    if (index >= fields.size())
        return std::nullopt;
    const std::optional<double> value = ParseFloat(Trimmed(fields[index]), '.');
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// The reader's state while it walks the lines.
struct TReader {
    TCalibrationTable& Table;
    std::string& Error;
    // Decides whether a line without a marker is the parameter line (false) or a point (true).
    bool HasParameters = false;

    bool Fail(std::string text, std::size_t lineNumber) {
        Error = "line " + std::to_string(lineNumber) + ": " + std::move(text);
        return false;
    }

    bool Version(std::string_view field, std::size_t lineNumber) {
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos || equals + 1 >= field.size() ||
            !std::isdigit(static_cast<unsigned char>(field[equals + 1])))
            return Fail("the version is not a digit after \"=\"", lineNumber);
        // Only the single digit after '=' is taken: "ver=2;" gives 2.
        Table.Version = field[equals + 1] - '0';
        return true;
    }

    bool Parameters(const std::vector<std::string_view>& fields, std::size_t lineNumber) {
        const std::optional<double> pitch = Number(fields, 0);
        const std::optional<std::int64_t> n =
            fields.size() > 1 ? ParseInt(Trimmed(fields[1])) : std::nullopt;
        if (!pitch || !n)
            return Fail("the parameter line needs a pitch and a number of points", lineNumber);
        // N is checked here because Row and Point below use it as the limit for rows and for
        // points per row.
        if (*n < 1 || *n > TCalibrationTable::kMaxPointsInRow)
            return Fail("the number of points in a row must be 1 to " +
                            std::to_string(TCalibrationTable::kMaxPointsInRow),
                        lineNumber);
        Table.Pitch = *pitch;
        Table.PointsInRow = static_cast<int>(*n);
        // This uses the version read so far. A version line must therefore come before the
        // parameter line to make the scales required; without one, the default 1 leaves both
        // scales 0. Under ver=2, the line "12.500;10;1.0;1.0;" gives pitch 12.5, N 10 and scales 1
        // and 1.
        if (Table.Version == 1) {
            Table.ScaleX = Table.ScaleY = 0;
        } else {
            const std::optional<double> scaleX = Number(fields, 2);
            const std::optional<double> scaleY = Number(fields, 3);
            if (!scaleX || !scaleY)
                return Fail("the parameter line needs both scales", lineNumber);
            Table.ScaleX = *scaleX;
            Table.ScaleY = *scaleY;
        }
        HasParameters = true;
        return true;
    }

    bool Row(std::size_t lineNumber) {
        // Only too many rows fail; a table with fewer rows than N is accepted.
        if (static_cast<int>(Table.Rows.size()) >= Table.PointsInRow)
            return Fail("more rows than the grid holds", lineNumber);
        Table.Rows.emplace_back();
        return true;
    }

    bool Point(const std::vector<std::string_view>& fields, std::size_t lineNumber) {
        if (Table.Rows.empty())
            return Fail("a point before the first row marker", lineNumber);
        if (static_cast<int>(Table.Rows.back().size()) >= Table.PointsInRow)
            return Fail("more points in a row than the grid holds", lineNumber);
        const std::optional<double> x = Number(fields, 0);
        const std::optional<double> y = Number(fields, 1);
        const std::optional<double> z = Number(fields, 2);
        if (!x || !y || !z)
            return Fail("a point needs three numbers", lineNumber);
        const TPoint3D point{static_cast<float>(*x), static_cast<float>(*y),
                             static_cast<float>(*z)};
        // A value can be finite as a double yet overflow a float: 1e39 passes Number but becomes
        // infinite here.
        if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z))
            return Fail("a coordinate is too large", lineNumber);
        Table.Rows.back().push_back(point);
        return true;
    }

    bool Line(std::string_view line, std::size_t lineNumber) {
        line = Trimmed(line);
        if (line.empty())
            return true;
        const std::vector<std::string_view> fields = SplitFields(line);
        const std::string_view first = Trimmed(fields.front());
        if (first == kRowMarker)
            return HasParameters ? Row(lineNumber) : true;
        // Any first field that contains "ver" is a version line, including one after the parameter
        // line.
        if (first.find("ver") != std::string_view::npos)
            return Version(first, lineNumber);
        return HasParameters ? Point(fields, lineNumber) : Parameters(fields, lineNumber);
    }
};

} // namespace

bool ParseCalibrationTable(std::string_view text, TCalibrationTable& table, std::string& error) {
    // Starts from the defaults, so a file without a version line is read as version 1.
    table = TCalibrationTable{};
    error.clear();
    TReader reader{table, error};
    std::size_t lineNumber = 1;
    // A final '\n' empties the text and ends the loop. A last line without '\n' is still read,
    // through the npos branch.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!reader.Line(text.substr(0, end), lineNumber))
            return false;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
        ++lineNumber;
    }
    if (!reader.HasParameters) {
        error = "no parameter line";
        return false;
    }
    return true;
}

std::string CalibrationTableText(const TCalibrationPointList& rows, double pitch, int pointsInRow,
                                 double scaleX, double scaleY) {
    // Pitch is written with three decimals and the scales with one, so pitch 12.5, N 10 and scale
    // 1 give "12.500;10;1.0;1.0;".
    std::string text = "ver=2;\n";
    text += FormatWith('.', "%.3f;%d;%.1f;%.1f;", {pitch, pointsInRow, scaleX, scaleY}) + "\n";
    for (const TCalibrationRow& row : rows) {
        text += "***\n";
        for (const TPoint3D& p : row)
            text += FormatWith('.', "%.3f;%.3f;%.3f", {p.X, p.Y, p.Z}) + "\n";
    }
    return text;
}

} // namespace kyr5
