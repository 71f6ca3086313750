/*
 * Checks TServiceLogFile and BeamLogLine. Lines appended from several threads must all be in the
 * file once Close returns, each thread's lines whole and in their order. Lines appended while no
 * file is open are dropped, reopening a file starts it empty, and a failed Open leaves the log
 * closed with nothing counted. BeamLogLine writes a point and two decimals even when the process
 * separator is a comma.
 */
#include "Shell/ServiceLogFile.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Common/DecimalSeparator.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5::test {
namespace {

// Splits on '\n' and drops the terminators, so "a\nb\n" gives {"a", "b"}. Text that does not end
// in '\n' fails the expectation, and its unterminated tail is not returned.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the last line has no end";
    return lines;
}

TEST(ServiceLogFile, CloseWritesEveryLineAppendedByAnyThread) {
    TTempFolder folder("service-log");
    TServiceLogFile log;
    ASSERT_TRUE(log.Open(folder / "Log_1.txt"));
    constexpr int kThreads = 3;
    constexpr int kLinesEach = 2000;
    {
        // The jthreads join when this block ends, so every Append has returned before Close is
        // called.
        std::vector<std::jthread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&log, t] {
                for (int i = 0; i < kLinesEach; ++i) {
                    log.Append(std::to_string(t) + ";" + std::to_string(i));
                }
            });
        }
    }
    log.Close();
    EXPECT_FALSE(log.IsOpen());
    const std::vector<std::string> lines = Lines(ReadFile(folder / "Log_1.txt"));
    // 3 threads times 2000 lines gives 6000 lines.
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLinesEach});
    EXPECT_EQ(log.LineCount(), lines.size());
    // Each writer's lines arrive whole and in its order.
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        const int thread = std::stoi(line.substr(0, line.find(';')));
        EXPECT_EQ(std::stoi(line.substr(line.find(';') + 1)), next[thread]++);
    }
}

TEST(ServiceLogFile, LinesOutsideAnOpenFileAreDroppedAndReopeningStartsEmpty) {
    TTempFolder folder("service-log");
    TServiceLogFile log;
    log.Append("before");
    ASSERT_TRUE(log.Open(folder / "Log_2.txt"));
    log.Append("first");
    log.Close();
    log.Append("after");
    EXPECT_EQ(ReadFile(folder / "Log_2.txt"), "first\n");
    ASSERT_TRUE(log.Open(folder / "Log_2.txt"));
    log.Append("second");
    log.Close();
    EXPECT_EQ(ReadFile(folder / "Log_2.txt"), "second\n");
}

TEST(ServiceLogFile, AFileThatCannotBeCreatedIsReportedAndNothingIsQueued) {
    TTempFolder folder("service-log");
    TServiceLogFile log;
    EXPECT_FALSE(log.Open(folder / "missing" / "Log_3.txt"));
    EXPECT_FALSE(log.IsOpen());
    log.Append("lost");
    // A log whose Open failed counts nothing it is given.
    EXPECT_EQ(log.LineCount(), 0u);
    log.Close();
}

TEST(ServiceLogFile, BeamLinesUseAPointWhateverTheProcessSeparator) {
    const char before = DecimalSeparator();
    // A comma is set to prove the lines ignore it; the old separator is restored at the end.
    SetDecimalSeparator(',');
    const struct {
        double X, Y;
        bool Valid;
        const char* Line;
    } cases[] = {{1.5, -2.25, true, "1.50;-2.25;valid"},
                 {0, 0, false, "0.00;0.00;not valid"},
                 {-1999.996, 1234.5678, true, "-2000.00;1234.57;valid"}};
    for (const auto& c : cases) {
        EXPECT_EQ(BeamLogLine(c.X, c.Y, c.Valid), c.Line);
    }
    SetDecimalSeparator(before);
}

} // namespace
} // namespace kyr5::test
