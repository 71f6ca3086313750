// The human-readable form of evaluate's results.
#include <iomanip>
#include <iostream>
#include <sstream>

#include "Cli/Output.h"

namespace kyr5::cli {
namespace {

// Anything that is not a number, such as a JSON null for a missing result, prints as a dash.
std::string Number(const nlohmann::json& value, int decimals) {
    return value.is_number() ? FormatNumber(value.get<double>(), decimals) : std::string("-");
}

// " ± U unit (k = 2)" behind a result; nothing when there is no uncertainty.
std::string PlusU(const nlohmann::json& u, int decimals, const std::string& unit) {
    return u.is_number() ? " ± " + Number(u, decimals) + " " + unit + " (k = 2)" : std::string();
}

// "value unit ± U unit (k = 2)" of a result and its expanded uncertainty.
std::string WithUncertainty(const nlohmann::json& value, const nlohmann::json& u, int decimals,
                            const std::string& unit) {
    return Number(value, decimals) + " " + unit + PlusU(u, decimals, unit);
}

// The "± U" cell of a table column.
std::string PlusMinus(const nlohmann::json& u, int decimals) {
    // Unlike PlusU, a missing uncertainty prints a dash here, so no table cell is left empty.
    return u.is_number() ? "± " + Number(u, decimals) : std::string("-");
}

// Right-aligned columns of a table.
void PrintTable(const std::vector<std::string>& header,
                const std::vector<std::vector<std::string>>& rows) {
    // Each column is as wide as its widest cell, header included. Each row must have exactly as
    // many cells as the header, since widths are sized by the header and indexed by each row's
    // cells.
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
        // Padding an empty last cell leaves trailing spaces, which are cut here. On a line of only
        // spaces, npos + 1 wraps to 0 and clears the line.
        out.erase(out.find_last_not_of(' ') + 1);
        std::cout << out << '\n';
    };
    line(header);
    for (const auto& row : rows)
        line(row);
}

// The series table comes first, then the three tilt values, then the trend table only when the
// document has trends, which only axial mode adds.
void PrintCircles(const nlohmann::json& r) {
    const std::string unit = r["unit"].get<std::string>();
    std::vector<std::vector<std::string>> rows;
    for (const auto& s : r["series"])
        rows.push_back({std::to_string(s["number"].get<int>()), Number(s["z"], 3),
                        Number(s["centre_x"], 4), PlusMinus(s["centre_x_u_k2"], 4),
                        Number(s["centre_y"], 4), PlusMinus(s["centre_y_u_k2"], 4),
                        Number(s["circular_deviation"], 4),
                        s["valid"].get<bool>() ? "" : "invalid"});
    PrintTable({"Nr", "Tool position [" + unit + "]", "Tool axis 1 error [" + unit + "]",
                "U (k = 2)", "Tool axis 2 error [" + unit + "]", "U (k = 2)",
                "Circular deviation [" + unit + "]", ""},
               rows);
    const auto& tilt = r["tilt_mm_per_m"];
    PrintFields(
        {{"Total error", WithUncertainty(tilt["total"], tilt["total_u_k2"], 3, "mm/m")},
         {"Tool axis 1 error", WithUncertainty(tilt["axis_1"], tilt["axis_1_u_k2"], 3, "mm/m")},
         {"Tool axis 2 error", WithUncertainty(tilt["axis_2"], tilt["axis_2_u_k2"], 3, "mm/m")}});
    if (!r.contains("trends"))
        return;
    rows.clear();
    for (const auto& t : r["trends"])
        rows.push_back({t["method"].get<std::string>(), Number(t["x_slope_mm_per_m"], 4),
                        PlusMinus(t["x_slope_mm_per_m_u_k2"], 4), Number(t["x_offset_um"], 2),
                        PlusMinus(t["x_offset_um_u_k2"], 2), Number(t["y_slope_mm_per_m"], 4),
                        PlusMinus(t["y_slope_mm_per_m_u_k2"], 4), Number(t["y_offset_um"], 2),
                        PlusMinus(t["y_offset_um_u_k2"], 2)});
    PrintTable({"trend", "X slope [mm/m]", "U (k = 2)", "X offset [um]", "U (k = 2)",
                "Y slope [mm/m]", "U (k = 2)", "Y offset [um]", "U (k = 2)"},
               rows);
}

// plane must hold the straightness and slope with their expanded uncertainties, plus a deviations
// array of [position, deviation] pairs printed as a two-column table.
void PrintPlane(const std::string& title, const nlohmann::json& plane) {
    PrintFields({{title + " straightness", WithUncertainty(plane["straightness_mm"],
                                                           plane["straightness_mm_u_k2"], 4, "mm")},
                 {title + " slope", WithUncertainty(plane["slope_mm_per_m"],
                                                    plane["slope_mm_per_m_u_k2"], 4, "mm/m")}});
    std::vector<std::vector<std::string>> rows;
    for (const auto& d : plane["deviations"])
        rows.push_back({Number(d[0], 3), Number(d[1], 4)});
    PrintTable({"position [mm]", "deviation [mm]"}, rows);
}

} // namespace

// Header fields appear only for keys the document has: method and noise for straightness and
// squareness, averaging for the circle modes.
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
    // Dispatch is on the mode name; any mode other than axial, circular or straightness is printed
    // as squareness.
    const std::string mode = r["mode"].get<std::string>();
    if (mode == "axial" || mode == "circular")
        return PrintCircles(r);
    if (mode == "straightness") {
        for (const auto& plane : r["planes"])
            PrintPlane(plane["plane"].get<std::string>(), plane);
        return;
    }
    // The error's uncertainty is shown in both units only when error_arcsec_u_k2 is a number;
    // error_um_per_m_u_k2 is read only then.
    PrintFields(
        {{"angle", Number(r["angle_arcsec"], 2) + " arcsec (" + Number(r["angle_deg"], 5) +
                       " deg)" + PlusU(r["angle_arcsec_u_k2"], 2, "arcsec")},
         {"squareness error",
          Number(r["error_arcsec"], 2) + " arcsec = " + Number(r["error_um_per_m"], 3) + " um/m" +
              (r["error_arcsec_u_k2"].is_number()
                   ? " ± " + Number(r["error_arcsec_u_k2"], 2) + " arcsec = ± " +
                         Number(r["error_um_per_m_u_k2"], 3) + " um/m (k = 2)"
                   : std::string())}});
    // runs[0] and runs[1] are printed as axis 1 and axis 2, in that order.
    PrintPlane("axis 1", r["runs"][0]);
    PrintPlane("axis 2", r["runs"][1]);
}

} // namespace kyr5::cli
