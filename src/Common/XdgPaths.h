#pragma once

#include <filesystem>
#include <string>

namespace kyr5 {

// The user's folders after the XDG base directory and user-dirs conventions.
// The application data folder is $XDG_DATA_HOME/<program name>, created on demand by callers.
std::filesystem::path HomeFolder();
std::filesystem::path DataHomeFolder();
std::filesystem::path ApplicationDataFolder(const std::string& programName = "kyr5");
// XDG_DOCUMENTS_DIR / XDG_DESKTOP_DIR from the environment or user-dirs.dirs; the documents
// folder falls back to ~/Documents and the desktop to ~/Desktop.
std::filesystem::path DocumentsFolder();
std::filesystem::path DesktopFolder();
// Where the program's executable lies, empty when it cannot be told.
std::filesystem::path ExecutableFolder();

} // namespace kyr5
