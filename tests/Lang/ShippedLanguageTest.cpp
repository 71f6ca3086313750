// The language files shipped in Languages/.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "Lang/IniFile.h"
#include "Lang/Lang.h"

namespace kyr5 {
namespace {

// The tests read the language files straight from the source tree named by KYR5_SOURCE_DIR.
const std::filesystem::path kFolder = std::filesystem::path(KYR5_SOURCE_DIR) / "Languages";

TEST(ShippedLanguage, GermanIsUtf16WithByteOrderMark) {
    std::ifstream in(kFolder / "KYR_5_de.lng", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // At least the two mark bytes must be present before they are compared; an even size means no
    // half code unit is left at the end.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.size() % 2, 0u);
}

TEST(ShippedLanguage, GermanMatchesItsSource) {
    const auto shipped = TIniFile::FromFile(kFolder / "KYR_5_de.lng");
    const auto source = TIniFile::FromFile(kFolder / "KYR_5_de.txt");
    ASSERT_TRUE(shipped && source);
    // The .lng file and its .txt source must give the same keys and values in the same order in
    // both sections, whatever encoding each file uses.
    for (const char* section : {"ID", "Strings"}) {
        const auto& a = shipped->Entries(section);
        const auto& b = source->Entries(section);
        ASSERT_EQ(a.size(), b.size()) << section;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].Key, b[i].Key);
            EXPECT_EQ(a[i].Value, b[i].Value);
        }
    }
}

TEST(ShippedLanguage, GermanTranslatesTheMessages) {
    TLang lang({kFolder});
    // In the shipped folder German is expected to come first in the list.
    ASSERT_FALSE(lang.LangList().empty());
    EXPECT_EQ(lang.LangList()[0].ID(), "de");
    EXPECT_EQ(lang.LangList()[0].Name(), "Deutsch");
    lang.SetLanguage("de");
    EXPECT_EQ(lang.GetString("DoYouWantToExit", "Do You want to exit"),
              "M\u00F6chten Sie das Programm beenden");
    EXPECT_EQ(lang.GetString("NotificationDescription", "Please connect the detector"),
              "Bitte schlie\u00DFen Sie den Detektor an");
    EXPECT_EQ(lang.GetString("ConnectingFailed", "Connecting failed"), "Verbindung fehlgeschlagen");
    // Each of these keys needs a non-empty German text. The empty default passed for them makes a
    // key absent from the file show up as an empty string.
    const char* keys[] = {"ChooseDevice",
                          "FindingBTModules",
                          "SearchingDevices",
                          "ConnectingToLaser",
                          "ConnectingToDetector",
                          "NoBTModules",
                          "NoKYRDevices",
                          "NoKYRLaser",
                          "NoKYRDetector",
                          "SuccesfullyConnectedToLaser",
                          "SuccesfullyConnectedToDetector",
                          "DetectorConnected",
                          "DetectorDisconnected",
                          "LaserConnected",
                          "LaserDisconnected",
                          "AxialMeasurement",
                          "Straightness",
                          "Squareness",
                          "CoaxialMeasurement",
                          "DetectorIsNotConnected"};
    for (const char* key : keys) {
        const std::string text = lang.GetString(key, "");
        EXPECT_FALSE(text.empty()) << key;
    }
}

} // namespace
} // namespace kyr5
