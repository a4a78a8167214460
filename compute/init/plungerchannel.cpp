// The piston's rear face and the cooling channels that travel with it. The rear face advances
// with the front face; a node it has passed half way through goes back to the entity behind
// the piston (with its temperature), and once a rear column has advanced, the ends of the
// channels inside entities moving with the piston are placed again on the box of their
// entity's nodes, where the heat stage measures its distance tables from.
// First: the flow headers declare a variable named like the outlet record type, which
// hides the type from headers parsed after them.
#include "compute/init/processconditions.h"

#include "compute/fill/fillstate.h"
#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"

#include <algorithm>

namespace tn::compute {

namespace {

template <int Dir> int32_t MoveRearFace(float d) {
    constexpr int axis = (Dir - 1) / 2;
    constexpr bool towardsPlus = Dir % 2 == 1;
    const PlungerFaceState& p = Fill.Plunger;
    const PlungerMotionState& m = PlungerMotion;
    const int32_t S = axis == 0 ? 1 : (axis == 1 ? FieldSizes.IMAX : FieldSizes.IJMAX);
    const int32_t behind = towardsPlus ? -S : S;
    const int32_t step = towardsPlus ? 1 : -1;
    const int32_t lastInterior =
        (axis == 0 ? FieldSizes.IMAX : (axis == 1 ? FieldSizes.JMAX : FieldSizes.KMAX)) - 1;
    const bool heat = Proc.AnalysisRunMode != 1;
    const int32_t piston = p.PLUNGER_PISTON;
    const int32_t* base = p.PistonChannelBase.data();
    const float* width = p.PlungerAxisWidth.data();
    int32_t* index = m.PistonRearIndex;
    float* travel = m.PistonRearTravel;
    int16_t* wet = Fill.WetFlag;
    const int32_t count = m.PistonRearCount;
    int32_t advanced = 0;
#pragma omp parallel for schedule(static) reduction(+ : advanced)
    for (int32_t r = 1; r <= count; ++r) {
        const int32_t o = index[r];
        if (o < 2 || o > lastInterior) continue; // the rear face has left the mesh
        const float w = width[o];
        const float t = travel[r] + d;
        const bool advance = t >= w - kStrokeEpsilon;
        travel[r] = advance ? t - w : t;
        const int32_t n = base[r] + (axis == 0 ? o : S * (o - 1));
        // Past half the cell the node is no longer the piston's.
        if (t >= 0.5f * w && EntityOfNode[n] == piston) {
            const int32_t b = n + behind;
            EntityOfNode[n] = EntityOfNode[b];
            if (wet) wet[GridToCell[n]] = 5;
            if (heat) {
                Temperature[n] = Temperature[b];
                HeatCapacity[n] = HeatCapacity[b];
                HeatContent[n] = HeatCapacity[n] * Temperature[n];
            }
        }
        if (advance) {
            index[r] = o + step;
            ++advanced;
        }
    }
    return advanced;
}

// A stage whose coefficient is a table along the channel, keyed by the distance from the
// channel's reference end: the stages the solver set-up placed on the channel box.
bool DistanceStage(const ChannelRecord& r, int32_t m) {
    const size_t w = static_cast<size_t>(m);
    return w < r.Kind.size() && r.Kind[w] == 4 && w < r.StageTables.size() && r.StageTables[w].count != 1 &&
           r.StageTables[w].dependency == 6;
}

// Places the reference ends of the channels whose entity moves with the piston on the box of
// that entity's interior nodes: the lower face of the box where the flow runs towards +axis,
// the upper face otherwise (Work[0..2] the coordinates, Work[3..5] the grid indices, as the
// solver set-up wrote them and the heat stage reads them). Every distance stage of such a
// channel follows, not only the one in force: a stage coming into force later would measure
// from where the piston tip stood at the start. A channel whose entity has no interior node
// keeps its ends.
void FollowPistonChannels() {
    const PlungerFaceState& p = Fill.Plunger;
    PlungerMotionState& m = PlungerMotion;
    if (m.Channels == nullptr) return;
    std::vector<ChannelRecord>& records = *m.Channels;
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX,
                  ij = FieldSizes.IJMAX;
    const float* face[3] = {Fill.XFace, Fill.YFace, Fill.ZFace};
    const int32_t count = std::min<int32_t>(m.ChannelCount, static_cast<int32_t>(records.size()) - 1);
    for (int32_t k = 1; k <= count; ++k) {
        ChannelRecord& ch = records[static_cast<size_t>(k)];
        const int32_t ent = ch.Entity;
        if (ent < 0 || static_cast<size_t>(ent) >= p.PistonChannelEntity.size() ||
            p.PistonChannelEntity[static_cast<size_t>(ent)] == 0)
            continue;
        bool any = false;
        for (int32_t w = 1; w <= ch.Stages && !any; ++w)
            any = DistanceStage(ch, w);
        if (!any) continue;
        int lo[3] = {10000, 10000, 10000}, hi[3] = {0, 0, 0};
        for (int kk = 2; kk <= kmax - 1; ++kk)
            for (int j = 2; j <= jmax - 1; ++j)
                for (int i = 2; i <= imax - 1; ++i) {
                    if (EntityOfNode[i + imax * (j - 1) + ij * (kk - 1)] != ent) continue;
                    const int idx[3] = {i, j, kk};
                    for (int a = 0; a < 3; ++a)
                        lo[a] = std::min(lo[a], idx[a]), hi[a] = std::max(hi[a], idx[a]);
                }
        if (hi[0] == 0) continue;
        for (int32_t w = 1; w <= ch.Stages; ++w) {
            if (!DistanceStage(ch, w)) continue;
            const size_t at = static_cast<size_t>(w);
            for (std::vector<float>& v : ch.Work)
                if (v.size() <= at) v.resize(at + 1, 0.0f);
            for (int a = 0; a < 3; ++a) {
                const float d = at < ch.Direction[a].size() ? ch.Direction[a][at] : 0.0f;
                const int32_t index = d > 0.0f ? lo[a] : hi[a];
                const int32_t f = d > 0.0f ? lo[a] - 1 : hi[a];
                ch.Work[a][at] = face[a] ? face[a][f] : 0.0f;
                ch.Work[3 + a][at] = static_cast<float>(index);
            }
        }
    }
}

} // namespace

void PlungerChnlMove() {
    const float d = PlungerMotion.PistonStepTravel;
    int32_t advanced = 0;
    switch (Fill.Plunger.PLUNGER_DIR) {
    case 1:
        advanced = MoveRearFace<1>(d);
        break;
    case 2:
        advanced = MoveRearFace<2>(d);
        break;
    case 3:
        advanced = MoveRearFace<3>(d);
        break;
    case 4:
        advanced = MoveRearFace<4>(d);
        break;
    case 5:
        advanced = MoveRearFace<5>(d);
        break;
    case 6:
        advanced = MoveRearFace<6>(d);
        break;
    default:
        return;
    }
    if (advanced > 0) FollowPistonChannels();
}

} // namespace tn::compute
