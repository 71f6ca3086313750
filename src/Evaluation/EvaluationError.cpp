/*
 * Maps each evaluation error kind to a fixed English sentence for logs and messages.
 */
#include "Evaluation/EvaluationError.h"

namespace kyr5 {

std::string EvaluationErrorText(TEvaluationError error) {
    switch (error) {
    case TEvaluationError::_ee_none:
        return "no error";
    case TEvaluationError::_ee_empty:
        return "the point list is empty";
    case TEvaluationError::_ee_too_few_points:
        return "too few points for the fit";
    case TEvaluationError::_ee_equal_x:
        // One text for both equal-X cases, whether every X or only the first and last are equal.
        return "all positions are equal";
    case TEvaluationError::_ee_collinear:
        return "the points lie on a straight line";
    case TEvaluationError::_ee_not_finite_input:
        return "a coordinate is not a finite number";
    case TEvaluationError::_ee_not_finite_result:
        return "the values are too large for the fit";
    case TEvaluationError::_ee_zero_extent:
        return "the values do not spread";
    case TEvaluationError::_ee_index_out_of_range:
        return "series index out of range";
    case TEvaluationError::_ee_no_zone:
        return "no minimum zone was computed";
    case TEvaluationError::_ee_invalid_parameter:
        return "a parameter is out of its range";
    }
    // Each named kind returns inside the switch, which has no default; this line serves only a
    // value outside them, such as one cast from a raw byte.
    return "unknown evaluation error";
}

} // namespace kyr5
