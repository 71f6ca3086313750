/*
 * Tests TFileController's open and save paths, driven by scripted dialogs, and the fallback chain
 * of the default measurements folder. It also tests TFileImportExportManager's five-decimal CSV
 * export and its import of series files. The fixture points XDG_DOCUMENTS_DIR at a temporary
 * folder and resets the remembered dialog folder before and after each test. That keeps the folder
 * a dialog starts in predictable and leaves the real documents folder untouched.
 */
#include "Files/FileController.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#include "FakeSeriesOwner.h"
#include "Files/AppDataHelper.h"
#include "Files/ImportExportDataController.h"
#include "ScriptedDialog.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TFakeOpenDialog;
using test::TFakeSaveDialog;
using test::TTempFolder;

// Points the documents folder at a temporary one for the test's lifetime.
class FileControllerTest : public testing::Test {
protected:
    // The old value is kept so TearDown can restore it, or remove the variable if it was unset.
    // The final 1 of setenv overwrites an existing value.
    void SetUp() override {
        const char* Old = std::getenv("XDG_DOCUMENTS_DIR");
        if (Old != nullptr)
            FOldDocuments = Old;
        ::setenv("XDG_DOCUMENTS_DIR", (Folder / "Documents").c_str(), 1);
        // The open test shows that the dialog folder chosen by one controller carries over to the
        // next, so a reset keeps one test's choice from leaking into another.
        TDialogFolder::Reset();
    }
    void TearDown() override {
        if (FOldDocuments)
            ::setenv("XDG_DOCUMENTS_DIR", FOldDocuments->c_str(), 1);
        else
            ::unsetenv("XDG_DOCUMENTS_DIR");
        TDialogFolder::Reset();
    }

    // 1/3 has no short decimal form and the machine name lives in the measurement info, so the
    // round trip shows both the point values and the info surviving.
    static void Fill(TMeasurementData& Data) {
        Data.Roll = 0.75;
        Data.Serie = {{0.001, -0.002, 0.0}, {1.0 / 3.0, 0.5, 12.5}};
        Data.measurementInfo().SetMachineName("Lathe");
    }

    TTempFolder Folder;

private:
    // An optional tells an unset variable apart from one set to an empty string.
    std::optional<std::string> FOldDocuments;
};

// The first call creates Measurements under Documents/KYR. When a plain file blocks that folder,
// the result falls back to KYR, and when KYR itself is a file, to Documents.
TEST_F(FileControllerTest, DefaultMeasurementFolderIsCreatedUnderDocuments) {
    EXPECT_EQ(TAppDataHelper::defaultMeasurementsFolder(),
              Folder / "Documents" / "KYR" / "Measurements");
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "Documents" / "KYR" / "Measurements"));
    std::filesystem::remove(Folder / "Documents" / "KYR" / "Measurements");
    test::WriteBytes(Folder / "Documents" / "KYR" / "Measurements", test::Bytes("x"));
    EXPECT_EQ(TAppDataHelper::defaultMeasurementsFolder(), Folder / "Documents" / "KYR");
    std::filesystem::remove_all(Folder / "Documents" / "KYR");
    test::WriteBytes(Folder / "Documents" / "KYR", test::Bytes("x"));
    EXPECT_EQ(TAppDataHelper::defaultMeasurementsFolder(), Folder / "Documents");
}

TEST_F(FileControllerTest, SaveThenOpenRoundTripsTheProfile) {
    TMeasurementData Data;
    Fill(Data);
    TMeasurementConfig Config(_mt_straightness);
    Config.SetEndPosition(250.0);
    TFakeSaveDialog SaveDialog(Folder / "run.kyr4");
    TFileController Saver(&SaveDialog);
    EXPECT_EQ(Saver.Mode(), _tfc_save);
    const TFileControllerResult Saved = Saver.Execute(Data, Config);
    EXPECT_EQ(Saved.Mode, _tfc_save);
    EXPECT_EQ(Saved.FileName, Folder / "run.kyr4");
    EXPECT_TRUE(Saved.Succeeded);
    // Nothing was chosen since SetUp reset the folder, so the save dialog starts in the default
    // measurements folder.
    EXPECT_EQ(SaveDialog.InitialDir(), Folder / "Documents" / "KYR" / "Measurements");

    TMeasurementData Loaded;
    // The stray point shows that opening replaces the series instead of appending to them.
    Loaded.Serie = {{9, 9, 9}};
    TMeasurementConfig LoadedConfig(_mt_straightness);
    TFakeOpenDialog OpenDialog(Folder / "run.kyr4");
    TFileController Opener(&OpenDialog);
    EXPECT_EQ(Opener.Mode(), _tfc_open);
    const TFileControllerResult Opened = Opener.Execute(Loaded, LoadedConfig);
    EXPECT_TRUE(Opened.Succeeded);
    EXPECT_EQ(OpenDialog.InitialDir(), Folder.Path()); // the folder chosen before
    EXPECT_EQ(Loaded.Serie, Data.Serie);
    EXPECT_EQ(Loaded.measurementInfo().MachineName(), "Lathe");
    // The info keeps only the file's name, not its folder.
    EXPECT_EQ(Loaded.measurementInfo().FileName(), "run.kyr4");
    EXPECT_EQ(LoadedConfig.EndPosition(), 250.0);
}

// A cancelled dialog and a file that cannot be read leave the measurement as it was.
TEST_F(FileControllerTest, OpenThatReadsNoFileKeepsTheMeasurement) {
    test::WriteBytes(Folder / "damaged.kyr4", test::Bytes("not a measurement"));
    // The three choices are a cancel (nullopt), a file with the wrong content, and a file that
    // does not exist.
    const std::optional<std::filesystem::path> Choices[] = {std::nullopt, Folder / "damaged.kyr4",
                                                            Folder / "missing.kyr4"};
    for (const auto& Choice : Choices) {
        TMeasurementData Data;
        Fill(Data);
        // The roll, feed rate and type all differ from their defaults, so even a partial load
        // would be seen.
        Data.Roll = 1.25;
        TMeasurementConfig Config(_mt_squareness);
        Config.SetLinearFeedRate(5.0);
        TFakeOpenDialog Dialog(Choice);
        const TFileControllerResult Result = TFileController(&Dialog).Execute(Data, Config);
        EXPECT_EQ(Result.Mode, _tfc_open);
        EXPECT_FALSE(Result.Succeeded);
        EXPECT_EQ(Data.Serie.size(), 2u);
        EXPECT_EQ(Data.Roll, 1.25);
        EXPECT_EQ(Config.LinearFeedRate(), 5.0);
        EXPECT_EQ(Config.MeasurementType(), _mt_squareness);
    }
}

TEST_F(FileControllerTest, CancelledSaveWritesNothing) {
    TMeasurementData Data;
    Fill(Data);
    TMeasurementConfig Config;
    TFakeSaveDialog Dialog(std::nullopt);
    const TFileControllerResult Result = TFileController(&Dialog).Execute(Data, Config);
    EXPECT_EQ(Result.Mode, _tfc_save);
    EXPECT_FALSE(Result.Succeeded);
    // Not even the default folder receives a file.
    EXPECT_TRUE(test::FolderEntries(Folder / "Documents" / "KYR" / "Measurements").empty());
    EXPECT_EQ(Data.Serie.size(), 2u);
}

TEST_F(FileControllerTest, WithoutDialogNothingHappens) {
    TMeasurementData Data;
    Fill(Data);
    TMeasurementConfig Config;
    // Without a dialog, the mode is _tfc_erro and no file name is set.
    const TFileControllerResult Result = TFileController(nullptr).Execute(Data, Config);
    EXPECT_EQ(Result.Mode, _tfc_erro);
    EXPECT_TRUE(Result.FileName.empty());
    EXPECT_EQ(Data.Serie.size(), 2u);
}

TEST_F(FileControllerTest, CsvExportWritesFiveDecimals) {
    TMeasurementData Data;
    Fill(Data);
    TMeasurementConfig Config;
    // This export rounds to five decimals, so 1/3 becomes 0.33333. Each row ends in ';' followed
    // by CR LF.
    ASSERT_TRUE(TFileImportExportManager(Folder / "run.csv").Execute(_tfc_save, Config, Data));
    const std::vector<std::uint8_t> Bytes = test::ReadBytes(Folder / "run.csv");
    EXPECT_EQ(std::string(Bytes.begin(), Bytes.end()),
              "Serie_0_X;Serie_0_Y;Serie_0_Z;\r\n0.00100;-0.00200;0.00000;\r\n"
              "0.33333;0.50000;12.50000;\r\n");
}

// The series file written by TImportExportDataController has two series. Opening it through the
// manager joins their points in order into one profile.
TEST_F(FileControllerTest, OpeningASeriesFileAppendsEverySeriesToTheProfile) {
    test::TFakeSeriesOwner Owner;
    Owner.Add({{1, 2, 3}, {4, 5, 6}});
    Owner.Add({{7, 8, 9}});
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Folder / "series.kyr1", Owner));
    TMeasurementData Data;
    TMeasurementConfig Config;
    ASSERT_TRUE(TFileImportExportManager(Folder / "series.kyr1").Execute(_tfc_open, Config, Data));
    EXPECT_EQ(Data.Serie, (std::vector<TDPoint3D>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(Data.Roll, 0.0); // the series' rolls are not taken
    // A missing file and the _tfc_erro mode both make Execute return false.
    EXPECT_FALSE(TFileImportExportManager(Folder / "absent.kyr1").Execute(_tfc_open, Config, Data));
    EXPECT_FALSE(TFileImportExportManager(Folder / "x.kyr1").Execute(_tfc_erro, Config, Data));
}

} // namespace
} // namespace kyr5
