#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kyr5 {

// A report template as data: a page and its bands, each band a list of objects placed in
// millimetres relative to the band's top left corner. Texts hold "[variable]" expressions;
// "[[" and "]]" stand for literal brackets. The file format is described in
// Reports/README.md.

enum class TReportAlign { Left, Center, Right };

enum class TReportObjectKind { Text, Picture, Line };

struct TReportObject {
    TReportObjectKind Kind = TReportObjectKind::Text;
    std::string Name;
    double X = 0, Y = 0, W = 0, H = 0; // a line runs from (X, Y) to (X + W, Y + H)
    double FontSize = 10;              // points
    bool Bold = false;
    bool Border = false;
    TReportAlign Align = TReportAlign::Left;
    std::string Text;
};

// One column of a table band: its width, alignment, header and cell expressions.
struct TReportColumn {
    double Width = 0;
    TReportAlign Align = TReportAlign::Left;
    std::string Header;
    std::string Cell;
};

enum class TReportBandKind {
    PageHeader,   // top of every page
    PageFooter,   // bottom of every page
    Once,         // printed once where the flow stands (title, header, child, body bands)
    ColumnHeader, // printed before the next detail band and again after each page break in it
    Detail,       // printed once per row of its data set
    Table         // header row, then one row per data-set row; the header repeats per page
};

struct TReportBand {
    TReportBandKind Kind = TReportBandKind::Once;
    std::string Name;
    double Height = 0;   // of the band, or of one row of a table
    std::string DataSet; // detail and table bands
    std::vector<TReportObject> Objects;
    std::vector<TReportColumn> Columns; // table bands
};

struct TReportTemplate {
    std::string Name;
    double PageWidth = 210, PageHeight = 297, Margin = 12; // millimetres, A4 portrait
    std::vector<TReportBand> Bands;

    // The object of that name in any band; nullptr when there is none.
    const TReportObject* FindObject(const std::string& name) const;
    const TReportBand* FindBand(const std::string& name) const;
};

// Reads a template from its text. On failure returns nothing and sets error to the line
// number and the reason.
std::optional<TReportTemplate> ParseReportTemplate(const std::string& text, std::string& error);

} // namespace kyr5
