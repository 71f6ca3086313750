#pragma once

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kyr5::test {

// The device end of a pseudo-terminal: the program under test opens SlavePath as its serial
// port, the test reads and writes the master side.
class TPseudoTerminal {
public:
    TPseudoTerminal() {
        FMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (FMaster >= 0 && grantpt(FMaster) == 0 && unlockpt(FMaster) == 0) {
            char name[128] = {};
            if (ptsname_r(FMaster, name, sizeof name) == 0) {
                FSlavePath = name;
            }
        }
    }
    ~TPseudoTerminal() { Close(); }
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    bool Valid() const { return FMaster >= 0 && !FSlavePath.empty(); }
    const std::string& SlavePath() const { return FSlavePath; }

    bool Write(const std::vector<std::uint8_t>& bytes) {
        return write(FMaster, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until count bytes have arrived or 5 s have passed (a bound against a hang, not
    // a timing expectation).
    std::vector<std::uint8_t> Read(std::size_t count) {
        std::vector<std::uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd port{FMaster, POLLIN, 0};
            if (poll(&port, 1, 50) > 0 && (port.revents & POLLIN) != 0) {
                std::uint8_t buffer[256];
                const ssize_t n =
                    read(FMaster, buffer, std::min(sizeof buffer, count - bytes.size()));
                if (n <= 0) {
                    break;
                }
                bytes.insert(bytes.end(), buffer, buffer + n);
            }
        }
        return bytes;
    }
    void Close() {
        if (FMaster >= 0) {
            close(FMaster);
            FMaster = -1;
        }
    }

private:
    int FMaster = -1;
    std::string FSlavePath;
};

// Polls a condition for up to 5 s: bytes through a pseudo-terminal take a moment to arrive.
inline bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        poll(nullptr, 0, 2);
    }
    return true;
}

} // namespace kyr5::test
