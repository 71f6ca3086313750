/*
 * Checks how the application data, documents and desktop folders are derived from HOME, the XDG
 * variables and the user-dirs.dirs file. The fixture points HOME at a temporary folder and clears
 * the XDG variables. When the test ends it restores every variable it touched.
 */
#include "Common/XdgPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

namespace fs = std::filesystem;

class XdgPathsTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(FHome / ".config");
        Save("HOME", FHome.string());
        Save("XDG_DATA_HOME", "");
        Save("XDG_CONFIG_HOME", "");
        Save("XDG_DOCUMENTS_DIR", "");
        Save("XDG_DESKTOP_DIR", "");
    }
    // Puts each saved variable back to its old value, or unsets it if it was unset before the
    // test.
    void TearDown() override {
        for (const auto& [name, value] : FSaved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // Records the variable's current value, or its absence, before changing it. An empty value
    // means unset, not set to empty.
    void Save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        FSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value.empty()) {
            ::unsetenv(name.c_str());
        } else {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    const test::TTempFolder FTemp{"kyr5-xdg"};
    // Declared after FTemp so the folder exists when its path is taken, since members are
    // initialised in declaration order.
    const fs::path FHome = FTemp.Path();
    std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
};

TEST_F(XdgPathsTest, DefaultsUnderHome) {
    // With the XDG variables unset, each folder falls back to a fixed place under HOME.
    EXPECT_EQ(ApplicationDataFolder(), FHome / ".local/share/kyr5");
    EXPECT_EQ(DocumentsFolder(), FHome / "Documents");
    EXPECT_EQ(DesktopFolder(), FHome / "Desktop");
}

TEST_F(XdgPathsTest, FollowsEnvironmentAndUserDirs) {
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    // The file sets the documents folder relative to $HOME and the desktop folder as an absolute
    // path, and its comment line must be skipped. XDG_DATA_HOME, set just above, is restored in
    // TearDown because SetUp saved it.
    std::ofstream(FHome / ".config/user-dirs.dirs")
        << "# "
           "comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"/abs/"
           "Schreibtisch\"\n";
    // The given name is appended to XDG_DATA_HOME instead of the default place under HOME.
    EXPECT_EQ(ApplicationDataFolder("kyr5"), fs::path("/srv/data/kyr5"));
    EXPECT_EQ(DocumentsFolder(), FHome / "Dokumente");
    EXPECT_EQ(DesktopFolder(), fs::path("/abs/Schreibtisch"));
}

} // namespace
} // namespace kyr5
