#pragma once

#include <cstdint>
#include <string>

namespace kyr5 {

// Why an evaluation could not give a result. Every evaluator returns false from the
// operation that failed and keeps the kind for its owner (LastError); the owner shows
// its own message. No evaluator raises on bad data and none returns NaN as a result.
enum class TEvaluationError : std::uint8_t {
    _ee_none = 0,
    _ee_empty,              // no points at all
    _ee_too_few_points,     // fewer points than the fit needs
    _ee_equal_x,            // every X (or the first and last X) equal: no line through them
    _ee_collinear,          // the points lie on one line: no circle through them
    _ee_not_finite_input,   // a coordinate is NaN or infinite
    _ee_not_finite_result,  // the data overflow double precision in the fit
    _ee_zero_extent,        // the Y values do not spread: they cannot be rescaled
    _ee_index_out_of_range, // a series number outside the list
    _ee_no_zone,            // no minimum zone was computed (its lines are absent)
    _ee_invalid_parameter,  // a parameter outside its range (bucket width, alpha)
};

// English text of an error kind, for logs and messages.
std::string EvaluationErrorText(TEvaluationError error);

} // namespace kyr5
