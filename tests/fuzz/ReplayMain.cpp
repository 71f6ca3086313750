// Runs a fuzz target over every file of the folders or files named on the command line,
// then over a few fixed inputs, so that an ordinary build keeps the found cases fixed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    RunFile(entry.path());
                    ++files;
                }
            }
        } else if (std::filesystem::is_regular_file(path)) {
            RunFile(path);
            ++files;
        }
    }
    // Fixed inputs: empty, one byte of each value, a long run of 0xFF.
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t byte = static_cast<std::uint8_t>(b);
        LLVMFuzzerTestOneInput(&byte, 1);
    }
    const std::vector<std::uint8_t> ones(4096, 0xFF);
    LLVMFuzzerTestOneInput(ones.data(), ones.size());
    std::printf("replayed %d corpus files\n", files);
    return 0;
}
