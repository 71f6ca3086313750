/*
 * Keeps the service code only as a libsodium Argon2id hash string plus the code's length, and
 * checks candidates against it. A default object carries the built-in factory hash, and SetCode
 * replaces the hash in memory. Load and Save read and write a three-line file holding a magic
 * line, the length and the hash. A missing or malformed file makes Load fall back to the default.
 */
#include "Shell/ServiceCode.h"

#include <cstdio>
#include <fstream>
#include <sodium.h>
#include <spdlog/spdlog.h>
#include <system_error>

#include "Common/Log.h"
#include "Common/XdgPaths.h"

namespace kyr5 {

namespace {

// Argon2id hash of the factory service code (8 characters), made with
// crypto_pwhash_str at the interactive limits.
constexpr const char* kDefaultHash = "$argon2id$v=19$m=65536,t=2,p=1$ugWKh7VgwysV+d7f3IpDcA$"
                                     "mkNA4F8lBsCvnLYvx3bqyBTnUUAJVTBvlqE2GFpC30I";
constexpr std::size_t kDefaultLength = 8;
constexpr const char* kFileMagic = "KYR5-SERVICE-CODE 1";

// sodium_init runs once, on the first call, and its result is cached; if it failed, every later
// call returns false.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool LooksLikeHash(const std::string& hash) {
    // This rejects strings too long for the library's buffer and strings without the algorithm
    // prefix before they reach the verifier.
    return hash.size() < crypto_pwhash_STRBYTES && hash.rfind(crypto_pwhash_STRPREFIX, 0) == 0;
}

} // namespace

TServiceCode::TServiceCode() : FHash(kDefaultHash), FLength(kDefaultLength) {}

TServiceCode::TServiceCode(std::string hash, std::size_t length)
    : FHash(std::move(hash)), FLength(length) {}

bool TServiceCode::SetCode(std::string_view code) {
    // An empty code is refused, and the stored hash stays as it was.
    if (code.empty() || !SodiumReady()) {
        return false;
    }
    char out[crypto_pwhash_STRBYTES];
    // The same interactive limits as the default hash.
    if (crypto_pwhash_str(out, code.data(), code.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        Log().error("Service code: hashing failed (out of memory)");
        return false;
    }
    FHash = out;
    // The length is kept so that Verify rejects other lengths without hashing.
    FLength = code.size();
    return true;
}

bool TServiceCode::Verify(std::string_view candidate) const {
    if (candidate.size() != FLength || !SodiumReady() || !LooksLikeHash(FHash)) {
        return false;
    }
    return crypto_pwhash_str_verify(FHash.c_str(), candidate.data(), candidate.size()) == 0;
}

TServiceCode TServiceCode::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        return TServiceCode();
    }
    std::string magic;
    std::string lengthText;
    std::string hash;
    std::getline(in, magic);
    std::getline(in, lengthText);
    std::getline(in, hash);
    std::size_t length = 0;
    try {
        // stoul throws on text that is not numeric or is out of range; the 0 that results fails
        // the check below.
        length = static_cast<std::size_t>(std::stoul(lengthText));
    } catch (const std::exception&) {
        length = 0;
    }
    // A length from 1 to 64, the exact magic line and a plausible hash are all required.
    if (magic != kFileMagic || length == 0 || length > 64 || !LooksLikeHash(hash)) {
        Log().warn("Service code setting {} is not valid; the default applies", file.string());
        return TServiceCode();
    }
    return TServiceCode(hash, length);
}

bool TServiceCode::Save(const std::filesystem::path& file) const {
    std::error_code error;
    // The error is ignored here; a missing folder shows up when the temporary file is opened.
    std::filesystem::create_directories(file.parent_path(), error);
    // The code is written to a temporary file and then renamed, so the real file is only ever
    // replaced by a complete write.
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) {
            return false;
        }
        out << kFileMagic << '\n' << FLength << '\n' << FHash << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    // The file is readable and writable by its owner only.
    std::filesystem::permissions(
        temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
    // The rename replaces an existing file; if it fails, the temporary file is removed.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

std::filesystem::path TServiceCode::DefaultFile() {
    return ApplicationDataFolder() / "ServiceCode.dat";
}

} // namespace kyr5
