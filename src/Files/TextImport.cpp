/*
 * Parses space-separated text points line by line into the series of a TSeriesDataOwner, with
 * "***" lines opening new series. All series are evaluated only when the whole content was read
 * without a fault.
 */
#include "Files/TextImport.h"

#include <string>
#include <vector>

#include "Common/Format.h"

namespace kyr5 {

namespace {

// Consecutive, leading or trailing spaces yield empty fields, e.g. "1  2" gives "1", "", "2". The
// result always holds at least one field.
std::vector<std::string_view> SplitAtSpaces(std::string_view Line) {
    std::vector<std::string_view> Fields;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t Space = Line.find(' ', Start);
        Fields.push_back(
            Line.substr(Start, Space == std::string_view::npos ? Space : Space - Start));
        if (Space == std::string_view::npos)
            return Fields;
        Start = Space + 1;
    }
}

std::string NotANumber(std::string_view Field) {
    return "\"" + std::string(Field) + "\" is not a number";
}

} // namespace

TParseResult ImportTextPoints(std::string_view Content, TSeriesDataOwner& Controller,
                              bool doEvaluation) {
    // A UTF-8 byte-order mark is not part of the first line.
    if (Content.starts_with("\xEF\xBB\xBF"))
        Content.remove_prefix(3);
    // Counts every line from 1, empty ones included, so a fault names the line as it appears in
    // the content.
    std::size_t LineNumber = 0;
    while (!Content.empty()) {
        const std::size_t End = Content.find('\n');
        std::string_view Line = Content.substr(0, End);
        Content.remove_prefix(End == std::string_view::npos ? Content.size() : End + 1);
        ++LineNumber;
        // Drops the carriage return of CRLF line endings so that the last field still parses.
        if (!Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        if (Line.empty())
            continue;
        const std::vector<std::string_view> Fields = SplitAtSpaces(Line);
        if (Fields[0] == "***") {
            Controller.AddSeries();
            continue;
        }
        // Returns the same empty result as success, without evaluating.
        if (Controller.SeriesData().empty())
            return {};
        if (Fields.size() < 3)
            return TParseResult::Fault(LineNumber, "a point needs position, x and y");
        double Values[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const auto Value = ParseFloat(Fields[i], '.');
            if (!Value)
                return TParseResult::Fault(LineNumber, NotANumber(Fields[i]));
            Values[i] = *Value;
        }
        // Fields beyond the third are ignored; e.g. "0.5 1.2 3.4" adds the point (1.2, 3.4, 500).
        Controller.SeriesData().back()->AddMeasuredPoint(
            {Values[1], Values[2], 1000.0 * Values[0]});
    }
    if (doEvaluation)
        Controller.evaluateDataForAllSeries();
    return {};
}

} // namespace kyr5
