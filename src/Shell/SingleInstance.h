#pragma once

#include <filesystem>
#include <string>

namespace kyr5 {

// Keeps a second copy of the program from running: an exclusive lock on a file named after
// the application title in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary
// folder with the user id in the name). The lock ends with the process, however it ends.
class TSingleInstance {
public:
    explicit TSingleInstance(const std::string& applicationTitle);
    // Locks a given file (tests).
    explicit TSingleInstance(std::filesystem::path lockFile);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this process holds the lock; false when another one does (or the file
    // cannot be opened).
    bool IsFirst() const { return FFirst; }
    const std::filesystem::path& LockFile() const { return FLockFile; }

    static std::filesystem::path LockFileFor(const std::string& applicationTitle);

private:
    void Acquire();

    std::filesystem::path FLockFile;
    int FHandle = -1;
    bool FFirst = false;
};

} // namespace kyr5
