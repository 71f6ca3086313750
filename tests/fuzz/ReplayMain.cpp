// Runs a fuzz target over every file of the folders or files named on the command line,
// then over a few fixed inputs, so that an ordinary build keeps the found cases fixed. A
// missing path, a folder without files or no path at all fails the run: a replay over
// nothing would pass without testing anything.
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

// Replays the file, or every file below the folder; returns how many were run.
int RunPath(const std::filesystem::path& path) {
    if (std::filesystem::is_regular_file(path)) {
        RunFile(path);
        return 1;
    }
    int files = 0;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file()) {
                RunFile(entry.path());
                ++files;
            }
        }
    }
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER_OR_FILE...\n", argv[0]);
        return 1;
    }
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const int run = RunPath(argv[i]);
        if (run == 0) {
            std::fprintf(stderr, "no corpus files in %s\n", argv[i]);
            return 1;
        }
        files += run;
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
