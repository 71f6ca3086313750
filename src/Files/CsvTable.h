#pragma once

#include <string_view>
#include <vector>

#include "Common/ParseResult.h"
#include "Records/PointList.h"

namespace kyr5 {

// Reads a semicolon table as the export writes it. The first line names the series,
// "Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_1_X;...", counted while the names follow in order.
// Every further line is a row of three cells (x;y;z) per series, all three empty where a
// series has no point on that row; cells after the named series are ignored. Lines end in
// LF or CR LF, empty rows are skipped. Numbers use '.', may carry a leading '+' and must be
// finite. Series receives one point list per named series; after a fault it holds the rows
// read before the bad line.
TParseResult ReadCsvTable(std::string_view text, std::vector<TPointList>& series);

} // namespace kyr5
