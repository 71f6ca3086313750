/*
 * Validates a service-code change in a fixed order (old code, empty new code, repetition) and
 * replaces the caller's setting only once the new hash has been saved.
 */
#include "Shell/ServiceCodeChange.h"

namespace kyr5 {

TServiceCodeChangeResult ChangeServiceCode(TServiceCode& code, const std::filesystem::path& file,
                                           std::string_view oldCode, std::string_view newCode,
                                           std::string_view repeated) {
    if (!code.Verify(oldCode)) {
        return TServiceCodeChangeResult::WrongOldCode;
    }
    if (newCode.empty()) {
        return TServiceCodeChangeResult::Empty;
    }
    if (newCode != repeated) {
        return TServiceCodeChangeResult::Mismatch;
    }
    // Works on a copy, so a failed hash or write leaves code as it was.
    TServiceCode changed = code;
    if (!changed.SetCode(newCode) || !changed.Save(file)) {
        return TServiceCodeChangeResult::NotSaved;
    }
    code = changed;
    return TServiceCodeChangeResult::Changed;
}

} // namespace kyr5
