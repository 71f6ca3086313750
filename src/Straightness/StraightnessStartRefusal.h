#pragma once

#include <cstdint>

#include "Records/MeasurementConfig.h"

namespace kyr5 {

// Why a straightness measurement refused to start.
enum class TStraightnessStartRefusal : std::uint8_t {
    _ssr_none,
    _ssr_detector_not_connected, // no detector device selected
    _ssr_already_measuring,
    _ssr_zero_feed,   // timed capture with a feed rate that is not greater than 0
    _ssr_zero_travel, // timed capture with equal start and end positions
    _ssr_zero_step,   // stage-wise capture with a step of 0
};

// Translation key and English text of a refusal, for the view's message.
const char* StraightnessStartRefusalKey(TStraightnessStartRefusal Refusal);
const char* StraightnessStartRefusalText(TStraightnessStartRefusal Refusal);

// Whether a set-up gives a capture plan. The timed captures (semi-automatic and automatic)
// derive the point count and the position of each sample from the feed and the travel, so
// they need a feed greater than 0 and a travel; a stage-wise (manual) capture whose stage
// count is derived from the step needs a step (StepNeeded).
TStraightnessStartRefusal CheckCapturePlan(const TMeasurementConfig& Config, bool StepNeeded);

} // namespace kyr5
