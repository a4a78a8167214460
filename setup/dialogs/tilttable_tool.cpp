// The tilting page's table conversions as a filter, for the property test that feeds them
// random tables. Each input line is one request, answered on one output line:
//   save <n> <t a> ...            -> <m> <t s> ...   angles (s, degrees) into speeds (rpm)
//   load <start> <n> <t s> ...    -> <m> <t a> ...   speeds back into angles
// Numbers are written with nine significant digits, so every float comes through exactly.
#include "setup/dialogs/tilttable.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool ReadPairs(std::istringstream& in, std::vector<Float2>& pairs) {
    int n = 0;
    if (!(in >> n) || n < 0) return false;
    for (int i = 0; i < n; ++i) {
        float x, y;
        if (!(in >> x >> y)) return false;
        pairs.emplace_back(x, y);
    }
    return true;
}

void WritePairs(const std::vector<Float2>& pairs) {
    std::printf("%zu", pairs.size());
    for (const Float2& p : pairs)
        std::printf(" %.9g %.9g", double(p.x), double(p.y));
    std::printf("\n");
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        std::vector<Float2> pairs;
        float start = 0.0f;
        if (verb == "save" && ReadPairs(in, pairs)) {
            WritePairs(tn::setup::SpeedFromAngles(pairs));
        } else if (verb == "load" && (in >> start) && ReadPairs(in, pairs)) {
            WritePairs(tn::setup::AnglesFromSpeeds(pairs, start));
        } else {
            std::fprintf(stderr, "tilttable_tool: bad request: %s\n", line.c_str());
            return 2;
        }
    }
    return 0;
}
