/*
 * Holds a non-blocking exclusive flock on a per-user lock file for the object's life. FFirst
 * records whether the lock was granted. The descriptor stays open until destruction, so the lock
 * is released when the object is destroyed or the process ends.
 */
#include "Shell/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <unistd.h>

#include "Common/Log.h"

namespace kyr5 {

TSingleInstance::TSingleInstance(const std::string& applicationTitle)
    : TSingleInstance(LockFileFor(applicationTitle)) {}

TSingleInstance::TSingleInstance(std::filesystem::path lockFile) : FLockFile(std::move(lockFile)) {
    Acquire();
}

TSingleInstance::~TSingleInstance() {
    if (FHandle >= 0) {
        // The file stays: removing it would race with a copy that is just opening it.
        ::close(FHandle);
    }
}

std::filesystem::path TSingleInstance::LockFileFor(const std::string& applicationTitle) {
    std::string name = applicationTitle;
    for (char& c : name) {
        // A slash would turn the title into a path through other folders; each one becomes '_'.
        if (c == '/') {
            c = '_';
        }
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::filesystem::path(runtime) / (name + ".lock");
    }
    return std::filesystem::temp_directory_path() /
           (name + "-" + std::to_string(::getuid()) + ".lock");
}

void TSingleInstance::Acquire() {
    // O_CLOEXEC keeps programs this process starts from inheriting the descriptor and its lock;
    // 0600 limits a new file to the user.
    FHandle = ::open(FLockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FHandle < 0) {
        Log().error("Cannot open the instance lock {}: errno {}", FLockFile.string(), errno);
        return;
    }
    FFirst = ::flock(FHandle, LOCK_EX | LOCK_NB) == 0;
}

} // namespace kyr5
