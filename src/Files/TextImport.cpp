#include "Files/TextImport.h"

#include <string>
#include <vector>

#include "Common/Format.h"

namespace kyr5 {

namespace {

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

double Number(std::string_view Field, std::size_t LineNumber) {
    const auto Value = ParseFloat(Field, '.');
    if (!Value)
        throw ETextImportError("Line " + std::to_string(LineNumber) + ": \"" + std::string(Field) +
                               "\" is not a number");
    return *Value;
}

} // namespace

void ImportTextPoints(std::string_view Content, TSeriesDataOwner& Controller, bool doEvaluation) {
    // A UTF-8 byte-order mark is not part of the first line.
    if (Content.starts_with("\xEF\xBB\xBF"))
        Content.remove_prefix(3);
    std::size_t LineNumber = 0;
    while (!Content.empty()) {
        const std::size_t End = Content.find('\n');
        std::string_view Line = Content.substr(0, End);
        Content.remove_prefix(End == std::string_view::npos ? Content.size() : End + 1);
        ++LineNumber;
        if (!Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        if (Line.empty())
            continue;
        const std::vector<std::string_view> Fields = SplitAtSpaces(Line);
        if (Fields[0] == "***") {
            Controller.AddSeries();
            continue;
        }
        if (Controller.SeriesData().empty())
            return;
        if (Fields.size() < 3)
            throw ETextImportError("Line " + std::to_string(LineNumber) +
                                   ": a point needs position, x and y");
        const double Position = 1000.0 * Number(Fields[0], LineNumber);
        const double X = Number(Fields[1], LineNumber);
        const double Y = Number(Fields[2], LineNumber);
        Controller.SeriesData().back()->AddMeasuredPoint({X, Y, Position});
    }
    if (doEvaluation)
        Controller.evaluateDataForAllSeries();
}

} // namespace kyr5
