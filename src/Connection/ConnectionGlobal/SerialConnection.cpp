/*
 * Serves a link over a POSIX serial port: ports come from TSerialPortFinder, a device is matched
 * by its full name, and the port is opened raw and non-blocking. The descriptor sits in FHandle,
 * which each operation reads once; FReadLock and FWriteLock keep readers and writers apart, and
 * IODisconnect and OpenPort take both to close or open the port. Reads and the data count never
 * block, writes poll in slices up to a timeout, and IOWaitForData polls a duplicate descriptor.
 * Failures go through Fail, which keeps the text for IOLastErrorText.
 */
#include "Connection/ConnectionGlobal/SerialConnection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spdlog/spdlog.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "Common/Log.h"
#include "Connection/ConnectionGlobal/SerialPortFinder.h"

namespace kyr5 {

namespace {

// A blocked write rechecks FClosing after each slice, so a disconnect waits at most about this
// long for the writer.
constexpr int kWritePollSliceMs = 100;

std::string SystemError(int error) {
    return std::strerror(error);
}

// Raw bytes, 8 data bits, no parity, one stop bit, no flow control, reads that never wait.
void MakeRaw(termios& settings) {
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD | CS8;
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN and VTIME of 0, together with O_NONBLOCK, make read return at once with whatever has
    // arrived.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
}

} // namespace

TSerialConnection::TSerialConnection(TSerialPortSettings settings)
    : FSettings(std::move(settings)) {}

TSerialConnection::~TSerialConnection() {
    Close();
}

// Logs a failure once: the link threads retry every few milliseconds.
TConnectionError TSerialConnection::Fail(std::string text) {
    std::lock_guard lock(FTextLock);
    // Only a changed text is logged; a repeat of the same failure stays silent but still returns
    // _error.
    if (text != FLastError) {
        Log().warn("{}", text);
        FLastError = std::move(text);
    }
    return TConnectionError::_error;
}

std::string TSerialConnection::IOLastErrorText() const {
    std::lock_guard lock(FTextLock);
    return FLastError;
}

TConnectionError TSerialConnection::IOEnumDevices(TDevicesIdList& DevicesList) {
    try {
        for (const TSerialPortInfo& port : TSerialPortFinder(FSettings).FindPorts()) {
            if (IsAcceptedDevice(port.Name)) {
                DevicesList.Add(TDeviceID(TConnectionType::_serial, port.Name,
                                          SerialNumberFromName(port.Name), port.BTRadio,
                                          port.BTAddress));
            }
        }
        return TConnectionError::_ok;
    } catch (const std::exception& error) {
        return Fail(std::string("serial port search failed: ") + error.what());
    }
}

TConnectionError TSerialConnection::IOConnect(const TDeviceID& DeviceID) {
    std::filesystem::path path;
    try {
        for (const TSerialPortInfo& port : TSerialPortFinder(FSettings).FindPorts()) {
            // The port name must equal the device's full name exactly; the first such port is
            // used.
            if (port.Name == DeviceID.FFullName) {
                path = port.Path;
                break;
            }
        }
    } catch (const std::exception& error) {
        return Fail(std::string("serial port search failed: ") + error.what());
    }
    if (path.empty()) {
        return Fail("no serial port of device " + DeviceID.FFullName);
    }
    return OpenPort(path);
}

bool TSerialConnection::Configure(int handle, const std::filesystem::path& path) {
    termios settings{};
    if (tcgetattr(handle, &settings) != 0) {
        Fail("cannot read the settings of " + path.string() + ": " + SystemError(errno));
        return false;
    }
    MakeRaw(settings);
    termios withSpeed = settings;
    // The speed is tried on a copy, so the fallback can still apply the raw settings at the port's
    // own speed.
    if (cfsetispeed(&withSpeed, B500000) == 0 && cfsetospeed(&withSpeed, B500000) == 0 &&
        tcsetattr(handle, TCSANOW, &withSpeed) == 0) {
        return true;
    }
    // Not every port takes 500 000 baud; a pseudo-terminal has no speed at all.
    Log().warn("{} does not take {} baud ({}); keeping its speed", path.string(), kBaudRate,
               SystemError(errno));
    if (tcsetattr(handle, TCSANOW, &settings) != 0) {
        Fail("cannot set up " + path.string() + ": " + SystemError(errno));
        return false;
    }
    return true;
}

TConnectionError TSerialConnection::OpenPort(const std::filesystem::path& path) {
    // Both locks keep readers and writers out while any port already open is closed and the new
    // one is set up.
    std::scoped_lock lock(FReadLock, FWriteLock);
    Close();
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return Fail("serial port " + path.string() + " does not exist: " + SystemError(errno));
    }
    if (!S_ISCHR(info.st_mode)) {
        return Fail("serial port " + path.string() + " is not a character device");
    }
    const int handle = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        return Fail("cannot open serial port " + path.string() + ": " + SystemError(errno));
    }
    // Checked again on the open file: the path may have changed since stat.
    if (fstat(handle, &info) != 0 || !S_ISCHR(info.st_mode) || isatty(handle) == 0) {
        close(handle);
        return Fail("serial port " + path.string() + " is not a terminal device");
    }
    // Nobody else may open the port while this link uses it.
    ioctl(handle, TIOCEXCL);
    if (!Configure(handle, path)) {
        close(handle);
        return TConnectionError::_error;
    }
    // Drops bytes queued in both directions before this link opened.
    tcflush(handle, TCIOFLUSH);
    // The handle is published only after configuration, so the link threads never see a
    // half-set-up port.
    FHandle = handle;
    std::lock_guard textLock(FTextLock);
    FPath = path;
    FLastError.clear();
    return TConnectionError::_ok;
}

void TSerialConnection::Close() {
    // exchange hands the descriptor to one caller only, so it is closed once; TIOCNXCL lifts the
    // exclusive mode before the close.
    const int handle = FHandle.exchange(-1);
    if (handle >= 0) {
        ioctl(handle, TIOCNXCL);
        close(handle);
    }
}

TConnectionError TSerialConnection::IODisconnect() {
    // FClosing is set before the locks are taken, so a writer waiting for room gives up at its
    // next slice and frees FWriteLock.
    FClosing = true;
    {
        std::scoped_lock lock(FReadLock, FWriteLock);
        Close();
    }
    FClosing = false;
    return TConnectionError::_ok;
}

TConnectionError TSerialConnection::IOReset() {
    return IODisconnect();
}

TConnectionError TSerialConnection::IOWrite(const std::uint8_t* Bufor, std::uint32_t& size) {
    std::lock_guard lock(FWriteLock);
    const int handle = FHandle;
    const std::uint32_t wanted = size;
    size = 0;
    if (handle < 0) {
        return TConnectionError::_error;
    }
    int waitedMs = 0;
    while (size < wanted) {
        const ssize_t written = write(handle, Bufor + size, wanted - size);
        if (written > 0) {
            size += static_cast<std::uint32_t>(written);
            continue;
        }
        // An interrupted write is retried at once and does not count toward the timeout.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && errno != EAGAIN) {
            return Fail("writing to the serial port failed: " + SystemError(errno));
        }
        // The port's output buffer is full: wait for room, a slice at a time, so that a
        // disconnect does not wait for the whole write timeout.
        if (FClosing || waitedMs >= kWriteTimeoutMs) {
            break;
        }
        pollfd port{handle, POLLOUT, 0};
        poll(&port, 1, kWritePollSliceMs);
        waitedMs += kWritePollSliceMs;
    }
    // _error only when nothing of a non-empty buffer went out: 10 of 100 bytes written gives _ok
    // with size 10.
    return size > 0 || wanted == 0 ? TConnectionError::_ok : TConnectionError::_error;
}

TConnectionError TSerialConnection::IORead(std::uint8_t* Bufor, std::uint32_t& size) {
    std::lock_guard lock(FReadLock);
    const int handle = FHandle;
    const std::uint32_t wanted = size;
    size = 0;
    if (handle < 0) {
        return TConnectionError::_error;
    }
    // Reads until wanted bytes are in or the port has nothing more (read gives 0 or EAGAIN), never
    // waiting.
    while (size < wanted) {
        const ssize_t received = read(handle, Bufor + size, wanted - size);
        if (received > 0) {
            size += static_cast<std::uint32_t>(received);
        } else if (received < 0 && errno == EINTR) {
            continue;
        } else if (received < 0 && errno != EAGAIN) {
            // Bytes already read take precedence: they come back as _ok and the error is not
            // reported this time.
            return size > 0 ? TConnectionError::_ok
                            : Fail("reading the serial port failed: " + SystemError(errno));
        } else {
            break;
        }
    }
    return TConnectionError::_ok;
}

TConnectionError TSerialConnection::IOGetReadDataCount(std::uint32_t& Size) {
    std::lock_guard lock(FReadLock);
    Size = 0;
    const int handle = FHandle;
    if (handle < 0) {
        return TConnectionError::_error;
    }
    int waiting = 0;
    if (ioctl(handle, FIONREAD, &waiting) != 0) {
        return Fail("the serial port does not answer: " + SystemError(errno));
    }
    if (waiting > 0) {
        Size = static_cast<std::uint32_t>(waiting);
        return TConnectionError::_ok;
    }
    // With nothing waiting, a zero-timeout poll tells an idle port from a hung-up one, so
    // CheckConnection can notice a lost port.
    pollfd port{handle, POLLIN, 0};
    if (poll(&port, 1, 0) > 0 && (port.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return Fail("the serial port has hung up");
    }
    return TConnectionError::_ok;
}

bool TSerialConnection::IOWaitForData(std::uint32_t timeoutMs) {
    // The wait runs on a duplicate of the handle and outside the locks: the other threads
    // keep using the port meanwhile, and a disconnect closing the port cannot hand the
    // number to another file while the wait still polls it.
    int waitHandle = -1;
    {
        std::lock_guard lock(FReadLock);
        const int handle = FHandle;
        if (handle < 0) {
            return false;
        }
        // The duplicate is taken under FReadLock, so IODisconnect, which closes under that lock,
        // cannot close the number between reading FHandle and duplicating it.
        waitHandle = fcntl(handle, F_DUPFD_CLOEXEC, 0);
    }
    if (waitHandle < 0) {
        return false;
    }
    pollfd port{waitHandle, POLLIN, 0};
    // A timeout with no data still returns true: a quiet port was genuinely waited on.
    const int ready = poll(&port, 1, static_cast<int>(timeoutMs));
    close(waitHandle);
    // A hung-up port reports itself at once, every time: no waiting happened.
    return ready >= 0 && (port.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

std::string TSerialConnection::IOGetDriverVersion() {
    std::lock_guard lock(FTextLock);
    // Empty until a port has opened; Close does not clear FPath, so the path stays after a
    // disconnect.
    return FPath.empty() ? std::string() : "Serial port: " + FPath.string();
}

} // namespace kyr5
