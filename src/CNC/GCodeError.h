#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kyr5 {

// A program could not be generated. Key() is the translation key of the message shown to
// the user; what() is its English text.
class EGCodeGenerator : public std::runtime_error {
public:
    EGCodeGenerator(std::string key, const std::string& text)
        : std::runtime_error(text), FKey(std::move(key)) {}

    const std::string& Key() const { return FKey; }

private:
    std::string FKey;
};

} // namespace kyr5
