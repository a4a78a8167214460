// [PROCESS_TYPE] .. [OBSTACLE], [END_CONDITION] and the three output lists.
#include "compute/input/conditionreader.h"

#include <algorithm>

namespace tn::compute {

namespace {

// Files before this version stored Jacobi and a filling relaxation the flow solver no longer
// converges with.
void ApplyOldSolverGate(ConditionContext& ctx) {
    if (ctx.VersionBelow("010006")) {
        ctx.state->Control.SolvingScheme = 1;
        ctx.state->Control.FillingRelaxation = 1.8f;
    }
}

} // namespace

void ReadSolverControl(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    SolverControl& c = ctx.state->Control;
    in.SetSection("[PROCESS_TYPE]");
    in.SkipSectionLabel();
    c.ProcessTypeCode = in.Int("process type");
    in.SetSection("[RUN_MODE]");
    in.SkipSectionLabel();
    c.AnalysisRunMode = in.Int("run mode");
    in.SetSection("[SOLVING_SCHEME]");
    in.SkipSectionLabel();
    c.SolvingScheme = in.Int("solving scheme");
    ApplyOldSolverGate(ctx);
    in.SetSection("[CONVERGENCE_CRITERIA]");
    in.SkipSectionLabel();
    c.FillingTolerance = in.Float("filling criterion");
    c.HeatTolerance = in.Float("heat criterion");
    in.SetSection("[MAXIMUM_ITERATION]");
    in.SkipSectionLabel();
    c.FillingMaxIterations = in.Int("filling iterations");
    c.HeatMaxIterations = in.Int("heat iterations");
    in.SetSection("[RELAXATION_FACTOR]");
    in.SkipSectionLabel();
    c.FillingRelaxation = in.Float("filling relaxation");
    c.HeatRelaxationFactor = in.Float("heat relaxation");
    ApplyOldSolverGate(ctx);
    c.HeatRelaxationWorking = c.HeatRelaxationFactor;
    in.SetSection("[INITIAL_TIME_STEP]");
    in.SkipSectionLabel();
    c.InitialTimeStep = in.Float("initial time step");
    c.VofTimeWeight = in.Float("VOF time weight");
    c.HeatTimeWeight = std::min(in.Float("heat time weight"), 200.0f);
    c.MaxHeatTimeStep = in.Float("maximum heat time step");
    c.HeatTimeWeightCapped = std::min(c.HeatTimeWeight, 0.9f);
    in.SetSection("[CONVECTION_SCHEME]");
    in.SkipSectionLabel();
    c.ConvectionSchemeCoef = in.Float("convection scheme");
    in.SetSection("[SLIP_FACTOR]");
    in.SkipSectionLabel();
    c.SlipFactor = in.Float("slip factor");
    in.SetSection("[HEAT_IMPLICITY_FACTOR]");
    in.SkipSectionLabel();
    c.HeatImplicityFactor = in.Float("heat implicity factor");
    in.SetSection("[OBSTACLE]");
    in.SkipSectionLabel();
    c.SolidCellObstacle = in.Int("obstacle");

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[PROCESS_TYPE]\n");
    LogPrintf(l, "\n");
    LogPrintf(l, "[RUN_MODE]\n");
    switch (c.AnalysisRunMode) {
    case 1: LogPrintf(l, "\tTarget : Mold filling Only\n"); break;
    case 2: LogPrintf(l, "\tTarget : Mold filling & Heat during Filling\n"); break;
    case 3: LogPrintf(l, "\tTarget : Mold filling & Heat/Solidification with Transient Period\n"); break;
    case 4: LogPrintf(l, "\tTarget : Heat/Solidification Only\n"); break;
    case 5: LogPrintf(l, "\tTarget : Mold filling & Heat/Solidification without Transient Period\n"); break;
    default: break;
    }
    LogPrintf(l, " \n");
    LogPrintf(l, "[SOLVING_SCHEME]\n");
    if (c.SolvingScheme == 0) LogPrintf(l, "\tusing Jacobi method\n");
    if (c.SolvingScheme == 1) LogPrintf(l, "\tusing SOR    method\n");
    LogPrintf(l, " \n");
    LogPrintf(l, "[CONVERGENCE_CRITERIA]\n");
    LogPrintf(l, "\tMold Filling solver : %f\n", double(c.FillingTolerance));
    LogPrintf(l, "\tHeat/Solid.  solver : %f\n", double(c.HeatTolerance));
    LogPrintf(l, "  \n");
    LogPrintf(l, "[MAXIMUM_ITERATION]\n");
    LogPrintf(l, "\tMold Filling solver : %d\n", c.FillingMaxIterations);
    LogPrintf(l, "\tHeat/Solid.  solver : %d\n", c.HeatMaxIterations);
    LogPrintf(l, " \n");
    LogPrintf(l, "[RELAXATION_FACTOR]\n");
    LogPrintf(l, "\tMold Filling solver : %f\n", double(c.FillingRelaxation));
    LogPrintf(l, "\tHeat/Solid.  solver : %f\n", double(c.HeatRelaxationFactor));
    LogPrintf(l, " \n");
    LogPrintf(l, "[INITIAL_TIME_STEP]\n");
    LogPrintf(l, "\tTime Weight for VOF        : %f\n", double(c.VofTimeWeight));
    LogPrintf(l, "\tTime Weight for Heat/Solid.: %f\n", double(c.HeatTimeWeightCapped));
    LogPrintf(l, "\tMaximum time step for Heat Solver : %f\n", double(c.MaxHeatTimeStep));
    LogPrintf(l, " \n");
    LogPrintf(l, "[CONVECTION_SCHEME]\n");
    if (c.ConvectionSchemeCoef < 1e-6f)
        LogPrintf(l, "\tUsing Central       Scheme\n");
    else if (c.ConvectionSchemeCoef > 0.999999f)
        LogPrintf(l, "\tUsing Fullly Upwind Scheme\n");
    else
        LogPrintf(l, "\tUsing Hybrid Scheme(Coef.:%f)\n", double(c.ConvectionSchemeCoef));
    LogPrintf(l, " \n");
    LogPrintf(l, "[SLIP_FACTOR]\n");
    LogPrintf(l, "\tSlip Factor : %f \n", double(c.SlipFactor));
    LogPrintf(l, " \n");
    LogPrintf(l, "[HEAT_IMPLICITY_FACTOR]\n");
    if (c.HeatImplicityFactor < 1e-6f)
        LogPrintf(l, "\tUsing Explicit Solver for Heat Solver\n");
    else if (c.HeatImplicityFactor > 0.999999f)
        LogPrintf(l, "\tUsing Implicit Solver for Heat Solver\n");
    else
        LogPrintf(l, "\tUsing Hybrid Solver for Heat Solver(Coef.:%f)\n", double(c.HeatImplicityFactor));
    LogPrintf(l, " \n");
    LogPrintf(l, "[OBSTACLE]\n");
    LogPrintf(l, c.SolidCellObstacle == 1 ? "\tSolid Cell is treated as Obstacle\n"
                                          : "\tSolid Cell isn't treated as Obstacle\n");
    LogPrintf(l, " \n");
}

void ReadEndCondition(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    EndCondition& e = ctx.state->End;
    const int32_t runMode = ctx.state->Control.AnalysisRunMode;
    in.SetSection("[END_CONDITION]");
    in.SkipSectionLabel();
    int32_t type = in.Int("end type");
    const float value = in.Float("end value");
    if ((runMode == 1 || runMode == 2) && type == 2) type = 1;
    if (runMode == 4 && type == 1) type = 2;
    e.EndType = type;
    e.EndValue = value;
    switch (type) {
    case 0:
        e.EndTime = value;
        e.FillingEndFraction = 0.995f;
        e.SolidEndFraction = 0.995f;
        e.EndTemperature = 1e-10f;
        break;
    case 1:
        e.FillingEndFraction = (value >= 100.0f ? 99.5f : value) / 100.0f;
        e.EndTime = 1e10f;
        e.SolidEndFraction = 0.995f;
        e.EndTemperature = 1e-10f;
        break;
    case 2:
        e.SolidEndFraction = value / 100.0f;
        e.EndTime = 1e10f;
        e.FillingEndFraction = 0.995f;
        e.EndTemperature = 1e-10f;
        break;
    case 3:
        e.EndTemperature = value;
        e.EndTime = 1e10f;
        e.FillingEndFraction = 0.995f;
        e.SolidEndFraction = 0.995f;
        break;
    default: break;
    }

    InfoLog log = ctx.Log();
    LogPrintf(&log, "[END_CONDITION]\n");
    switch (type) {
    case 0: LogPrintf(&log, "\tEnd Time : %10.5f \n", double(value)); break;
    case 1: LogPrintf(&log, "\tFilling Target : %10.5f \n", double(value)); break;
    case 2: LogPrintf(&log, "\tSolidification Target : %10.5f \n", double(value)); break;
    case 3: LogPrintf(&log, "\tEnd Temperature : %10.5f \n", double(value)); break;
    default: break;
    }
    LogPrintf(&log, " \n");
}

void ReadOutputConditions(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    OutputConditions& o = ctx.state->Outputs;
    struct ListInfo {
        OutputList* list;
        const char* section;
        const char* name;
        bool fraction;
    } lists[] = {
        {&o.Filling, "OUTPUT_FILLING", "Filling", true},
        {&o.Solid, "OUTPUT_SOLID", "Solidification", true},
        {&o.Time, "OUTPUT_TIME", "Time", false},
    };
    for (const ListInfo& li : lists) {
        in.SetSection(std::string("[") + li.section + "]");
        in.SkipSectionLabel();
        const int32_t n = in.Count("output count", 2, 4);
        OutputList& l = *li.list;
        l.Enabled = n >= 1 ? 1 : 0;
        l.Count = n + 1;
        l.Values.clear();
        if (n >= 1) {
            l.Values.assign(static_cast<std::size_t>(n) + 2, 0.0f);
            for (int32_t i = 1; i <= n; ++i) {
                const float v = in.Float("output value");
                l.Values[i] = li.fraction ? v / 100.0f : v;
            }
            l.Values[0] = 0.0f;
            l.Values[n + 1] = li.fraction ? 1.1f : 1e10f;
        }
    }
    o.Fourth.Enabled = 0;
    o.Fourth.Count = 1;
    o.Fourth.Values.clear();

    InfoLog log = ctx.Log();
    for (const ListInfo& li : lists) {
        const OutputList& l = *li.list;
        LogPrintf(&log, "[%s]\n", li.section);
        if (l.Count == 1) {
            LogPrintf(&log, "\tNo Result will be saved as %s \n", li.name);
        } else if (l.Count >= 2) {
            LogPrintf(&log, "\tOutfile will be saved at the following %s \n", li.name);
            for (int32_t i = 1; i <= l.Count - 1; ++i) {
                if (i % 5 == 1) LogPrintf(&log, "\t");
                if (li.fraction)
                    LogPrintf(&log, "%3d %10.5f %%", i, double(l.Values[i] * 100.0f));
                else
                    LogPrintf(&log, "%3d %10.5f sec", i, double(l.Values[i]));
                if (i % 5 == 0) LogPrintf(&log, "\n");
            }
        }
        LogPrintf(&log, "\n");
    }
}

}  // namespace tn::compute
