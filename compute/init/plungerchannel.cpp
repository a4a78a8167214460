// The piston's rear face and the cooling channels that travel with it. The rear face advances
// with the front face; a node it has passed half way through goes back to the entity behind
// the piston (with its temperature), and once a rear column has advanced, the ends of the
// channels inside entities moving with the piston are placed again on the box of their
// entity's nodes.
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

// Places the ends of the channels whose entity moves with the piston on the box of that
// entity's interior nodes: the lower face of the box where the flow runs towards +axis, the
// upper face otherwise. A channel whose entity has no interior node keeps its ends.
void FollowPistonChannels() {
    const PlungerFaceState& p = Fill.Plunger;
    PlungerMotionState& m = PlungerMotion;
    const int32_t imax = FieldSizes.IMAX, jmax = FieldSizes.JMAX, kmax = FieldSizes.KMAX,
                  ij = FieldSizes.IJMAX;
    const float* face[3] = {Fill.XFace, Fill.YFace, Fill.ZFace};
    for (size_t k = 1; k < m.Channels.size(); ++k) {
        PistonChannelRecord& ch = m.Channels[k];
        const int32_t ent = ch.Entity;
        if (ent < 0 || static_cast<size_t>(ent) >= p.PistonChannelEntity.size() ||
            p.PistonChannelEntity[static_cast<size_t>(ent)] == 0)
            continue;
        if (ch.Kind != 4 || ch.Current < 1 || static_cast<size_t>(ch.Current) >= ch.Entries.size()) continue;
        PistonChannelEntry& e = ch.Entries[static_cast<size_t>(ch.Current)];
        if (e.Kind != 6) continue;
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
        for (int a = 0; a < 3; ++a) {
            if (e.Direction[a] > 0.0f) {
                e.Node[a] = lo[a];
                e.Coord[a] = face[a] ? face[a][lo[a] - 1] : 0.0f;
            } else {
                e.Node[a] = hi[a];
                e.Coord[a] = face[a] ? face[a][hi[a]] : 0.0f;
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
