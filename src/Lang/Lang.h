#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Lang/IniFile.h"
#include "Lang/LangID.h"
#include "Lang/Translatable.h"

namespace kyr5 {

// The interface language. Code asks for a text by key with its English default; windows
// and frames are translated as a whole by component name. With no language active every
// text is its default. Language files "KYR_5_*.lng" are INI files in UTF-16 with sections
// "ID" (LangId, LangName), "Strings" (key=text) and one per window or frame.
//
// GetString may be called from any thread; SetLanguage and Translate belong to the
// main thread.
class TLang {
public:
    // Scans the first folder that exists of: "Languages" beside the executable, in the
    // working directory, in the installed data folder.
    TLang();
    // Scans the first folder of the list that exists.
    explicit TLang(const std::vector<std::filesystem::path>& folders);

    // Activates the first language whose id equals Id exactly; an empty Id means the
    // system language. With no such language (or an unreadable file) none is active.
    void SetLanguage(const std::string& Id);
    // The translation of key Id, or defaultText when no language is active or the key is
    // missing.
    std::string GetString(std::string_view Id, std::string_view defaultText) const;
    // Applies the active file's section named after the frame.
    void Translate(TTranslatable& frame) const;

    // The active language; empty when none.
    TLangID LangId() const;
    // The languages found, in file-name order.
    const std::vector<TLangID>& LangList() const { return FLangList; }
    // The scanned folder; empty when none of the candidates exists.
    const std::filesystem::path& Folder() const { return FFolder; }

    static std::vector<std::filesystem::path> DefaultFolders();
    // The two-letter code of the user's language from LC_ALL, LC_MESSAGES and LANG.
    static std::string SystemLanguage();
    // The language code of the first non-empty locale name ("de_DE.UTF-8" gives "de");
    // "en" for "C", "POSIX", nothing or a name that holds no language code.
    static std::string LanguageOfLocale(std::string_view lcAll, std::string_view lcMessages,
                                        std::string_view lang);

private:
    void Scan(const std::vector<std::filesystem::path>& folders);

    std::filesystem::path FFolder;
    std::vector<TLangID> FLangList;
    mutable std::shared_mutex FLock; // guards what SetLanguage changes
    TLangID FLangId;
    std::map<std::string, std::string, std::less<>> FStrings;
    std::optional<TIniFile> FFile;
};

} // namespace kyr5
