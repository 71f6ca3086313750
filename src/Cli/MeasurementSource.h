#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Records/MeasurementConfig.h"
#include "Records/MeasurementInfo.h"
#include "Records/SeriesData.h"
#include "Records/SeriesDataOwner.h"

namespace kyr5::cli {

// Holds what a measurement file, a text point file or a CSV table carries; no evaluation
// runs.
class TFileContents : public TSeriesDataOwner {
public:
    TMeasurementInfo& MeasurementInfo() override { return Info; }
    TMeasurementConfig& MeasurementConfig() override { return Config; }
    TSeriesDataList& SeriesData() override { return Series; }
    void evaluateDataForLastSeries() override {}
    void evaluateDataForAllSeries() override {}
    void NotifyDataObservers() override {}

    TMeasurementInfo Info;
    TMeasurementConfig Config;
    TSeriesDataList Series;
};

// What kind of input a file is, by its extension (case-insensitive): ".csv" is a table
// exported by kyr5 or kyr5-cli, ".txt" a text point file ("***" starts a series, "p x y"
// lines are points), anything else a measurement file.
enum class TSourceKind { Measurement, Text, Csv };
TSourceKind SourceKind(const std::string& file);

// Loads a measurement file step by step so that the one-line error names the step that
// failed. A series section shorter than it declares is an error.
void LoadMeasurement(const std::string& file, TFileContents& contents);
// Loads any of the three kinds; raises ECliError (bad input) naming the file and the line
// or step that failed, or when no series holds a point.
void LoadSource(const std::string& file, TFileContents& contents);

// A straightness or squareness run: the points of every series of a file in order, as the
// straightness and squareness screens load them.
std::vector<TDPoint3D> RunPoints(const TFileContents& contents);

// The measurement modes by their command-line names: axial, circular, straightness,
// squareness.
const std::vector<std::pair<std::string, TMeasurementType>>& ModeNames();
std::vector<std::string> ModeNameList();
TMeasurementType ModeFromName(const std::string& name);
// The name of a mode; "none" or "coaxial" for the others.
std::string ModeName(TMeasurementType type);

// The configuration and the information record as JSON objects (keys are the records'
// property names).
nlohmann::json ConfigJson(const TMeasurementConfig& config);
nlohmann::json InfoJson(const TMeasurementInfo& info);
// Sets the configuration's fields from a JSON object of the same keys; missing keys keep
// their values. Raises ECliError (bad input) naming source for an unknown key or a value
// of the wrong type.
void ApplyConfigJson(const nlohmann::json& object, TMeasurementConfig& config,
                     const std::string& source);

} // namespace kyr5::cli
