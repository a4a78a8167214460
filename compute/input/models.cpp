// [VISCOSITY] .. [ROTATIONAL_FORCE] and the electro-magnetic force: the fluid and
// solidification model switches, sensors, gravity and rotation.
#include "compute/input/conditionreader.h"

#include "common/io/xmlelem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tn::compute {

// Reads the model sections of a setup from the SetupReader in the context and stores them in the
// shared InputState, mainly under Models, with switches for the run under Run. The reader is a
// forward stream, so the reads must follow the stored order exactly, and values that a switch
// makes absent must not be read. Except for the electro-magnetic force, a section is then echoed
// to the info log as stored, after clamping and overrides. Viscosity and gravity also use the
// entity materials, and gravity uses the shrinkage mode, so those must be loaded first.
void ReadViscosityModel(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    ViscositySettings& v = s.Models.Viscosity;
    in.SetSection("[VISCOSITY]");
    in.SkipSectionLabel();
    v.Code = in.Int("viscosity model");
    // Slots 0 to 3 hold model parameters, and slots 4 and 5 hold the lower and upper end of the
    // viscosity range. Slots a model does not use are left as they were.
    float* p = v.P;
    // The text form lists the model's parameters first, the binary form the range first.
    const auto read = [&](std::initializer_list<int> order) {
        // The list gives the target slot of each value in stream order. For code 2 in binary, {4,
        // 5, 0, 1} turns the values 10, 1000, 2.5, 40 into p[4]=10, p[5]=1000, p[0]=2.5, p[1]=40.
        for (int i : order)
            p[i] = in.Float("viscosity parameter");
    };
    switch (v.Code) {
    // Model 1 has the same order in both forms, so it needs no test for binary.
    case 1: read({0, 1, 4, 5}); break;
    case 2:
    case 4: in.binary() ? read({4, 5, 0, 1}) : read({0, 1, 4, 5}); break;
    case 3: in.binary() ? read({4, 5, 0, 1, 2, 3}) : read({0, 1, 2, 3, 4, 5}); break;
    case 5: in.binary() ? read({4, 5, 0, 1, 2}) : read({0, 1, 2, 4, 5}); break;
    // Code 0 and unknown codes consume no parameters, so the next section has to follow the code
    // directly.
    default: break;
    }
    // Power law alone gets a floor of 1 on its lower limit: a stored 0.2 becomes 1, while 10 stays
    // 10. It runs before the echo, so the log shows the limit in force.
    if (v.Code == 4) p[4] = std::max(p[4], 1.0f);
    // The code goes only to entities whose material entry is 1. The two tables may differ in
    // length, so an entity with no entry in EntityMaterial is skipped rather than read past the
    // end.
    for (int e = 0; e < static_cast<int>(s.Materials.Entities.size()); ++e)
        if (e < static_cast<int>(s.Mesh.EntityMaterial.size()) && s.Mesh.EntityMaterial[e] == 1)
            s.Materials.Entities[e].ViscosityModel = v.Code;

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[VISCOSITY]\n");
    const auto range = [&]() { LogPrintf(l, "\t\tRange : %f ~ %f \n", double(p[4]), double(p[5])); };
    switch (v.Code) {
    case 0: LogPrintf(l, "\tOriginal Material Viscosity \n"); break;
    case 1:
        LogPrintf(l, "\tEffective Viscosity \n");
        LogPrintf(l, "\t\tC_1 : %f\n", double(p[0]));
        LogPrintf(l, "\t\tC_2 : %f\n", double(p[1]));
        break;
    case 2:
        LogPrintf(l, "\tBingham Viscosity Model \n");
        LogPrintf(l, "\t\tmu_0  : %f\n", double(p[0]));
        LogPrintf(l, "\t\ttau_y : %f\n", double(p[1]));
        range();
        break;
    case 3:
        LogPrintf(l, "\tCarreau Viscosity Model \n");
        LogPrintf(l, "\t\tmu_0  : %f\n", double(p[0]));
        LogPrintf(l, "\t\tn     : %f\n", double(p[1]));
        LogPrintf(l, "\t\tmu_oo : %f\n", double(p[2]));
        LogPrintf(l, "\t\tLamda : %f\n", double(p[3]));
        range();
        break;
    case 4:
        LogPrintf(l, "\tPowerLaw Viscosity Model \n");
        LogPrintf(l, "\t\tmu_0  : %f\n", double(p[0]));
        LogPrintf(l, "\t\tn     : %f\n", double(p[1]));
        range();
        break;
    case 5:
        LogPrintf(l, "\tEllis Viscosity Model \n");
        LogPrintf(l, "\t\tmu_0  : %f\n", double(p[0]));
        LogPrintf(l, "\t\talpha : %f\n", double(p[1]));
        LogPrintf(l, "\t\ttau_0 : %f\n", double(p[2]));
        range();
        break;
    default: break;
    }
    LogPrintf(l, "\n");
}

void ReadTurbulenceModel(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    TurbulenceSettings& t = ctx.state->Models.Turbulence;
    in.SetSection("[TURBULENCE]");
    in.SkipSectionLabel();
    t.Enabled = in.Int("turbulence");
    // The remaining values are in the stream only when the switch is positive. Reading them for a
    // disabled model would eat into the section that follows.
    if (t.Enabled > 0) {
        t.Model = in.Int("turbulence model");
        t.Intensity = in.Float("inlet intensity");
        t.LengthScale = in.Float("inlet length scale");
        t.Prandtl = in.Float("Prandtl number");
        t.Flag = 0;
        t.Flag = in.Int("turbulence flag");
        // The two extra values exist only with flag 1. They must be consumed even though nothing
        // else in this function uses them, or the reader would be two values off afterwards.
        if (t.Flag == 1) {
            t.Unused[0] = in.Float("turbulence value");
            t.Unused[1] = in.Float("turbulence value");
        }
    }
    // One row per model code, in the order of the names echoed below: 0 standard k-epsilon, 1 RNG,
    // 2 Wilcox k-omega. The meaning of a column depends on the model, so t.C must be read together
    // with t.Model.
    static const float kConstants[3][6] = {
        {1.0f, 1.3f, 0.09f, 1.44f, 1.92f, 0.41f},
        {0.7179f, 0.7179f, 0.085f, 1.42f, 1.68f, 0.3875f},
        {2.0f, 2.0f, 0.09f, 5.0f / 9.0f, 0.075f, 0.4082f},
    };
    // This also runs when turbulence is disabled, using the model number already in the settings,
    // so the constants are filled either way. The range test keeps an unknown code from indexing
    // outside the table; t.C then keeps its old values.
    if (t.Model >= 0 && t.Model <= 2) std::copy(kConstants[t.Model], kConstants[t.Model] + 6, t.C);
    ctx.state->Run.TurbulenceOn = t.Enabled;

    InfoLog log = ctx.Log();
    LogPrintf(&log, "[TURBULENCE]\n");
    if (t.Enabled == 0) {
        LogPrintf(&log, "\tDisabled\n\n");
        return;
    }
    if (t.Model == 0) LogPrintf(&log, "\tModel Type : ST. k - epsilon Model \n");
    if (t.Model == 1) LogPrintf(&log, "\tModel Type : RNG k - epsilon Model \n");
    if (t.Model == 2) LogPrintf(&log, "\tModel Type : Wilcox k-omgea  Model \n");
    LogPrintf(&log, "\t\tInlet Turbulence Intensity : %f \n", double(t.Intensity));
    LogPrintf(&log, "\t\tInlet Length Scale         : %f \n", double(t.LengthScale));
    LogPrintf(&log, "\t\tTemperature Prandtl Number : %f \n", double(t.Prandtl));
    LogPrintf(&log, " \n");
}

void ReadSurfaceTension(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    SurfaceTensionSettings& st = s.Models.SurfaceTension;
    in.SetSection("[SURFACE_TENSION]");
    in.SkipSectionLabel();
    st.Enabled = in.Int("surface tension");
    if (st.Enabled > 0) {
        st.WallAdhesion = in.Int("wall adhesion");
        // The angle is stored only when wall adhesion is exactly 1. Otherwise the angle already in
        // Run is kept, and that is the value the echo prints when surface tension is enabled.
        if (st.WallAdhesion == 1) s.Run.WallAdhesionAngle = in.Float("wall adhesion angle");
    }
    s.Run.SurfaceTensionOn = st.Enabled;

    InfoLog log = ctx.Log();
    LogPrintf(&log, "[SURFACE_TENSION]\n");
    if (st.Enabled > 0) {
        LogPrintf(&log, "\tEnabled\n");
        LogPrintf(&log, st.WallAdhesion == 1 ? "\tWall adhesion is included \n" : "\tWall adhesion is excluded \n");
        LogPrintf(&log, "\tWall adhesion angle : %f \n", double(s.Run.WallAdhesionAngle));
    } else {
        LogPrintf(&log, "\tDisabled\n");
    }
    LogPrintf(&log, " \n");
}

void ReadShrinkageModel(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    RunDefaults& r = s.Run;
    in.SetSection("[SHRINKAGE_MODEL]");
    in.SkipSectionLabel();
    // The mode is stored as read. ReadGravityForce tests it and reduces values above 1 to 1, so
    // this section has to be read before gravity.
    r.ShrinkageModelMode = in.Int("shrinkage mode");
    r.ParametricCriticalSolidFraction = in.Float("parametric critical solid fraction");
    // The gravity criterion comes from the material of the main cavity. Entity 0 and indices
    // outside the table are refused, and the earlier value then stays.
    const int main = s.Cast.MainCavityEntity;
    if (main > 0 && main < static_cast<int>(s.Materials.Entities.size()))
        r.GravityCriticalSolidFraction = s.Materials.Entities[main].CriticalSolidFraction;
    // Retained melt starts from the value in the setup, before the XML is looked at. An XML
    // PARAMETRIC_MODEL therefore does not change it; only its own attribute does.
    s.Models.Shrinkage.RetainedMelt = r.ParametricCriticalSolidFraction;
    // The XML companion is optional and is applied last, so its attributes win over the setup and
    // the material. An absent attribute leaves the value alone: with 0.55 in the setup and only
    // GRAVITY_SHRINKAGE=0.65 in the XML, the parametric fraction stays 0.55.
    if (ctx.xml != nullptr && ctx.xml->GetName() == "TARNOVALIS") {
        for (const CElem* child : ctx.xml->GetChildren()) {
            if (child->GetName() != "CRITICAL_FS") continue;
            XmlFloatAttr(child, "PARAMETRIC_MODEL", r.ParametricCriticalSolidFraction);
            XmlFloatAttr(child, "GRAVITY_SHRINKAGE", r.GravityCriticalSolidFraction);
            // The attribute is looked up by exactly this spelling. Changing it would make existing
            // companions lose their retained melt value without any message.
            XmlFloatAttr(child, "RETAINLED_MELT", s.Models.Shrinkage.RetainedMelt);
        }
    }

    InfoLog log = ctx.Log();
    LogPrintf(&log, "[SHRINKAGE_MODEL]\n");
    if (r.ShrinkageModelMode == 0) {
        LogPrintf(&log, "\tDisabled\n");
    } else {
        LogPrintf(&log, "\tEnabled\n");
        LogPrintf(&log, "\t\tCritical Solid Fraction for Parametric Shrinkage Model  : %f \n",
                  double(r.ParametricCriticalSolidFraction));
        LogPrintf(&log, "\t\tCritical Solid Fraction for Gravity Shrinkage Model     : %f \n",
                  double(r.GravityCriticalSolidFraction));
        LogPrintf(&log, "\t\tCritical Solid Fraction for Retained Melt Modulus       : %f \n",
                  double(s.Models.Shrinkage.RetainedMelt));
    }
    LogPrintf(&log, " \n");
}

void ReadMicrostructureModel(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    MicrostructureSettings& m = ctx.state->Models.Microstructure;
    in.SetSection("[MICROSTRUCTURE_MODEL]");
    in.SkipSectionLabel();
    m.ParametricOn = in.Int("parametric microstructure");
    if (m.ParametricOn == 1) {
        // The binary form stores the initial concentration second.
        static const int kText[7] = {0, 1, 2, 3, 4, 5, 6};
        static const int kBinary[7] = {0, 4, 1, 2, 3, 5, 6};
        // Both arrays must keep the same length: the conditional then yields an array the loop can
        // range over, not a pointer. In binary, the values 1, 5, 2, 3, 4, 6, 7 land in slots 0, 4,
        // 1, 2, 3, 5, 6, so the slots end up holding 1 to 7.
        for (int i : in.binary() ? kBinary : kText)
            m.Parametric[i] = in.Float("parametric value");
    }
    // The second switch is independent of the first and is always present, so it is read even when
    // the parametric model is off.
    m.MtskOn = in.Int("MT-SK model");
    if (m.MtskOn == 1) {
        m.InvariantSolidFraction = in.Float("solid fraction of invariant");
        m.NucleiFunction = in.Int("nuclei function");
        m.MaxNucleiDensity = in.Float("maximum nuclei density");
        m.Undercooling = in.Float("nucleation undercooling");
        m.StdDeviation = in.Float("standard deviation");
        m.GrowthFunction = in.Int("growth function");
        m.GrowthFactor[0] = in.Float("growth factor");
        m.GrowthFactor[1] = in.Float("growth factor");
    }
    ctx.state->Run.MicrostructureModel = m.ParametricOn;

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[MICROSTRUCTURE_MODEL]\n");
    if (m.ParametricOn != 1) {
        LogPrintf(l, "\tParametric Microstructure Model excluded  \n");
    } else {
        // The lines are indexed by slot, not by stream order, so the echo is the same for both
        // encodings. Their order must match the slot order in kText.
        static const char* const kLines[7] = {
            "\t\tGibbson Thomson Coefficient  : %f \n", "\t\tSolute Diffusivity           : %f \n",
            "\t\tLiquidus Slop                : %f \n", "\t\tPartition Coefficient        : %f \n",
            "\t\tInitial Concentration        : %f \n", "\t\tInteratomic distance         : %f \n",
            "\t\tCoarsening Coefficient       : %f \n"};
        LogPrintf(l, "\tParametric Microstructure Model setting  \n");
        for (int i = 0; i < 7; ++i)
            LogPrintf(l, kLines[i], double(m.Parametric[i]));
        LogPrintf(l, " \n");
    }
    if (m.MtskOn != 1) {
        LogPrintf(l, "\tMT-SK Model excluded  \n");
    } else {
        LogPrintf(l, "\tMT-SK Model setting  \n");
        LogPrintf(l, "\t\tSolid Fraction of Invariant     : %f \n", double(m.InvariantSolidFraction));
        LogPrintf(l, "\t\tNuclei Generation Function ID   : %d \n", m.NucleiFunction);
        LogPrintf(l, "\t\tMaximum Nuclei Density          : %f \n", double(m.MaxNucleiDensity));
        LogPrintf(l, "\t\tAverage Nucleation Undercooling : %f \n", double(m.Undercooling));
        LogPrintf(l, "\t\tStandard Deviation              : %f \n", double(m.StdDeviation));
        LogPrintf(l, "\t\tCrystal Growth Function ID      : %d \n", m.GrowthFunction);
        LogPrintf(l, "\t\tfactor 1 for Growth Function    : %f \n", double(m.GrowthFactor[0]));
        LogPrintf(l, "\t\tfactor 2 for Growth Function    : %f \n", double(m.GrowthFactor[1]));
    }
    LogPrintf(l, " \n");
}

void ReadSensors(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    SensorSettings& se = ctx.state->Models.Sensors;
    // Cleared first and set only when at least one sensor is read, so a state used before does not
    // keep an old switch.
    ctx.state->Run.SensorOn = 0;
    in.SetSection("[SENSOR]");
    in.SkipSectionLabel();
    const int32_t n = in.Count("sensor count", 12, 24 + 256);
    se.Count = n;
    // Sensors are numbered from 1 and slot 0 stays empty, hence one extra element. Two sensors
    // give vectors of size 3 with records at 1 and 2.
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    // The six coordinate vectors and the names are parallel and must keep equal length, because
    // one index addresses a sensor in all of them. assign also drops records from an earlier read.
    se.I.assign(size, 0);
    se.J.assign(size, 0);
    se.K.assign(size, 0);
    se.X.assign(size, 0.0f);
    se.Y.assign(size, 0.0f);
    se.Z.assign(size, 0.0f);
    se.Names.assign(size, std::string());
    if (n > 0) ctx.state->Run.SensorOn = 1;
    for (int32_t i = 1; i <= n; ++i) {
        se.I[i] = in.Int("sensor cell");
        se.J[i] = in.Int("sensor cell");
        se.K[i] = in.Int("sensor cell");
        se.X[i] = in.Float("sensor position");
        se.Y[i] = in.Float("sensor position");
        se.Z[i] = in.Float("sensor position");
        se.Names[i] = in.Word("sensor name");
    }

    InfoLog log = ctx.Log();
    LogPrintf(&log, "[SENSOR]\n");
    if (n == 0) {
        LogPrintf(&log, "\tNo sensor activated \n");
    } else {
        LogPrintf(&log, "\tNumber of Sensor : %d\n", n);
        for (int32_t i = 1; i <= n; ++i) {
            LogPrintf(&log, "\t\t[%3d] Sensor information - %s \n", i, se.Names[i].c_str());
            LogPrintf(&log, "\t\t\t%5d, %5d, %5d [%12.5f, %12.5f, %12.5f]\n", se.I[i], se.J[i], se.K[i],
                      double(se.X[i]), double(se.Y[i]), double(se.Z[i]));
        }
    }
    LogPrintf(&log, " \n");
}

void ReadGravityForce(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    GravitySettings& g = s.Models.Gravity;
    in.SetSection("[GRAVITY_FORCE]");
    in.SkipSectionLabel();
    for (float& v : g.G)
        v = in.Float("gravity");
    {
        // The inner braces end the log object's life here, so the echo is finished before the
        // result file is created, a step that can fail with an exception.
        InfoLog log = ctx.Log();
        LogPrintf(&log, "[GRAVITY_FORCE]\n");
        LogPrintf(&log, "\tGravity for x-dir : %10.5f \n", double(g.G[0]));
        LogPrintf(&log, "\tGravity for y-dir : %10.5f \n", double(g.G[1]));
        LogPrintf(&log, "\tGravity for z-dir : %10.5f \n", double(g.G[2]));
        LogPrintf(&log, " \n");
    }
    // The vector is kept twice besides G: as the initial gravity and as the body force of the run.
    // All three are equal when this function returns.
    for (int k = 0; k < 3; ++k) {
        g.Initial[k] = g.G[k];
        s.Run.BodyForce[k] = g.G[k];
    }
    // Takes the smallest shrinkage volume among the entities whose material entry is 1. The search
    // starts from the fraction already stored, so it can lower that value but never raise it.
    for (int e = 0; e < static_cast<int>(s.Materials.Entities.size()); ++e)
        if (e < static_cast<int>(s.Mesh.EntityMaterial.size()) && s.Mesh.EntityMaterial[e] == 1)
            g.ShrinkageFraction = std::min(g.ShrinkageFraction, s.Materials.Entities[e].ShrinkageVolume);
    // Absolute values are added so that opposite components do not cancel: (5, -5, 0) gives 10,
    // not 0.
    const float sum = std::fabs(g.G[0]) + std::fabs(g.G[1]) + std::fabs(g.G[2]);
    // This function only ever clears the switch. With mode 1, a shrinkage fraction of at least
    // 1e-6 and some gravity, it stays as it was on entry.
    if (s.Run.ShrinkageModelMode == 0 || g.ShrinkageFraction < 1e-6f || sum < 1e-6f) s.Run.GravityShrinkageOn = 0;
    // A mode above 1 means shrinkage stays on without the gravity variant. After that is noted in
    // the switch, the mode is reduced to 1: mode 2 leaves the switch at 0 and the mode at 1.
    if (s.Run.ShrinkageModelMode > 1) {
        s.Run.GravityShrinkageOn = 0;
        s.Run.ShrinkageModelMode = 1;
    }
    // The gravity history opens with its six-digit tag whatever the gravity: the result writer
    // appends its records every step, and a reader takes a file without the tag for text.
    CreateResultSideFile(ctx, ".tlt", std::string_view(s.Tags.GravityTag, 6));
}

void ReadRotationalForce(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& s = *ctx.state;
    RotationSettings& r = s.Models.Rotation;
    // Angles are entered in degrees and kept in radians. The echo divides by the same factor, so
    // 90 is stored as about 1.5708 and printed as 90.
    constexpr float kDegToRad = 3.14159265f / 180.0f;
    r.StateWord = 0;
    in.SetSection("[ROTATIONAL_FORCE]");
    in.SkipSectionLabel();
    r.Enabled = in.Int("rotation");
    if (r.Enabled >= 1) {
        r.StartAngle = in.Float("start angle") * kDegToRad;
        r.FinalAngle = in.Float("final angle") * kDegToRad;
        for (float& o : r.Origin)
            o = in.Float("rotation origin");
        r.Kind = in.Int("breakpoint kind");
        const int32_t n = in.Count("breakpoint count", 10, 20);
        r.Count = n;
        // Slots 1 to n hold the rows, and slots 0 and n + 1 hold boundary entries, so two rows
        // need four elements.
        const std::size_t size = static_cast<std::size_t>(n) + 2;
        for (std::vector<float>* v : {&r.Bp, &r.Speed, &r.AxisX, &r.AxisY, &r.AxisZ, &r.Angle})
            v->assign(size, 0.0f);
        for (int32_t i = 1; i <= n; ++i) {
            float bp = in.Float("breakpoint");
            const float speed = in.Float("rotation speed");
            float a[3];
            for (float& c : a)
                c = in.Float("rotation axis");
            // Kinds 1 and 2 give breakpoints in percent and kind 4 in degrees; they are stored as
            // fractions and radians. 50 becomes 0.5 for kind 1 and about 0.8727 for kind 4. Kind 0
            // is time and stays unscaled.
            if (r.Kind == 1 || r.Kind == 2) bp /= 100.0f;
            if (r.Kind == 4) bp *= kDegToRad;
            const float len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
            // The axis is divided by its length next, so a zero vector has to be stopped here.
            // Written as a negation, the test also catches a NaN length, which len <= 0 would let
            // pass.
            if (!(len > 0.0f)) in.Fail("rotation axis", "row " + std::to_string(i) + " has an axis of zero length");
            r.Bp[i] = bp;
            // Converts revolutions per minute to radians per second (2 pi / 60), so 60 becomes
            // about 6.2832.
            r.Speed[i] = speed * 0.10471976f;
            // The stored axis is a unit vector pointing opposite to the entered one: (0, 0, 2)
            // becomes z = -1. Code that shows or compares axes has to undo the sign, as the echo
            // does.
            r.AxisX[i] = a[0] / -len;
            r.AxisY[i] = a[1] / -len;
            r.AxisZ[i] = a[2] / -len;
        }
        // The boundary entries enclose the rows. The first lies just below zero, so that even 0 is
        // above it, and the last is far beyond normal breakpoints; both have speed 0.
        r.Bp[0] = -1e-10f;
        r.Bp[n + 1] = 1e10f;
        r.Speed[0] = 0.0f;
        r.Speed[n + 1] = 0.0f;
        // The boundary slots take the axis of the nearest row, so they too hold a unit vector.
        // With no rows there is no axis to copy and they stay zero.
        if (n >= 1)
            for (std::vector<float>* v : {&r.AxisX, &r.AxisY, &r.AxisZ}) {
                (*v)[0] = (*v)[1];
                (*v)[n + 1] = (*v)[n];
            }
        s.Run.RotationSpeed = r.Speed[0];
        r.EndBreakpoint = r.Bp[n];
        r.Angle[0] = 0.0f;
        // Sums the angle at each breakpoint as interval times that row's speed. Breakpoints 10 and
        // 20 with 60 and 120 rpm give about 62.83 and then 62.83 + 125.66 = 188.50 rad. It needs
        // the converted speeds and Bp[0] set above.
        for (int32_t i = 1; i <= n; ++i)
            r.Angle[i] = r.Angle[i - 1] + (r.Bp[i] - r.Bp[i - 1]) * r.Speed[i];
        // The last slot repeats the final angle, in line with its zero speed, instead of adding an
        // interval of 1e10.
        r.Angle[n + 1] = r.Angle[n];
    }

    InfoLog log = ctx.Log();
    InfoLog* l = &log;
    LogPrintf(l, "[ROTATIONAL_FORCE]\n");
    if (r.Enabled < 1) {
        LogPrintf(l, "\tNo Rotational Force \n");
    } else {
        LogPrintf(l, "\tRotational Force Setting \n");
        LogPrintf(l, "\t\tStart Angle :  %f \n", double(r.StartAngle / kDegToRad));
        LogPrintf(l, "\t\tFinal Angle :  %f \n", double(r.FinalAngle / kDegToRad));
        LogPrintf(l, "\t\tEnding Time :  %f \n", double(r.EndBreakpoint));
        LogPrintf(l, "\t\tRotational Origin(x,y,z) :  ( %f, %f, %f ) \n", double(r.Origin[0]), double(r.Origin[1]),
                  double(r.Origin[2]));
        LogPrintf(l, "\t\tRotational Speed & Axis \n");
        switch (r.Kind) {
        case 0: LogPrintf(l, "\t\t\tRotational Speed & Axis changed by Time \n"); break;
        case 1: LogPrintf(l, "\t\t\tRotational Speed & Axis changed by Filling Rate \n"); break;
        case 2: LogPrintf(l, "\t\t\tRotational Speed & Axis changed by Solidification Fraction \n"); break;
        case 4: LogPrintf(l, "\t\t\tRotational Speed & Axis changed by Angle \n"); break;
        default: break;
        }
        // Turns stored breakpoints back into the units of the input: degrees for kind 4, percent
        // for kinds 1 and 2. It must stay the inverse of the scaling done while reading.
        const double scale = r.Kind == 4 ? 57.295776 : (r.Kind == 1 || r.Kind == 2) ? 100.0 : 1.0;
        const int n = r.Count;
        // Inverse of the factor used on input, 60 / (2 pi), so the log shows revolutions per
        // minute again.
        const auto rpm = [&](int i) { return double(r.Speed[i] * 9.549296f); };
        const auto axis = [&](int i, int c) {
            const std::vector<float>& v = c == 0 ? r.AxisX : c == 1 ? r.AxisY : r.AxisZ;
            // The second negation restores the entered direction. It also tidies zeros: 0 / -2 is
            // stored as negative zero, and negating it prints 0.000000 rather than -0.000000.
            return -double(v[i]);
        };
        if (n >= 1) {
            LogPrintf(l, "\t\t\tConstant Speed : %f            for 0 ~ %f in Axis ( %f, %f, %f ) \n", rpm(1),
                      r.Bp[1] * scale, axis(1, 0), axis(1, 1), axis(1, 2));
            // One line per gap between neighbouring rows, showing the axis of the later row. Two
            // rows give one such line between the two constant ones; a single row gives none.
            for (int i = 1; i <= n - 1; ++i)
                LogPrintf(l, "\t\t\tVariable Speed : %f ~ %f  for %f ~ %f in Axis ( %f, %f, %f ) \n", rpm(i),
                          rpm(i + 1), r.Bp[i] * scale, r.Bp[i + 1] * scale, axis(i + 1, 0), axis(i + 1, 1),
                          axis(i + 1, 2));
            LogPrintf(l, "\t\t\tConstant Speed : %f           for %f ~  in Axis ( %f, %f, %f ) \n", rpm(n),
                      r.Bp[n] * scale, axis(n, 0), axis(n, 1), axis(n, 2));
        }
    }
    LogPrintf(l, " \n");
}

void ReadElectroMagneticForce(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    in.SetSection("electro-magnetic force");
    in.SkipSectionLabel();
    // Only the values are stored. This section writes nothing to the info log, and the rotation
    // test relies on that.
    for (float& v : ctx.state->Models.ElectroMagnetic)
        v = in.Float("electro-magnetic force");
}

}  // namespace tn::compute
