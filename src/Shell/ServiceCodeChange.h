#pragma once

#include <filesystem>
#include <string_view>

#include "Shell/ServiceCode.h"

namespace kyr5 {

enum class TServiceCodeChangeResult {
    Changed,
    WrongOldCode, // the old code given is not the code
    Mismatch,     // the new code and its repetition differ
    Empty,        // no new code given
    NotSaved      // hashing or writing the setting failed; nothing changed
};

// A service user's change of the service code: the old code must verify, the new one be
// given twice alike; the new code is kept as the same salted slow hash, written through a
// temporary file. On success code holds the new setting.
TServiceCodeChangeResult ChangeServiceCode(TServiceCode& code, const std::filesystem::path& file,
                                           std::string_view oldCode, std::string_view newCode,
                                           std::string_view repeated);

} // namespace kyr5
