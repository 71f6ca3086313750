#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace kyr5 {

// The service access code as the program keeps it: never the code itself, only its length
// and a salted, deliberately slow hash (Argon2id through libsodium's crypto_pwhash_str).
// The setting lives in its own file in the application data folder; without one the
// built-in default applies, which is the hash of the maker's factory code.
class TServiceCode {
public:
    // The factory default.
    TServiceCode();
    TServiceCode(std::string hash, std::size_t length);

    // Hashes a new code; false (and nothing changed) when the code is empty or hashing fails.
    bool SetCode(std::string_view code);
    // True when the candidate is the code. Slow on purpose (tens of milliseconds).
    bool Verify(std::string_view candidate) const;

    std::size_t Length() const { return FLength; }
    const std::string& Hash() const { return FHash; }

    // Reads the setting; a missing, unreadable or malformed file gives the default.
    static TServiceCode Load(const std::filesystem::path& file);
    // Writes the setting through a temporary file renamed into place, readable by the
    // user only. False when it cannot be written.
    bool Save(const std::filesystem::path& file) const;
    // Where the program keeps it: "ServiceCode.dat" in the application data folder.
    static std::filesystem::path DefaultFile();

private:
    std::string FHash;
    std::size_t FLength;
};

} // namespace kyr5
