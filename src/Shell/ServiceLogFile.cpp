/*
 * Implements the queued log file. Append adds lines to a locked queue and wakes a writer thread
 * that Open starts. The writer swaps the whole queue out and writes it without holding the lock,
 * so appenders wait only for the queue and never for the disk. Close refuses further appends, then
 * stops and joins the writer, which drains what was queued first, and flushes.
 */
#include "Shell/ServiceLogFile.h"

#include <spdlog/spdlog.h>

#include "Common/Format.h"
#include "Common/Log.h"

namespace kyr5 {

TServiceLogFile::~TServiceLogFile() {
    Close();
}

bool TServiceLogFile::Open(const std::filesystem::path& path) {
    // Reopening first closes and drains the previous file, so its writer is joined before FFile
    // and FWriter are replaced.
    Close();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        Log().warn("Log file {} could not be created", path.string());
        return false;
    }
    {
        std::lock_guard lock(FLock);
        FFile = std::move(file);
        FPath = path;
        FLineCount = 0;
        FPending.clear();
        FOpen = true;
    }
    // Started after FOpen is set under the lock; from here until Close joins it, only the writer
    // touches FFile.
    FWriter = std::jthread([this](std::stop_token stop) { WriteLoop(stop); });
    return true;
}

void TServiceLogFile::Append(std::string line) {
    {
        std::lock_guard lock(FLock);
        if (!FOpen) {
            return;
        }
        line.push_back('\n');
        FPending.push_back(std::move(line));
        ++FLineCount;
    }
    FQueued.notify_one();
}

void TServiceLogFile::Close() {
    {
        std::lock_guard lock(FLock);
        if (!FOpen) {
            return;
        }
        FOpen = false;
    }
    // The writer empties the queue before it ends.
    FWriter.request_stop();
    FQueued.notify_all();
    if (FWriter.joinable()) {
        FWriter.join();
    }
    FFile.flush();
    if (!FFile) {
        Log().warn("Log file {} could not be written completely", FPath.string());
    }
    FFile.close();
}

void TServiceLogFile::WriteLoop(std::stop_token stop) {
    std::unique_lock lock(FLock);
    for (;;) {
        FQueued.wait(lock, stop, [this] { return !FPending.empty(); });
        std::deque<std::string> lines;
        lines.swap(FPending);
        lock.unlock();
        for (const std::string& line : lines) {
            FFile << line;
        }
        lock.lock();
        // A stop ends the loop only once the queue is empty, so lines appended before Close are
        // still written.
        if (stop.stop_requested() && FPending.empty()) {
            return;
        }
    }
}

bool TServiceLogFile::IsOpen() const {
    std::lock_guard lock(FLock);
    return FOpen;
}

std::filesystem::path TServiceLogFile::Path() const {
    std::lock_guard lock(FLock);
    return FPath;
}

std::size_t TServiceLogFile::LineCount() const {
    std::lock_guard lock(FLock);
    return FLineCount;
}

std::string BeamLogLine(double x, double y, bool valid) {
    return FormatWith('.', "%f;%f;%s", {x, y, valid ? "valid" : "not valid"});
}

} // namespace kyr5
