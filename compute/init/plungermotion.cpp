// The die-casting piston over the fixed mesh. The front face advances column by column along
// one grid axis; each cell it crosses becomes a piston cell (state -5, empty), and the face
// velocity is the piston speed, so the pressure solve pushes the melt ahead of it.
//
// Geometry (built by the plunger inlet set-up, Fill.Plunger; used as it is):
//
// | here (PlungerMotion / flow's Piston) | set-up array            | meaning                       |
// |--------------------------------------|-------------------------|-------------------------------|
// | face direction                       | PLUNGER_DIR             | 1 x-min .. 6 z-max            |
// | column base, count                   | PlungerFaceBase, NPLUNGERFACE | node offset of a column |
// | PistonColumnIndex                    | PlungerFaceAxis         | index of the cell the face is in |
// | PistonColumnTravel                   | PlungerFaceCover        | travel into that cell, cm     |
// | cell widths along the axis           | PlungerAxisWidth        | by index, cm                  |
// | PistonRearIndex / PistonRearTravel   | PistonChannelFront / PistonChannelCover | rear face |
//
// Phases: waiting (sleeve filling, then the holding time) -> moving (PistonMoving 1) -> stroke
// complete (PistonMoving 0), which ends filling by the filling rate or at PlungerEndTime.
// Invariants: 1. the stroke never exceeds PistonMaxStroke; 2. a column advances at most one
// cell per step (surplus travel waits in the column); 3. PouredVolume never exceeds the
// sleeve's filling weight once it is reached.
// First: the flow headers declare a variable named like the outlet record type, which
// hides the type from headers parsed after them.
#include "compute/init/processconditions.h"

#include "compute/fill/balance.h"
#include "compute/fill/basin.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/fillstate.h"
#include "compute/fill/gatecells.h"
#include "compute/flow/flowfields.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"

#include <cmath>
#include <string>

namespace tn::compute {

namespace {

// Points the views of the flow kernels and of the restart state at the set-up's arrays.
void BindPistonViews() {
    PlungerFaceState& p = Fill.Plunger;
    PlungerMotionState& m = PlungerMotion;
    const bool built = p.PlungerFaceAxis.size() > static_cast<size_t>(p.NPLUNGERFACE) &&
                       p.PlungerFaceCover.size() > static_cast<size_t>(p.NPLUNGERFACE) &&
                       p.PlungerFaceBase.size() > static_cast<size_t>(p.NPLUNGERFACE);
    const int32_t count = built ? p.NPLUNGERFACE : 0;
    m.PistonColumnCount = count;
    m.PistonColumnIndex = p.PlungerFaceAxis.data();
    m.PistonColumnTravel = p.PlungerFaceCover.data();
    const bool rear = p.PistonChannelFront.size() > static_cast<size_t>(p.NPISTONCHANNEL) &&
                      p.PistonChannelCover.size() > static_cast<size_t>(p.NPISTONCHANNEL) &&
                      p.PistonChannelBase.size() > static_cast<size_t>(p.NPISTONCHANNEL);
    m.PistonRearCount = rear ? p.NPISTONCHANNEL : 0;
    m.PistonRearIndex = p.PistonChannelFront.data();
    m.PistonRearTravel = p.PistonChannelCover.data();
    Piston.PlungerCount = Proc.PlungerCount;
    Piston.FaceDirection = p.PLUNGER_DIR;
    Piston.ColumnCount = count;
    Piston.ColumnBase = p.PlungerFaceBase.data();
    Piston.ColumnIndex = p.PlungerFaceAxis.data();
    Piston.ColumnTravel = p.PlungerFaceCover.data();
    Piston.CellWidth = p.PlungerAxisWidth.data();
    Piston.Moving = m.PistonMoving;
}

// One step of the front face in direction Dir (1 x-min .. 6 z-max): every column's travel
// grows by d, its face velocity is the piston speed s, and a column whose travel reaches the
// width of its cell turns that cell into a piston cell and clears the cell behind it.
// Returns the number of columns that advanced.
template <int Dir> int32_t MoveFrontFace(float d, float s) {
    constexpr int axis = (Dir - 1) / 2;
    constexpr bool towardsPlus = Dir % 2 == 1;
    const PlungerFaceState& p = Fill.Plunger;
    const PlungerMotionState& m = PlungerMotion;
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    const int32_t S = axis == 0 ? 1 : (axis == 1 ? imax : ij);
    // The two other axes: strides and face velocities.
    const int32_t T1 = axis == 0 ? imax : 1, T2 = axis == 2 ? imax : ij;
    float* const vel[3] = {VelocityU, VelocityV, VelocityW};
    float* const va = vel[axis];
    float* const v1 = vel[axis == 0 ? 1 : 0];
    float* const v2 = vel[axis == 2 ? 1 : 2];
    float* const cc[3] = {CellCenterU, CellCenterV, CellCenterW};
    const int32_t lastInterior =
        (axis == 0 ? FieldSizes.IMAX : (axis == 1 ? FieldSizes.JMAX : FieldSizes.KMAX)) - 1;
    const float sv = towardsPlus ? s : -s;
    const int32_t behind = towardsPlus ? -S : S; // from a node to the node behind the face
    const int32_t step = towardsPlus ? 1 : -1;
    const bool heat = Proc.AnalysisRunMode != 1;
    const bool centred = Entities.CellCenteredSolver == 1;
    const int32_t piston = p.PLUNGER_PISTON;
    const int32_t* base = p.PlungerFaceBase.data();
    const float* width = p.PlungerAxisWidth.data();
    int32_t* index = m.PistonColumnIndex;
    float* travel = m.PistonColumnTravel;
    int16_t* wet = Fill.WetFlag;
    const int32_t count = m.PistonColumnCount;
    int32_t advanced = 0;
#pragma omp parallel for schedule(static) reduction(+ : advanced)
    for (int32_t r = 1; r <= count; ++r) {
        const int32_t o = index[r];
        // A face that has reached the end of the mesh (or a line the set-up found no front
        // for) stays where it is: its node would lie outside the column.
        if (o < 2 || o > lastInterior) continue;
        const float w = width[o];
        float t = travel[r] + d;
        const bool cross = t >= w - kStrokeEpsilon;
        if (cross) t -= w;
        travel[r] = t;
        const int32_t n = base[r] + (axis == 0 ? o : S * (o - 1));
        const int32_t c = GridToCell[n];
        // The face between the piston and the cell it is entering.
        va[GridToCell[towardsPlus ? n - S : n]] = sv;
        if (!cross) continue;
        CellState[c] = -5;
        if (EntityMaterial[EntityOfNode[n]] == 1) EntityOfNode[n] = piston;
        if (wet) wet[c] = 4;
        SurfaceFlag[c] = 8;
        FluidFraction[c] = FluidFractionOld[c] = 0.0f;
        va[GridToCell[n - S]] = sv;
        va[c] = sv;
        // Side faces are shared with the neighbouring columns, which may cross in the same
        // step and write the same zero.
        float* side[4] = {&v1[GridToCell[n - T1]], &v1[c], &v2[GridToCell[n - T2]], &v2[c]};
        for (float* f : side) {
#pragma omp atomic write
            *f = 0.0f;
        }
        if (heat) {
            Temperature[n] = Temperature[n + behind];
            HeatCapacity[n] = HeatCapacity[n + behind];
            HeatContent[n] = HeatCapacity[n] * Temperature[n];
        }
        if (centred) {
            cc[0][c] = cc[1][c] = cc[2][c] = 0.0f;
            cc[axis][c] = sv;
        }
        if (towardsPlus ? o > 1 : o <= lastInterior) {
            const int32_t hn = n + behind, h = GridToCell[hn];
            FluidFraction[h] = FluidFractionOld[h] = Pressure[h] = 0.0f;
            if (towardsPlus) {
                if (o > 2) va[GridToCell[hn - S]] = 0.0f;
            } else {
                va[h] = 0.0f;
            }
            float* hside[4] = {&v1[GridToCell[hn - T1]], &v1[h], &v2[GridToCell[hn - T2]], &v2[h]};
            for (float* f : hside) {
#pragma omp atomic write
                *f = 0.0f;
            }
            if (centred) cc[0][h] = cc[1][h] = cc[2][h] = 0.0f;
        }
        index[r] = o + step;
        ++advanced;
    }
    return advanced;
}

// The plunger inlet's own words follow the motion's state, so the stages that read them (the
// melt balance, the time-step control, the step's copy of the stroke) see the current piston.
void PublishPlungerState() {
    PlungerFaceState& p = Fill.Plunger;
    const PlungerMotionState& m = PlungerMotion;
    p.PLUNGER_STARTED = m.PlungerStarted;
    p.PLUNGER_START_TIME = m.PlungerStartTime;
    p.PLUNGER_MOVING = m.PistonMoving;
    p.PLUNGER_END_TIME = m.PlungerEndTime;
    p.PLUNGER_STROKE = Proc.PistonStroke;
    Piston.Moving = m.PistonMoving;
}

// The wall, open and melt cell lists after cells turned into piston cells.
void RebuildListsAfterPiston() {
    RebuildOpenCellLists();
    FlowLists.WallCellCount = Entities.WallCellCount;
    FlowLists.CastCellCount = Proc.CastCellCount;
    Fill.OpenAllCount = Entities.CastListCount;
    RebuildFluidList();
}

} // namespace

bool PistonSpeedAt(float x, float* v) {
    const PropertyTable& t = PlungerMotion.PistonTable;
    const int n = t.count;
    if (n <= 0 || t.x.size() < static_cast<size_t>(n + 2) || t.y.size() < static_cast<size_t>(n + 2))
        return false;
    if (n == 1) {
        *v = t.y[1];
        return true;
    }
    int i = 0;
    float f = 0.0f;
    if (!LookupScanUpper(t.x.data(), n, x, &i, &f)) return false;
    *v = t.y[i - 1] + f * (t.y[i] - t.y[i - 1]);
    return true;
}

void AdoptPlungerSetUp(const PlungerSettings& settings) {
    const PlungerFaceState& p = Fill.Plunger;
    PlungerMotionState& m = PlungerMotion;
    m.PistonTable = settings.Speed;
    m.PlungerStarted = p.PLUNGER_STARTED;
    m.PlungerStartTime = p.PLUNGER_START_TIME;
    m.PlungerEndTime = p.PLUNGER_END_TIME;
    m.PistonMoving = p.PLUNGER_MOVING;
    m.PistonStepTravel = 0.0f;
    m.PistonNextSpeed = 0.0f;
    Proc.PistonStroke = p.PLUNGER_STROKE;
    BindPistonViews();
}

void PlungerMove() {
    ProcessStepState& s = Proc;
    PlungerMotionState& m = PlungerMotion;
    const PlungerFaceState& p = Fill.Plunger;
    const PropertyTable& table = m.PistonTable;
    // Without its speed table the piston would silently stand still.
    if (table.count <= 0) throw RunFault("plunger: the piston speed table is empty");
    const float dt = FlowSet.TimeStep;
    const int kind = table.dependency;
    const auto key = [&](float time, float stroke) {
        return kind == 0 ? time : (kind == 1 ? s.FillingRate : (kind == 6 ? stroke : 0.0f));
    };
    // 1: speed.
    float v = 0.0f;
    if (!PistonSpeedAt(key(static_cast<float>(s.SimTime), s.PistonStroke), &v)) v = 0.0f;
    // 2: travel, clipped at the end of the stroke.
    const float speed = std::fabs(v);
    float d = speed * dt, faceSpeed;
    if (s.PistonStroke + d >= p.PLUNGER_MAX_STROKE - kStrokeEpsilon) {
        d -= s.PistonStroke + d - p.PLUNGER_MAX_STROKE;
        s.PistonStroke = p.PLUNGER_MAX_STROKE;
        faceSpeed = 0.0f;
    } else {
        s.PistonStroke += d;
        faceSpeed = speed;
    }
    m.PistonStepTravel = d;
    // 3: the speed at the end of the step, for the time-step control.
    if (table.count != 1) {
        float next = 0.0f;
        m.PistonNextSpeed = PistonSpeedAt(key(static_cast<float>(s.SimTime) + dt, s.PistonStroke + d), &next)
                                ? std::fabs(next)
                                : speed;
    }
    // 4: the region of the face direction.
    int32_t advanced = 0;
    switch (p.PLUNGER_DIR) {
    case 1:
        advanced = MoveFrontFace<1>(d, faceSpeed);
        break;
    case 2:
        advanced = MoveFrontFace<2>(d, faceSpeed);
        break;
    case 3:
        advanced = MoveFrontFace<3>(d, faceSpeed);
        break;
    case 4:
        advanced = MoveFrontFace<4>(d, faceSpeed);
        break;
    case 5:
        advanced = MoveFrontFace<5>(d, faceSpeed);
        break;
    case 6:
        advanced = MoveFrontFace<6>(d, faceSpeed);
        break;
    default:
        return;
    }
    // 5
    if (advanced > 0) RebuildListsAfterPiston();
}

void PlungerStep() {
    ProcessStepState& s = Proc;
    PlungerMotionState& m = PlungerMotion;
    const PlungerFaceState& p = Fill.Plunger;
    BindPistonViews();
    // 1: the stroke.
    if (m.PlungerStarted == 1 && s.SimTime > m.PlungerStartTime) {
        if (s.PistonStroke >= p.PLUNGER_MAX_STROKE - kStrokeEpsilon) {
            m.PistonMoving = 0;
            if (s.FillingRate < 1.0f) {
                if (m.PlungerEndTime < s.FEmpty)
                    m.PlungerEndTime = static_cast<float>(s.SimTime + 3.0 * (s.SimTime - m.PlungerStartTime));
                if (s.SimTime > m.PlungerEndTime) s.FillingFinished = 1;
            }
        } else {
            m.PistonMoving = 1;
            PlungerMove();
            if (p.PISTON_CHANNEL == 1) PlungerChnlMove();
        }
    }
    PublishPlungerState();
    // 2: the poured volume never exceeds the sleeve's filling weight (the melt balance's
    // poured volume with it).
    const int32_t sleeve = p.PLUNGER_SLEEVE;
    if (sleeve < 0 || sleeve >= static_cast<int32_t>(Fill.Entities.size()))
        throw RunFault("plunger: the sleeve entity " + std::to_string(sleeve) + " does not exist");
    const float target = p.PLUNGER_FILLRATE * Fill.Entities[static_cast<size_t>(sleeve)].Volume;
    if (target > s.PouredVolume) return;
    s.PouredVolume = target;
    Balance.POURED_VOLUME = target;
    if (m.PlungerStarted == 1) return;
    // 3: the sleeve has just become full: its gates close, the piston waits the holding time,
    // and the gate entities are emptied.
    const bool centred = Entities.CellCenteredSolver == 1;
    CloseGatesOfEntity(sleeve, centred, true);
    m.PlungerStarted = 1;
    m.PlungerStartTime = static_cast<float>(s.SimTime) + p.PLUNGER_HOLD;
    PublishPlungerState();
    const int32_t imax = FieldSizes.IMAX, ij = FieldSizes.IJMAX;
    for (size_t g = 1; g < Fill.VolumeGates.size(); ++g) {
        const int32_t ent = Fill.VolumeGates[g].Entity;
        if (ent >= 0 && ent < static_cast<int32_t>(Fill.Entities.size())) {
            for (int32_t n : Fill.Entities[static_cast<size_t>(ent)].Nodes) {
                const int32_t c = GridToCell[n];
                FluidFraction[c] = FluidFractionOld[c] = 0.0f;
                SurfaceFlag[c] = 8;
                VelocityU[c] = VelocityV[c] = VelocityW[c] = 0.0f;
                VelocityU[GridToCell[n - 1]] = 0.0f;
                VelocityV[GridToCell[n - imax]] = 0.0f;
                VelocityW[GridToCell[n - ij]] = 0.0f;
                if (centred) CellCenterU[c] = CellCenterV[c] = CellCenterW[c] = 0.0f;
            }
        }
        if (g < GateSetup.VolGateInflowOn.size()) GateSetup.VolGateInflowOn[g] = 0;
    }
}

} // namespace tn::compute
