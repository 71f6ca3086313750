// Arbitrary bytes as a language file: the INI reader, the language scan, activation,
// lookups and the translation of a frame must neither crash nor leak, and every text
// handed out must be valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <spdlog/spdlog.h>
#include <string>
#include <string_view>

#include "Common/Log.h"
#include "Lang/IniFile.h"
#include "Lang/Lang.h"
#include "Lang/TextEncoding.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace {

using namespace kyr5;

// Valid UTF-8 decodes to itself.
void CheckUtf8(const std::string& text) {
    if (DecodeTextFile(text) != text && !text.starts_with("\xEF\xBB\xBF")) {
        std::abort();
    }
}

class TFuzzComponent : public TTranslatableComponent {
public:
    void SetCaption(const std::string& text) override { CheckUtf8(text); }
    void SetHint(const std::string& text) override { CheckUtf8(text); }
    bool HasItems() const override { return true; }
    int ItemIndex() const override { return FIndex; }
    void ClearItems() override { FCount = 0; }
    void AddItem(const std::string& text) override {
        CheckUtf8(text);
        ++FCount;
    }
    void SelectItem(int index) override {
        if (index < 0 || index >= FCount) {
            return;
        }
        FIndex = index;
    }
    void SetTitle(const std::string& text) override { CheckUtf8(text); }

private:
    int FIndex = 1;
    int FCount = 3;
};

class TFuzzFrame : public TTranslatable {
public:
    std::string Name() const override { return "TFrame"; }
    TTranslatableComponent* FindComponent(const std::string& name) override {
        return SameText(name, "lbl") || SameText(name, "rg") ? &FComponent : nullptr;
    }

private:
    TFuzzComponent FComponent;
};

// Every input is written as a file: on a memory file system where there is one.
std::filesystem::path InputBase() {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error)
               ? std::filesystem::path("/dev/shm")
               : std::filesystem::temp_directory_path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TIniFile file = TIniFile::FromBytes(bytes);
    for (const auto& entry : file.Entries("Strings")) {
        CheckUtf8(entry.Key);
        CheckUtf8(entry.Value);
    }

    // Skipped files and stopped translations are logged; here they are the normal case.
    static const bool quiet = [] {
        Log().set_level(spdlog::level::err);
        return true;
    }();
    (void)quiet;
    static const std::filesystem::path base = InputBase();
    const test::TTempFolder folder("kyr5-fuzz", base);
    test::WriteFile(folder / "KYR_5_fuzz.lng", bytes);
    TLang lang({folder.Path()});
    const std::string id = lang.LangList().empty() ? "de" : lang.LangList().front().ID();
    lang.SetLanguage(id);
    CheckUtf8(lang.GetString("DoYouWantToExit", "Do You want to exit"));
    TFuzzFrame frame;
    lang.Translate(frame);
    return 0;
}
