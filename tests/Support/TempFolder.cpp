#include "Support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kyr5::test {

TTempFolder::TTempFolder(std::string_view prefix, const std::filesystem::path& base) {
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder like " + pattern);
    FPath = pattern;
}

TTempFolder::~TTempFolder() {
    // A test may have made the folder read-only; its content must go all the same.
    std::error_code ignored;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(FPath, ignored);
}

} // namespace kyr5::test
