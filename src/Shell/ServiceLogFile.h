#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace kyr5 {

// A log file of the service pages (beam positions, accelerometer samples). Lines may be
// appended from any thread, a receiving thread included; a writer thread of its own puts
// them in the file, so neither the GUI thread nor a link thread waits for the disk. Close
// writes every line appended before it, flushes and closes the file.
class TServiceLogFile {
public:
    TServiceLogFile() = default;
    ~TServiceLogFile();
    TServiceLogFile(const TServiceLogFile&) = delete;
    TServiceLogFile& operator=(const TServiceLogFile&) = delete;

    // Creates (or empties) the file and starts the writer; closes a file open before.
    // False when the file cannot be created.
    bool Open(const std::filesystem::path& path);
    // Queues one line (the line end is added); nothing while no file is open.
    void Append(std::string line);
    void Close();
    bool IsOpen() const;
    std::filesystem::path Path() const;
    // Lines queued or written since Open.
    std::size_t LineCount() const;

private:
    void WriteLoop(std::stop_token stop);

    mutable std::mutex FLock;
    std::condition_variable_any FQueued;
    std::deque<std::string> FPending;
    std::ofstream FFile; // used by the writer thread only while it runs
    std::filesystem::path FPath;
    std::size_t FLineCount = 0;
    bool FOpen = false;
    std::jthread FWriter;
};

// A beam position as the service logs write it: "%f;%f;%s" of X, Y and "valid" or
// "not valid", always with '.' as the decimal separator.
std::string BeamLogLine(double x, double y, bool valid);

} // namespace kyr5
