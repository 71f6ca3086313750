#pragma once

namespace kyr5 {

// The version of the program (the project's version), as the command line's --version and
// the validation report show it.
inline constexpr const char* kProgramVersion = "5.0.0";

} // namespace kyr5
