/*
 * Resolves the program's per-user folders: the application data folder passes straight through,
 * while the measurements folder falls back step by step to its parent when a level can neither be
 * found nor created.
 */
#include "Files/AppDataHelper.h"

#include <system_error>

#include "Common/XdgPaths.h"

namespace kyr5 {

namespace {

// Folder, or Parent when Folder neither exists nor can be created.
std::filesystem::path ExistingOr(const std::filesystem::path& Folder,
                                 const std::filesystem::path& Parent) {
    // The error_code overloads report failure through Error instead of throwing.
    std::error_code Error;
    if (std::filesystem::is_directory(Folder, Error))
        return Folder;
    std::filesystem::create_directories(Folder, Error);
    return !Error && std::filesystem::is_directory(Folder, Error) ? Folder : Parent;
}

} // namespace

std::filesystem::path TAppDataHelper::GetAppDataFolderPath() {
    return ApplicationDataFolder();
}

std::filesystem::path TAppDataHelper::defaultMeasurementsFolder() {
    const std::filesystem::path Documents = DocumentsFolder();
    const std::filesystem::path Kyr = ExistingOr(Documents / "KYR", Documents);
    // KYR could not be made, so the documents folder is returned without trying Measurements.
    if (Kyr == Documents)
        return Documents;
    return ExistingOr(Kyr / "Measurements", Kyr);
}

} // namespace kyr5
