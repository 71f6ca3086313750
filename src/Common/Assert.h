#pragma once

#include <stdexcept>
#include <string>

namespace kyr5 {

// A programming error: the message names the operation, the source path and the line,
// for instance "ConvertDistance - toUnit is undefined (Converter/ConverterUnit, line 120)".
class EAssertionFailed : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void AssertionFailed(const std::string& message, const char* sourcePath, int line);

} // namespace kyr5

// KYR5_ASSERT(condition, message, "Folder/Unit"): fails with the message and location.
#define KYR5_ASSERT(condition, message, sourcePath)                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::kyr5::AssertionFailed((message), (sourcePath), __LINE__);                            \
        }                                                                                          \
    } while (false)
