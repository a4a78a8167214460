/*
 * Copies fluid fractions and temperatures from an earlier result file into the global
 * FluidFraction and Temperature, for those entities whose flags ask for them. The file is read as
 * one stream without seeking, so items that are not used must still be read to reach the next one.
 * MeshGrid, CastCellList, GridToCell and the field store have to be ready before the call. A file
 * that cannot be opened only clears Enabled and sets missing, while trouble after opening is
 * thrown as RunFault.
 */
#include "compute/init/initdist.h"

#include "common/io/filezif.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/infolog.h"
#include "compute/input/meshreader.h"
#include "compute/output/projectfile.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace tn::compute {

namespace {

// Borrows the file handle and does not close it. The name is put in front of each error message.
struct Reader {
    ZIF_FILE* zf;
    std::string name;
    void Read(void* out, std::size_t bytes, const char* item) {
        // ZifRead counts items of one byte here, so a short read shows as a smaller number and a
        // half-filled item is never used.
        if (ZifRead(out, 1, bytes, zf) != bytes) throw RunFault(name + ": " + item + ": the file ends early or is damaged");
    }
    // The four bytes are copied as they stand, without swapping, so file and machine must share a
    // byte order.
    int32_t I32(const char* item) {
        int32_t v;
        Read(&v, 4, item);
        return v;
    }
    float F32(const char* item) {
        float v;
        Read(&v, 4, item);
        return v;
    }
};

} // namespace

InitialDistributionRates ApplyInitialDistribution(InputState& s, const ProjectPaths& paths) {
    InitialDistributionRates rates;
    InitDistributionSettings& d = s.Optional.InitDistribution;
    const int E = s.Mesh.EntityCount;
    const auto& mat = s.Mesh.EntityMaterial;
    // Gives null for an entity without a settings record, which callers treat as not selected.
    const auto entityFlags = [&](int e) -> DistributionEntity* {
        return e >= 0 && e < int(d.Entities.size()) ? &d.Entities[std::size_t(e)] : nullptr;
    };
    if (s.Run.CycleNumber > 1) {
        bool any = false;
        for (int e = 1; e <= E; ++e) {
            DistributionEntity* r = entityFlags(e);
            if (!r) continue;
            // Both fields must be cleared: the any test below looks at Used, but selects() looks
            // at Flags alone. The change stays in the settings for the cycles that follow.
            if (mat[e] != 1) r->Used = 0, r->Flags[6] = 0;
            any = any || r->Used;
        }
        if (!any) {
            // Returns before the file is touched, with missing still false, so that the caller can
            // tell this from a file that could not be opened.
            d.Enabled = 0;
            return rates;
        }
    }
    const std::string name = paths.projectName + (paths.compressed ? ".tqrx" : ".tqr");
    const std::filesystem::path path = std::filesystem::path(paths.projectFolder) / name;
    ZIF_FILE* zf = std::filesystem::exists(path) ? ZifOpen(path, 1, 0, 0) : nullptr;
    if (!zf) {
        d.Enabled = 0;
        rates.missing = true;
        InfoLog log(&paths, 0, false);
        LogPrintf(&log, " WARNING: the initial distribution file %s cannot be opened; the run starts without it.\n",
                  name.c_str());
        return rates;
    }
    // Closes the file on normal return and when a RunFault passes through. It is set up after the
    // null check, so it always holds an open file.
    struct Closer {
        ZIF_FILE* f;
        ~Closer() { ZifClose(f); }
    } closer{zf};
    Reader in{zf, name};
    char tag[6];
    in.Read(tag, 6, "version tag");
    for (char c : tag)
        if (c < '0' || c > '9') throw RunFault(name + ": version tag: not six digits");
    const int32_t n = in.I32("selection count");
    // Checked before the flags are read, because n is the length of that read and sel has room for
    // 1..100.
    if (n < 0 || n > 100) throw RunFault(name + ": selection count: " + std::to_string(n) + " is outside 0..100");
    unsigned char sel[101] = {};
    in.Read(sel + 1, std::size_t(n), "selection flags");
    unsigned char second[100];
    in.Read(second, 100, "second table");
    // These three values are not kept; reading them moves the stream on to the rates.
    in.I32("run mode");
    in.F32("total time");
    in.F32("time step");
    const float filling = in.F32("filling rate"), solid = in.F32("solidification rate");
    const SolverGrid& g = MeshGrid;
    const int32_t ibar = in.I32("IBAR"), jbar = in.I32("JBAR"), kbar = in.I32("KBAR");
    // Compared before the first field is written, so a file with other dimensions changes no cell.
    if (ibar != g.IBAR || jbar != g.JBAR || kbar != g.KBAR)
        throw RunFault(name + ": mesh size: " + std::to_string(ibar) + " x " + std::to_string(jbar) + " x " +
                       std::to_string(kbar) + " is another mesh than this run's");
    const int mode = s.Control.AnalysisRunMode;
    if (mode == 4 || s.Switches.SolidificationRunRaised == 1) {
        rates.taken = true;
        rates.FillingRate = filling, rates.SolidificationRate = solid;
        s.Run.FillingRate = filling;
    }
    const CastCellListStore& cl = CastCellList;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& map = FlowCells.GridToCell;
    // One element more than there are cast cells, so that block[m] matches the 1-based cl.I[m].
    // The max keeps the size at 1 for a negative count.
    std::vector<float> block(std::size_t(std::max(cl.NCASTCELL, 0)) + 1);
    const auto selects = [&](int32_t node, int field) {
        const DistributionEntity* r = entityFlags(eon[node]);
        return r && r->Flags[std::size_t(field)] == 1;
    };
    // A field is in the stream only when its number is within n and its flag is set.
    if (n >= 1 && sel[1]) {
        in.Read(block.data() + 1, 4u * std::size_t(cl.NCASTCELL), "field 1");
        for (int m = 1; m <= cl.NCASTCELL; ++m) {
            const int32_t node = g.ijk(cl.I[m], cl.J[m], cl.K[m]);
            if (selects(node, 1)) FluidFraction[map[node]] = block[m];
        }
    }
    // Fields 2 to 5 are read over one another and dropped, since field 6 lies behind them.
    for (int f = 2; f <= 5; ++f)
        if (n >= f && sel[f]) in.Read(block.data() + 1, 4u * std::size_t(cl.NCASTCELL), "fields 2 to 5");
    if (mode != 1 && n >= 6 && sel[6]) {
        std::vector<float> t(std::size_t(g.IBAR) * g.JBAR * g.KBAR);
        // The whole field is read before a node is written, so a file that ends here leaves
        // Temperature as it was.
        in.Read(t.data(), 4u * t.size(), "field 6");
        const float ref = s.Run.ReferenceTemperature;
        std::size_t p = 0;
        for (int k = 2; k <= g.KM1; ++k)
            for (int j = 2; j <= g.JM1; ++j)
                for (int i = 2; i <= g.IM1; ++i, ++p) {
                    const int32_t node = g.ijk(i, j, k);
                    // Temperature is relative: 700 in the file with a reference of -273 is stored
                    // as 973.
                    if (selects(node, 6)) Temperature[node] = t[p] - ref;
                }
    }
    return rates;
}

}  // namespace tn::compute
