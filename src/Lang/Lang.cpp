/*
 * Finds the folder of language files, lists the KYR_5_*.lng files in it and loads one of them as
 * the active dictionary. The constructor calls Scan, which takes the first existing folder in the
 * list and keeps each file whose TLangID initialises. SetLanguage then reads the chosen file's
 * "Strings" section into FStrings. FLock guards FLangId, FStrings and FFile: SetLanguage writes
 * under an exclusive lock, while GetString and LangId read under a shared one.
 */
#include "Lang/Lang.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Common/XdgPaths.h"

namespace fs = std::filesystem;

namespace kyr5 {

namespace {

constexpr std::string_view kFilePrefix = "KYR_5_";
constexpr std::string_view kFileExtension = ".lng";
constexpr const char* kInstalledFolder = "/usr/share/kyr5/Languages";

// Matches names such as "KYR_5_xx.lng", with prefix and extension compared case-sensitively.
bool IsLanguageFileName(const std::string& name) {
    return name.size() >= kFilePrefix.size() + kFileExtension.size() &&
           name.starts_with(kFilePrefix) && name.ends_with(kFileExtension);
}

std::vector<fs::path> LanguageFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // Listing stops at the first error. An entry whose type cannot be read is treated as not a
    // regular file and is skipped.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsLanguageFileName(it->path().filename().string())) {
            files.push_back(it->path());
        }
    }
    if (error) {
        Log().warn("Language folder {} cannot be listed: {}", folder.string(), error.message());
    }
    // Sorted by file name, so the language list has the same order on every run whatever order the
    // directory gives.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return files;
}

std::string_view Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

} // namespace

TLang::TLang() : TLang(DefaultFolders()) {}

TLang::TLang(const std::vector<fs::path>& folders) {
    Scan(folders);
}

// Only the first existing folder is used. Later folders are never read, even when the first one
// holds no language files.
void TLang::Scan(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) {
        std::error_code error;
        if (!folder.empty() && fs::is_directory(folder, error)) {
            FFolder = folder;
            break;
        }
    }
    if (FFolder.empty()) {
        return;
    }
    // A file whose TLangID does not initialise is logged and left out of the list, so SetLanguage
    // can never choose it.
    for (const fs::path& path : LanguageFiles(FFolder)) {
        TLangID id;
        if (id.Init(path)) {
            FLangList.push_back(id);
        } else {
            Log().info("Language file {} skipped: unreadable or without LangId", path.string());
        }
    }
}

// The order sets priority: beside the executable, then its share folder, the working folder, and
// last the fixed installed folder.
std::vector<fs::path> TLang::DefaultFolders() {
    std::vector<fs::path> folders;
    const fs::path executable = ExecutableFolder();
    if (!executable.empty()) {
        // Beside the program (the build tree), or in its installed share folder.
        folders.push_back(executable / "Languages");
        folders.push_back(executable.parent_path() / "share" / "kyr5" / "Languages");
    }
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (!error) {
        folders.push_back(working / "Languages");
    }
    folders.emplace_back(kInstalledFolder);
    return folders;
}

void TLang::SetLanguage(const std::string& Id) {
    const std::string id = Id.empty() ? SystemLanguage() : Id;
    const auto found = std::find_if(FLangList.begin(), FLangList.end(),
                                    [&](const TLangID& entry) { return entry.ID() == id; });
    // The file is read before the lock is taken, so readers wait only while the dictionary is
    // swapped.
    std::optional<TIniFile> file;
    if (found != FLangList.end()) {
        file = TIniFile::FromFile(found->FilePath());
        if (!file) {
            Log().warn("Language file {} cannot be read", found->FilePath().string());
        }
    }
    std::unique_lock lock(FLock);
    // Cleared even when the language is not found or its file cannot be read, so a failed switch
    // leaves no language loaded and GetString returns the defaults.
    FLangId.Clear();
    FStrings.clear();
    FFile.reset();
    if (!file) {
        return;
    }
    FLangId.Assign(*found);
    // A key given twice keeps its first text: the dictionary refuses the second.
    for (const TIniEntry& entry : file->Entries("Strings")) {
        FStrings.emplace(entry.Key, entry.Value);
    }
    FFile = std::move(file);
}

// With no language loaded, or with a key absent from the file, the caller's defaultText is
// returned.
std::string TLang::GetString(std::string_view Id, std::string_view defaultText) const {
    std::shared_lock lock(FLock);
    if (!FLangId.ID().empty()) {
        const auto it = FStrings.find(Id);
        if (it != FStrings.end()) {
            return it->second;
        }
    }
    return std::string(defaultText);
}

TLangID TLang::LangId() const {
    std::shared_lock lock(FLock);
    return FLangId;
}

std::string TLang::SystemLanguage() {
    return LanguageOfLocale(Getenv("LC_ALL"), Getenv("LC_MESSAGES"), Getenv("LANG"));
}

// The first non-empty variable wins. LANG "de_DE.UTF-8" gives "de" and "sr@latin" gives "sr". "C",
// with one letter, and "POSIX", with five, both give "en". So does an empty environment, whose
// code has no letters, and any name holding a character other than a letter.
std::string TLang::LanguageOfLocale(std::string_view lcAll, std::string_view lcMessages,
                                    std::string_view lang) {
    std::string_view name = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // "language[_territory][.codeset][@modifier]"
    name = name.substr(0, name.find_first_of("_.@"));
    std::string code;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return "en";
        }
        code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // ISO 639 codes have two or three letters; "C" and "POSIX" have not.
    if (code.size() < 2 || code.size() > 3) {
        return "en";
    }
    return code;
}

} // namespace kyr5
