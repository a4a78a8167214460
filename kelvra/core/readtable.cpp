// The result reader from the command line, for the closed-form checks of its derived curves:
// tn_kelvra_readtable <table> [outside] prints one line per curve: its type, its name in
// brackets and its points as x:y.
#include "kelvra/core/resultreader.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tn_kelvra_readtable <table> [outside]\n");
        return 2;
    }
    CMatProps set;
    const int format = argc > 2 && std::strcmp(argv[2], "outside") == 0 ? kelvra::kFormatOutside : kelvra::kFormatEngine;
    if (!kelvra::ReadPropertyResultFile(argv[1], set, format)) return 1;
    for (const CMatPropData& c : set.curves) {
        std::printf("%d [%s]", c.yType, c.name);
        for (const CurvePoint& p : c.points)
            std::printf(" %.9g:%.9g", double(p.x), double(p.y));
        std::printf("\n");
    }
    return 0;
}
