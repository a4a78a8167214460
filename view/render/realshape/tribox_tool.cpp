// Runs the triangle/box overlap test on text input, for the tests' independent checker.
// Input lines: box centre (3), half sizes (3), triangle (9) as numbers; output: 0 or 1 a line.
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "view/render/realshape/triboxoverlap.h"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        float c[3], h[3], t[3][3];
        in >> c[0] >> c[1] >> c[2] >> h[0] >> h[1] >> h[2];
        for (auto& v : t)
            in >> v[0] >> v[1] >> v[2];
        if (!in) return 2;
        std::cout << TriBoxOverlap(c, h, t) << '\n';
    }
    return 0;
}
