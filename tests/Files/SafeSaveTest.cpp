// Saving never loses the previous file: not when the program is killed in the middle of a
// save, and not when the disk is full.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "FakeSeriesOwner.h"
#include "Files/ImportExportDataController.h"
#include "Files/SaveFailure.h"
#include "Records/FileIO.h"
#include "Support/FileContents.h"
#include "Support/FileSizeLimit.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TFakeSeriesOwner;
using test::TTempFolder;

constexpr std::size_t kPoints = 15000;

// Whether a save's temporary file is beside the measurement now.
bool HasTemporary(const std::filesystem::path& Folder) {
    std::error_code Error;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder, Error))
        if (Entry.path().string().find(".tmp") != std::string::npos)
            return true;
    return false;
}

// An axial measurement of three long series; first tells the two versions apart.
void FillLarge(TFakeSeriesOwner& Owner, double First) {
    for (int Series = 0; Series < 3; ++Series) {
        TSeriesData& Data = Owner.AddSeries();
        for (std::size_t i = 0; i < kPoints; ++i)
            Data.AddPoint(TDPoint3D(First + static_cast<double>(i) * 1e-3,
                                    -static_cast<double>(i) * 2e-3,
                                    Series + static_cast<double>(i) * 1e-4));
    }
}

// The first point of each series of a loaded file, or nothing when it does not load.
std::vector<double> FirstValues(const std::filesystem::path& Path) {
    TFakeSeriesOwner Loaded;
    TImportExportDataController Files;
    if (!Files.loadFromFileAndEvaluateData(Path, Loaded))
        return {};
    std::vector<double> Values;
    for (const auto& Series : Loaded.Series) {
        const TPointList Points = Series->PointListXYZRaw();
        if (Points.size() != kPoints)
            return {};
        Values.push_back(Points.front().X);
        Values.push_back(Points.back().Y);
    }
    return Values;
}

std::size_t EntriesIn(const std::filesystem::path& Folder) {
    std::size_t Count = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Folder))
        ++Count;
    return Count;
}

// A child process saves the two versions of the measurement in turn, telling the parent
// through a pipe before each save; the parent kills it at a random moment of a save's write.
// Two hundred times, the file on disk is always one of the two versions, whole; a save
// killed before its rename leaves at most its temporary file beside it.
TEST(SafeSave, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    TTempFolder Folder;
    const std::filesystem::path Path = Folder / "run.kyr1";
    TFakeSeriesOwner Versions[2];
    FillLarge(Versions[0], 1.0);
    FillLarge(Versions[1], 5.0);
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Path, Versions[0]));
    const std::vector<double> Old = FirstValues(Path);
    ASSERT_TRUE(Files.saveToFile(Path, Versions[1]));
    const std::vector<double> New = FirstValues(Path);
    ASSERT_EQ(Old.size(), 6u);
    ASSERT_NE(Old, New);

    std::mt19937 Random(20261213);
    int Whole = 0;
    int KilledMidSave = 0;
    for (int Round = 0; Round < 200; ++Round) {
        int Pipe[2];
        ASSERT_EQ(::pipe(Pipe), 0);
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            ::close(Pipe[0]);
            TImportExportDataController ChildFiles;
            for (int Save = 0;; ++Save) {
                const char Mark = 's';
                if (::write(Pipe[1], &Mark, 1) != 1)
                    ::_exit(2);
                ChildFiles.saveToFile(Path, Versions[Save % 2]);
            }
        }
        ::close(Pipe[1]);
        // The kill falls while a save writes, syncs or renames its file: once the save has
        // begun, wait until its temporary file shows (or the save has ended), then let it run
        // on for a random while.
        char Mark = 0;
        ASSERT_EQ(::read(Pipe[0], &Mark, 1), 1);
        ASSERT_EQ(::fcntl(Pipe[0], F_SETFL, O_NONBLOCK), 0);
        while (!HasTemporary(Folder.Path()) && ::read(Pipe[0], &Mark, 1) != 1) {
        }
        volatile std::uint32_t Spin = Random() % 2000000u;
        while (Spin > 0)
            Spin = Spin - 1u;
        ::kill(Child, SIGKILL);
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        ::close(Pipe[0]);
        const std::vector<double> Found = FirstValues(Path);
        EXPECT_TRUE(Found == Old || Found == New) << "round " << Round;
        Whole += Found == Old || Found == New ? 1 : 0;
        // Temporary files of killed saves are litter, not data: clear them for the next round.
        const std::size_t Entries = EntriesIn(Folder.Path());
        EXPECT_LE(Entries, 2u) << "round " << Round;
        KilledMidSave += Entries == 2 ? 1 : 0;
        for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path()))
            if (Entry.path() != Path)
                std::filesystem::remove(Entry.path());
    }
    EXPECT_EQ(Whole, 200);
    // The kills must have hit saves in progress, or the test proved nothing.
    EXPECT_GT(KilledMidSave, 0);
    std::cout << "killed mid-save: " << KilledMidSave << " of 200\n";
}

// A save that runs out of disk space fails, says why, and leaves the previous file and no
// temporary file behind; the next save with room succeeds.
TEST(SafeSave, AFullDiskKeepsThePreviousFileAndSaysWhy) {
    TTempFolder Folder;
    const std::filesystem::path Path = Folder / "run.kyr1";
    TFakeSeriesOwner Small, Large;
    Small.AddSeries().AddPoint(TDPoint3D(1, 2, 3));
    FillLarge(Large, 1.0);
    TImportExportDataController Files;
    ASSERT_TRUE(Files.saveToFile(Path, Small));
    const std::string Before = test::ReadFile(Path);
    {
        const test::TFileSizeLimit Full(64 * 1024);
        ASSERT_TRUE(Full.Active());
        EXPECT_FALSE(Files.saveToFile(Path, Large));
        EXPECT_EQ(LastWriteFailure(), TWriteFailure::NoSpace);
    }
    EXPECT_EQ(SaveFailureReason(nullptr),
              "The disk is full. The previous file is unchanged; free some space or choose "
              "another place.");
    EXPECT_EQ(test::ReadFile(Path), Before);
    EXPECT_EQ(EntriesIn(Folder.Path()), 1u);

    ASSERT_TRUE(Files.saveToFile(Path, Large));
    EXPECT_EQ(LastWriteFailure(), TWriteFailure::None);
    EXPECT_EQ(SaveFailureReason(nullptr), "");

    // A folder in place of the file is refused as such.
    std::filesystem::create_directory(Folder / "folder.kyr1");
    EXPECT_FALSE(Files.saveToFile(Folder / "folder.kyr1", Small));
    EXPECT_EQ(LastWriteFailure(), TWriteFailure::NotAFile);
}

} // namespace
} // namespace kyr5
