#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace kyr5::test {

// What a shell command prints on standard output; empty when it cannot run.
inline std::string CommandOutput(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        text.append(buffer.data(), read);
    pclose(pipe);
    return text;
}

// The text of a PDF file as pdftotext reads it (poppler-utils); empty when it cannot run.
inline std::string PdfText(const std::string& pdf, bool layout = false) {
    return CommandOutput(std::string("pdftotext ") + (layout ? "-layout " : "") + "'" + pdf +
                         "' - 2>/dev/null");
}

} // namespace kyr5::test
