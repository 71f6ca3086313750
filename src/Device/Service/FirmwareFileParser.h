#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Common/ParseResult.h"

namespace kyr5 {

// One contiguous block of a firmware image: its start address and its bytes in address order.
struct TFirmwareData {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> Data;
};

// Reads a firmware file into address blocks. A data record that continues the previous one
// (its address is the previous address plus the previous byte count) extends the current
// block; any other data record opens a new block. A file with any bad line yields no blocks
// at all, so a damaged file never reaches a device; the result names the first bad line.
class TFirmwareFileParser {
public:
    struct TLine {
        bool HasData = false;
        std::uint32_t Address = 0;
        std::vector<std::uint8_t> Bytes;
        bool EndOfFile = false;
    };

    virtual ~TFirmwareFileParser() = default;

    // The extension, dot included, matched case-sensitively against each accepted pattern
    // of the same length; "?" in a pattern matches any character.
    bool CheckFileExt(const std::filesystem::path& path) const;
    // The accepted extension patterns, comma separated.
    std::string ExtensionList() const;
    // Checks the extension, reads and parses the file; a fault leaves no blocks.
    TParseResult Init(const std::filesystem::path& path);
    // Parses the text of a whole file; a fault leaves no blocks.
    TParseResult InitFromText(std::string_view text);
    // Total number of data bytes of all blocks.
    std::size_t GetDataCount() const;
    const std::vector<TFirmwareData>& Blocks() const { return FDataToSend; }
    // Records read by the last successful parse, the end-of-file record included.
    std::size_t RecordCount() const { return FRecordCount; }

protected:
    TFirmwareFileParser(std::vector<std::string> fileExt, char firstLineChar)
        : FFileExt(std::move(fileExt)), FFirstLineChar(firstLineChar) {}
    // Parses one record line (without line end, first character already checked); returns
    // why the record is not sound, empty when it is.
    virtual std::string ParseLine(std::string_view line, TLine& result) = 0;
    // Called before a file is parsed.
    virtual void Restart() {}

    std::vector<std::string> FFile;
    std::vector<TFirmwareData> FDataToSend;
    std::size_t FRecordCount = 0;
    const std::vector<std::string> FFileExt;
    const char FFirstLineChar;
};

} // namespace kyr5
