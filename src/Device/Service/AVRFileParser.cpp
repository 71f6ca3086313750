/*
 * Parses one Intel HEX record per call into a TLine. The parser checks the record's shape, its
 * hexadecimal digits, its byte count and its checksum before it acts on the record type. Extended
 * address records store a base in FExtAddress. That base carries over between calls and is added
 * to later data addresses until Restart clears it.
 */
#include "Device/Service/AVRFileParser.h"

#include <optional>
#include <string>

namespace kyr5 {

namespace {

// Reads the two hex digits at pos, accepting both upper and lower case. It returns nullopt if
// fewer than two characters remain or if either one is not a hex digit.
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

std::string TAVRFileParser::ParseLine(std::string_view line, TLine& result) {
    // ':' count(2) address(4) type(2) data(2 * count) checksum(2)
    if (line.size() < 11 || line.size() % 2 == 0)
        return "is not a whole record";
    std::vector<std::uint8_t> bytes;
    bytes.reserve((line.size() - 1) / 2);
    std::uint8_t sum = 0;
    for (std::size_t pos = 1; pos < line.size(); pos += 2) {
        const std::optional<std::uint8_t> byte = HexByte(line, pos);
        if (!byte)
            return "holds a character that is not hexadecimal";
        bytes.push_back(*byte);
        sum = static_cast<std::uint8_t>(sum + *byte);
    }
    // The bytes are the count, two address bytes, the type, count data bytes and the checksum, so
    // a valid record holds count + 5 bytes.
    const std::size_t count = bytes[0];
    if (bytes.size() != count + 5)
        return "byte count does not match the record length";
    // The checksum byte makes the sum of all bytes wrap to 0. Example: ":00000001FF" sums to
    // 0x100, which is 0 in eight bits.
    if (sum != 0)
        return "checksum mismatch";
    const std::uint32_t address = (std::uint32_t{bytes[1]} << 8) | bytes[2];
    const std::uint8_t type = bytes[3];
    const auto word = [&bytes]() { return (std::uint32_t{bytes[4]} << 8) | bytes[5]; };
    const auto sized = [count](std::size_t expected, const char* what) -> std::string {
        if (count == expected)
            return {};
        return std::string(what) + " record must hold " + std::to_string(expected) + " bytes";
    };
    // The result is cleared first, so fields from an earlier line never leak into this one.
    result = TLine{};
    switch (type) {
    case kData:
        result.HasData = true;
        // Example: after a linear address record with data 0x0001, the base is 0x10000, and a data
        // record at 0x0010 lands at 0x10010.
        result.Address = FExtAddress + address;
        result.Bytes.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(count));
        return {};
    case kEndOfFile:
        result.EndOfFile = true;
        return sized(0, "end-of-file");
    case kSegmentAddress:
        if (count == 2)
            FExtAddress = word() << 4;
        return sized(2, "extended segment address");
    case kLinearAddress:
        if (count == 2)
            FExtAddress = word() << 16;
        return sized(2, "extended linear address");
    case kStartSegment:
        return sized(4, "start segment address");
    case kStartLinear:
        return sized(4, "start linear address");
    default:
        return "unknown record type " + std::to_string(type);
    }
}

} // namespace kyr5
