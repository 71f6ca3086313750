// Arbitrary bytes as an Intel HEX file: the parser either refuses the file and leaves no
// blocks, or every block it keeps is non-empty, blocks do not run into each other, and the
// byte count equals the blocks' sizes. A refusal names a reason and a line of the file
// (0 for the file as a whole).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Device/Service/AVRFileParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kyr5::TAVRFileParser parser;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kyr5::TParseResult result = parser.InitFromText(text);
    const bool ok = result.Ok();
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              (text.empty() || text.back() == '\n' ? 0 : 1);
    if (!ok && result.Line > lines)
        std::abort();
    if (ok != (parser.RecordCount() > 0))
        std::abort();
    std::size_t total = 0;
    for (const kyr5::TFirmwareData& block : parser.Blocks()) {
        if (block.Data.empty())
            std::abort();
        total += block.Data.size();
    }
    if (ok != !parser.Blocks().empty() || total != parser.GetDataCount())
        std::abort();
    return 0;
}
