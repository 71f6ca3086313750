#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace kyr5 {

// The outcome of reading a text file: success, or the first fault with its 1-based line
// (0 when the fault belongs to the file as a whole, such as an empty file) and its reason.
// The program and kyr5-cli both show Message(), so one bad file reads the same in both.
struct TParseResult {
    std::size_t Line = 0;
    std::string Reason; // empty on success

    static TParseResult Fault(std::size_t line, std::string reason) {
        return {line, std::move(reason)};
    }
    bool Ok() const { return Reason.empty(); }
    explicit operator bool() const { return Ok(); }
    // "line N: reason", or the reason alone for a fault of the whole file.
    std::string Message() const {
        return Line == 0 ? Reason : "line " + std::to_string(Line) + ": " + Reason;
    }
};

} // namespace kyr5
