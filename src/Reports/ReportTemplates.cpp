/*
 * Loads every .rep template of one folder at construction, keyed by the report name inside each
 * file, and hands them out by name; it also lists the folders to look in and picks the first that
 * exists.
 */
#include "Reports/ReportTemplates.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Common/XdgPaths.h"
#include "Reports/ReportError.h"

namespace kyr5 {

namespace fs = std::filesystem;

namespace {
constexpr const char* kInstalledFolder = "/usr/share/kyr5/Reports";
} // namespace

TReportTemplates::TReportTemplates(const fs::path& Folder) : FFolder(Folder) {
    std::error_code error;
    std::vector<fs::path> files;
    // A folder that cannot be read ends the listing without an error, leaving no templates.
    for (fs::directory_iterator it(Folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".rep")
            files.push_back(it->path());
    // Sorted so loading is repeatable: when two files declare the same report name, the one that
    // sorts last replaces the other.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string reason;
        auto parsed = ParseReportTemplate(text.str(), reason);
        // A file that fails to parse is recorded with its file name and skipped; the rest still
        // load.
        if (!parsed) {
            FErrors.push_back(file.filename().string() + ": " + reason);
            continue;
        }
        const std::string name = parsed->Name;
        FTemplates.insert_or_assign(name, std::move(*parsed));
    }
}

std::vector<fs::path> TReportTemplates::DefaultFolders() {
    std::vector<fs::path> folders;
    const fs::path executable = ExecutableFolder();
    if (!executable.empty()) {
        // Beside the program (the build tree), or in its installed share folder.
        folders.push_back(executable / "Reports");
        folders.push_back(executable.parent_path() / "share" / "kyr5" / "Reports");
    }
    std::error_code error;
    const fs::path working = fs::current_path(error);
    if (!error)
        folders.push_back(working / "Reports");
    // The fixed installed folder is tried last.
    folders.emplace_back(kInstalledFolder);
    return folders;
}

// Returns an empty path when none of the folders is a directory.
fs::path TReportTemplates::DefaultFolder() {
    for (const fs::path& folder : DefaultFolders()) {
        std::error_code error;
        if (fs::is_directory(folder, error))
            return folder;
    }
    return {};
}

const TReportTemplate& TReportTemplates::Get(const std::string& Name) const {
    const auto found = FTemplates.find(Name);
    // Throws EReportError naming the template and the folder it was loaded from.
    if (found == FTemplates.end())
        throw EReportError("report template " + Name + " is missing in " + FFolder.string());
    return found->second;
}

} // namespace kyr5
