#pragma once

#include <filesystem>

#include "Files/Validation/ValidationCase.h"

namespace kyr5 {

// Round trips of the measurement files: an axial measurement (".kyr1", three series) and
// a straightness run (".kyr4") are saved into Folder, loaded back, and every value the
// file carries is compared: the information texts, the configuration, every coordinate of
// every point. Two cases per file: the number of values that came back equal, and the
// largest difference of a coordinate. The roll, which loading discards by design, and the
// evaluation results, which loading recomputes, are not among them.
TValidationCases FileRoundTripCases(const std::filesystem::path& Folder);

} // namespace kyr5
