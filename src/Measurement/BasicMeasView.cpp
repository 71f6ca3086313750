/*
 * Finds the folder offered in the measurement file dialogs and a free name to save to. Both
 * functions take their file-system checks as predicates, so other checks can replace the disk
 * ones. measurementsFolder falls back one folder level whenever a folder cannot be had.
 * chooseFreeFileName steps through NextFileNameCandidate until the predicate reports a name as
 * free.
 */
#include "Measurement/BasicMeasView.h"

#include <exception>
#include <spdlog/spdlog.h>
#include <string>
#include <system_error>

#include "Common/Format.h"
#include "Common/Log.h"
#include "Common/XdgPaths.h"

namespace kyr5 {

namespace {

// More candidates than any folder holds; ends the search when FileExists never says no.
constexpr int kMaxCandidates = 100000;

// Errors land in an error_code and are not thrown. An existing folder counts as had; otherwise it
// is created and then checked again.
bool EnsureFolderOnDisk(const std::filesystem::path& Folder) {
    std::error_code Error;
    if (std::filesystem::is_directory(Folder, Error))
        return true;
    std::filesystem::create_directory(Folder, Error);
    return !Error && std::filesystem::is_directory(Folder, Error);
}

} // namespace

std::filesystem::path measurementsFolder(const std::filesystem::path& Documents,
                                         const TPathPredicate& EnsureFolder) {
    const std::filesystem::path Kyr = Documents / "KYR";
    if (!EnsureFolder(Kyr))
        return Documents;
    const std::filesystem::path Measurements = Kyr / "Measurements";
    return EnsureFolder(Measurements) ? Measurements : Kyr;
}

std::filesystem::path measurementsFolder() {
    return measurementsFolder(DocumentsFolder(), EnsureFolderOnDisk);
}

std::filesystem::path NextFileNameCandidate(const std::filesystem::path& Name) {
    const std::string Extension = Name.extension().string();
    std::string Base = Name.stem().string();
    std::int64_t Number = 0;
    const auto Underscore = Base.rfind('_');
    if (Underscore != std::string::npos) {
        // Only a numeric suffix after the last '_' counts as the counter. x_9 gives base x and
        // counter 9, so the result is x_10. a_b keeps the base a_b with counter 0, so the result
        // is a_b_1.
        if (const auto Parsed = ParseInt(std::string_view(Base).substr(Underscore + 1))) {
            Number = *Parsed;
            Base.erase(Underscore);
        }
    }
    return Name.parent_path() / Format("%s_%d%s", Base, Number + 1, Extension);
}

std::optional<std::filesystem::path> chooseFreeFileName(const std::filesystem::path& Chosen,
                                                        const TPathPredicate& FileExists) {
    // An exception from FileExists or from the path handling ends the search and is logged. The
    // caller then gets none, as for an exhausted search.
    try {
        std::filesystem::path Candidate = Chosen;
        for (int i = 0; i < kMaxCandidates; ++i) {
            if (!FileExists(Candidate))
                return Candidate;
            Candidate = NextFileNameCandidate(Candidate);
        }
        Log().warn("No free file name found for {}", Chosen.string());
    } catch (const std::exception& Error) {
        Log().warn("Choosing a free file name for {} failed: {}", Chosen.string(), Error.what());
    }
    return std::nullopt;
}

} // namespace kyr5
