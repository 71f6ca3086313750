/*
 * Turns a failed KYR5_ASSERT into an EAssertionFailed whose message ends with the source path and
 * line.
 */
#include "Common/Assert.h"

namespace kyr5 {

void AssertionFailed(const std::string& message, const char* sourcePath, int line) {
    throw EAssertionFailed(message + " (" + sourcePath + ", line " + std::to_string(line) + ")");
}

} // namespace kyr5
