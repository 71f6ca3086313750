#include "Shell/ServicePassword.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Common/ManualMainLoop.h"
#include "Common/ServiceMode.h"
#include "Shell/ServiceCode.h"
#include "Shell/ServiceCodeChange.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

constexpr const char* kFactoryCode = "47152036";

// Types a text and returns the service-mode states the handler saw, in order.
std::vector<bool> TypeAndCollect(const TServiceCode& code, const std::string& typed) {
    TManualMainLoop loop;
    std::vector<bool> toggles;
    SetServiceMode(false);
    {
        TServicePassword password(code, loop, [&](bool on) { toggles.push_back(on); });
        for (char key : typed) {
            password.KeyTyped(key);
        }
        password.WaitUntilChecked();
        loop.ProcessPending();
    }
    SetServiceMode(false);
    return toggles;
}

TEST(ServiceCode, FactoryDefaultVerifiesOnlyTheFactoryCode) {
    const TServiceCode code;
    EXPECT_EQ(code.Length(), 8u);
    EXPECT_TRUE(code.Verify(kFactoryCode));
    EXPECT_FALSE(code.Verify("47152037"));
    EXPECT_FALSE(code.Verify("4715203"));
    EXPECT_FALSE(code.Verify(""));
    // Not kept in the clear anywhere in the setting.
    EXPECT_EQ(code.Hash().find(kFactoryCode), std::string::npos);
    EXPECT_EQ(code.Hash().rfind("$argon2id$", 0), 0u);
}

TEST(ServiceCode, SavedSettingLoadsBackAndBadFilesFallBackToTheDefault) {
    const test::TTempFolder folder("kyr5-service-code");
    const auto file = folder / "ServiceCode.dat";

    TServiceCode changed;
    ASSERT_TRUE(changed.SetCode("1234"));
    ASSERT_TRUE(changed.Save(file));
    std::ifstream in(file);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content.find("1234\n"), std::string::npos) << "the code must not be stored";

    const TServiceCode loaded = TServiceCode::Load(file);
    EXPECT_EQ(loaded.Length(), 4u);
    EXPECT_TRUE(loaded.Verify("1234"));
    EXPECT_FALSE(loaded.Verify(kFactoryCode));

    const std::vector<std::string> badFiles = {"", "KYR5-SERVICE-CODE 1\n4\nplain1234\n",
                                               "KYR5-SERVICE-CODE 1\nfour\n" + changed.Hash() +
                                                   "\n",
                                               "OTHER\n4\n" + changed.Hash() + "\n"};
    for (const std::string& bad : badFiles) {
        std::ofstream(file, std::ios::trunc) << bad;
        const TServiceCode fallback = TServiceCode::Load(file);
        EXPECT_TRUE(fallback.Verify(kFactoryCode)) << bad;
    }
    EXPECT_TRUE(TServiceCode::Load(folder / "missing.dat").Verify(kFactoryCode));
}

TEST(ServicePassword, TypingRules) {
    TServiceCode code;
    // Lower-cost code for the table: the same rules, a shorter code.
    ASSERT_TRUE(code.SetCode("4715"));
    struct TCase {
        std::string Typed;
        std::vector<bool> Toggles;
    };
    const std::vector<TCase> cases = {
        {"4715", {true}},    {"47154715", {true, false}}, // twice in a row: on, then off
        {"4471", {}},                                     // a stray key first, code not complete
        {"44715", {true}},   // a stray key before the code does not spoil it
        {"47x4715", {true}}, // wrong key in the middle, then the whole code
        {"47x15", {}},       // wrong key followed by the rest of the code
        {"471", {}},         // incomplete
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeAndCollect(code, c.Typed), c.Toggles) << c.Typed;
    }
}

TEST(ServicePassword, CandidatesOverlappingAMatchAreNotChecked) {
    TServiceCode code;
    ASSERT_TRUE(code.SetCode("1212"));
    // The code starts again inside itself: "121212" holds it twice, overlapping.
    EXPECT_EQ(TypeAndCollect(code, "121212"), (std::vector<bool>{true}));
    EXPECT_EQ(TypeAndCollect(code, "12121212"), (std::vector<bool>{true, false}));
}

TEST(ServicePassword, FactoryCodeTwiceTogglesOnAndOffAndSetsTheFlag) {
    TManualMainLoop loop;
    SetServiceMode(false);
    std::vector<bool> seen;
    TServicePassword password(TServiceCode(), loop, [&](bool on) {
        seen.push_back(on);
        EXPECT_EQ(IsServiceMode(), on);
    });
    for (char key : std::string(kFactoryCode)) {
        password.KeyTyped(key);
    }
    password.WaitUntilChecked();
    EXPECT_FALSE(IsServiceMode()) << "the flag changes on the main thread only";
    loop.ProcessPending();
    EXPECT_TRUE(IsServiceMode());
    for (char key : std::string(kFactoryCode)) {
        password.KeyTyped(key);
    }
    password.WaitUntilChecked();
    loop.ProcessPending();
    EXPECT_FALSE(IsServiceMode());
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(ServicePassword, ResultPostedAfterDestructionIsDropped) {
    TManualMainLoop loop;
    SetServiceMode(false);
    int calls = 0;
    {
        TServicePassword password(TServiceCode(), loop, [&](bool) { ++calls; });
        for (char key : std::string(kFactoryCode)) {
            password.KeyTyped(key);
        }
        password.WaitUntilChecked();
    }
    loop.ProcessPending();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(IsServiceMode());
}

// The change needs the old code and the new one twice; a refused change leaves the setting
// and its file as they were; an accepted one is stored as a salted hash and read back.
TEST(ServiceCode, ChangeByAServiceUser) {
    const test::TTempFolder folder("kyr5-service-code-change");
    const auto file = folder / "ServiceCode.dat";
    TServiceCode code;
    ASSERT_TRUE(code.SetCode("2468"));
    ASSERT_TRUE(code.Save(file));
    struct TCase {
        const char* Old;
        const char* New;
        const char* Repeated;
        TServiceCodeChangeResult Result;
    };
    const TCase refused[] = {
        {"2469", "1357", "1357", TServiceCodeChangeResult::WrongOldCode},
        {"", "1357", "1357", TServiceCodeChangeResult::WrongOldCode},
        {"2468", "1357", "1358", TServiceCodeChangeResult::Mismatch},
        {"2468", "", "", TServiceCodeChangeResult::Empty},
    };
    for (const TCase& c : refused) {
        EXPECT_EQ(ChangeServiceCode(code, file, c.Old, c.New, c.Repeated), c.Result) << c.Old;
        EXPECT_TRUE(code.Verify("2468"));
        EXPECT_TRUE(TServiceCode::Load(file).Verify("2468"));
    }
    EXPECT_EQ(ChangeServiceCode(code, file, "2468", "135790", "135790"),
              TServiceCodeChangeResult::Changed);
    EXPECT_TRUE(code.Verify("135790"));
    EXPECT_FALSE(code.Verify("2468"));
    const TServiceCode reread = TServiceCode::Load(file);
    EXPECT_EQ(reread.Length(), 6u);
    EXPECT_TRUE(reread.Verify("135790"));
    std::ifstream in(file);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content.find("135790"), std::string::npos) << "the code must not be stored";
    // A folder that cannot take the file: nothing changes.
    const auto blocked = folder / "blocked";
    std::ofstream(blocked) << "a file, not a folder";
    EXPECT_EQ(ChangeServiceCode(code, blocked / "ServiceCode.dat", "135790", "1111", "1111"),
              TServiceCodeChangeResult::NotSaved);
    EXPECT_TRUE(code.Verify("135790"));
}

} // namespace
} // namespace kyr5
