/*
 * Builds the list of serial ports from the filesystem roots in the settings. Tty names come from
 * SysRoot/class/tty, USB product strings from walking up each tty's resolved device path, and
 * RFCOMM remote names from BlueZ storage under BluetoothRoot; explicit entries are copied as
 * given. FindPorts joins USB bridges, then RFCOMM links, then explicit ports, in that order.
 * Filesystem calls use error_code overloads or streams that simply fail to open, so a missing root
 * gives fewer ports rather than an exception.
 */
#include "Connection/ConnectionGlobal/SerialPortFinder.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>
#include <utility>

namespace kyr5 {

namespace fs = std::filesystem;

namespace {

// Trims trailing whitespace only, such as a '\r' or spaces after a sysfs value; leading characters
// are kept.
std::string Trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.pop_back();
    }
    return text;
}

std::string ReadFirstLine(const fs::path& path) {
    // A file that cannot be opened leaves getline with an empty line, so the result is "".
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return Trimmed(line);
}

// The value of "Name=" in a BlueZ storage file (an INI file whose [General] group holds it).
std::string NameInStorageFile(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // Groups are not tracked: the first line that begins with "Name=" is taken wherever it
        // stands.
        if (line.rfind("Name=", 0) == 0) {
            // 5 is the length of "Name=".
            return Trimmed(line.substr(5));
        }
    }
    return {};
}

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// A trailing number ("ttyUSB10" after "ttyUSB9") sorts by value, so ports list in order.
bool TtyLess(const std::string& a, const std::string& b) {
    // Returns the index where the trailing digit run starts: 6 for "ttyUSB10", and the full size
    // for a name without trailing digits.
    const auto digits = [](const std::string& s) {
        std::size_t i = s.size();
        while (i > 0 && std::isdigit(static_cast<unsigned char>(s[i - 1])) != 0) {
            --i;
        }
        return i;
    };
    const std::size_t da = digits(a);
    const std::size_t db = digits(b);
    // Plain string order is used when the prefixes differ or either name has no trailing number.
    // For "ttyUSB9" and "ttyUSB10" the prefixes match and 9 < 10, so ttyUSB9 sorts first, where
    // string order would put ttyUSB10 first.
    if (a.substr(0, da) != b.substr(0, db) || da == a.size() || db == b.size()) {
        return a < b;
    }
    return std::stoull(a.substr(da)) < std::stoull(b.substr(db));
}

} // namespace

TSerialPortFinder::TSerialPortFinder(TSerialPortSettings settings)
    : FSettings(std::move(settings)) {}

std::vector<std::string> TSerialPortFinder::TtyNames(const std::string& prefix) const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing tty class directory yields no entries instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(FSettings.SysRoot / "class" / "tty", error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), TtyLess);
    return names;
}

// The product string of the USB device above a tty: sysfs links the tty to its port device
// (.../1-1:1.0/ttyUSB0), whose interface's parent (.../1-1) holds "product".
std::string TSerialPortFinder::ProductString(const std::string& ttyName) const {
    std::error_code error;
    // Follows the sysfs symlinks to the real device directory; an unresolvable link gives "".
    fs::path device =
        fs::canonical(FSettings.SysRoot / "class" / "tty" / ttyName / "device", error);
    if (error) {
        return {};
    }
    // Checks the device and at most three ancestors, stopping at the root. For
    // .../1-1/1-1:1.0/ttyUSB0, level 0 is ttyUSB0, level 1 is 1-1:1.0, and level 2 is 1-1, which
    // holds "product".
    for (int level = 0; level < 4 && device.has_relative_path(); ++level) {
        if (fs::is_regular_file(device / "product", error)) {
            return ReadFirstLine(device / "product");
        }
        device = device.parent_path();
    }
    return {};
}

std::vector<TSerialPortInfo> TSerialPortFinder::FindUSBSerialPorts() const {
    std::vector<TSerialPortInfo> ports;
    for (const std::string& tty : TtyNames("ttyUSB")) {
        std::string product = ProductString(tty);
        // A ttyUSB without a product string within those levels is left out of the list.
        if (!product.empty()) {
            ports.push_back({std::move(product), FSettings.DevRoot / tty, 0, 0});
        }
    }
    return ports;
}

std::uint64_t TSerialPortFinder::ParseBTAddress(const std::string& text) {
    // 17 characters are six hex pairs and five colons. Every other length, a missing colon or a
    // non-hex digit returns 0, which doubles as "not an address".
    if (text.size() != 17) {
        return 0;
    }
    std::uint64_t address = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Colons sit at indices 2, 5, 8, 11 and 14, where i % 3 == 2.
        if (i % 3 == 2) {
            if (c != ':') {
                return 0;
            }
            continue;
        }
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return 0;
        }
        const int digit = std::isdigit(static_cast<unsigned char>(c)) != 0
                              ? c - '0'
                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        // Each hex digit shifts in four bits, so "01:23:45:67:89:AB" becomes 0x0123456789AB.
        // Lowercase digits are accepted through toupper.
        address = address << 4 | static_cast<std::uint64_t>(digit);
    }
    return address;
}

// BlueZ keeps each adapter's remote devices under <adapter>/<device>/info (paired) and
// <adapter>/cache/<device> (seen); both hold the remote name.
std::string TSerialPortFinder::RemoteName(const std::string& address, std::uint64_t& radio) const {
    std::error_code error;
    // The first adapter whose storage holds a name wins, and its paired info file is checked
    // before its cache. The adapter directory's own name is parsed as the local radio address.
    for (const auto& adapter : fs::directory_iterator(FSettings.BluetoothRoot, error)) {
        for (const fs::path& file :
             {adapter.path() / address / "info", adapter.path() / "cache" / address}) {
            std::string name = NameInStorageFile(file);
            if (!name.empty()) {
                // radio is written only when a name is found; otherwise the caller's value stays
                // as it was.
                radio = ParseBTAddress(adapter.path().filename().string());
                return name;
            }
        }
    }
    return {};
}

std::vector<TSerialPortInfo> TSerialPortFinder::FindRfcommPorts() const {
    std::vector<TSerialPortInfo> ports;
    for (const std::string& tty : TtyNames("rfcomm")) {
        // Uppercased because the address is then used as an exact directory and file name in the
        // storage.
        const std::string address =
            UpperCase(ReadFirstLine(FSettings.SysRoot / "class" / "tty" / tty / "address"));
        std::uint64_t radio = 0;
        std::string name = RemoteName(address, radio);
        // RFCOMM links whose remote has no stored name are not listed.
        if (!name.empty()) {
            ports.push_back(
                {std::move(name), FSettings.DevRoot / tty, radio, ParseBTAddress(address)});
        }
    }
    return ports;
}

std::vector<TSerialPortInfo> TSerialPortFinder::ExplicitPorts() const {
    std::vector<TSerialPortInfo> ports;
    for (const TSerialPortEntry& entry : FSettings.ExplicitPorts) {
        // Explicit ports are listed without checking that the path exists; the name is the entry's
        // own or its path's file name.
        ports.push_back({entry.DeviceName(), entry.Path, 0, 0});
    }
    return ports;
}

std::vector<TSerialPortInfo> TSerialPortFinder::FindPorts() const {
    std::vector<TSerialPortInfo> ports = FindUSBSerialPorts();
    for (auto&& list : {FindRfcommPorts(), ExplicitPorts()}) {
        ports.insert(ports.end(), list.begin(), list.end());
    }
    return ports;
}

} // namespace kyr5
