// Reads FUN/PAR statements (plain text) from the file named on the command line, with the
// allowed species after it, and prints each registered key with its eight coefficients in
// registration order, for the parser check against sympy.
#include "thermo/props/propertydb.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace tn::thermo;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s statements.txt [species...]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> allowed(argv + 2, argv + argc);
    PropertyStore store;
    PropertyReadError error;
    if (!parsePropertyStatements(text.data(), text.size(), allowed, store, error)) {
        std::fputs(error.message.c_str(), stdout);
        return error.exitCode;
    }
    for (std::size_t i = 0; i < store.propertyKeys.size(); ++i) {
        std::printf("%s", store.propertyKeys[i].c_str());
        for (int k = 0; k < 8; ++k)
            std::printf(" %.17g", store.coefficients(int(i))[k]);
        std::printf("\n");
    }
    return 0;
}
