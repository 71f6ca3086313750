/*
 * Parses the line-based template format into a TReportTemplate. Tokenize splits each line into
 * words and marks quoted words with a leading '"'; TParser::Line dispatches on the first word.
 * Text, picture, line and column lines attach to the most recently declared band, so the order of
 * lines in the file matters. ParseReportTemplate feeds the lines in order and stops at the first
 * error with its 1-based line number. At the end it checks that a report name was given and that
 * every table band has a column.
 */
#include "Reports/ReportTemplate.h"

#include <map>
#include <sstream>

#include "Common/Format.h"

namespace kyr5 {
namespace {

// A template line cut into words; a double-quoted word may hold blanks, "" is a quote.
bool Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        // Blanks, tabs and carriage returns separate words; the last makes CRLF files read like LF
        // ones.
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // '#' starts a comment only where a word would begin; inside a bare or quoted word it is
        // an ordinary character.
        if (line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        word += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                word += line[i++];
            }
            if (!closed) {
                error = "unterminated text";
                return false;
            }
            // The leading '"' is a marker that IsText uses to tell quoted words from bare ones,
            // and callers strip it with substr(1); the quoted word "a ""b""" becomes the marker
            // plus a "b".
            words.push_back("\"" + word);
            continue;
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            word += line[i++];
        words.push_back(word);
    }
    return true;
}

bool IsText(const std::string& word) {
    return !word.empty() && word[0] == '"';
}

bool Number(const std::string& word, double& value) {
    // The decimal separator is always '.', and values outside ±10000 are refused, which bounds
    // every coordinate and size.
    const auto parsed = ParseFloat(word, '.');
    if (!parsed || *parsed < -10000 || *parsed > 10000)
        return false;
    value = *parsed;
    return true;
}

bool Align(const std::string& word, TReportAlign& align) {
    // Names match exactly and case-sensitively.
    static const std::map<std::string, TReportAlign> names = {{"left", TReportAlign::Left},
                                                              {"center", TReportAlign::Center},
                                                              {"right", TReportAlign::Right}};
    const auto found = names.find(word);
    if (found == names.end())
        return false;
    align = found->second;
    return true;
}

bool BandKind(const std::string& word, TReportBandKind& kind) {
    // Title, Header, Child, Master and Body all become Once bands; only the kind is kept, not the
    // word used.
    static const std::map<std::string, TReportBandKind> names = {
        {"PageHeader", TReportBandKind::PageHeader},
        {"PageFooter", TReportBandKind::PageFooter},
        {"Title", TReportBandKind::Once},
        {"Header", TReportBandKind::Once},
        {"Child", TReportBandKind::Once},
        {"Master", TReportBandKind::Once},
        {"Body", TReportBandKind::Once},
        {"ColumnHeader", TReportBandKind::ColumnHeader},
        {"Detail", TReportBandKind::Detail},
        {"Table", TReportBandKind::Table}};
    const auto found = names.find(word);
    if (found == names.end())
        return false;
    kind = found->second;
    return true;
}

// Options after the positional words: bold, border, font=N, align=A, dataset=NAME.
bool Options(const std::vector<std::string>& words, std::size_t from, TReportObject& object,
             std::string& error) {
    // Options are not checked against the object kind, so a line may carry a text or bold; a later
    // quoted word replaces an earlier one.
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (IsText(w)) {
            object.Text = w.substr(1);
        } else if (w == "bold") {
            object.Bold = true;
        } else if (w == "border") {
            object.Border = true;
        } else if (w.rfind("font=", 0) == 0) {
            if (!Number(w.substr(5), object.FontSize) || object.FontSize < 4 ||
                object.FontSize > 72) {
                error = "font size 4 ... 72 expected: " + w;
                return false;
            }
        } else if (w.rfind("align=", 0) == 0) {
            if (!Align(w.substr(6), object.Align)) {
                error = "align=left, center or right expected: " + w;
                return false;
            }
        } else {
            error = "unknown option: " + w;
            return false;
        }
    }
    return true;
}

// Result is built in place as lines arrive; a failing line may leave it partly updated, and
// ParseReportTemplate then returns nothing.
class TParser {
public:
    bool Line(const std::vector<std::string>& w, std::string& error);
    TReportTemplate Result;

private:
    bool Band(const std::vector<std::string>& w, std::string& error);
    bool Object(const std::vector<std::string>& w, std::string& error);
    bool Column(const std::vector<std::string>& w, std::string& error);
    // Objects and columns always go into the last band declared.
    TReportBand* Current() { return Result.Bands.empty() ? nullptr : &Result.Bands.back(); }
};

bool TParser::Line(const std::vector<std::string>& w, std::string& error) {
    // A second report line replaces the earlier name.
    if (w[0] == "report") {
        if (w.size() != 2 || IsText(w[1])) {
            error = "report NAME expected";
            return false;
        }
        Result.Name = w[1];
        return true;
    }
    // Example: page 210 297 12 passes; margin 105 on width 210 fails because twice the margin must
    // stay below each side, and sides below 50 mm fail.
    if (w[0] == "page") {
        if (w.size() != 4 || !Number(w[1], Result.PageWidth) || !Number(w[2], Result.PageHeight) ||
            !Number(w[3], Result.Margin) || Result.PageWidth < 50 || Result.PageHeight < 50 ||
            Result.Margin < 0 || 2 * Result.Margin >= Result.PageWidth ||
            2 * Result.Margin >= Result.PageHeight) {
            error = "page WIDTH HEIGHT MARGIN expected (millimetres)";
            return false;
        }
        return true;
    }
    if (w[0] == "band")
        return Band(w, error);
    if (w[0] == "column")
        return Column(w, error);
    // Anything else is an object line or an unknown word, which Object reports.
    return Object(w, error);
}

// band KIND [NAME] HEIGHT [dataset=NAME]
bool TParser::Band(const std::vector<std::string>& w, std::string& error) {
    TReportBand band;
    if (w.size() < 3 || !BandKind(w[1], band.Kind)) {
        error = "band KIND [NAME] HEIGHT [dataset=NAME] expected";
        return false;
    }
    // A word at this position that parses as a number is always taken as the height, so a band
    // name cannot be numeric.
    std::size_t i = 2;
    if (!Number(w[i], band.Height))
        band.Name = w[i++];
    if (i >= w.size() || !Number(w[i], band.Height) || band.Height <= 0) {
        error = "band height expected";
        return false;
    }
    // Only dataset= options may follow; given twice, the last one wins.
    for (++i; i < w.size(); ++i) {
        if (w[i].rfind("dataset=", 0) != 0) {
            error = "unknown band option: " + w[i];
            return false;
        }
        band.DataSet = w[i].substr(8);
    }
    const bool needsData =
        band.Kind == TReportBandKind::Detail || band.Kind == TReportBandKind::Table;
    if (needsData && band.DataSet.empty()) {
        error = "a detail or table band needs dataset=NAME";
        return false;
    }
    Result.Bands.push_back(band);
    return true;
}

// text NAME X Y W H options "EXPR" | picture NAME X Y W H [border] | line X1 Y1 X2 Y2
bool TParser::Object(const std::vector<std::string>& w, std::string& error) {
    // at is the index of the first coordinate: 2 for text and picture, after their name, and 1 for
    // line, which has no name.
    TReportBand* band = Current();
    TReportObject object;
    std::size_t at = 2;
    if (w[0] == "text") {
        object.Kind = TReportObjectKind::Text;
    } else if (w[0] == "picture") {
        object.Kind = TReportObjectKind::Picture;
    } else if (w[0] == "line") {
        object.Kind = TReportObjectKind::Line;
        at = 1;
    } else {
        error = "unknown word: " + w[0];
        return false;
    }
    // Checked after the kind, so an unknown first word is reported as such before any band check.
    if (band == nullptr || band->Kind == TReportBandKind::Table) {
        error = w[0] + " outside a band (or in a table band)";
        return false;
    }
    // The name of a text or picture must be a bare word.
    if (w.size() < at + 4 || (at == 2 && IsText(w[1]))) {
        error = w[0] + (at == 2 ? " NAME X Y W H expected" : " X1 Y1 X2 Y2 expected");
        return false;
    }
    if (at == 2)
        object.Name = w[1];
    double v[4];
    for (int k = 0; k < 4; ++k) {
        if (!Number(w[at + static_cast<std::size_t>(k)], v[k])) {
            error = "number expected: " + w[at + static_cast<std::size_t>(k)];
            return false;
        }
    }
    object.X = v[0];
    object.Y = v[1];
    object.W = object.Kind == TReportObjectKind::Line ? v[2] - v[0] : v[2];
    object.H = object.Kind == TReportObjectKind::Line ? v[3] - v[1] : v[3];
    if (object.Kind != TReportObjectKind::Line && (object.W <= 0 || object.H <= 0)) {
        error = "width and height must be positive";
        return false;
    }
    if (!Options(w, at + 4, object, error))
        return false;
    band->Objects.push_back(object);
    return true;
}

// column WIDTH ALIGN "HEADER" "CELL"
bool TParser::Column(const std::vector<std::string>& w, std::string& error) {
    TReportBand* band = Current();
    TReportColumn column;
    // Exactly five words; the column must follow a table band, and both header and cell must be
    // quoted.
    if (band == nullptr || band->Kind != TReportBandKind::Table || w.size() != 5 ||
        !Number(w[1], column.Width) || column.Width <= 0 || !Align(w[2], column.Align) ||
        !IsText(w[3]) || !IsText(w[4])) {
        error = "column WIDTH ALIGN \"HEADER\" \"CELL\" expected in a table band";
        return false;
    }
    column.Header = w[3].substr(1);
    column.Cell = w[4].substr(1);
    band->Columns.push_back(column);
    return true;
}

} // namespace

// Searches bands in order and objects within each, returning the first match; the pointer refers
// into Bands and lasts while the template is unchanged.
const TReportObject* TReportTemplate::FindObject(const std::string& name) const {
    for (const TReportBand& band : Bands)
        for (const TReportObject& object : band.Objects)
            if (object.Name == name)
                return &object;
    return nullptr;
}

// The first band with that name, in declaration order.
const TReportBand* TReportTemplate::FindBand(const std::string& name) const {
    for (const TReportBand& band : Bands)
        if (band.Name == name)
            return &band;
    return nullptr;
}

std::optional<TReportTemplate> ParseReportTemplate(const std::string& text, std::string& error) {
    TParser parser;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Blank and comment-only lines give no words and are skipped, which also keeps Line from
    // reading w[0] of an empty list.
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        std::string reason;
        if (!Tokenize(line, words, reason) || (!words.empty() && !parser.Line(words, reason))) {
            error = "line " + std::to_string(number) + ": " + reason;
            return std::nullopt;
        }
    }
    if (parser.Result.Name.empty()) {
        error = "no \"report NAME\" line";
        return std::nullopt;
    }
    // Columns can be checked only once all lines are read, since column lines follow their band.
    for (const TReportBand& band : parser.Result.Bands) {
        if (band.Kind == TReportBandKind::Table && band.Columns.empty()) {
            error = "table band " + band.Name + " has no column";
            return std::nullopt;
        }
    }
    return parser.Result;
}

} // namespace kyr5
