#pragma once

#include <stdexcept>

namespace kyr5 {

// A report that cannot be assembled: a missing template, a measurement type without a
// report, data the report needs and does not have. The screens show one message for all.
class EReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace kyr5
