// Solves the systems a test script writes, for the check against numpy: a file of records
// (int32 n, int32 solver, n x (n + 1) doubles row by row, the right-hand side last in each
// row); solver 0 is LINGLD in the equilibrium mode (sparse from ten unknowns), 1 LINGLD in
// the driving-force mode (always dense), 2 the sparse solver itself. Writes per record the
// int32 status (LINGLD's singular count, or the sparse solver's code) and n doubles.
//
// Usage: tn_thermo_linsolve_probe <systems> <solutions>
#include "thermo/equilibrium/lingld.h"
#include "thermo/equilibrium/sparse.h"
#include "thermo/equilibrium/state.h"

#include "platform/base/fileio.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tn::thermo;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tn_thermo_linsolve_probe <systems> <solutions>\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    std::FILE* out = tn::OpenInPlace(argv[2], "wb");
    if (!in || !out) {
        std::fprintf(stderr, "tn_thermo_linsolve_probe: cannot open the files\n");
        return 2;
    }
    std::unique_ptr<SystemMatrix> m(new SystemMatrix());
    int32_t head[2];
    while (std::fread(head, sizeof head, 1, in) == 1) {
        const int n = head[0], solver = head[1];
        if (n < 1 || n > maxSystemOrder) {
            std::fprintf(stderr, "tn_thermo_linsolve_probe: order %d\n", n);
            return 2;
        }
        for (int i = 1; i <= n; ++i)
            if (std::fread(&m->a[i][1], sizeof(double), std::size_t(n) + 1, in) != std::size_t(n) + 1) return 2;
        std::vector<double> x(std::size_t(n) + 1, 0.0);
        int32_t status = 0;
        if (solver == 2) {
            status = sparseSolve(*m, x.data(), n);
        } else {
            equilibriumState.equilibriumMode = solver == 1 ? modeDrivingForce : modeEquilibrium;
            int singular = 0;
            LINGLD(*m, x.data(), n, singular);
            status = singular;
        }
        std::fwrite(&status, sizeof status, 1, out);
        std::fwrite(&x[1], sizeof(double), std::size_t(n), out);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
