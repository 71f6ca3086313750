#include <clocale>
#include <gtest/gtest.h>
#include <locale>

int main(int argc, char** argv) {
    // Take the locale from the environment, as a desktop program would, so that a test
    // run under LC_ALL=de_DE.UTF-8 shows any reliance on the C locale.
    if (std::setlocale(LC_ALL, "") != nullptr) {
        try {
            std::locale::global(std::locale(""));
        } catch (const std::exception&) {
            // The locale is not installed: keep the classic one.
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
