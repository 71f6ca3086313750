/*
 * Lays out templates onto fixed-size pages and collects them into one document. Append runs a
 * TPreparation for each template. It opens a fresh page, places the page header and footer, then
 * walks the bands in order, moving a flow position down and breaking to a new page whenever a band
 * does not fit. Text is expanded as it is placed, using the variables, the built-ins and then the
 * Request callback, with the index of the current data-set row. Page numbers stay as placeholder
 * tokens until Finish, when the total page count is known.
 */
#include "Reports/ReportBuilder.h"

#include <utility>

#include "Reports/ReportExpression.h"
#include "Reports/ReportText.h"

namespace kyr5 {
namespace {

// Placeholders of the page numbers until the page count is known.
const std::string kPageToken = "\x01P\x01";
const std::string kTotalToken = "\x01T\x01";

// Searching resumes after the inserted text, so a replacement that contains the token cannot loop.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// Lays out one template: the flow position, page breaks with header and footer, and the
// variables of the current row.
class TReportBuilder::TPreparation {
public:
    TPreparation(TReportBuilder& Owner, const TReportTemplate& Template,
                 const TReportValues& Values)
        : FOwner(Owner), FTemplate(Template), FValues(Values) {}

    void Run();

private:
    std::string Expand(const std::string& text, int row) const;
    void NewPage();
    void Place(const TReportBand& band, double y, int row);
    // Moves to a new page unless Height fits below the flow position; true on a break.
    bool Reserve(double height);
    void Detail(const TReportBand& band, const TReportBand* columnHeader);
    void Table(const TReportBand& band);
    void TableRow(const TReportBand& band, int row);
    double BandHeight(TReportBandKind kind) const;
    int Rows(const TReportBand& band) const;

    TReportBuilder& FOwner;
    const TReportTemplate& FTemplate;
    const TReportValues& FValues;
    double FTop = 0, FBottom = 0, FY = 0;
};

// The body runs between FTop and FBottom, the page less its margins and the summed heights of all
// header and footer bands. Example: height 297, margin 10, header 20, footer 15 gives FTop 30 and
// FBottom 272.
void TReportBuilder::TPreparation::Run() {
    const double footer = BandHeight(TReportBandKind::PageFooter);
    FTop = FTemplate.Margin + BandHeight(TReportBandKind::PageHeader);
    FBottom = FTemplate.PageHeight - FTemplate.Margin - footer;
    NewPage();
    const TReportBand* columnHeader = nullptr;
    for (const TReportBand& band : FTemplate.Bands) {
        switch (band.Kind) {
        case TReportBandKind::PageHeader:
        case TReportBandKind::PageFooter:
            break;
        case TReportBandKind::Once:
            Reserve(band.Height);
            Place(band, FY, -1);
            FY += band.Height;
            break;
        case TReportBandKind::ColumnHeader:
            // A column header is held until the next detail band, which places it and repeats it
            // on each page break.
            columnHeader = &band;
            break;
        case TReportBandKind::Detail:
            Detail(band, columnHeader);
            columnHeader = nullptr;
            break;
        case TReportBandKind::Table:
            Table(band);
            break;
        }
    }
}

// Sums every band of the kind, since a page may have several header or footer bands stacked.
double TReportBuilder::TPreparation::BandHeight(TReportBandKind kind) const {
    double height = 0;
    for (const TReportBand& band : FTemplate.Bands)
        if (band.Kind == kind)
            height += band.Height;
    return height;
}

int TReportBuilder::TPreparation::Rows(const TReportBand& band) const {
    const auto found = FValues.DataSets.find(band.DataSet);
    // A missing data set gives no rows, and a negative count is clamped to zero.
    return found == FValues.DataSets.end() ? 0 : std::max(0, found->second);
}

// Lookup order: exact variable name, page-number placeholders, print date and time, variable name
// ignoring case, and finally the Request callback.
std::string TReportBuilder::TPreparation::Expand(const std::string& text, int row) const {
    return ExpandExpression(text, [&](const std::string& name) -> std::optional<std::string> {
        const auto set = FValues.Variables.find(name);
        if (set != FValues.Variables.end())
            return ExpressionValue(set->second);
        if (name == "Page#")
            return kPageToken;
        if (name == "TotalPages#")
            return kTotalToken;
        if (name == "Date")
            return FOwner.FDate;
        if (name == "Time")
            return FOwner.FTime;
        // Variable names are matched without case after the exact name and the built-ins.
        const std::string lower = LowerCase(name);
        for (const auto& [key, value] : FValues.Variables)
            if (LowerCase(key) == lower)
                return ExpressionValue(value);
        return FValues.Request ? FValues.Request(name, row) : std::nullopt;
    });
}

// Headers stack down from the top margin and footers stack down from FBottom, which leaves exactly
// their summed height below it; the flow then restarts at FTop.
void TReportBuilder::TPreparation::NewPage() {
    TReportPage page;
    page.Width = FTemplate.PageWidth;
    page.Height = FTemplate.PageHeight;
    FOwner.FPages.push_back(std::move(page));
    double top = FTemplate.Margin;
    double bottom = FBottom;
    for (const TReportBand& band : FTemplate.Bands) {
        if (band.Kind == TReportBandKind::PageHeader) {
            Place(band, top, -1);
            top += band.Height;
        } else if (band.Kind == TReportBandKind::PageFooter) {
            Place(band, bottom, -1);
            bottom += band.Height;
        }
    }
    FY = FTop;
}

bool TReportBuilder::TPreparation::Reserve(double height) {
    // A band taller than a whole page is placed at the top and clipped by the page.
    if (FY + height <= FBottom + 1e-9 || FY <= FTop + 1e-9)
        return false;
    NewPage();
    return true;
}

void TReportBuilder::TPreparation::Place(const TReportBand& band, double y, int row) {
    TReportPage& page = FOwner.FPages.back();
    for (const TReportObject& object : band.Objects) {
        TReportItem item;
        item.Kind = object.Kind;
        item.Name = object.Name;
        // Object positions are relative: X to the left margin, Y to the band's top.
        item.X = FTemplate.Margin + object.X;
        item.Y = y + object.Y;
        item.W = object.W;
        item.H = object.H;
        item.FontSize = object.FontSize;
        item.Bold = object.Bold;
        item.Border = object.Border;
        item.Align = object.Align;
        if (object.Kind == TReportObjectKind::Picture) {
            const auto picture = FValues.Pictures.find(object.Name);
            if (picture == FValues.Pictures.end() || picture->second.empty())
                continue; // nothing assigned: the picture is left out
            item.PictureKey = picture->second;
        } else if (object.Kind == TReportObjectKind::Text) {
            item.Text = Expand(object.Text, row);
        }
        page.Items.push_back(std::move(item));
    }
}

void TReportBuilder::TPreparation::Detail(const TReportBand& band,
                                          const TReportBand* columnHeader) {
    const double headerHeight = columnHeader != nullptr ? columnHeader->Height : 0;
    const int rows = Rows(band);
    // Header and first row are reserved together so the header is not left alone at the foot of a
    // page; with no rows neither is placed.
    if (columnHeader != nullptr && rows > 0) {
        Reserve(headerHeight + band.Height);
        Place(*columnHeader, FY, -1);
        FY += headerHeight;
    }
    for (int row = 0; row < rows; ++row) {
        // After a page break the column header is repeated above the continuing rows.
        if (Reserve(band.Height) && columnHeader != nullptr) {
            Place(*columnHeader, FY, -1);
            FY += headerHeight;
        }
        Place(band, FY, row);
        FY += band.Height;
    }
}

void TReportBuilder::TPreparation::TableRow(const TReportBand& band, int row) {
    const auto headers = FValues.TableHeaders.find(band.Name);
    double x = FTemplate.Margin;
    for (std::size_t c = 0; c < band.Columns.size(); ++c) {
        const TReportColumn& column = band.Columns[c];
        TReportItem cell;
        // Cells are named band.row.column counting from 1; the header row, row -1, becomes row 0,
        // as in "ResultTable.0.1".
        cell.Name = band.Name + "." + std::to_string(row + 1) + "." + std::to_string(c + 1);
        cell.X = x;
        cell.Y = FY;
        cell.W = column.Width;
        cell.H = band.Height;
        cell.Border = true;
        cell.FontSize = 9;
        // The header row is centred and bold; data rows take their column's alignment.
        cell.Align = row < 0 ? TReportAlign::Center : column.Align;
        cell.Bold = row < 0;
        // Headers given in the values replace the template's header only for the columns they
        // cover; further columns keep the template header.
        if (row < 0 && headers != FValues.TableHeaders.end() && c < headers->second.size())
            cell.Text = Expand(headers->second[c], -1);
        else
            cell.Text = Expand(row < 0 ? column.Header : column.Cell, row);
        FOwner.FPages.back().Items.push_back(std::move(cell));
        x += column.Width;
    }
    FY += band.Height;
}

void TReportBuilder::TPreparation::Table(const TReportBand& band) {
    // Room for the header row and one data row keeps the header from ending a page alone. The
    // header is placed even when the data set has no rows.
    Reserve(2 * band.Height);
    TableRow(band, -1);
    const int rows = Rows(band);
    for (int row = 0; row < rows; ++row) {
        // A page break inside the table repeats the header row on the new page.
        if (Reserve(band.Height))
            TableRow(band, -1);
        TableRow(band, row);
    }
}

TReportBuilder::TReportBuilder(std::string Date, std::string Time)
    : FDate(std::move(Date)), FTime(std::move(Time)) {}

void TReportBuilder::Clear() {
    FPages.clear();
}

void TReportBuilder::Append(const TReportTemplate& Template, const TReportValues& Values) {
    // Each template starts a new page through Run, after the pages already appended.
    TPreparation(*this, Template, Values).Run();
}

// Works on a copy, so the builder's pages keep their placeholders. With three pages, every item on
// the second page gets "2" for the page number and "3" for the total.
TReportDocument TReportBuilder::Finish() const {
    TReportDocument document;
    document.Pages = FPages;
    const std::string total = std::to_string(FPages.size());
    for (std::size_t p = 0; p < document.Pages.size(); ++p)
        for (TReportItem& item : document.Pages[p].Items) {
            ReplaceAll(item.Text, kPageToken, std::to_string(p + 1));
            ReplaceAll(item.Text, kTotalToken, total);
        }
    return document;
}

} // namespace kyr5
