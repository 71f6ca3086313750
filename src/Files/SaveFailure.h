#pragma once

#include <string>

namespace kyr5 {

class TLang;

// Why the last save on this thread failed, in the user's language, for the line a screen adds
// under its own save message: a full disk, a folder without write permission, a name that is
// not a file, or another write error. Each says that the previous file is unchanged, which
// the atomic save guarantees. Empty when the last save succeeded.
std::string SaveFailureReason(const TLang* lang);

} // namespace kyr5
