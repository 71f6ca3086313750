/*
 * Renders controller templates into program lines. GenerateFromDialect picks a template from the
 * dialect by measurement type and capture method and builds a TGCodeValueSource from the
 * configuration or configurations. Each line is rendered by resolving its values through
 * GCodeValueOf and formatting them with '.'. The finished lines then pass through the dialect's
 * Finish hook. WithLine and WithLineInserted build one dialect from another's templates by copying
 * them and editing single lines.
 */
#include "CNC/GCodeTemplate.h"

#include "CNC/GCodeError.h"
#include "Common/Assert.h"
#include "Records/MeasurementConfig.h"

namespace kyr5 {

namespace {

constexpr const char* kUnit = "CNC/GCodeTemplate";

[[noreturn]] void SomethingWentWrong() {
    throw EGCodeGenerator("SomethingWentWrong", "Something went wrong.");
}

std::string RenderLine(const TGCodeLine& line, const TGCodeValueSource& source) {
    // Values are fetched per line as the line is rendered, so errors such as a zero spindle speed
    // are raised by the line that uses the value.
    const auto arg = [&](std::size_t i) { return GCodeValueOf(line.Values[i], source); };
    // Programs are read by a machine controller: '.' whatever the user's locale.
    switch (line.Values.size()) {
    case 0:
        return std::string(line.Format);
    case 1:
        return FormatWith('.', line.Format, {arg(0)});
    case 2:
        return FormatWith('.', line.Format, {arg(0), arg(1)});
    case 3:
        return FormatWith('.', line.Format, {arg(0), arg(1), arg(2)});
    // FormatWith is given at most three arguments; a template line with more values fails an
    // assertion.
    default:
        AssertionFailed("RenderLine - too many values in a template line", kUnit, __LINE__);
    }
}

void Append(TGCodeLines& lines, const TGCodeTemplate& aTemplate, const TGCodeValueSource& source) {
    for (const TGCodeLine& line : aTemplate) {
        lines.push_back(RenderLine(line, source));
    }
}

const TGCodeTemplate* AxialTemplate(const TGCodeDialect& dialect, TPointCaptureMethod method) {
    // Only automatic capture has a plain axial template. Manual capture is handled by the staged
    // template in GenerateFromDialect, and every other method has no program.
    return method == pcm_auto ? &dialect.AxialAutomatic : nullptr;
}

const TGCodeTemplate* StraightnessTemplate(const TGCodeDialect& dialect,
                                           TPointCaptureMethod method) {
    switch (method) {
    case pcm_auto:
        return &dialect.StraightnessAutomatic;
    case pcm_semiAuto:
        return &dialect.StraightnessSemiAutomatic;
    default:
        return nullptr;
    }
}

// The lines are taken by value, so Finish can rewrite them in place before they are returned.
std::optional<TGCodeLines> Finished(const TGCodeDialect& dialect, TGCodeLines lines) {
    if (dialect.Finish != nullptr) {
        dialect.Finish(lines);
    }
    return lines;
}

} // namespace

TGCodeTemplate WithLine(TGCodeTemplate aTemplate, std::size_t lineNumber, TGCodeLine line) {
    // The line number is 1-based: 1 replaces element 0. Both 0 and any number above the size fail
    // the assertion.
    KYR5_ASSERT(lineNumber >= 1 && lineNumber <= aTemplate.size(),
                "WithLine - line number out of range", kUnit);
    aTemplate[lineNumber - 1] = std::move(line);
    return aTemplate;
}

TGCodeTemplate WithLineInserted(TGCodeTemplate aTemplate, std::size_t afterLine, TGCodeLine line) {
    // afterLine 0 inserts at the front, and afterLine equal to the size appends at the end.
    KYR5_ASSERT(afterLine <= aTemplate.size(), "WithLineInserted - line number out of range",
                kUnit);
    aTemplate.insert(aTemplate.begin() + static_cast<std::ptrdiff_t>(afterLine), std::move(line));
    return aTemplate;
}

TGCodeLines RenderTemplate(const TGCodeTemplate& aTemplate, const TGCodeValueSource& source) {
    TGCodeLines lines;
    Append(lines, aTemplate, source);
    return lines;
}

TGCodeLines RenderStagedTemplate(const TGCodeStagedTemplate& aTemplate,
                                 const TGCodeValueSource& source) {
    TGCodeLines lines;
    Append(lines, aTemplate.Opening, source);
    // Each stage adds one move line plus the body. With 3 stages the output is FirstStageMove,
    // body, LaterStageMove, body, LaterStageMove, body. A stage count of zero or less puts the
    // closing lines straight after the opening.
    for (std::int32_t stage = 0; stage < source.First.NumberOfStages(); ++stage) {
        const TGCodeLine& move = stage == 0 ? aTemplate.FirstStageMove : aTemplate.LaterStageMove;
        lines.push_back(RenderLine(move, source));
        Append(lines, aTemplate.StageBody, source);
    }
    Append(lines, aTemplate.Closing, source);
    return lines;
}

std::optional<TGCodeLines> GenerateFromDialect(const TGCodeDialect& dialect,
                                               const TMeasurementConfig& necesseryData) {
    const TGCodeValueSource source{necesseryData};
    const TPointCaptureMethod method = necesseryData.PointCaptureMethod();
    const TGCodeTemplate* aTemplate = nullptr;
    switch (necesseryData.MeasurementType()) {
    case _mt_axial:
        // Manual axial skips the single-template path because its length depends on the stage
        // count.
        if (method == pcm_manual) {
            return Finished(dialect, RenderStagedTemplate(dialect.AxialManual, source));
        }
        aTemplate = AxialTemplate(dialect, method);
        break;
    case _mt_straightness:
        aTemplate = StraightnessTemplate(dialect, method);
        break;
    case _mt_circural:
        aTemplate = dialect.Circular ? &*dialect.Circular : nullptr;
        break;
    default:
        break;
    }
    if (aTemplate == nullptr) {
        return std::nullopt;
    }
    return Finished(dialect, RenderTemplate(*aTemplate, source));
}

std::optional<TGCodeLines>
GenerateFromDialect(const TGCodeDialect& dialect,
                    const std::vector<TMeasurementConfig>& necesseryData) {
    if (necesseryData.empty()) {
        SomethingWentWrong();
    }
    // The measurement type is checked before the size, so a one-element list that is not
    // squareness gives nothing rather than an error.
    if (necesseryData[0].MeasurementType() != _mt_squareness) {
        return std::nullopt;
    }
    if (necesseryData.size() < 2) {
        SomethingWentWrong();
    }
    // Element 1 feeds the Second* values; any elements after it are ignored.
    const TGCodeValueSource source{necesseryData[0], &necesseryData[1]};
    return Finished(dialect, RenderTemplate(dialect.Squareness, source));
}

} // namespace kyr5
