#include "compute/input/resultfields.h"

#include "compute/input/flowcells.h"
#include "compute/input/infolog.h"
#include "compute/input/meshreader.h"
#include "compute/input/setupreader.h"
#include "compute/input/solverinput.h"
#include "compute/output/projectfile.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>

namespace tn::compute {

ResultFieldSwitches ResultFieldSwitchesOf(const InputState& s, int fillingFinished) {
    ResultFieldSwitches w;
    const OptionalModules& o = s.Optional;
    w.RunMode = s.Control.AnalysisRunMode;
    w.HeatOnlyPhase = s.Run.HeatOnlyPhase;
    w.FillingFinished = fillingFinished;
    w.MoldErosionOn = o.Erosion.On;
    w.ShrinkageModelMode = s.Run.ShrinkageModelMode;
    w.GravityShrinkageOn = s.Run.GravityShrinkageOn;
    w.ShrinkageVolumeOn = s.Switches.ShrinkageVolumeOn;
    w.ParametricMicrostructureOn = s.Models.Microstructure.ParametricOn;
    w.MtskOn = s.Models.Microstructure.MtskOn;
    w.CastIronOn = s.Modules.CastIronOn;
    w.CastIronAltMode = s.Modules.CastIronAltMode;
    w.SoluteCount = s.Process.SpeciesCount;
    w.OxideInclusionOn = s.Process.Oxide.Enabled;
    w.FlowTracingOn = o.FlowTracingOn;
    w.CoreGasOn = o.CoreGas.On;
    w.FeedingFlowOn = s.Modules.FeedingFlowOn;
    w.AirEntrapmentOn = o.AirEntrapment.On, w.AirEntrapmentFields = o.AirEntrapment.FieldCount;
    w.ThermalStressOn = o.Stress.On, w.ThermalStressFields = o.Stress.FieldCount;
    w.ChillTracingOn = o.Chill.On, w.ChillFields = o.Chill.ThicknessFieldCount;
    w.MultiCriticalOn = o.MultiCrit.On, w.MultiCriticalCount = o.MultiCrit.Count;
    return w;
}

bool ResultFieldSelectionFits(const ResultFieldSwitches& w, std::string* error) {
    const int progress = 50 + std::max(0, w.SoluteCount) + (w.AirEntrapmentOn ? std::max(0, w.AirEntrapmentFields) : 0) +
                         (w.ThermalStressOn ? std::max(0, w.ThermalStressFields) : 0) +
                         (w.ChillTracingOn ? std::max(0, w.ChillFields) : 0);
    const int history = 80 + (w.MultiCriticalOn ? std::max(0, w.MultiCriticalCount) : 0);
    if (progress <= 100 && history <= 100) return true;
    if (error)
        *error = progress > 100 ? "more solute and module result fields (" + std::to_string(progress - 50) +
                                      ") than the progress result holds (50)"
                                : "more critical solid fractions (" + std::to_string(history - 80) +
                                      ") than the history result holds (20)";
    return false;
}

void SelectResultFields(bool keep, const ResultFieldSwitches& w, ResultTags& tags) {
    unsigned char* h = tags.HistoryFieldSelection;
    unsigned char* p = tags.ProgressFieldSelection;
    std::memset(h, 0, sizeof tags.HistoryFieldSelection);
    std::memset(p, 0, sizeof tags.ProgressFieldSelection);
    const int R = w.RunMode;
    const bool dropped = !keep && w.HeatOnlyPhase == 1;
    const auto set = [](unsigned char* t, int from, int to, unsigned char v) {
        for (int i = from; i <= to; ++i)
            if (i >= 1 && i <= 100) t[i] = v; // the file holds entries 1..100 only
    };
    if (R != 4) {
        h[1] = 2;
        h[17] = w.MoldErosionOn == 1 ? 2 : 0;
        set(p, 2, 5, 2);
    }
    p[1] = 2;
    h[2] = 2;
    if (R != 1) {
        p[6] = 1;
        if (R != 2) {
            h[3] = 2;
            if (w.ShrinkageModelMode == 1) {
                for (int i : {4, 5, 9, 10, 12, 13}) h[i] = 2;
                if (w.GravityShrinkageOn) set(h, 6, 8, 2);
                if (w.ShrinkageVolumeOn) h[29] = 2;
            }
            if (w.ParametricMicrostructureOn) {
                h[4] = h[5] = 2;
                if (w.MtskOn) h[11] = 2;
            }
            if (w.CastIronOn) {
                if (w.CastIronAltMode) {
                    (w.CastIronOptionFlag == 1 ? h[26] : h[27]) = 2;
                } else {
                    set(h, 18, 23, 2);
                    if (w.CastIronOptionFlag == 1) set(h, 24, 26, 2);
                    else h[27] = 2;
                }
            }
        }
    }
    if (!keep && w.HeatOnlyPhase == 1) set(p, 2, 5, 0);
    const int S = std::max(0, w.SoluteCount);
    set(p, 51, 50 + S, 2);
    if (w.OxideInclusionOn) {
        if (R != 4) p[16] = p[17] = 2;
        if (dropped) p[16] = p[17] = 0;
    }
    if (w.FlowTracingOn) {
        if (R != 4) p[15] = 2;
        if (dropped) p[15] = 0;
    }
    if (w.CoreGasOn) {
        p[18] = p[19] = 2;
        if (w.FillingFinished && w.FeedingFlowOn == 0) set(p, 2, 5, 2);
    }
    int next = 51 + S;
    if (w.AirEntrapmentOn) {
        const int G = std::max(0, w.AirEntrapmentFields);
        set(p, next, next + G - 1, dropped || (!keep && w.FlowFinished == 1) ? 0 : 2);
        next += G;
    }
    if (w.ThermalStressOn) {
        const int T = std::max(0, w.ThermalStressFields);
        set(p, next, next + T - 1, 2);
        next += T;
    }
    if (w.ChillTracingOn) {
        const int C = std::max(0, w.ChillFields);
        set(p, next, next + C - 1, 2);
    }
    p[14] = 0;
    if (R != 4) p[10] = dropped ? 0 : 2;
    if (w.MultiCriticalOn) set(h, 81, 80 + std::max(0, w.MultiCriticalCount), 2);
}

int ScheduledProgressResults(const OutputConditions& o) {
    return o.Filling.Count + o.Solid.Count + o.Time.Count + o.Fourth.Count - 4;
}

float NeededResultSpace(const ResultTags& t, int ngrid, int ncast, int P) {
    int h1 = 0, h2 = 0, p1 = 0, p2 = 0;
    for (int i = 0; i <= 100; ++i) {
        h1 += t.HistoryFieldSelection[i] == 1, h2 += t.HistoryFieldSelection[i] == 2;
        p1 += t.ProgressFieldSelection[i] == 1, p2 += t.ProgressFieldSelection[i] == 2;
    }
    // In 64 bits: the products overflow an int for large grids; each is taken to single
    // precision before the sum, as the estimate has always been made.
    const float history = float(4.0 * (double(h1) * ngrid + double(h2) * ncast));
    const float progress = float(4.0 * P * (double(p1) * ngrid + double(p2) * ncast));
    return (history + progress) / 1000000.0f;
}

DiskSpaceCheck CheckDiskSpace(const InputState& state, const ProjectPaths& paths, int ngrid, int ncast,
                              const ResultFieldSwitches& sw, bool interactive, const DiskSpaceQuestion& ask) {
    DiskSpaceCheck r;
    std::error_code ec;
    const std::filesystem::space_info si = std::filesystem::space(paths.Resolve("."), ec);
    float F = 0.0f;
    if (ec) r.queryFailed = true;
    else F = float(double(si.available) / 1000000.0) * 0.9f;
    ResultTags tags;
    SelectResultFields(false, sw, tags);
    const int P = ScheduledProgressResults(state.Outputs);
    const float N = NeededResultSpace(tags, ngrid, ncast, P);
    int files = P;
    if (state.Modules.CyclicCastingOn) {
        const OutputConditions& o = state.Outputs;
        const int time = o.Time.Count - 1, fill = o.Filling.Count - 1, solid = o.Solid.Count - 1;
        files = 0;
        const auto& modes = state.Cyclic.CycleRunMode;
        for (int c = 1; c <= state.Cyclic.CycleCount && c < int(modes.size()); ++c) {
            const int m = modes[c];
            if (m == 1 || m == 2) files += time + fill;
            else if (m == 4) files += time + solid;
            else if (m == 3 || m == 5) files += time + fill + solid;
        }
    }
    std::string& t = r.text;
    t = tn::FormatC(" Space available on Disk : %6d Mbyte\n", int(F));
    if (int(N) < 1) t += tn::FormatC(" Space  required on Disk : %6d Kbyte\n\n", int(1000.0f * N));
    else t += tn::FormatC(" Space  required on Disk : %6d Mbyte\n\n", int(N));
    t += tn::FormatC(" Number of Result files : %4d \n", files);
    InfoLog log(&paths, 0, false);
    if (r.queryFailed) LogPrintf(&log, " WARNING: the free space of the project's disk cannot be queried.\n");
    if (!r.queryFailed && F < N) {
        r.shortOfSpace = true;
        t += " If you make an available space, Press 'OK' button.\n";
        t += " If you want to exit, Press 'CANCEL' button.\n";
        if (ask) r.goOn = ask(t, true);
        else LogPrintf(&log, "%s", t.c_str());
    } else if (interactive && ask) {
        ask(t, false);
    }
    return r;
}

void InstallDiskSpaceHook(SolverInputHooks& hooks, const SolverInputArgs& args, bool interactive,
                          DiskSpaceQuestion ask, std::function<void()> stop) {
    ProjectPaths paths;
    paths.projectName = paths.basePath = args.projectName;
    paths.projectFolder = args.projectFolder;
    paths.resultFolder = args.projectName + "_Res";
    paths.compressed = args.compressed;
    hooks.checkDiskSpace = [paths, interactive, ask, stop](InputState& state) {
        const ResultFieldSwitches sw = ResultFieldSwitchesOf(state, 0);
        std::string error;
        if (!ResultFieldSelectionFits(sw, &error)) throw InputError("result fields: " + error);
        const DiskSpaceCheck r = CheckDiskSpace(state, paths, MeshGrid.NGRID, FlowCells.GridCastCellCount, sw,
                                                interactive, ask);
        if (!r.goOn && stop) stop();
    };
}

void DebugPrintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const std::string s = tn::VFormatC(format, ap);
    va_end(ap);
    tn::DebugOut(s);
}

}  // namespace tn::compute
