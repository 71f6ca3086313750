#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kyr5 {

// The measurement files of one folder with their modification times, for picking
// measurements in the coaxiality window. FPath and FDate are parallel lists.
class TFileList {
public:
    // ext: extensions without the dot (for example "kyr1"); they are rewritten in place to
    // ".kyr1" and "." is added. Lists the files of dirPath (the current folder when empty)
    // whose extension is in ext, compared without regard to case.
    void Init(const std::filesystem::path& dirPath, std::vector<std::string>& ext);
    int Count() const { return static_cast<int>(FPath.size()); }
    // The entry, or empty text for an index outside the list.
    std::string GetFilePath(int index) const;
    std::string GetFileLastModifiedDateTime(int index) const;
    // Sorts both lists by file name or by date text, compared as text without regard to
    // case; ascending false reverses the order.
    void Sort(bool sortByFileName, bool ascending);

    // Full file names.
    std::vector<std::string> FPath;
    // Modification times in the user's short date and long time format.
    std::vector<std::string> FDate;
    std::string FExtension;

private:
    void QuickSort(std::vector<std::string>& Key, std::vector<std::string>& Other, int Low,
                   int High, bool ascending);
};

} // namespace kyr5
