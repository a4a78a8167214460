// Runs the cap triangulation on a text script, for the tests' independent checker.
// Input lines: "R x0 y0 x1 y1" (the rectangle, first), "P x y" (a point), "S x0 y0 x1 y1"
// (a constrained segment). Output: "T" lines with the three corners counter-clockwise and
// the free-edge bits, then "C" lines with the constrained edges; numbers round-trip exactly.
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "view/render/realshape/subdivision.h"

int main() {
    std::unique_ptr<CVXSubdivision> sub;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        in.imbue(std::locale::classic());
        char kind = 0;
        double a = 0, b = 0, c = 0, d = 0;
        in >> kind >> a >> b;
        if (kind == 'R') {
            in >> c >> d;
            sub = std::make_unique<CVXSubdivision>(tagVXPlanarPoint{a, b, 0}, tagVXPlanarPoint{c, b, 0},
                                                   tagVXPlanarPoint{c, d, 0}, tagVXPlanarPoint{a, d, 0});
        } else if (kind == 'P' && sub) {
            sub->InsertSite({a, b, 0}, CVXSubdivision::kTolerance);
        } else if (kind == 'S' && sub) {
            in >> c >> d;
            sub->InsertConstrainedEdge({a, b, 0}, {c, d, 0});
        }
    }
    if (!sub) return 2;
    for (const auto& t : sub->Triangles())
        std::printf("T %.17g %.17g %.17g %.17g %.17g %.17g %u\n", t.p[0].x, t.p[0].y, t.p[1].x, t.p[1].y,
                    t.p[2].x, t.p[2].y, t.freeEdges);
    for (const auto& [p, q] : sub->ConstrainedEdges())
        std::printf("C %.17g %.17g %.17g %.17g\n", p.x, p.y, q.x, q.y);
    return 0;
}
