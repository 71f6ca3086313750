#pragma once

#include <filesystem>

namespace kyr5 {

// The per-user folders of the program, after the XDG conventions.
class TAppDataHelper {
public:
    // Where the configuration file lives: $XDG_DATA_HOME/kyr5 (~/.local/share/kyr5).
    static std::filesystem::path GetAppDataFolderPath();
    // The folder offered for measurements: <documents>/KYR/Measurements, created when
    // missing; the KYR folder when Measurements cannot be created, and the documents
    // folder when KYR cannot be created.
    static std::filesystem::path defaultMeasurementsFolder();
};

inline constexpr const char* kConfigFileName = "KYR_5_config.dat";

} // namespace kyr5
