#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CNC/GCodeValues.h"

namespace kyr5 {

class TMeasurementConfig;

// One program, line by line, in the order the controller runs it.
using TGCodeLines = std::vector<std::string>;

// One line of a template: a format in the classic Format notation ("%.3f", "%.0f", "%d",
// "%s", "%f" = two decimals) and the values it writes, in order. A line without values is
// written literally (so "%" and "% Automatic str" need no escaping).
struct TGCodeLine {
    TGCodeLine() = default;
    TGCodeLine(std::string_view format, std::vector<TGCodeValue> values = {})
        : Format(format), Values(std::move(values)) {}

    std::string_view Format;
    std::vector<TGCodeValue> Values;
};

using TGCodeTemplate = std::vector<TGCodeLine>;

// The manual axial program: opening lines, then per stage the move line (absolute for the
// first stage, the step for later ones) followed by the stage body, then the closing lines.
struct TGCodeStagedTemplate {
    TGCodeTemplate Opening;
    TGCodeLine FirstStageMove;
    TGCodeLine LaterStageMove;
    TGCodeTemplate StageBody;
    TGCodeTemplate Closing;
};

// Every template of one controller family. A dialect without a circular template writes no
// circular program; Finish, when set, rewrites the finished program (block numbers).
struct TGCodeDialect {
    TGCodeTemplate AxialAutomatic;
    TGCodeStagedTemplate AxialManual;
    TGCodeTemplate StraightnessAutomatic;
    TGCodeTemplate StraightnessSemiAutomatic;
    std::optional<TGCodeTemplate> Circular;
    TGCodeTemplate Squareness;
    void (*Finish)(TGCodeLines& lines) = nullptr;
};

// The template with its 1-based line lineNumber replaced.
TGCodeTemplate WithLine(TGCodeTemplate aTemplate, std::size_t lineNumber, TGCodeLine line);
// The template with a line inserted after its 1-based line afterLine.
TGCodeTemplate WithLineInserted(TGCodeTemplate aTemplate, std::size_t afterLine, TGCodeLine line);

// Writes the template's lines with the values of the source. Numbers always use '.'.
TGCodeLines RenderTemplate(const TGCodeTemplate& aTemplate, const TGCodeValueSource& source);
TGCodeLines RenderStagedTemplate(const TGCodeStagedTemplate& aTemplate,
                                 const TGCodeValueSource& source);

// The program of one configuration: the template chosen by measurement type and capture
// method, or nothing when the dialect has no template for that combination.
std::optional<TGCodeLines> GenerateFromDialect(const TGCodeDialect& dialect,
                                               const TMeasurementConfig& necesseryData);
// The program of a list of configurations: the squareness program when element 0 is a
// squareness configuration, otherwise nothing. An empty list, or a squareness list without
// its second configuration, is a programming error ("Something went wrong.").
std::optional<TGCodeLines>
GenerateFromDialect(const TGCodeDialect& dialect,
                    const std::vector<TMeasurementConfig>& necesseryData);

} // namespace kyr5
