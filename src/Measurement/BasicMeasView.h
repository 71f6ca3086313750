#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace kyr5 {

// The file rules of the measurement screens (TBasicMeasView), kept apart from any dialog.

using TPathPredicate = std::function<bool(const std::filesystem::path&)>;

// The folder offered in the file dialogs: Documents/KYR/Measurements. EnsureFolder tells
// whether a folder exists, creating it when it does not (false when that failed). When KYR
// cannot be had the documents folder itself is offered, when Measurements cannot be had
// the KYR folder.
std::filesystem::path measurementsFolder(const std::filesystem::path& Documents,
                                         const TPathPredicate& EnsureFolder);
// The same on the user's documents folder and the real file system.
std::filesystem::path measurementsFolder();

// The name to save to for the name the user chose: while a file of that name exists, the
// next candidate replaces it (run.kyr1 -> run_1.kyr1 -> run_2.kyr1; a_b.kyr1 -> a_b_1.kyr1;
// x_9.kyr1 -> x_10.kyr1). None when FileExists fails (throws) or no free name turns up
// within a bounded number of candidates; the screen then reports "Error occurs".
std::optional<std::filesystem::path> chooseFreeFileName(const std::filesystem::path& Chosen,
                                                        const TPathPredicate& FileExists);
// The next candidate after Name, as the rule above makes it.
std::filesystem::path NextFileNameCandidate(const std::filesystem::path& Name);

} // namespace kyr5
