/*
 * Reads a language file's identity from its "ID" section into a TLangID record. The path overload
 * loads the INI file and hands it to the overload that takes a file already read, and every
 * failure leaves the record cleared.
 */
#include "Lang/LangID.h"

#include "Lang/IniFile.h"

namespace kyr5 {

namespace {

// An id or name with blanks around it is meant without them.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // Both ends are cut at once: for "  de\t" the first non-blank is 2 and the last is 3, giving
    // substr(2, 2) = "de".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

bool TLangID::Init(const std::filesystem::path& path) {
    const auto file = TIniFile::FromFile(path);
    if (!file) {
        Clear();
        return false;
    }
    return Init(path, *file);
}

bool TLangID::Init(const std::filesystem::path& path, const TIniFile& file) {
    // Clearing first keeps an earlier id from surviving a failed Init.
    Clear();
    const std::string id = Trimmed(file.ReadString("ID", "LangId").value_or(""));
    if (id.empty()) {
        return false;
    }
    FID = id;
    FName = Trimmed(file.ReadString("ID", "LangName").value_or(""));
    // A missing or blank name falls back to the id, so a listed language always has a name to
    // show.
    if (FName.empty()) {
        FName = FID;
    }
    FFilePath = path;
    return true;
}

void TLangID::Assign(const TLangID& LangID) {
    FID = LangID.FID;
    FName = LangID.FName;
    FFilePath = LangID.FFilePath;
}

void TLangID::Clear() {
    FID.clear();
    FName.clear();
    FFilePath.clear();
}

} // namespace kyr5
