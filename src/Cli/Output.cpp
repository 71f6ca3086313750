/*
 * Reads plain "x y" point files and finite numbers with a locale-independent parser, and writes
 * the command line's human output: fixed-point numbers, indented JSON, aligned label fields and a
 * progress bar on stderr. ReadPointFile picks the stream and hands it to ReadPoints, which checks
 * each line's first two tokens with ParseNumber. The same parser backs the FiniteNumber validator,
 * so options and files accept the same number syntax.
 */
#include "Cli/Output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Cli/CliError.h"

namespace kyr5::cli {
namespace {

// std::from_chars ignores the locale and takes no leading '+', so one is skipped first. The whole
// token must be used and the value finite: "+1.5" gives 1.5, "1.5x" stops before 'x' and fails,
// and "nan" or "inf" parse but fail the finiteness test.
bool ParseNumber(const std::string& token, double& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

std::vector<TDPoint3D> ReadPoints(std::istream& in, const std::string& name) {
    std::vector<TDPoint3D> points;
    std::string line;
    // Counts every line read, blank and comment lines included, so the number in an error matches
    // the line in the file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        std::string token;
        while (fields >> token)
            tokens.push_back(token);
        // A token taken by >> holds at least one character, so front() reads its first character.
        if (tokens.empty() || tokens.front().front() == '#')
            continue;
        double x = 0.0;
        double y = 0.0;
        if (tokens.size() < 2 || tokens.size() > 3 || !ParseNumber(tokens[0], x) ||
            !ParseNumber(tokens[1], y)) {
            throw BadInput(name,
                           "line " + std::to_string(number) + ": expected two numbers \"x y\"");
        }
        points.emplace_back(x, y, 0.0);
    }
    // End of input also sets failbit; only badbit marks a read that failed.
    if (in.bad())
        throw BadInput(name, "cannot be read");
    return points;
}

} // namespace

std::vector<TDPoint3D> ReadPointFile(const std::string& path) {
    if (path == "-")
        return ReadPoints(std::cin, "-");
    std::ifstream file(path);
    if (!file)
        throw BadInput(path, "cannot be opened");
    return ReadPoints(file, path);
}

std::string FormatNumber(double value, int decimals) {
    char text[64];
    // %f writes the locale's decimal separator, which the loop turns back into '.'. %f writes no
    // digit grouping, so the only comma can be that separator: FormatNumber(2.5, 1) gives "2.5".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result = text;
    for (char& c : result)
        if (c == ',')
            c = '.';
    return result;
}

const CLI::Validator& FiniteNumber() {
    static const CLI::Validator check(
        [](std::string& text) {
            double value = 0;
            return ParseNumber(text, value) ? std::string() : "not a finite number: " + text;
        },
        "NUMBER");
    return check;
}

void PrintJson(const nlohmann::json& document) {
    std::cout << document.dump(2) << '\n';
}

void PrintFields(const std::vector<std::pair<std::string, std::string>>& fields) {
    // Each label is padded to the longest label plus one space. With labels "a" and "abc", "a:"
    // gets three spaces and "abc:" gets one, so the values start in the same column.
    std::size_t width = 0;
    for (const auto& field : fields)
        width = std::max(width, field.first.size());
    for (const auto& [label, value] : fields)
        std::cout << label << ':' << std::string(width - label.size() + 1, ' ') << value << '\n';
}

void TProgressBar::Show(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == FShown)
        return;
    FShown = percent;
    constexpr int kWidth = 40;
    // Integer division: 37 % fills 37*40/100 = 14 of the 40 cells.
    const int filled = percent * kWidth / 100;
    std::cerr << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
              << std::string(static_cast<std::size_t>(kWidth - filled), ' ') << "] " << percent
              << " %" << std::flush;
    FDrawn = true;
}

void TProgressBar::Finish() {
    if (FDrawn)
        std::cerr << '\n';
    FDrawn = false;
}

} // namespace kyr5::cli
