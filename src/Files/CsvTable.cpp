/*
 * Parses the exported semicolon table into point lists. The header fixes the number of series;
 * each later line is split into cells and parsed three cells per series, and the first unsound
 * line stops reading with its 1-based line number and a reason.
 */
#include "Files/CsvTable.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kyr5 {

namespace {

// Each semicolon starts a new cell, so "a;;b" gives three cells, a trailing ';' adds an empty last
// cell, and a line without ';' is one cell.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t end = line.find(';');
        cells.push_back(line.substr(0, end));
        if (end == std::string_view::npos)
            return cells;
        line.remove_prefix(end + 1);
    }
}

bool ParseCell(std::string_view cell, double& value) {
    // from_chars takes no leading '+', so one is stripped; the cell must then be consumed whole,
    // so surrounding blanks or text fail, and infinities and NaN are rejected.
    if (!cell.empty() && cell.front() == '+')
        cell.remove_prefix(1);
    if (cell.empty())
        return false;
    const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return result.ec == std::errc() && result.ptr == cell.data() + cell.size() &&
           std::isfinite(value);
}

std::string SeriesName(std::size_t series, char axis) {
    return "Serie_" + std::to_string(series) + '_' + axis;
}

// The number of series the header names in order.
std::size_t SeriesCount(std::string_view header) {
    const std::vector<std::string_view> cells = SplitCells(header);
    std::size_t count = 0;
    // Counting stops at the first name out of order: "Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_2_X;..."
    // names one series.
    while (3 * count + 2 < cells.size() && cells[3 * count] == SeriesName(count, 'X') &&
           cells[3 * count + 1] == SeriesName(count, 'Y') &&
           cells[3 * count + 2] == SeriesName(count, 'Z'))
        ++count;
    return count;
}

// Adds the points of one row; returns why the row is not sound, empty when it is.
std::string ReadRow(std::string_view line, std::vector<TPointList>& series) {
    const std::vector<std::string_view> cells = SplitCells(line);
    if (cells.size() < 3 * series.size())
        return "expected " + std::to_string(3 * series.size()) + " cells";
    for (std::size_t s = 0; s < series.size(); ++s) {
        const std::string_view* cell = &cells[3 * s];
        // Only a triple empty in all three cells is skipped; a partly empty triple fails the parse
        // below.
        if (cell[0].empty() && cell[1].empty() && cell[2].empty())
            continue;
        TDPoint3D point;
        if (!ParseCell(cell[0], point.X) || !ParseCell(cell[1], point.Y) ||
            !ParseCell(cell[2], point.Z))
            return "series " + std::to_string(s) + " does not hold three numbers";
        series[s].push_back(point);
    }
    return {};
}

} // namespace

TParseResult ReadCsvTable(std::string_view text, std::vector<TPointList>& series) {
    series.clear();
    if (text.empty())
        return TParseResult::Fault(0, "is empty");
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a newline the rest of the text is the last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Empty lines are still counted, so fault numbers match lines in the file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (number == 1) {
            series.resize(SeriesCount(line));
            if (series.empty())
                return TParseResult::Fault(
                    1, "expected the header \"Serie_0_X;Serie_0_Y;Serie_0_Z;...\"");
        } else if (!line.empty()) {
            if (std::string problem = ReadRow(line, series); !problem.empty())
                return TParseResult::Fault(number, std::move(problem));
        }
    }
    // A default result marks success.
    return {};
}

} // namespace kyr5
