// The process-wide records of the secondary physics and what its modules share.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

namespace tn::compute {

SecondaryView Sec;
CoreGasState CoreGasModel;
AirEntrapmentState AirEntrapment;
MoldErosionState MoldErosion;
MisrunState MisrunCheck;
ThermalStressState ThermalStress;
TracerSet ParticleSet, ChillSet, SandSet;
TracerStreamState TracerStreams;
OxideState Oxide;
ChillState Chill;
FlowTracingView FlowTracingGroups;
// BlockSum keeps its partial sums in SecWork.Blocks, so the body passed to it must not call
// BlockSum in turn.
SecondaryWork SecWork;

// An array whose size already fits keeps its old values; only a changed size zeroes it. With 100
// cells each gets 101 slots.
void SecondaryWork::EnsureCells(int32_t ncell) {
    const std::size_t n = secondary::Slots(ncell);
    for (auto* v : {&CoefXP, &CoefXM, &CoefYP, &CoefYM, &CoefZP, &CoefZM, &CoefDiag, &CoefSource, &CellWorkReal,
                    &CellWorkReal2, &FaceU, &FaceV, &FaceW, &Lame, &Shear, &Normal, &Thermal})
        if (v->size() != n) v->assign(n, 0.0f);
    for (auto* v : {&CellWorkInt, &CellWorkInt2})
        if (v->size() != n) v->assign(n, 0);
}

// Grows and never shrinks; the contents are zeroed only when it grows, so a caller cannot count on
// zeros.
void SecondaryWork::EnsureNodes(int32_t ngrid) {
    const std::size_t n = secondary::Slots(ngrid);
    if (NodeWork.size() < n) NodeWork.assign(n, 0.0f);
}

namespace secondary {

// Returns 0 for a missing table or an entity out of range, so a caller that divides by the density
// has to test it.
float EntityDensityAt(int32_t e, float celsius) {
    const auto* recs = Sec.Entities;
    if (recs == nullptr || e < 0 || static_cast<std::size_t>(e) >= recs->size()) return 0.0f;
    const PropertyTable& t = (*recs)[static_cast<std::size_t>(e)].Density;
    if (t.empty() || t.count < 1) return 0.0f;
    return t.At(celsius);
}

// Property tables keep their first point at index 1, hence the demand for at least two values.
float EntityFirstDensity(int32_t e) {
    const auto* recs = Sec.Entities;
    if (recs == nullptr || e < 0 || static_cast<std::size_t>(e) >= recs->size()) return 0.0f;
    const PropertyTable& t = (*recs)[static_cast<std::size_t>(e)].Density;
    if (t.empty() || t.count < 1 || t.y.size() < 2) return 0.0f;
    return t.y[1];
}

void LogLine(const std::string& line) {
    if (Sec.RunLog) Sec.RunLog(line);
}

void DebugLine(const std::string& line) {
    if (Sec.Debug) Sec.Debug(line);
}

} // namespace secondary

} // namespace tn::compute
