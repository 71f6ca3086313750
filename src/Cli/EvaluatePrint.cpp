// The human-readable form of evaluate's results.
#include <iomanip>
#include <iostream>
#include <sstream>

#include "Cli/Output.h"

namespace kyr5::cli {
namespace {

std::string Number(const nlohmann::json& value, int decimals) {
    return value.is_number() ? FormatNumber(value.get<double>(), decimals) : std::string("-");
}

// Right-aligned columns of a table.
void PrintTable(const std::vector<std::string>& header,
                const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        widths[c] = header[c].size();
        for (const auto& row : rows)
            widths[c] = std::max(widths[c], row[c].size());
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::ostringstream text;
        for (std::size_t c = 0; c < cells.size(); ++c)
            text << (c == 0 ? "" : "  ") << std::setw(static_cast<int>(widths[c])) << cells[c];
        std::string out = text.str();
        out.erase(out.find_last_not_of(' ') + 1);
        std::cout << out << '\n';
    };
    line(header);
    for (const auto& row : rows)
        line(row);
}

void PrintCircles(const nlohmann::json& r) {
    const std::string unit = r["unit"].get<std::string>();
    std::vector<std::vector<std::string>> rows;
    for (const auto& s : r["series"])
        rows.push_back({std::to_string(s["number"].get<int>()), Number(s["z"], 3),
                        Number(s["centre_x"], 4), Number(s["centre_y"], 4),
                        Number(s["circular_deviation"], 4),
                        s["valid"].get<bool>() ? "" : "invalid"});
    PrintTable({"Nr", "Tool position [" + unit + "]", "Tool axis 1 error [" + unit + "]",
                "Tool axis 2 error [" + unit + "]", "Circular deviation [" + unit + "]", ""},
               rows);
    const auto& tilt = r["tilt_mm_per_m"];
    PrintFields({{"Total error", Number(tilt["total"], 3) + " mm/m"},
                 {"Tool axis 1 error", Number(tilt["axis_1"], 3) + " mm/m"},
                 {"Tool axis 2 error", Number(tilt["axis_2"], 3) + " mm/m"}});
    if (!r.contains("trends"))
        return;
    rows.clear();
    for (const auto& t : r["trends"])
        rows.push_back({t["method"].get<std::string>(), Number(t["x_slope_mm_per_m"], 4),
                        Number(t["x_offset_um"], 2), Number(t["y_slope_mm_per_m"], 4),
                        Number(t["y_offset_um"], 2)});
    PrintTable({"trend", "X slope [mm/m]", "X offset [um]", "Y slope [mm/m]", "Y offset [um]"},
               rows);
}

void PrintPlane(const std::string& title, const nlohmann::json& plane) {
    PrintFields({{title + " straightness", Number(plane["straightness_mm"], 4) + " mm"},
                 {title + " slope", Number(plane["slope_mm_per_m"], 4) + " mm/m"}});
    std::vector<std::vector<std::string>> rows;
    for (const auto& d : plane["deviations"])
        rows.push_back({Number(d[0], 3), Number(d[1], 4)});
    PrintTable({"position [mm]", "deviation [mm]"}, rows);
}

} // namespace

void PrintEvaluation(const nlohmann::json& r) {
    std::vector<std::pair<std::string, std::string>> head = {
        {"file", r["file"].get<std::string>()}, {"mode", r["mode"].get<std::string>()}};
    if (r.contains("method"))
        head.emplace_back("method", r["method"].get<std::string>());
    if (r.contains("noise"))
        head.emplace_back("noise reduction", r["noise"].get<std::string>());
    if (r.contains("averaging"))
        head.emplace_back("averaging", r["averaging"].get<bool>() ? "on" : "off");
    PrintFields(head);
    const std::string mode = r["mode"].get<std::string>();
    if (mode == "axial" || mode == "circular")
        return PrintCircles(r);
    if (mode == "straightness") {
        for (const auto& plane : r["planes"])
            PrintPlane(plane["plane"].get<std::string>(), plane);
        return;
    }
    PrintFields({{"angle",
                  Number(r["angle_arcsec"], 2) + " arcsec (" + Number(r["angle_deg"], 5) + " deg)"},
                 {"squareness error", Number(r["error_arcsec"], 2) + " arcsec = " +
                                          Number(r["error_um_per_m"], 3) + " um/m"}});
    PrintPlane("axis 1", r["runs"][0]);
    PrintPlane("axis 2", r["runs"][1]);
}

} // namespace kyr5::cli
