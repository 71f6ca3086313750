/*
 * Resolves per-user folders on Linux from XDG environment variables, the user-dirs.dirs file and
 * HOME, falling back to fixed names under the home folder. A missing HOME becomes /tmp, and the
 * executable's folder comes from the /proc/self/exe link.
 */
#include "Common/XdgPaths.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace kyr5 {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Reads NAME="$HOME/Folder" from ~/.config/user-dirs.dirs.
fs::path UserDir(const char* name, const char* fallback) {
    // An environment variable of the same name takes precedence over the config file.
    if (std::string value = Env(name); !value.empty()) {
        return value;
    }
    std::string configHome = Env("XDG_CONFIG_HOME");
    const fs::path config =
        (configHome.empty() ? HomeFolder() / ".config" : fs::path(configHome)) / "user-dirs.dirs";
    std::ifstream in(config);
    std::string line;
    const std::string prefix = std::string(name) + "=";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // Example: XDG_DOCUMENTS_DIR="$HOME/Docs" with HOME=/home/u gives /home/u/Docs; a value
        // that is neither $HOME-based nor absolute is skipped and the search goes on.
        if (value.rfind("$HOME", 0) == 0) {
            return HomeFolder().string() + value.substr(5);
        }
        if (!value.empty() && value[0] == '/') {
            return value;
        }
    }
    // Without a usable entry the folder is the fallback name under home, such as ~/Documents.
    return HomeFolder() / fallback;
}

} // namespace

fs::path HomeFolder() {
    std::string home = Env("HOME");
    return home.empty() ? fs::path("/tmp") : fs::path(home);
}

fs::path DataHomeFolder() {
    std::string dataHome = Env("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base-directory specification requires.
    if (!dataHome.empty() && dataHome[0] == '/') {
        return dataHome;
    }
    return HomeFolder() / ".local" / "share";
}

fs::path ApplicationDataFolder(const std::string& programName) {
    return DataHomeFolder() / programName;
}

fs::path DocumentsFolder() {
    return UserDir("XDG_DOCUMENTS_DIR", "Documents");
}

fs::path DesktopFolder() {
    return UserDir("XDG_DESKTOP_DIR", "Desktop");
}

fs::path ExecutableFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // Gives an empty path when the link cannot be read.
    return error ? fs::path() : self.parent_path();
}

} // namespace kyr5
