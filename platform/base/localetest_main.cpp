// Test main of programs that run under the locale of their environment, as a Qt program
// does (QApplication adopts it): proves that files, SQL and parsed numbers never depend on
// the user's decimal comma. CTest runs such a program with LC_ALL=de_DE.UTF-8.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>

int main(int argc, char** argv) {
    if (std::setlocale(LC_ALL, "") == nullptr)
        std::fprintf(stderr, "locale of the environment not available\n");
    try {
        std::locale::global(std::locale(""));
    } catch (const std::runtime_error&) {
        // The C++ library lacks the locale: the C locale above still applies.
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
