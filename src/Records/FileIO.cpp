/*
 * Reads whole regular files, and saves a file by writing a temporary file in the same folder,
 * syncing it and renaming it over the target. Each failed save records a reason, derived from the
 * errno of the call that failed, in a per-thread variable that LastWriteFailure returns. A scoped
 * descriptor class closes files on every return path, and the folder is synced after a successful
 * rename.
 */
#include "Records/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <spdlog/spdlog.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/Log.h"

namespace kyr5 {

namespace {

// thread_local, so saves on other threads do not overwrite this thread's reason.
thread_local TWriteFailure gLastWriteFailure = TWriteFailure::None;

// Remembers why a write failed, from the errno of the call that failed.
bool Failed(int Error) {
    // Always returns false, so callers can finish with return Failed(Reason).
    switch (Error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        gLastWriteFailure = TWriteFailure::NoSpace;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        gLastWriteFailure = TWriteFailure::Denied;
        break;
    default:
        gLastWriteFailure = TWriteFailure::Other;
        break;
    }
    return false;
}

// Closes a descriptor when it goes out of scope.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd) : FFd(Fd) {}
    ~TFileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return FFd; }
    // Closes now and reports whether closing succeeded.
    bool Close() {
        // FFd is cleared before closing so the destructor does not close the descriptor a second
        // time.
        const int Fd = FFd;
        FFd = -1;
        return ::close(Fd) == 0;
    }

private:
    int FFd;
};

// Loops until every byte is written, because write may take only part of the data; an interrupted
// call is retried.
bool WriteAll(int Fd, std::span<const std::uint8_t> Data) {
    std::size_t Done = 0;
    while (Done < Data.size()) {
        const ssize_t Written = ::write(Fd, Data.data() + Done, Data.size() - Done);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written == 0)
            errno = EIO; // nothing written and no reason given
        if (Written <= 0)
            return false;
        Done += static_cast<std::size_t>(Written);
    }
    return true;
}

// Opens a new file with a unique name beside Target; empty path when none could be made.
std::filesystem::path CreateTemporary(const std::filesystem::path& Target, int& Fd) {
    std::random_device Seed;
    std::mt19937_64 Random(Seed());
    for (int Attempt = 0; Attempt < 16; ++Attempt) {
        std::filesystem::path Candidate = Target;
        // Appends ".tmp" and a random number below 10^9, e.g. "results.tmp123" for the target
        // "results".
        Candidate += ".tmp" + std::to_string(Random() % 1000000000ULL);
        // O_EXCL makes open fail on an existing name instead of reusing it. Only that EEXIST case
        // is retried, up to 16 times; any other error stops at once and leaves errno for the
        // caller.
        Fd = ::open(Candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0)
            return Candidate;
        if (errno != EEXIST)
            break;
    }
    return {};
}

void SyncFolder(const std::filesystem::path& Folder) {
    TFileDescriptor Dir(
        ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() >= 0)
        ::fsync(Dir.Get());
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& Path) {
    TFileDescriptor File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat Info {};
    // Directories, devices and other non-regular files are rejected, as are files that cannot be
    // opened.
    if (File.Get() < 0 || ::fstat(File.Get(), &Info) != 0 || !S_ISREG(Info.st_mode))
        return std::nullopt;
    try {
        std::vector<std::uint8_t> Bytes;
        // st_size only sizes the reservation; reading goes on until read returns 0.
        Bytes.reserve(static_cast<std::size_t>(Info.st_size));
        std::uint8_t Buffer[65536];
        for (;;) {
            const ssize_t Count = ::read(File.Get(), Buffer, sizeof Buffer);
            if (Count < 0 && errno == EINTR)
                continue;
            if (Count < 0)
                return std::nullopt;
            if (Count == 0)
                return Bytes;
            Bytes.insert(Bytes.end(), Buffer, Buffer + Count);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory on a large file gives nullopt instead of an exception.
        return std::nullopt;
    }
}

TWriteFailure LastWriteFailure() {
    return gLastWriteFailure;
}

bool WriteFileAtomically(const std::filesystem::path& Path, std::span<const std::uint8_t> Data) {
    // Reset first so that a success reports None.
    gLastWriteFailure = TWriteFailure::None;
    std::error_code Error;
    // Saving through a symbolic link replaces the file it points to, not the link.
    std::filesystem::path Target = Path;
    if (std::filesystem::is_symlink(Path, Error)) {
        // canonical resolves every link in the chain; if it fails, the link's own path is used.
        Target = std::filesystem::canonical(Path, Error);
        if (Error)
            Target = Path;
    }
    struct stat Existing {};
    // stat follows links, so Existing describes the file being replaced; a missing file is not an
    // error.
    const bool HadFile = ::stat(Target.c_str(), &Existing) == 0;
    if (HadFile && !S_ISREG(Existing.st_mode)) {
        Log().warn("Cannot save {}: not a regular file", Target.string());
        gLastWriteFailure = TWriteFailure::NotAFile;
        return false;
    }
    int Fd = -1;
    const std::filesystem::path Temporary = CreateTemporary(Target, Fd);
    if (Temporary.empty()) {
        // errno is saved before logging, because the logger may change it.
        const int Reason = errno;
        Log().warn("Cannot save {}: cannot create a file in its folder", Target.string());
        return Failed(Reason);
    }
    TFileDescriptor File(Fd);
    bool Ok = WriteAll(Fd, Data);
    if (Ok && HadFile)
        Ok = ::fchmod(Fd, Existing.st_mode & 07777) == 0;
    Ok = Ok && ::fsync(Fd) == 0;
    // The reason is taken now, before close can change errno.
    int Reason = Ok ? 0 : errno;
    // A full disk may show only when the delayed blocks are written at close.
    if (!File.Close() && Ok) {
        Ok = false;
        Reason = errno;
    }
    // The temporary file lies in the target's folder, so rename replaces the target in one step on
    // the same file system.
    if (Ok && ::rename(Temporary.c_str(), Target.c_str()) != 0) {
        Ok = false;
        Reason = errno;
    }
    if (!Ok) {
        Log().warn("Cannot save {}: {}", Target.string(), std::strerror(Reason));
        ::unlink(Temporary.c_str());
        return Failed(Reason);
    }
    SyncFolder(Target.parent_path());
    return true;
}

} // namespace kyr5
