// Set-up sections of the optional modules: segregation, initial distribution, mould
// erosion with sand tracing, parting gap, flow tracing, pin vents and stoppers.
#include "compute/input/modulereaders.h"

#include "compute/input/conditionreader.h"

#include "common/io/xmlelem.h"
#include "compute/input/xmlproperty.h"
#include "compute/input/xmltable.h"
#include "compute/state/solverstate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace tn::compute {

namespace {

constexpr int kMaxSolutes = 49;
constexpr int kMaxDistributionPairs = 100;

const char* OnOff(bool on) { return on ? "Enabled" : "Disabled"; }

} // namespace

void CountReaderBytes(int64_t bytes) {
    const int64_t now = MemoryCounter.bytes.fetch_add(bytes) + bytes;
    int64_t peak = MemoryCounter.peak.load();
    while (now > peak && !MemoryCounter.peak.compare_exchange_weak(peak, now)) {
    }
}

void ReadSegregationModel(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& st = *ctx.state;
    SegregationSettings& seg = st.Optional.Segregation;
    in.SkipSectionLabel();
    // A repeated reading starts from no solutes.
    seg = SegregationSettings{};
    int32_t n = in.Int("solute count");
    if (n > kMaxSolutes) in.Fail("solute count", "more than 49 solutes (" + std::to_string(n) + ")");
    if (n < 1) n = 0;
    // One solute takes a name and five numbers: at least 12 bytes of text, 276 of binary.
    if (n > 0 && static_cast<uint64_t>(n) * (in.binary() ? 276u : 12u) > in.remaining())
        in.Fail("solute count", "count " + std::to_string(n) + " exceeds what the rest of the file holds");
    seg.SoluteCount = n;
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    seg.SoluteName.assign(size, {});
    seg.SoluteReference.assign(size, 0.0f);
    seg.SolutePartitionCoef.assign(size, 0.0f);
    seg.SoluteDiffusivitySolid.assign(size, 0.0f);
    seg.SoluteDiffusivityLiquid.assign(size, 0.0f);
    seg.SoluteExpansionCoef.assign(size, 0.0f);
    if (n > 0) {
        CountReaderBytes(5 * 4 * static_cast<int64_t>(size));
        for (int s = 1; s <= n; ++s) {
            seg.SoluteName[s] = in.Word("solute name");
            seg.SoluteReference[s] = in.Float("initial concentration");
            seg.SolutePartitionCoef[s] = in.Float("partition coefficient");
            seg.SoluteDiffusivitySolid[s] = in.Float("diffusivity in the solid");
            seg.SoluteDiffusivityLiquid[s] = in.Float("diffusivity in the liquid");
            seg.SoluteExpansionCoef[s] = in.Float("expansion coefficient");
        }
        seg.DendriteArmSpacing = in.Float("SDAS");
        in.Int("pour count"); // the pours used are those of [ADDITIONAL_POURING]
        const int32_t pours = std::max(0, st.Process.PourCount);
        seg.PourCount = pours;
        if (pours > 0) {
            seg.SolutePourConcentration.assign(size * (static_cast<std::size_t>(pours) + 1), 0.0f);
            CountReaderBytes(static_cast<int64_t>(4 * pours + 4) * static_cast<int64_t>(size));
            for (int p = 1; p <= pours; ++p) {
                in.Float("pour value");
                in.Int("pour number");
                for (int s = 1; s <= n; ++s) {
                    in.Word("pour solute name");
                    seg.PourConcentration(s, p) = in.Float("pour concentration");
                    for (int k = 0; k < 4; ++k) in.Float("pour solute value");
                    seg.PourConcentration(s, 0) = seg.SoluteReference[s];
                }
                in.Float("pour closing value");
            }
        }
        ControlSettingsForSolutes(st);
    }

    {
        InfoLog log = ctx.Log();
        LogPrintf(&log, "[SEGREGATION_MODEL]\n");
        LogPrintf(&log, "\tNumber of Solute = %-5d \n", n);
        for (int s = 1; s <= n; ++s) {
            LogPrintfW(&log, "\t Solute %d: %s \n", s, seg.SoluteName[s].c_str());
            LogPrintf(&log, "\t\t Initial Concentration(%%) : %f\n", double(seg.SoluteReference[s]));
            LogPrintf(&log, "\t\t Partition Coeff. : %f\n", double(seg.SolutePartitionCoef[s]));
            LogPrintf(&log, "\t\t Diffusivity in Solid(cm^2/s) : %f\n", double(seg.SoluteDiffusivitySolid[s]));
            LogPrintf(&log, "\t\t Diffusivity in Liquid(cm^2/s) : %f\n", double(seg.SoluteDiffusivityLiquid[s]));
            LogPrintf(&log, "\t\t Solutal Expansion Coeff.(/wt%%) : %f\n", double(seg.SoluteExpansionCoef[s]));
        }
        if (n > 0) {
            LogPrintfW(&log, "\t SDAS(cm) : %f\n", double(seg.DendriteArmSpacing));
            if (st.Modules.AdditionalPouringOn == 1)
                for (int p = 1; p <= seg.PourCount; ++p) {
                    LogPrintfW(&log, "\t %d-Additional Pouring\n", p);
                    for (int s = 1; s <= n; ++s)
                        LogPrintfW(&log, "\t\t Solute %s Concentration(%%) : %f\n", seg.SoluteName[s].c_str(),
                                   double(seg.PourConcentration(s, p)));
                }
        }
        LogPrintf(&log, "\n");

        // Concentration tables by time or fraction, one per solute, from "<project>.con".
        seg.SoluteConcTableOn = 0;
        std::string text;
        if (n > 0 && LoadSideFile(ctx, ".con", text)) {
            SetupReader con(text, kEncodingText, FindSideFile(ctx, ".con").string());
            con.SetSection("solute concentration tables");
            seg.SoluteConcTableOn = 1;
            seg.SoluteConcTable.assign(size, {});
            for (int s = 1; s <= n; ++s) {
                ReadPropertyTable(con, kTimeLowBound, seg.SoluteConcTable[s], "solute table");
                LogPrintfW(&log, "\t\t Solute %s Concentration(%%)\n", seg.SoluteName[s].c_str());
                EchoStageTable(&log, seg.SoluteConcTable[s]);
            }
            LogPrintf(&log, "\n");
        }
    }
}

// The run settings that solutes (and the feeding flow) impose.
void ControlSettingsForSolutes(InputState& st) {
    st.Control.SolidCellObstacle = 1;
    if (st.Control.AnalysisRunMode == 4) st.Switches.SolidificationRunRaised = 1;
    st.Control.AnalysisRunMode = 3;
    st.Modules.FeedingFlowOn = 1;
    st.Control.HeatTimeWeight = std::min(0.9f, st.Control.HeatTimeWeight);
    st.Control.HeatRelaxationFactor = std::min(st.Control.HeatRelaxationFactor, 1.0f);
}

void ReadInitialDistribution(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& st = *ctx.state;
    InitDistributionSettings& d = st.Optional.InitDistribution;
    const int entities = std::max(0, st.Mesh.EntityCount);
    d = InitDistributionSettings{};
    d.Entities.assign(static_cast<std::size_t>(entities) + 1, {});
    in.SkipSectionLabel();
    d.Enabled = in.Int("enabled");
    if (d.Enabled == 1) {
        if (in.binary()) {
            char path[260];
            in.Bytes(path, sizeof path, "source path");
            d.Path.assign(path, strnlen(path, sizeof path));
        } else {
            d.Path = in.NameLine("source path");
        }
        const int32_t pairs = in.Count("field count", 4, 8);
        if (pairs > kMaxDistributionPairs)
            in.Fail("field count", "more than 100 fields (" + std::to_string(pairs) + ")");
        for (int32_t i = 0; i < pairs; ++i) {
            const int32_t field = in.Int("field number");
            const int32_t scope = in.Int("field scope");
            if (field < 0 || field >= kDistributionFields)
                in.Fail("field number", "field " + std::to_string(field) + " is outside 0..99");
            for (int e = 1; e <= entities; ++e) {
                const bool cast = st.Mesh.EntityMaterial[e] == 1;
                if (scope == 1 || (scope == 2 && cast) || (scope == 3 && !cast)) {
                    d.Entities[e].Used = 1;
                    d.Entities[e].Flags[field] = 1;
                }
            }
        }
        in.Int("closing value");
    }
    // A filling run brings the cast's own fields, unless some cycle runs heat only.
    bool heatOnlyCycle = false;
    if (st.Modules.CyclicCastingOn == 1)
        for (int c = 1; c <= st.Cyclic.CycleCount; ++c)
            if (st.Cyclic.CycleRunMode[c] == 4) heatOnlyCycle = true;
    const bool keepCast =
        st.Control.AnalysisRunMode == 4 || st.Switches.SolidificationRunRaised != 0 || heatOnlyCycle;
    d.FlowFieldsFlag = 0;
    bool anyUsed = false;
    for (int e = 1; e <= entities; ++e) {
        DistributionEntity& r = d.Entities[e];
        const bool cast = st.Mesh.EntityMaterial[e] == 1;
        if (cast && !keepCast) r.Used = 0;
        if (r.Used && cast) {
            if (std::any_of(r.Flags.begin() + 2, r.Flags.begin() + 7, [](int32_t f) { return f != 0; })) {
                r.Flags[1] = 1;
                d.FlowFieldsFlag = 1;
            }
        } else if (r.Used) {
            r.Flags[1] = 0;
        } else {
            std::fill(r.Flags.begin() + 1, r.Flags.begin() + 7, 0);
        }
        anyUsed = anyUsed || r.Used;
    }
    if (entities < 1 || !anyUsed) d.Enabled = 0;

    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[INIT_DISTRIBUTION]\n");
    if (d.Enabled == 1) {
        LogPrintfW(&log, "\tEnabled\n");
        LogPrintfW(&log, "\t%s\n", d.Path.c_str());
    } else {
        LogPrintfW(&log, "\tDisabled\n");
    }
    LogPrintfW(&log, "\n");
}

void ReadMoldErosionAndSandTracing(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& st = *ctx.state;
    MoldErosionSettings& er = st.Optional.Erosion;
    er = MoldErosionSettings{};
    in.SkipSectionLabel();
    const int32_t enabled = in.Int("enabled");
    float p[9] = {};
    if (enabled == 1) {
        static const char* kItems[9] = {"BH", "Kmatn", "temperature dependency", "vabsn", "Cme",
                                        "deg1", "deg2", "deg3", "deg4"};
        for (int i = 0; i < 9; ++i) p[i] = in.Float(kItems[i]);
        in.Int("closing value");
    }
    er.On = enabled;
    std::copy(p, p + 9, er.Params);
    {
        InfoLog log = ctx.Log();
        LogPrintfW(&log, "[MOLD_EROSION]\n");
        LogPrintfW(&log, "\t%s\n", OnOff(enabled == 1));
        if (enabled == 1) {
            LogPrintfW(&log, "\tHardness Dependency : BH = %f, Kmatn = %f\n", double(p[0]), double(p[1]));
            LogPrintfW(&log, "\tTemperature Dependency = %f\n", double(p[2]));
            LogPrintfW(&log, "\tIncident Velocity : vabsn = %f, Cme = %e\n", double(p[3]), double(p[4]));
            LogPrintfW(&log, "\tIncident Angle : deg1=%f, deg2=%f, deg3=%f, deg4=%f\n", double(p[5]),
                       double(p[6]), double(p[7]), double(p[8]));
        }
        LogPrintfW(&log, "\n");
    }
    if (st.Control.AnalysisRunMode == 4) er.On = 0;

    SandTracingSettings& sand = st.Optional.Sand;
    sand.CriticalImpact = 3e-4f;
    sand.StandardDiameter = 1.0f; // mm until converted below
    const CElem* root = ctx.xml;
    if (root != nullptr && root->GetName() == "TARNOVALIS") {
        for (const CElem* c : root->GetChildren()) {
            if (c->GetName() != "SAND_TRACING") continue;
            int32_t on = 0;
            GetFlagAttribute(c, "ENABLE", &on);
            sand.On = on;
            float v = 0.0f;
            if (GetFloatAttribute(c, "CRITICAL_IMPACT", &v) && v >= 1e-10f) sand.CriticalImpact = v;
            v = 0.0f;
            if (GetFloatAttribute(c, "STANDARD_DIAMETER", &v) && v >= 1e-10f) sand.StandardDiameter = v;
        }
    }
    sand.StandardDiameter *= 0.1f;
    sand.Stream.Reset();
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[Sand Tracing Module]\n");
    LogPrintf(&log, "\t%s\n", OnOff(sand.On == 1));
    if (sand.On == 1) {
        LogPrintf(&log, "\tCritical IMPACT: %g\n", double(sand.CriticalImpact));
        LogPrintf(&log, "\tStandard Diameter: %g mm\n", double(sand.StandardDiameter * 10.0f));
    }
    LogPrintf(&log, "\n");
}

void ReadPartingGapThickness(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    PartingGapSettings& gap = ctx.state->Optional.PartingGap;
    in.SkipSectionLabel();
    const int32_t enabled = in.Int("enabled");
    const float thickness = in.Float("gap thickness");
    gap.On = enabled;
    gap.Thickness = 0.1f * thickness;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[PARTING_GAP_THICKNESS]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(enabled == 1));
    if (enabled == 1) LogPrintfW(&log, "\tGap Thickness = %g mm\n", double(thickness));
    LogPrintfW(&log, "\n");
}

void ReadFlowTracing(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& st = *ctx.state;
    in.SkipSectionLabel();
    int32_t enabled = in.Int("enabled");
    if (enabled == 1) in.Int("tracing value");
    if (st.Control.AnalysisRunMode == 4) enabled = 0;
    st.Optional.FlowTracingOn = enabled;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[FLOW_TRACING]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(enabled != 0));
    LogPrintfW(&log, "\n");
}

std::vector<uint8_t> CastNodeMask(const InputState& st) {
    const GridGeometry& g = st.Optional.Grid;
    const auto& material = st.Mesh.EntityMaterial;
    std::vector<uint8_t> mask(g.NodeEntity.size(), 0);
    for (std::size_t n = 0; n < g.NodeEntity.size(); ++n) {
        const int32_t e = g.NodeEntity[n];
        mask[n] = e >= 0 && static_cast<std::size_t>(e) < material.size() && material[e] == 1;
    }
    return mask;
}

namespace {

// The interior index whose centre lies nearest to `x` along one axis (centres ascend).
int NearestIndex(const std::vector<float>& centre, int lo, int hi, float x) {
    const auto first = centre.begin() + lo, last = centre.begin() + hi + 1;
    const int i = static_cast<int>(std::lower_bound(first, last, x) - centre.begin());
    if (i > hi) return hi;
    if (i > lo && x - centre[i - 1] <= centre[i] - x) return i - 1;
    return i;
}

struct Best {
    float d = std::numeric_limits<float>::infinity();
    int64_t n = 0;
};

// The nearest cast node inside the index box, ties to the smallest node number.
Best ScanBox(const GridGeometry& g, const uint8_t* cast, const float point[3], const int lo[3], const int hi[3]) {
    const int64_t imax = g.IMAX, ij = static_cast<int64_t>(g.IMAX) * g.JMAX;
    const int64_t nodes = int64_t(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
    Best best;
#pragma omp parallel if (nodes > (int64_t(1) << 18))
    {
        Best my;
#pragma omp for schedule(static) nowait
        for (int k = lo[2]; k <= hi[2]; ++k) {
            const float dz = g.CellCentreZ[k] - point[2];
            if (dz * dz > my.d) continue;
            for (int j = lo[1]; j <= hi[1]; ++j) {
                const float dy = g.CellCentreY[j] - point[1];
                const float dyz = dy * dy + dz * dz;
                if (dyz > my.d) continue;
                const int64_t row = (j - 1) * imax + (k - 1) * ij;
                const uint8_t* c = cast + row;
                for (int i = lo[0]; i <= hi[0]; ++i) {
                    if (!c[i]) continue;
                    const float dx = g.CellCentreX[i] - point[0];
                    const float d = dx * dx + dyz;
                    if (d < my.d) {
                        my.d = d;
                        my.n = i + row;
                    }
                }
            }
        }
#pragma omp critical(tn_pin_vent_nearest)
        if (my.n != 0 && (my.d < best.d || (my.d == best.d && my.n < best.n))) best = my;
    }
    return best;
}

} // namespace

int64_t NearestCastNode(const GridGeometry& g, const uint8_t* cast, const float point[3]) {
    const std::vector<float>* centre[3] = {&g.CellCentreX, &g.CellCentreY, &g.CellCentreZ};
    const int last[3] = {g.IMAX - 1, g.JMAX - 1, g.KMAX - 1};
    if (last[0] < 2 || last[1] < 2 || last[2] < 2) return 0;
    int mid[3];
    for (int a = 0; a < 3; ++a) mid[a] = NearestIndex(*centre[a], 2, last[a], point[a]);
    // Boxes of doubling size around the point: once every node outside the box lies strictly
    // farther than the best inside, the box holds the answer, ties included.
    for (int half = 1;; half *= 2) {
        int lo[3], hi[3];
        bool whole = true;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::max(2, mid[a] - half);
            hi[a] = std::min(last[a], mid[a] + half);
            whole = whole && lo[a] == 2 && hi[a] == last[a];
        }
        const Best best = ScanBox(g, cast, point, lo, hi);
        if (whole) return best.n;
        if (best.n == 0) continue;
        float bound = std::numeric_limits<float>::infinity();
        for (int a = 0; a < 3; ++a) {
            const std::vector<float>& c = *centre[a];
            if (lo[a] > 2) bound = std::min(bound, point[a] - c[lo[a] - 1]);
            if (hi[a] < last[a]) bound = std::min(bound, c[hi[a] + 1] - point[a]);
        }
        if (bound > 0.0f && bound * bound > best.d) return best.n;
    }
}

int64_t NearestCastNode(const InputState& st, const float point[3]) {
    const std::vector<uint8_t> mask = CastNodeMask(st);
    return mask.empty() ? 0 : NearestCastNode(st.Optional.Grid, mask.data(), point);
}

void ReadPinVents(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& st = *ctx.state;
    PinVentSettings& pv = st.Optional.PinVents;
    pv = PinVentSettings{};
    in.SkipSectionLabel();
    int32_t enabled = in.Int("enabled");
    int32_t count = 0;
    if (in.binary()) {
        if (enabled == 1) count = in.Count("vent count", 18, 36);
    } else {
        count = in.Count("vent count", 18, 36); // the text form always holds the count
    }
    if (enabled != 1) count = 0;
    if (count > 0) {
        pv.Area.assign(static_cast<std::size_t>(count) + 1, 0.0f);
        pv.Node.assign(static_cast<std::size_t>(count) + 1, 0);
        CountReaderBytes(2 * 4 * (static_cast<int64_t>(count) + 1));
    }
    std::vector<uint8_t> cast;
    if (count > 0) cast = CastNodeMask(st);
    for (int v = 1; v <= count; ++v) {
        in.Int("vent identifier");
        float pos[3];
        pos[0] = in.Float("vent x");
        pos[1] = in.Float("vent y");
        pos[2] = in.Float("vent z");
        const float area = in.Float("vent area");
        for (int k = 0; k < 3; ++k) in.Float("vent value");
        const int32_t tableFlag = in.Int("vent table flag");
        pv.Area[v] = 0.01f * area;
        float point[3];
        for (int a = 0; a < 3; ++a) point[a] = 0.1f * (pos[a] - st.Optional.Grid.MeshOrigin[a]);
        pv.Node[v] = cast.empty() ? 0 : NearestCastNode(st.Optional.Grid, cast.data(), point);
        if (pv.Node[v] == 0) in.Fail("vent position", "the model has no cast cell to place the vent on");
        if (tableFlag != 0) {
            PropertyTable dropped;
            ReadPropertyTable(in, kTimeLowBound, dropped, "vent table");
        }
    }
    if (st.Process.BackPressureOn == 0) enabled = 0;
    pv.On = enabled;
    pv.Count = count;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[PIN_VENT]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(pv.On != 0));
    for (int v = 1; v <= count; ++v)
        LogPrintfW(&log, "\tVent%02d, Area = %g (mm^2)\n", v, double(100.0f * pv.Area[v]));
    LogPrintfW(&log, "\n");
}

void ReadStopperSection(ConditionContext& ctx) {
    SetupReader& in = *ctx.in;
    InputState& st = *ctx.state;
    StopperSettings& sp = st.Optional.Stoppers;
    const int entities = st.Mesh.EntityCount;
    auto checkEntity = [&](int32_t e, const char* item) {
        if (e < 0 || e > entities)
            in.Fail(item, "entity " + std::to_string(e) + " is not in the model (0.." + std::to_string(entities) + ")");
    };
    in.SkipSectionLabel();
    sp = StopperSettings{};
    sp.Count = in.Count("stopper count", 6, 12);
    sp.Stoppers.assign(static_cast<std::size_t>(sp.Count) + 1, {});
    for (int i = 1; i <= sp.Count; ++i) {
        StopperRecord& s = sp.Stoppers[i];
        s.Entity = in.Int("stopper entity");
        checkEntity(s.Entity, "stopper entity");
        s.Mode = in.Int("stopper mode");
        s.Threshold = in.Float("stopper threshold");
        if (s.Mode == 1) {
            s.TargetCount = in.Count("target count", 2, 4);
            s.Targets.assign(static_cast<std::size_t>(s.TargetCount) + 1, 0);
            CountReaderBytes(4 * (static_cast<int64_t>(s.TargetCount) + 1));
            for (int t = 1; t <= s.TargetCount; ++t) {
                s.Targets[t] = in.Int("target entity");
                checkEntity(s.Targets[t], "target entity");
            }
            s.Threshold /= 100.0f;
        }
    }
    InfoLog log = ctx.Log();
    LogPrintf(&log, "[STOPPER]\n");
    if (sp.Count == 0) {
        LogPrintf(&log, "\tNo Stopper Setting\n");
    } else {
        LogPrintf(&log, "\tNumber of Stopper : %d\n", sp.Count);
        for (int i = 1; i <= sp.Count; ++i) {
            const StopperRecord& s = sp.Stoppers[i];
            LogPrintf(&log, "\t\tStopper Entity : %d \n", s.Entity);
            if (s.Mode == 0) {
                LogPrintf(&log, "\t\t\tStopper will open at %f sec.\n", double(s.Threshold));
            } else if (s.Mode == 1) {
                LogPrintf(&log, "\t\t\tStopper will open at %f %% fill-up of Target Entity.\n",
                          double(s.Threshold * 100.0f));
                LogPrintf(&log, "\t\t\t\tTarget Entities : ");
                for (int t = 1; t <= s.TargetCount; ++t) LogPrintf(&log, "%d ", s.Targets[t]);
                LogPrintf(&log, "\n");
            }
        }
    }
    LogPrintf(&log, "\n");
}

}  // namespace tn::compute
