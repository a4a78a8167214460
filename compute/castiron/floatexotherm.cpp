// Floating exothermic powder on the free melt surface of risers after filling: a heat flux,
// a held temperature through the powder layer, or insulation, applied as boundary terms of the
// heat equation on the faces between the melt and the empty space above it.
//
// The surface scan runs column by column in a fixed order on the calling thread: neighbouring
// columns add to the same melt node's source, and a fixed order makes the sums lossless and the
// same on any number of threads.
#include "compute/castiron/castiron.h"

#include "compute/heat/properties.h"
#include "compute/input/processsettings.h"

#include <algorithm>

namespace tn::compute {

namespace {

inline bool Blocking(int32_t type) {
    return type == 3 || type == 4 || type == 5 || type == 16;
}

struct Scan {
    HeatModel& m;
    const FloatExothermPowder& p;
    const uint8_t* mark;
    float q;

    bool Marked(int32_t node) const { return mark[m.G.GridToCell[node]] != 0; }

    // The face between empty node e and marked melt node n.
    void Face(int32_t e, int32_t n) const {
        HeatGrid& g = m.G;
        HeatLinks& l = m.L;
        const int32_t off = n - e;
        const int32_t a = off < 0 ? -off : off;
        const int i = (n - 1) % g.IMAX + 1, j = ((n - 1) / g.IMAX) % g.JMAX + 1, k = (n - 1) / g.IJMAX + 1;
        const int axis = a == 1 ? 0 : a == g.IMAX ? 1 : 2;
        const float w = axis == 0 ? g.DX[i] : axis == 1 ? g.DY[j] : g.DZ[k];
        if (m.S.CyclicRun == 0) {
            float* face = axis == 0 ? l.FaceHtcX : axis == 1 ? l.FaceHtcY : l.FaceHtcZ;
            face[std::max(e, n)] = 0.0f;
        } else {
            // Per-node links: n toward e and e toward n.
            float* lo[3] = {l.FaceHtcX, l.FaceHtcY, l.FaceHtcZ};
            float* hi[3] = {l.FaceHtcXPlus, l.FaceHtcYPlus, l.FaceHtcZPlus};
            (off > 0 ? lo : hi)[axis][n] = 0.0f;
            (off > 0 ? hi : lo)[axis][e] = 0.0f;
        }
        if (p.Mode == 1) {
            g.HeatSource[n] += q / w;
        } else if (p.Mode == 2) {
            const float tref = m.S.ReferenceTemperature;
            const HeatEntity& ent = m.Entities[static_cast<std::size_t>(g.EntityOfNode[n])];
            const float kc = Lookup(ent.Conductivity, g.Temperature[n] + tref);
            const float u = 1.0f / (0.5f * w / kc + 1.0f / p.LayerCoefficient) / w;
            g.HeatDiagonal[n] -= u;
            g.HeatSource[n] += u * (q - tref);
        }
    }

    void Column(int32_t base, const GravityScanFrame& fr) const {
        const HeatGrid& g = m.G;
        int32_t pos = fr.START;
        int32_t node = base + (pos - 1) * fr.S3;
        for (;;) {
            const HeatEntity& ent = m.Entities[static_cast<std::size_t>(g.EntityOfNode[node])];
            if (Blocking(ent.Type)) return;
            const bool emptyCast = ent.Material == 1;
            if (emptyCast) {
                if (m.L.WetFlag[g.GridToCell[node]] == 1) return;
                for (int32_t s : {-fr.S1, fr.S1, -fr.S2, fr.S2})
                    if (Marked(node + s)) Face(node, node + s);
            }
            pos += fr.STEP;
            const int32_t next = node + fr.STEP * fr.S3;
            if (Marked(next)) {
                // The powder lies on melt under empty cavity: melt up to the top of the scan
                // (or under mould) has no free surface for it.
                if (emptyCast) Face(node, next);
                return;
            }
            if (pos == fr.END) return;
            node = next;
        }
    }
};

} // namespace

void MakeFloatExothermPowders(const std::vector<FloatExothermRecord>& in, int32_t entityCount,
                              FloatExothermState& out) {
    out.Records.assign(in.empty() ? 1 : in.size(), FloatExothermPowder{});
    for (std::size_t v = 1; v < in.size(); ++v) {
        const FloatExothermRecord& r = in[v];
        FloatExothermPowder& p = out.Records[v];
        p.Mode = r.Kind == 2 || r.Kind == 3 ? r.Kind : 1;
        p.EntityFlag.assign(static_cast<std::size_t>(entityCount) + 1, 0);
        for (std::size_t e = 0; e < r.EntityFlags.size() && e < p.EntityFlag.size(); ++e)
            p.EntityFlag[e] = r.EntityFlags[e] == 1 ? 1 : 0;
        p.PointCount = r.Heat.count;
        p.TimeTable = r.Heat.x;
        p.ValueTable = r.Heat.y;
        p.StartTime = r.StartTime;
        if (r.Second.count >= 1 && r.Second.y.size() > 1) p.LayerCoefficient = r.Second.y[1];
    }
}

void SetFloatExotherm(HeatModel& m, FloatExothermState& st) {
    HeatGrid& g = m.G;
    const HeatScalars& s = m.S;
    const std::size_t cells = static_cast<std::size_t>(g.NCELL) + 1;
    if (st.Mark.size() < cells) st.Mark.resize(cells);
    uint8_t* mark = st.Mark.data();
    const GravityScanFrame& fr = st.Frame;
    for (std::size_t v = 1; v < st.Records.size(); ++v) {
        FloatExothermPowder& p = st.Records[v];
        if (s.FillingFinished == 0) {
            p.Active = 0;
            continue;
        }
        p.Active = s.CycleTime >= p.StartTime ? 1 : 0;
        if (p.Active == 0) continue;
        float q = 0.0f;
        if (p.Mode != 3 && p.PointCount >= 1 &&
            p.TimeTable.size() >= static_cast<std::size_t>(p.PointCount) + 2)
            q = p.PointCount == 1
                    ? p.ValueTable[1]
                    : Lookup(p.TimeTable.data(), p.ValueTable.data(), p.PointCount, s.CycleTime);
        std::fill(mark, mark + cells, uint8_t(0));
        const std::size_t flags = p.EntityFlag.size();
#pragma omp parallel for schedule(static)
        for (int32_t l = 1; l <= g.NCAST; ++l) {
            const int32_t n = g.Node(g.CastCellI[l], g.CastCellJ[l], g.CastCellK[l]);
            const int32_t e = g.EntityOfNode[n];
            const int32_t c = g.GridToCell[n];
            if (static_cast<std::size_t>(e) >= flags || p.EntityFlag[static_cast<std::size_t>(e)] != 1)
                continue;
            if (Blocking(m.Entities[static_cast<std::size_t>(e)].Type) || m.L.WetFlag[c] != 1) continue;
            mark[c] = 1;
        }
        mark[0] = 0;
        const Scan scan{m, p, mark, q};
        for (int32_t a = 2; a <= fr.N1 - 1; ++a)
            for (int32_t b = 2; b <= fr.N2 - 1; ++b)
                scan.Column(1 + (a - 1) * fr.S1 + (b - 1) * fr.S2, fr);
    }
}

} // namespace tn::compute
