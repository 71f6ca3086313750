/*
 * Tests TFileList. Init collects the paths and modification-time texts of a folder's files whose
 * extension matches, ignoring case. Sort reorders the parallel FPath and FDate vectors together,
 * by name or by date text, ascending or descending.
 */
#include "Files/FileList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::TTempFolder;

TEST(FileList, ListsFilesWithTheExtensionsWithoutRegardToCase) {
    TTempFolder Folder;
    for (const char* Name : {"a.kyr1", "b.KYR1", "c.txt", "d.kyr4", "noext"})
        test::WriteBytes(Folder / Name, test::Bytes("x"));
    // A directory whose name matches the extension must still not be listed.
    std::filesystem::create_directory(Folder / "sub.kyr1");
    std::vector<std::string> Extensions = {"kyr1"};
    TFileList List;
    List.Init(Folder.Path(), Extensions);
    // Init rewrites the caller's vector in place: each entry gains a leading dot and a "." entry
    // is appended. Even so, the file "noext" is not listed.
    EXPECT_EQ(Extensions, (std::vector<std::string>{".kyr1", "."}));
    ASSERT_EQ(List.Count(), 2);
    // The listing order is not fixed, so the names are sorted before comparing.
    std::vector<std::string> Names = {List.GetFilePath(0), List.GetFilePath(1)};
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{(Folder / "a.kyr1").string(),
                                               (Folder / "b.KYR1").string()}));
    EXPECT_FALSE(List.GetFileLastModifiedDateTime(0).empty());
    // Indices below zero or at Count give empty strings instead of failing.
    EXPECT_EQ(List.GetFilePath(-1), "");
    EXPECT_EQ(List.GetFilePath(List.Count()), "");
    EXPECT_EQ(List.GetFileLastModifiedDateTime(2), "");
    // A second Init starts from empty lists.
    std::vector<std::string> Other = {"kyr4", "TXT"};
    // kyr4 and TXT match only d.kyr4 and c.txt. A count of 2 rather than 4 shows the earlier
    // entries were cleared.
    List.Init(Folder.Path(), Other);
    EXPECT_EQ(List.Count(), 2);
    TFileList Missing;
    std::vector<std::string> Any = {"kyr1"};
    Missing.Init(Folder / "absent", Any);
    EXPECT_EQ(Missing.Count(), 0);
}

TEST(FileList, SortsByNameWithoutRegardToCaseBothWays) {
    TFileList List;
    // The fields are filled directly, so Sort can be tested without touching the disk.
    List.FPath = {"/m/B.kyr1", "/m/a.kyr1", "/m/C.kyr1"};
    List.FDate = {"b", "a", "c"};
    // Ignoring case gives a, B, C. Plain byte order would put B and C before a.
    List.Sort(true, true);
    EXPECT_EQ(List.FPath, (std::vector<std::string>{"/m/a.kyr1", "/m/B.kyr1", "/m/C.kyr1"}));
    EXPECT_EQ(List.FDate, (std::vector<std::string>{"a", "b", "c"}));
    List.Sort(true, false);
    EXPECT_EQ(List.FPath, (std::vector<std::string>{"/m/C.kyr1", "/m/B.kyr1", "/m/a.kyr1"}));
    EXPECT_EQ(List.FDate, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(FileList, SortsByDateTextSoDayFirstDatesSortByDay) {
    TFileList List;
    List.FPath = {"/m/older.kyr1", "/m/newer.kyr1"};
    List.FDate = {"10.12.2020 08:00:00", "02.01.2021 09:30:00"};
    // Dates are compared as text, so "02.01.2021" sorts before "10.12.2020" and the newer file
    // comes first in ascending order.
    List.Sort(false, true);
    EXPECT_EQ(List.FDate, (std::vector<std::string>{"02.01.2021 09:30:00", "10.12.2020 08:00:00"}));
    EXPECT_EQ(List.FPath, (std::vector<std::string>{"/m/newer.kyr1", "/m/older.kyr1"}));
    TFileList Empty;
    Empty.Sort(true, true);
    EXPECT_EQ(Empty.Count(), 0);
}

// 500 entries over 40 date values create many ties. The test checks the order of the dates, and
// compares sorted copies of the (path, date) pairs to show every path stays with its own date.
TEST(FileList, SortKeepsPairsTogetherOnLargeListsWithDuplicates) {
    std::mt19937 Random(7);
    TFileList List;
    for (int i = 0; i < 500; ++i) {
        List.FPath.push_back("file" + std::to_string(i));
        List.FDate.push_back("d" + std::to_string(Random() % 40));
    }
    std::vector<std::pair<std::string, std::string>> Pairs;
    for (int i = 0; i < 500; ++i)
        Pairs.emplace_back(List.FPath[i], List.FDate[i]);
    for (const bool Ascending : {true, false}) {
        List.Sort(false, Ascending);
        for (int i = 0; i + 1 < List.Count(); ++i)
            ASSERT_TRUE(Ascending ? List.FDate[i] <= List.FDate[i + 1]
                                  : List.FDate[i] >= List.FDate[i + 1]);
        std::vector<std::pair<std::string, std::string>> After;
        for (int i = 0; i < List.Count(); ++i)
            After.emplace_back(List.FPath[i], List.FDate[i]);
        std::sort(After.begin(), After.end());
        std::vector<std::pair<std::string, std::string>> Before = Pairs;
        std::sort(Before.begin(), Before.end());
        EXPECT_EQ(After, Before);
    }
}

} // namespace
} // namespace kyr5
