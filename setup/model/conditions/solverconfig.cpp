/*
 * Implements the task (CTask) and the numerical control (CSolvCond) and writes each to the solver
 * set-up, the project block and the summary. In the set-up one template per class fixes the order
 * of the items and a text or binary sink puts them out, so both forms follow one sequence. Run
 * mode, relaxation factors, time weighting and convection value are derived from stored codes on
 * the way out. The project block holds the raw members by position, without names, so save and
 * load must list them in the same order.
 */
#include "setup/model/conditions/solverconfig.h"

#include "common/io/textxml.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

// The position is the stored process code, from 0 for sand casting to 10. A new name belongs at
// the end, or the codes in existing projects change their meaning.
const char* const kProcessTypes[] = {"Sand Casting",
                                     "Investment Casting",
                                     "Metal Mold Casting",
                                     "Gravity Tilt Pour Casting",
                                     "High Pressure Die Casting",
                                     "Low Pressure Die Casting",
                                     "Vacuum Die Casting",
                                     "Squeeze Casting",
                                     "Thixo-Forming Process",
                                     "Centrifugal Casting",
                                     "Electro Slug Melting Process"};

const char* const kAnalysisTypes[] = {"Mold Filling Only(No Heat)", "Heat/Solidification Only(No Fluid)",
                                      "Mold Filling and Heat during Filling",
                                      "Mold Filing Heat/Solidification during and after Filling"};

const char* const kGroups[] = {"None Metal Mold", "Metal Mold", "Pressurized", "Special"};

// The array size is deduced, so a longer table widens the accepted range by itself. A code outside
// it, such as -1, gives an empty text.
template <std::size_t N> const char* NameOf(const char* const (&names)[N], int code) {
    return code >= 0 && code < int(N) ? names[code] : "";
}

void TextItem(CTextXML* s, const char* label, const char* text) {
    s->AddTextItem(tn::FormatC("%s : %s", label, text));
}

// The process type goes out first, with no label of its own here. The analysis type and the
// transient flag are not written as such: they reach the solver only merged into the run mode.
template <class Sink> void WriteTask(const CTask& t, Sink s) {
    s.i(t.processType, "%d\n");
    s.lit("[RUN_MODE]\n");
    s.i(t.runMode(), "%d\n");
}

template <class Sink> void WriteSolver(const CSolvCond& c, Sink s) {
    s.lit("[SOLVING_SCHEME](Jacobi=0,SOR=1)\n");
    s.i(c.fluidMethod, "%d\n");
    s.lit("[CONVERGENCE_CRITERIA](Flow,Solid)\n");
    s.x(c.convergence[0], "%e ");
    s.x(c.convergence[1], "%e\n");
    s.lit("[MAXIMUM_ITERATION](Flow,Solid)\n");
    s.i(c.maxIterations[0], "%d ");
    s.i(c.maxIterations[1], "%d\n");
    s.lit("[RELAXATION_FACTOR](Flow,Solid)\n");
    // Only the factor of the selected method goes out; the other one of the pair is kept in the
    // project block.
    s.x(c.selectedFluidRelaxation(), "%e ");
    s.x(c.selectedHeatRelaxation(), "%e\n");
    s.lit("[INITIAL_TIME_STEP]|VOF|Time_weight_value|Max_time_step\n");
    s.x(c.initialTimeStep, "%e ");
    s.x(c.vofRatio, "%e ");
    s.x(c.selectedTimeWeighting(), "%e ");
    // With the limit switched off, 1e10 goes out in place of the stored step. The member itself is
    // not changed, so switching the limit on again brings the old value back.
    s.x(c.maxTimeStepEnabled != 0 ? c.maxTimeStep : 1e10f, "%e\n");
    s.lit("[CONVECTION_SCHEME](1:Upwind,0:Central)\n");
    // One number carries both the scheme and the hybrid factor, so it is written as a float
    // although the label shows 0 and 1.
    s.x(c.convectionValue(), "%e\n");
    s.lit("[SLIP_FACTOR](default=0.4)\n");
    s.x(c.slipFactor, "%e\n");
    s.lit("[HEAT_IMPLICITY_FACTOR](0:Explicit,1:Implicit)\n");
    s.x(c.heatHybridFactor, "%e\n");
    s.lit("[OBSTACLE](default=0)\n");
    s.i(c.obstacle, "%d\n");
}

} // namespace

const char* CTask::ProcessTypeName(int processType) {
    return NameOf(kProcessTypes, processType);
}

// The transient flag counts only for analysis type 3, which gives mode 3 with it and 5 without it.
// The modes do not follow the order of the types (type 1 gives 4, type 2 gives 2), and an unknown
// type gives 0.
int CTask::runMode() const {
    switch (analysisType) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 2;
    case 3:
        return transient != 0 ? 3 : 5;
    default:
        return 0;
    }
}

void CTask::writeText(CSetupFile& f) const {
    WriteTask(*this, SetupTextSink{f});
}
void CTask::writeBinary(CSetupFile& f) const {
    WriteTask(*this, SetupBinarySink{f});
}

// Writes all four values, 16 bytes, with no version of its own: load gets them all back only when
// the caller passes 1.004 or later.
int CTask::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(analysisType);
    w.i32(transient);
    w.i32(group);
    w.i32(processType);
    return w.ok() ? 1 : 0;
}

long long CTask::load(ZIF_FILE* f, float version) {
    BlockReader r(f);
    const int32_t analysis = r.i32();
    // The stored transient flag is the only record of the user's choice: dropping it turned
    // run mode 3 into 5 at the next save.
    const int32_t keepFlowing = r.i32();
    // A block older than 1.004 ends after two values, 8 bytes; group and process type then keep
    // what the object already held.
    int32_t g = group, p = processType;
    if (version >= 1.004f) {
        g = r.i32();
        p = r.i32();
    }
    // No member is assigned before this check, so a short block leaves the task as it was.
    if (!r.ok()) return -1;
    analysisType = analysis;
    transient = keepFlowing;
    group = g;
    processType = p;
    return r.bytes();
}

void CTask::addSummary(CElem* parent) const {
    CTextXML* s = CTextXML::AddSection(parent, "Task");
    TextItem(s, "Analysis Type", NameOf(kAnalysisTypes, analysisType));
    TextItem(s, "Transient", transient == 1 ? "TRUE" : "FALSE");
    TextItem(s, "Group", NameOf(kGroups, group));
    TextItem(s, "Task Process", NameOf(kProcessTypes, processType));
}

// A method code read from a damaged project can be out of range: it selects SOR (or the
// hybrid weighting), the default of each selector, instead of indexing past the pair.
float CSolvCond::selectedFluidRelaxation() const {
    // Code 0 picks factor 0; code 1, and equally a damaged 7, picks factor 1.
    return fluidRelaxation[fluidMethod == 0 ? 0 : 1];
}
float CSolvCond::selectedHeatRelaxation() const {
    return heatRelaxation[heatIterationMethod == 0 ? 0 : 1];
}
float CSolvCond::selectedTimeWeighting() const {
    return timeWeighting[heatSolutionMethod >= 0 && heatSolutionMethod <= 2 ? heatSolutionMethod : 2];
}

// Central gives 0 and fully upwind gives 1; any other code gives the hybrid factor, so an unknown
// code behaves like hybrid.
float CSolvCond::convectionValue() const {
    if (convectionScheme == 0) return 0.0f;
    if (convectionScheme == 1) return 1.0f;
    return convectionHybridFactor;
}

void CSolvCond::writeText(CSetupFile& f) const {
    WriteSolver(*this, SetupTextSink{f});
}
void CSolvCond::writeBinary(CSetupFile& f) const {
    WriteSolver(*this, SetupBinarySink{f});
}

// Both members of each pair are stored, not just the selected one, so changing the method later
// finds its own factor again.
int CSolvCond::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.f32(slipFactor);
    w.f32(initialTimeStep);
    w.i32(secondMethod);
    w.i32(heatSolutionMethod);
    w.i32(fluidMethod);
    w.i32(heatIterationMethod);
    w.f32(vofRatio);
    for (float v : timeWeighting)
        w.f32(v);
    w.i32(maxIterations[0]);
    w.i32(maxIterations[1]);
    w.f32(fluidRelaxation[0]);
    w.f32(fluidRelaxation[1]);
    w.f32(heatRelaxation[0]);
    w.f32(heatRelaxation[1]);
    w.f32(convergence[0]);
    w.f32(convergence[1]);
    w.f32(heatHybridFactor);
    w.f32(convectionHybridFactor);
    w.i32(convectionScheme);
    // The three newest values stand at the end, so the positions before them are the same in older
    // blocks; load asks for them only from version 1.005 on.
    w.i32(obstacle);
    w.i32(maxTimeStepEnabled);
    w.f32(maxTimeStep);
    return w.ok() ? 1 : 0;
}

long long CSolvCond::load(ZIF_FILE* f, float version) {
    // Reads into a copy of the object: a failed read drops the copy, and values that an older
    // block lacks keep their present setting.
    CSolvCond n(*this);
    BlockReader r(f);
    n.slipFactor = r.f32();
    n.initialTimeStep = r.f32();
    n.secondMethod = r.i32();
    n.heatSolutionMethod = r.i32();
    n.fluidMethod = r.i32();
    n.heatIterationMethod = r.i32();
    n.vofRatio = r.f32();
    for (float& v : n.timeWeighting)
        v = r.f32();
    n.maxIterations[0] = r.i32();
    n.maxIterations[1] = r.i32();
    n.fluidRelaxation[0] = r.f32();
    n.fluidRelaxation[1] = r.f32();
    n.heatRelaxation[0] = r.f32();
    n.heatRelaxation[1] = r.f32();
    n.convergence[0] = r.f32();
    n.convergence[1] = r.f32();
    n.heatHybridFactor = r.f32();
    n.convectionHybridFactor = r.f32();
    n.convectionScheme = r.i32();
    if (version >= 1.005f) {
        n.obstacle = r.i32();
        n.maxTimeStepEnabled = r.i32();
        n.maxTimeStep = r.f32();
    }
    // Checked before the copy is altered or taken over. For a block of version 1.006 with fluid
    // method 0, the method then becomes 1, so selectedFluidRelaxation returns the second factor.
    if (!r.ok()) return -1;
    // Older projects stored a fluid method the solver no longer offers; they run with SOR.
    // The double comparison makes a stored 1.007f count as older, as projects expect.
    if (static_cast<double>(version) < 1.007) n.fluidMethod = 1;
    *this = n;
    return r.bytes();
}

void CSolvCond::addSummary(CElem* parent) const {
    CTextXML* s = CTextXML::AddSection(parent, "Solver Control");
    s->AddFloatItem("Slip Factor", slipFactor);
    s->AddFloatItem("Initial Time Step", initialTimeStep);
    TextItem(s, "Fluid Iteration Method", fluidMethod == 0 ? "Jacobi" : fluidMethod == 1 ? "SOR" : "Unknown");
    s->AddIntItem("Fluid Solver Max Iteration", maxIterations[0]);
    s->AddIntItem("Heat Solver Max Iteration", maxIterations[1]);
    // The raw code indexes the pair here, so the test keeps it in range. For an unknown method the
    // factor line is left out, while the method line above reads Unknown.
    if (fluidMethod == 0 || fluidMethod == 1)
        s->AddFloatItem("Fluid Relaxation Factor", fluidRelaxation[fluidMethod]);
    s->AddFloatItem("Heat Relaxation Factor", heatRelaxation[1]);
    s->AddFloatItem("Fluid Convergence Criterion", convergence[0]);
    s->AddFloatItem("Heat Convergence Criterion", convergence[1]);
    s->AddFloatItem("Heat Hybrid Factor", heatHybridFactor);
    s->AddFloatItem("Convection Hybrid Factor", convectionHybridFactor);
    const char* schemes[] = {"Central", "Fully Upwind", "Hybrid"};
    TextItem(s, "Convection Scheme",
             convectionScheme >= 0 && convectionScheme <= 2 ? schemes[convectionScheme] : "Unknown");
    s->AddBoolItem("Treat the Solidified Cell as Obstacle", obstacle);
    s->AddBoolItem("Max Time Step Enable", maxTimeStepEnabled);
    // Shows the stored step even when the limit is off, whereas the set-up then carries 1e10.
    s->AddFloatItem("Max Time Step", maxTimeStep);
}
