#include "Device/Service/AVRFileParser.h"

#include <optional>

namespace kyr5 {

namespace {

std::optional<std::uint8_t> HexByte(std::string_view line, std::size_t pos) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (pos + 2 > line.size())
        return std::nullopt;
    const int high = digit(line[pos]);
    const int low = digit(line[pos + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<std::uint8_t>(high * 16 + low);
}

constexpr std::uint8_t kData = 0;
constexpr std::uint8_t kEndOfFile = 1;
constexpr std::uint8_t kSegmentAddress = 2;
constexpr std::uint8_t kStartSegment = 3;
constexpr std::uint8_t kLinearAddress = 4;
constexpr std::uint8_t kStartLinear = 5;

} // namespace

TAVRFileParser::TAVRFileParser() : TFirmwareFileParser({".hex", ".hex2"}, ':') {}

bool TAVRFileParser::ParseLine(std::string_view line, TLine& result) {
    // ':' count(2) address(4) type(2) data(2 * count) checksum(2)
    if (line.size() < 11 || line.size() % 2 == 0 || line.front() != ':')
        return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve((line.size() - 1) / 2);
    std::uint8_t sum = 0;
    for (std::size_t pos = 1; pos < line.size(); pos += 2) {
        const std::optional<std::uint8_t> byte = HexByte(line, pos);
        if (!byte)
            return false;
        bytes.push_back(*byte);
        sum = static_cast<std::uint8_t>(sum + *byte);
    }
    const std::size_t count = bytes[0];
    if (bytes.size() != count + 5 || sum != 0)
        return false;
    const std::uint32_t address = (std::uint32_t{bytes[1]} << 8) | bytes[2];
    const std::uint8_t type = bytes[3];
    const auto word = [&bytes]() { return (std::uint32_t{bytes[4]} << 8) | bytes[5]; };
    result = TLine{};
    switch (type) {
    case kData:
        result.HasData = true;
        result.Address = FExtAddress + address;
        result.Bytes.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(count));
        return true;
    case kEndOfFile:
        result.EndOfFile = true;
        return count == 0;
    case kSegmentAddress:
        if (count != 2)
            return false;
        FExtAddress = word() << 4;
        return true;
    case kLinearAddress:
        if (count != 2)
            return false;
        FExtAddress = word() << 16;
        return true;
    case kStartSegment:
    case kStartLinear:
        return count == 4;
    default:
        return false;
    }
}

} // namespace kyr5
