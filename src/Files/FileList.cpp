/*
 * Lists the files of one folder whose extensions match a given set, keeping each full name beside
 * its modification time as text. The two parallel lists are then reordered together. Init fills
 * both lists in name order. Sort reorders them by either list through a quicksort that swaps the
 * same positions in both, so an index keeps naming one file and its time.
 */
#include "Files/FileList.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "Records/DateTime.h"

namespace kyr5 {

namespace {

std::string Lower(std::string Text) {
    for (char& c : Text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Text;
}

int CompareText(const std::string& A, const std::string& B) {
    const std::string LowerA = Lower(A);
    const std::string LowerB = Lower(B);
    return LowerA < LowerB ? -1 : (LowerA == LowerB ? 0 : 1);
}

TDateTime LocalTime(std::filesystem::file_time_type Time) {
    const auto System = std::chrono::file_clock::to_sys(Time);
    const std::time_t Seconds = std::chrono::system_clock::to_time_t(System);
    std::tm Tm{};
    // The POSIX localtime_r fills Tm in the local time zone; tm counts years from 1900 and months
    // from 0, hence the offsets.
    localtime_r(&Seconds, &Tm);
    return {Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour, Tm.tm_min, Tm.tm_sec};
}

// The extension with its dot as the folder listing sees it: "name.kyr1" -> ".kyr1",
// "name." -> ".", "name" -> "".
std::string ExtensionOf(const std::string& FileName) {
    const std::size_t Dot = FileName.rfind('.');
    return Dot == std::string::npos ? std::string() : FileName.substr(Dot);
}

} // namespace

void TFileList::Init(const std::filesystem::path& dirPath, std::vector<std::string>& ext) {
    for (std::string& Entry : ext)
        Entry = "." + Entry;
    // With "." in the list, names that end in a dot are listed too.
    ext.push_back(".");
    FPath.clear();
    FDate.clear();
    std::error_code Error;
    const std::filesystem::path Folder =
        dirPath.empty() ? std::filesystem::current_path(Error) : dirPath;
    std::vector<std::filesystem::path> Found;
    for (std::filesystem::directory_iterator It(Folder, Error), End; !Error && It != End;
         It.increment(Error)) {
        // An entry whose type cannot be read is skipped; the next successful increment clears
        // Error again, so the loop goes on.
        if (!It->is_regular_file(Error))
            continue;
        const std::string Extension = Lower(ExtensionOf(It->path().filename().string()));
        if (std::any_of(ext.begin(), ext.end(),
                        [&](const std::string& E) { return Lower(E) == Extension; }))
            Found.push_back(It->path());
    }
    // Directory order is arbitrary on Linux; start from the names in order.
    std::sort(Found.begin(), Found.end());
    for (const std::filesystem::path& Path : Found) {
        const auto Time = std::filesystem::last_write_time(Path, Error);
        FPath.push_back(Path.string());
        // A time that cannot be read leaves empty text, so the two lists keep the same length.
        FDate.push_back(Error ? std::string() : FormatShortDateLongTime(LocalTime(Time)));
    }
}

std::string TFileList::GetFilePath(int index) const {
    return index >= 0 && index < Count() ? FPath[static_cast<std::size_t>(index)] : std::string();
}

std::string TFileList::GetFileLastModifiedDateTime(int index) const {
    // Checked against FDate's own size because both lists are public and may be changed apart.
    return index >= 0 && index < static_cast<int>(FDate.size())
               ? FDate[static_cast<std::size_t>(index)]
               : std::string();
}

void TFileList::Sort(bool sortByFileName, bool ascending) {
    // Nothing is sorted when either list is empty or their lengths differ, since a swap at an
    // index the other list lacks would go out of range.
    if (FPath.empty() || FDate.empty() || FPath.size() != FDate.size())
        return;
    if (sortByFileName)
        QuickSort(FPath, FDate, 0, Count() - 1, ascending);
    else
        QuickSort(FDate, FPath, 0, Count() - 1, ascending);
}

// Middle element as pivot; recurses into the lower part and loops over the upper part.
// Every exchange in the key list is repeated in the other list.
void TFileList::QuickSort(std::vector<std::string>& Key, std::vector<std::string>& Other, int Low,
                          int High, bool ascending) {
    // Multiplying each comparison by -1 turns the searches for smaller and larger keys around,
    // giving descending order from the same partition.
    const int Direction = ascending ? 1 : -1;
    while (Low < High) {
        int I = Low;
        int J = High;
        const std::string Pivot = Key[static_cast<std::size_t>((Low + High) / 2)];
        while (I <= J) {
            while (Direction * CompareText(Key[static_cast<std::size_t>(I)], Pivot) < 0)
                ++I;
            while (Direction * CompareText(Key[static_cast<std::size_t>(J)], Pivot) > 0)
                --J;
            if (I <= J) {
                std::swap(Key[static_cast<std::size_t>(I)], Key[static_cast<std::size_t>(J)]);
                std::swap(Other[static_cast<std::size_t>(I)], Other[static_cast<std::size_t>(J)]);
                ++I;
                --J;
            }
        }
        if (Low < J)
            QuickSort(Key, Other, Low, J, ascending);
        Low = I;
    }
}

} // namespace kyr5
