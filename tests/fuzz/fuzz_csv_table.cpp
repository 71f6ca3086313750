// Arbitrary bytes as a CSV table: the reader either takes the table, with at least one
// named series, or names a fault on an existing line (0 for the whole file); every point it
// keeps, also before a fault, is finite.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Files/CsvTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<kyr5::TPointList> series;
    const kyr5::TParseResult result = kyr5::ReadCsvTable(text, series);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (text.empty() || text.back() == '\n' ? 0 : 1);
    if (result.Ok() ? series.empty() : result.Line > lines)
        std::abort();
    if (!result.Ok() && result.Line == 0 && !text.empty())
        std::abort(); // only an empty file is a fault of the whole file
    for (const kyr5::TPointList& points : series)
        for (const kyr5::TDPoint3D& point : points)
            if (!std::isfinite(point.X) || !std::isfinite(point.Y) || !std::isfinite(point.Z))
                std::abort();
    return 0;
}
