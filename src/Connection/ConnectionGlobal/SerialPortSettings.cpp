/*
 * Keeps one process-wide settings object and parses "NAME=PATH" specs into entries. Every accessor
 * takes GSettingsLock, and CurrentSerialPortSettings returns a copy, so a layer keeps the settings
 * it was built with after later changes.
 */
#include "Connection/ConnectionGlobal/SerialPortSettings.h"

#include <mutex>

namespace kyr5 {

namespace {

std::mutex GSettingsLock;

TSerialPortSettings& Settings() {
    // Function-local static, built on first use.
    static TSerialPortSettings settings;
    return settings;
}

} // namespace

std::string TSerialPortEntry::DeviceName() const {
    return Name.empty() ? Path.filename().string() : Name;
}

std::optional<TSerialPortEntry> ParseSerialPortSpec(std::string_view text) {
    TSerialPortEntry entry;
    // A path may hold '=' itself; the name never holds '/', so only a first '=' before
    // any '/' separates a name.
    const std::size_t equals = text.find('=');
    // For "dev1=/dev/pts/3" the name is "dev1"; for "/tmp/a=b" the '/' before '=' keeps the whole
    // text as the path.
    if (equals != std::string_view::npos && text.substr(0, equals).find('/') == text.npos) {
        entry.Name = std::string(text.substr(0, equals));
        text.remove_prefix(equals + 1);
    }
    // "dev1=" alone yields nothing; "=/dev/x" gives an empty name, so DeviceName falls back to
    // "x".
    if (text.empty()) {
        return std::nullopt;
    }
    entry.Path = std::filesystem::path(std::string(text));
    return entry;
}

TSerialPortSettings CurrentSerialPortSettings() {
    std::lock_guard lock(GSettingsLock);
    return Settings();
}

void SetSerialPortSettings(const TSerialPortSettings& settings) {
    std::lock_guard lock(GSettingsLock);
    Settings() = settings;
}

void AddExplicitSerialPort(const TSerialPortEntry& entry) {
    std::lock_guard lock(GSettingsLock);
    Settings().ExplicitPorts.push_back(entry);
}

} // namespace kyr5
