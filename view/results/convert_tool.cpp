// Converts a result project between its plain and packed forms from the command line (for
// the tests over the demo's result): convert_tool <project> packed|plain. Exit status 0 when
// converted (or already in that form), 1 otherwise; failures on stderr.
#include "view/results/convert.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <project> packed|plain\n", argv[0]);
        return 2;
    }
    const std::string form = argv[2];
    std::string report;
    const int ok = ConvertResultSet(argv[1], form == "packed" ? 1 : 0, &report);
    std::fputs(report.c_str(), stderr);
    return ok ? 0 : 1;
}
