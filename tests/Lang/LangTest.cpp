/*
 * Exercises TLang, which takes the first existing folder from a list, scans it for language files,
 * and serves strings of the chosen language with the caller's default as fallback. The tests cover
 * exact id matching, which files the scan keeps and in what order, damaged files, a file removed
 * after the scan, choosing by the locale variables, and a reader thread running while the language
 * switches. TLangFolder gives each test a fresh temporary folder and builds TLang over it on
 * demand.
 */
#include "Lang/Lang.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "Lang/LangTestSupport.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;

// A value holding further "=" signs and a key given twice show which text GetString returns.
const char* const kGerman = "[ID]\r\n"
                            "LangId=de\r\n"
                            "LangName=Deutsch\r\n"
                            "[Strings]\r\n"
                            "DoYouWantToExit=M\u00F6chten Sie das Programm beenden\r\n"
                            "Formula=x=y=z\r\n"
                            "Twice=first\r\n"
                            "Twice=second\r\n";

class TLangFolder : public testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) {
        test::WriteLanguageFile(FFolder.Path() / name, text);
    }
    // Builds a new TLang over the test folder alone on every call, so the tests write their files
    // before calling it.
    TLang Lang() const { return TLang({FFolder.Path()}); }

    test::TTempFolder FFolder;
};

TEST_F(TLangFolder, GetStringGivesTheDefaultWithoutALanguage) {
    Write("KYR_5_de.lng", kGerman);
    const TLang lang = Lang();
    EXPECT_EQ(lang.GetString("DoYouWantToExit", "Do You want to exit"), "Do You want to exit");
    // Before any SetLanguage call no language is active, so the id is empty and the default comes
    // back.
    EXPECT_TRUE(lang.LangId().ID().empty());
}

TEST_F(TLangFolder, SetLanguageMatchesTheIdExactly) {
    Write("KYR_5_de.lng", kGerman);
    TLang lang = Lang();
    // Ids compare with case, so "DE" does not select the file whose id is "de".
    lang.SetLanguage("DE");
    EXPECT_TRUE(lang.LangId().ID().empty());
    EXPECT_EQ(lang.GetString("DoYouWantToExit", "Do You want to exit"), "Do You want to exit");

    lang.SetLanguage("de");
    EXPECT_EQ(lang.LangId().ID(), "de");
    EXPECT_EQ(lang.LangId().Name(), "Deutsch");
    EXPECT_EQ(lang.LangId().FilePath(), FFolder.Path() / "KYR_5_de.lng");
    EXPECT_EQ(lang.GetString("DoYouWantToExit", "Do You want to exit"),
              "M\u00F6chten Sie das Programm beenden");
    EXPECT_EQ(lang.GetString("Formula", ""), "x=y=z");            // after the first "=" only
    EXPECT_EQ(lang.GetString("Twice", ""), "first");              // the second is refused
    EXPECT_EQ(lang.GetString("doyouwanttoexit", "dflt"), "dflt"); // keys are exact
    EXPECT_EQ(lang.GetString("Missing", "Missing text"), "Missing text");

    lang.SetLanguage("fr"); // unknown: back to the defaults
    EXPECT_TRUE(lang.LangId().ID().empty());
    EXPECT_EQ(lang.GetString("DoYouWantToExit", "Do You want to exit"), "Do You want to exit");
}

TEST_F(TLangFolder, ScansOnlyLanguageFilesInNameOrder) {
    Write("KYR_5_xx.lng", "[ID]\r\nLangId=pl\r\nLangName=Polski\r\n");
    Write("KYR_5_de.lng", kGerman);
    Write("KYR_5_.lng", "[ID]\r\nLangId=cs\r\n"); // no display name: the id stands in
    Write("KYR_5_noid.lng", "[Strings]\r\nA=B\r\n");
    Write("kyr_5_lower.lng", "[ID]\r\nLangId=it\r\n");
    Write("KYR_5_de.txt", "[ID]\r\nLangId=es\r\n");
    Write("Other.lng", "[ID]\r\nLangId=fi\r\n");
    fs::create_directory(FFolder.Path() / "KYR_5_dir.lng");
    const TLang lang = Lang();
    // Only files named KYR_5_*.lng with that exact prefix case count. The .txt file, the file
    // without LangId, the lower-case prefix, the other prefix and the directory are all left out.
    // The list follows file names, not ids: KYR_5_.lng (cs), KYR_5_de.lng, then KYR_5_xx.lng (pl).
    ASSERT_EQ(lang.LangList().size(), 3u);
    EXPECT_EQ(lang.LangList()[0].ID(), "cs");
    EXPECT_EQ(lang.LangList()[0].Name(), "cs");
    EXPECT_EQ(lang.LangList()[1].ID(), "de");
    EXPECT_EQ(lang.LangList()[2].ID(), "pl");
    EXPECT_EQ(lang.LangList()[2].Name(), "Polski");
    EXPECT_EQ(lang.Folder(), FFolder.Path());
}

TEST_F(TLangFolder, TheFirstExistingFolderWins) {
    test::TTempFolder other;
    test::WriteLanguageFile(other.Path() / "KYR_5_de.lng", kGerman);
    fs::create_directory(FFolder.Path() / "Languages");
    // The absent first folder is passed over, and the empty Languages folder exists and is taken,
    // so the German file in other is never listed.
    const TLang lang({FFolder.Path() / "missing", FFolder.Path() / "Languages", other.Path()});
    EXPECT_EQ(lang.Folder(), FFolder.Path() / "Languages");
    EXPECT_TRUE(lang.LangList().empty()); // an empty folder still wins

    const TLang fallback({FFolder.Path() / "missing", other.Path()});
    ASSERT_EQ(fallback.LangList().size(), 1u);

    // When no listed folder exists, Folder() is empty and no language is listed.
    const TLang none({FFolder.Path() / "missing"});
    EXPECT_TRUE(none.Folder().empty());
    EXPECT_TRUE(none.LangList().empty());
}

TEST_F(TLangFolder, DamagedFilesLoadWhatTheyCan) {
    // UTF-8 instead of UTF-16, with and without a byte-order mark.
    test::WriteFile(FFolder.Path() / "KYR_5_a.lng",
                    "[ID]\nLangId=u8\n[Strings]\nKey=Gr\u00FC\u00DFe\n");
    test::WriteFile(FFolder.Path() / "KYR_5_b.lng",
                    "\xEF\xBB\xBF[ID]\nLangId=u8bom\n[Strings]\nKey=mit Marke\n");
    // UTF-16 without a byte-order mark is read as UTF-8 and names no language.
    test::WriteFile(FFolder.Path() / "KYR_5_c.lng",
                    EncodeUtf16Le("[ID]\r\nLangId=nobom\r\n", false));
    // Truncated UTF-16: an odd byte count, cut in the middle of the last line.
    const std::string full = EncodeUtf16Le("[ID]\r\nLangId=cut\r\n[Strings]\r\nKey=ganz\r\n"
                                           "Last=abgeschnitten\r\n",
                                           true);
    // The last line is 20 characters, or 40 bytes. Dropping 13 bytes leaves 27: the 13 characters
    // "Last=abgeschn" plus one stray byte, so its value reads as "abgeschn".
    test::WriteFile(FFolder.Path() / "KYR_5_d.lng", full.substr(0, full.size() - 13));
    // Not text at all.
    test::WriteFile(FFolder.Path() / "KYR_5_e.lng", std::string("\x00\x01\xFE\x7F[\x00=", 7));

    TLang lang = Lang();
    // Of the five files only a, b and d name a language: u8, u8bom and cut.
    ASSERT_EQ(lang.LangList().size(), 3u);
    lang.SetLanguage("u8");
    EXPECT_EQ(lang.GetString("Key", ""), "Gr\u00FC\u00DFe");
    lang.SetLanguage("u8bom");
    EXPECT_EQ(lang.GetString("Key", ""), "mit Marke");
    lang.SetLanguage("cut");
    EXPECT_EQ(lang.GetString("Key", ""), "ganz");
    EXPECT_EQ(lang.GetString("Last", "default"), "abgeschn"); // what arrived of the line
}

TEST_F(TLangFolder, AFileThatVanishedAfterTheScanLeavesTheDefaults) {
    Write("KYR_5_de.lng", kGerman);
    TLang lang = Lang();
    // The scan has already listed the file; removing it now means SetLanguage cannot read it, and
    // the test expects no language to be active afterwards.
    fs::remove(FFolder.Path() / "KYR_5_de.lng");
    lang.SetLanguage("de");
    EXPECT_TRUE(lang.LangId().ID().empty());
    EXPECT_EQ(lang.GetString("DoYouWantToExit", "Do You want to exit"), "Do You want to exit");
}

// Sets an environment variable for one scope.
class TEnvironment {
public:
    // Keeps the earlier value, if there is one, so the destructor can restore it, or remove the
    // variable when it did not exist before.
    TEnvironment(const char* name, const char* value) : FName(name) {
        if (const char* old = std::getenv(name)) {
            FOld = old;
        }
        ::setenv(name, value, 1);
    }
    ~TEnvironment() {
        if (FOld) {
            ::setenv(FName, FOld->c_str(), 1);
        } else {
            ::unsetenv(FName);
        }
    }
    // A copy would restore or remove the same variable a second time.
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    // Holds the caller's pointer, not a copy, so the name must outlive the object; the tests pass
    // string literals.
    const char* FName;
    std::optional<std::string> FOld;
};

TEST_F(TLangFolder, AnEmptyIdMeansTheSystemLanguage) {
    Write("KYR_5_de.lng", kGerman);
    Write("KYR_5_en.lng", "[ID]\r\nLangId=en\r\n[Strings]\r\nDoYouWantToExit=Quit\r\n");
    TLang lang = Lang();
    {
        // The empty id takes its language from the locale: de_AT.UTF-8 yields "de", which has a
        // file.
        const TEnvironment all("LC_ALL", "de_AT.UTF-8");
        lang.SetLanguage("");
        EXPECT_EQ(lang.LangId().ID(), "de");
    }
    {
        // The C locale counts as "en", so the English file is chosen.
        const TEnvironment all("LC_ALL", "C");
        lang.SetLanguage("");
        EXPECT_EQ(lang.LangId().ID(), "en");
    }
}

TEST(LanguageOfLocale, TakesTheFirstSetVariable) {
    struct TCase {
        const char* All;
        const char* Messages;
        const char* Lang;
        const char* Expected;
    };
    // Each case gives All, Messages and Lang in that order. An empty value counts as unset, and
    // the first set value decides even when later ones name a language. Its part before "_" or "@"
    // is returned in lower case (FIL_PH gives "fil"). C, POSIX, C.UTF-8, all-empty and a part
    // holding a digit give "en".
    const TCase cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT", "de"},
        {"", "fr_FR.UTF-8", "it_IT", "fr"},
        {"", "", "pt_BR", "pt"},
        {"", "", "sr@latin", "sr"},
        {"", "", "FIL_PH", "fil"},
        {"C", "de_DE", "de_DE", "en"},
        {"POSIX", "", "", "en"},
        {"C.UTF-8", "", "", "en"},
        {"", "", "", "en"},
        {"", "", "d3_XX", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TLang::LanguageOfLocale(c.All, c.Messages, c.Lang), c.Expected)
            << c.All << "|" << c.Messages << "|" << c.Lang;
    }
}

TEST_F(TLangFolder, GetStringIsSafeWhileTheLanguageChanges) {
    Write("KYR_5_de.lng", kGerman);
    TLang lang = Lang();
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // Until stop is set, the reader counts any text other than the default (no language) or
    // "first" (de active).
    std::thread reader([&] {
        while (!stop.load()) {
            const std::string text = lang.GetString("Twice", "default");
            if (text != "default" && text != "first") {
                ++wrong;
            }
        }
    });
    // Alternates between de and the unknown xx, so the language is set 100 times and cleared 100
    // times while the reader runs.
    for (int i = 0; i < 200; ++i) {
        lang.SetLanguage(i % 2 == 0 ? "de" : "xx");
    }
    stop = true;
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace kyr5
