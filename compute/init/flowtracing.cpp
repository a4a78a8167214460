#include "compute/init/flowtracing.h"

#include "compute/init/castcontacts.h"
#include "compute/init/flowinit.h"
#include "compute/input/flowcells.h"
#include "compute/input/infolog.h"
#include "compute/input/meshreader.h"
#include "compute/output/projectfile.h"
#include "compute/state/fieldstore.h"
#include "compute/state/solverstate.h"
#include "platform/base/fileio.h"

#include <cstdio>
#include <filesystem>

namespace tn::compute {

FlowTracingState FlowTracing;

int TracerLabel(int b, int m, int c) {
    if (m < 4) return b + c;
    const int f = m / 2;
    if (m % 2 == 0) return c % 2 == 1 ? b + (c + 1) / 2 : b + f + c / 2;
    if (c == 1) return b + m;
    return c % 2 == 0 ? b + c / 2 : b + f + (c - 1) / 2;
}

namespace {

void SwitchOff(InputState& s, const ProjectPaths& paths, const char* why) {
    s.Optional.FlowTracingOn = 0;
    InfoLog log(&paths, 0, false);
    LogPrintf(&log, " Flow tracing is switched off: %s.\n", why);
}

// Open area fraction of the face between node n and its neighbour n + d (the lower cell's).
float FaceOpen(int32_t n, int32_t d, int axis) {
    const int32_t lower = d > 0 ? n : n + d;
    const int32_t c = FlowCells.GridToCell[lower];
    const std::vector<float>& f =
        axis == 0 ? FlowCells.CellFaceFractionX : axis == 1 ? FlowCells.CellFaceFractionY : FlowCells.CellFaceFractionZ;
    return f[c];
}

} // namespace

bool InitFlowTracing(InputState& s, const ProjectPaths& paths, bool restartRun) {
    const SolverGrid& g = MeshGrid;
    FlowTracingState& ft = FlowTracing;
    const auto& eon = s.Mesh.EntityOfNode;
    const auto& type = s.Mesh.EntityType;
    const auto& map = FlowCells.GridToCell;
    const auto& list = CastContacts.EntityCellList;
    const int E = int(list.size()) - 1;
    const int32_t d[6] = {-1, 1, -g.IMAX, g.IMAX, -g.IJ, g.IJ};
    const auto typeOfNode = [&](int32_t n) { return type[eon[n]]; };
    const auto isCast = [&](int e) { return s.Mesh.EntityMaterial[e] == 1; };
    // Calls fn(neighbour) for every open face of node n towards a type-1 cell.
    const auto openTypeOne = [&](int32_t n, auto fn) {
        for (int f = 0; f < 6; ++f) {
            const int32_t nb = n + d[f];
            if (typeOfNode(nb) == 1 && isCast(eon[nb]) && FaceOpen(n, d[f], f / 2) > 1e-6f) fn(nb);
        }
    };
    ft.TracerMode = 0;
    int count[4] = {};
    for (int e = 1; e <= E; ++e) {
        if (!isCast(e) || (type[e] != 2 && type[e] != 3)) continue;
        for (int m = 1; m <= list[e].CellCount && m < int(list[e].Cells.size()); ++m)
            openTypeOne(list[e].Cells[m], [&](int32_t) { ++count[type[e]]; });
    }
    const int gates = s.Inflow.GateCount, records = s.Process.VolumeGateCount;
    if (count[2] > 0) ft.TracerMode = 1;
    else if (count[3] > 0) ft.TracerMode = 2;
    else if (gates + records > 0) ft.TracerMode = 3;
    else {
        SwitchOff(s, paths, "no inlet to trace");
        return true;
    }
    const int64_t n1 = int64_t(FieldSizes.NCELL) + 1;
    std::vector<int32_t> sources(1, 0), regionEnd(2, 0);
    if (ft.TracerMode != 3) {
        const int st = ft.TracerMode == 1 ? 2 : 3;
        int32_t* mark = WorkIndexList;
        std::fill(mark, mark + n1, -1);
        for (int e = 1; e <= E; ++e) {
            if (!isCast(e) || type[e] != st) continue;
            for (int m = 1; m <= list[e].CellCount && m < int(list[e].Cells.size()); ++m) {
                const int32_t n = list[e].Cells[m];
                bool any = false;
                openTypeOne(n, [&](int32_t nb) { mark[map[nb]] = 0, any = true; });
                if (any) mark[map[n]] = 0;
            }
        }
        ft.TracerCount = 1;
        std::vector<int32_t> queue; // the search queue, allocated once per call
        queue.reserve(std::size_t(n1));
        const CastCellListStore& cl = CastCellList;
        for (int m = 1; m <= cl.NCASTCELL; ++m) {
            const int32_t start = g.ijk(cl.I[m], cl.J[m], cl.K[m]);
            if (mark[map[start]] != 0) continue;
            const int region = ++ft.TracerCount;
            queue.assign(1, start);
            mark[map[start]] = region;
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const int32_t n = queue[q];
                if (typeOfNode(n) == st) sources.push_back(n);
                for (int f = 0; f < 6; ++f) {
                    const int32_t nb = n + d[f], c = map[nb];
                    if (c > 0 && mark[c] == 0) mark[c] = region, queue.push_back(nb);
                }
            }
            regionEnd.push_back(int32_t(sources.size()) - 1);
        }
    } else {
        ft.TracerCount = gates + records;
    }
    const int n = ft.TracerCount;
    if (n > 127 || n < 2) {
        SwitchOff(s, paths, n < 2 ? "a single tracer" : "more than 127 tracers");
        return true;
    }
    ft.TracerLabels.assign(std::size_t(n) + 1, 0);
    if (ft.TracerOfCell.size() != std::size_t(n1)) ft.TracerOfCell.assign(std::size_t(n1), 0);
    std::fill(ft.TracerOfCell.begin(), ft.TracerOfCell.end(), 0);
    ft.TracerFields.resize(std::size_t(n) + 1);
    for (auto& field : ft.TracerFields) field.assign(std::size_t(n1), 0.0f);
    ft.TracerVolume.assign(std::size_t(n) + 1, 0.0);
    const int b = ft.TracerMode == 3 ? 0 : 1, m = n - b;
    if (b == 1) ft.TracerLabels[1] = 1;
    for (int c = 1; c <= m; ++c) ft.TracerLabels[b + c] = uint8_t(TracerLabel(b, m, c));

    const auto mark = [&](int32_t node, int tracer) {
        const int32_t c = map[node];
        ft.TracerOfCell[c] = uint8_t(tracer);
        ft.TracerFields[tracer][c] = 1.0f;
    };
    // Ghost cells in front of a gate face that carry melt.
    const auto gateCells = [&](int gate, auto fn) {
        const GateRecord& gr = s.Inflow.Gates[gate];
        const int face = int(gr.Direction);
        if (face < 1 || face > 6) return;
        const int na = face <= 2 ? g.JMAX : g.IMAX, nb = face <= 4 ? g.KMAX : g.JMAX;
        for (int bb = int(gr.Extent[1]) + 1; bb <= int(gr.Extent[3]) + 1; ++bb)
            for (int a = int(gr.Extent[0]) + 1; a <= int(gr.Extent[2]) + 1; ++a) {
                if (a < 1 || a > na || bb < 1 || bb > nb) continue;
                const int32_t node = face <= 2 ? g.ijk(face == 1 ? 1 : g.IMAX, a, bb)
                                   : face <= 4 ? g.ijk(a, face == 3 ? 1 : g.JMAX, bb)
                                               : g.ijk(a, bb, face == 5 ? 1 : g.KMAX);
                if (FlowCells.CellState[map[node]] > 0) fn(node);
            }
    };
    const auto entityCells = [&](int r, auto fn) {
        const int e = s.Process.VolumeGates[r].Entity;
        if (e < 0 || e > E) return;
        for (int k = 1; k <= list[e].CellCount && k < int(list[e].Cells.size()); ++k) fn(list[e].Cells[k]);
    };
    if (ft.TracerMode != 3) {
        const CastCellListStore& cl = CastCellList;
        for (int k = 1; k <= cl.NCASTCELL; ++k) {
            const int32_t node = g.ijk(cl.I[k], cl.J[k], cl.K[k]), c = map[node];
            if (FluidFraction[c] < EmptyFractionLimit) continue;
            mark(node, 1);
            ft.TracerVolume[1] += double(FluidFraction[c]) * FlowCells.CellVolume[c];
        }
        for (int gt = 1; gt <= gates && gt < int(s.Inflow.Gates.size()); ++gt) gateCells(gt, [&](int32_t node) { mark(node, 1); });
        for (int r = 1; r <= records && r < int(s.Process.VolumeGates.size()); ++r) entityCells(r, [&](int32_t node) { mark(node, 1); });
        ft.TracerSourceNodes = sources;
        ft.TracerSourceEnd = regionEnd;
        ft.TracerSourceEnd.resize(std::size_t(n) + 1, 0);
    } else {
        for (int gt = 1; gt <= gates && gt < int(s.Inflow.Gates.size()); ++gt)
            gateCells(gt, [&](int32_t node) { mark(node, ft.TracerLabels[gt]); });
        for (int r = 1; r <= records && r < int(s.Process.VolumeGates.size()); ++r)
            entityCells(r, [&](int32_t node) { mark(node, ft.TracerLabels[gates + r]); });
    }
    if (restartRun) return true;
    const std::filesystem::path target = paths.Resolve(paths.resultFolder + "/FlowTracing.dat");
    std::filesystem::path temp = target;
    temp += ".tmp";
    std::FILE* f = OpenInPlace(temp, "w");
    if (!f) return false;
    bool ok = std::fprintf(f, "%12s", "Time") > 0;
    for (int c = 1; c <= n; ++c) ok = ok && std::fprintf(f, "\t%10s%02d", "GATE-", int(ft.TracerLabels[c])) > 0;
    ok = ok && std::fprintf(f, "\n") > 0;
    if (std::fclose(f) != 0 || !ok) {
        std::filesystem::remove(temp);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    return !ec;
}

}  // namespace tn::compute
