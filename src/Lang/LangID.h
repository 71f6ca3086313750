#pragma once

#include <filesystem>
#include <string>

namespace kyr5 {

class TIniFile;

// One language file: its id (for instance "de"), display name and path.
class TLangID {
public:
    // Reads the "ID" section of the file. False when the file does not exist, cannot be
    // read or names no language id; the record is then empty.
    bool Init(const std::filesystem::path& path);
    // The same from a file already read.
    bool Init(const std::filesystem::path& path, const TIniFile& file);
    void Assign(const TLangID& LangID);
    void Clear();

    const std::string& ID() const { return FID; }
    const std::string& Name() const { return FName; }
    const std::filesystem::path& FilePath() const { return FFilePath; }

private:
    std::string FID;
    std::string FName;
    std::filesystem::path FFilePath;
};

} // namespace kyr5
