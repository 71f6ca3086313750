/*
 * Turns a firmware text file into address blocks. Init checks the extension against the subclass's
 * patterns and reads the whole file. InitFromText splits it into trimmed lines, passes each
 * non-blank record to the subclass's ParseLine and merges consecutive data into blocks.
 * FDataToSend and FRecordCount are set only after every line has parsed, so a fault leaves both
 * empty.
 */
#include "Device/Service/FirmwareFileParser.h"

#include <fstream>
#include <iterator>

namespace kyr5 {

bool TFirmwareFileParser::CheckFileExt(const std::filesystem::path& path) const {
    const std::string ext = path.extension().string();
    // Only patterns of the extension's exact length are compared: the pattern ".a?c" matches
    // ".abc" and ".axc" but not ".ab".
    for (const std::string& pattern : FFileExt) {
        if (pattern.size() != ext.size())
            continue;
        bool match = true;
        for (std::size_t i = 0; i < ext.size() && match; ++i)
            match = pattern[i] == '?' || pattern[i] == ext[i];
        if (match)
            return true;
    }
    return false;
}

std::string TFirmwareFileParser::ExtensionList() const {
    std::string list;
    for (const std::string& pattern : FFileExt)
        list += (list.empty() ? "" : ", ") + pattern;
    return list;
}

TParseResult TFirmwareFileParser::Init(const std::filesystem::path& path) {
    // Cleared before any check, so every fault return leaves no blocks from an earlier file.
    FDataToSend.clear();
    FRecordCount = 0;
    if (!CheckFileExt(path))
        return TParseResult::Fault(0, "is not a firmware file (" + ExtensionList() + ")");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return TParseResult::Fault(0, "cannot be opened");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return TParseResult::Fault(0, "cannot be read");
    return InitFromText(text);
}

namespace {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Trailing carriage returns, spaces and tabs are dropped, so CRLF files parse like LF
        // files, and a final newline adds no empty line.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

TParseResult TFirmwareFileParser::InitFromText(std::string_view text) {
    FDataToSend.clear();
    FRecordCount = 0;
    FFile = SplitLines(text);
    Restart();
    std::vector<TFirmwareData> blocks;
    TFirmwareData current;
    std::uint64_t nextAddress = 0;
    std::size_t records = 0;
    bool ended = false;
    // Numbering starts at 1, and blank lines still count, so a fault names the line as an editor
    // shows it.
    for (std::size_t number = 1; number <= FFile.size(); ++number) {
        const std::string& line = FFile[number - 1];
        if (line.empty() || ended)
            continue; // blank lines, and anything after the end-of-file record
        if (line.front() != FFirstLineChar)
            return TParseResult::Fault(number,
                                       std::string("does not start with '") + FFirstLineChar + "'");
        TLine record;
        if (std::string problem = ParseLine(line, record); !problem.empty())
            return TParseResult::Fault(number, std::move(problem));
        ++records;
        ended = record.EndOfFile;
        // Records without bytes, such as the end-of-file record, are counted but change no block.
        if (!record.HasData || record.Bytes.empty())
            continue;
        // A record extends the current block only when it starts where the last one ended. After
        // 16 bytes at 0x100 the next must start at 0x110; any other address closes the block and
        // opens a new one.
        if (current.Data.empty() || record.Address != nextAddress) {
            if (!current.Data.empty())
                blocks.push_back(std::move(current));
            current = TFirmwareData{record.Address, {}};
        }
        current.Data.insert(current.Data.end(), record.Bytes.begin(), record.Bytes.end());
        // Widened to 64 bits, so a record ending at the top of the 32-bit space gives 2^32, which
        // no following 32-bit address can equal.
        nextAddress = std::uint64_t{record.Address} + record.Bytes.size();
    }
    if (!current.Data.empty())
        blocks.push_back(std::move(current));
    if (blocks.empty())
        return TParseResult::Fault(0, "no data to program");
    FDataToSend = std::move(blocks);
    FRecordCount = records;
    return {};
}

std::size_t TFirmwareFileParser::GetDataCount() const {
    std::size_t count = 0;
    for (const TFirmwareData& block : FDataToSend)
        count += block.Data.size();
    return count;
}

} // namespace kyr5
