// kyr5-cli: the KYR 5 core on the command line.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string arg = argc > 1 ? argv[1] : "";
    if (arg == "--version" || arg.empty()) {
        std::printf("KYR 5 command line 5.0.0\n");
        return 0;
    }
    std::fprintf(stderr, "kyr5-cli: unknown command '%s'\n", arg.c_str());
    return 2;
}
