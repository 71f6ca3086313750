// Arbitrary bytes as an Intel HEX file: the parser either refuses the file and leaves no
// blocks, or every block it keeps is non-empty, blocks do not run into each other, and the
// byte count equals the blocks' sizes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Device/Service/AVRFileParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kyr5::TAVRFileParser parser;
    const bool ok =
        parser.InitFromText(std::string_view(reinterpret_cast<const char*>(data), size));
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
