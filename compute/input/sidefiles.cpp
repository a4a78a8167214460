// Side files beside the project that switch solver options and modules: ".fed", ".sta",
// ".fsr", ".stg", ".vfp", ".vlp", ".nco", ".con", ".ncm", ".rts", ".smd", ".omp", ".stn".
#include "compute/input/modulereaders.h"

#include "compute/input/conditionreader.h"

#include "compute/output/projectfile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tn::compute {

namespace {

const char* OnOff(bool on) { return on ? "Enabled" : "Disabled"; }

bool SameBlind(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool Exists(const ConditionContext& ctx, const char* ext) { return !FindSideFile(ctx, ext).empty(); }

} // namespace

std::filesystem::path FindSideFile(const ConditionContext& ctx, const char* ext) {
    if (ctx.paths == nullptr || ctx.paths->basePath.empty()) return {};
    const std::filesystem::path exact = ctx.paths->Resolve(ctx.paths->basePath + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(exact, ec)) return exact;
    const std::filesystem::path folder = exact.parent_path().empty() ? "." : exact.parent_path();
    const std::string want = exact.filename().string();
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (SameBlind(it->path().filename().string(), want) && it->is_regular_file(ec)) return it->path();
    return {};
}

bool LoadSideFile(const ConditionContext& ctx, const char* ext, std::string& text) {
    const std::filesystem::path p = FindSideFile(ctx, ext);
    if (p.empty()) return false;
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    DropCarriageReturns(text);
    return true;
}

std::string_view SideScanner::Token() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
}

bool SideScanner::Word() {
    if (failed_) return false;
    if (Token().empty()) failed_ = true;
    return !failed_;
}

bool SideScanner::Int(int32_t& out) {
    if (failed_) return false;
    std::string_view t = Token();
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int32_t v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        failed_ = true;
        return false;
    }
    out = v;
    return true;
}

bool SideScanner::Float(float& out) {
    if (failed_) return false;
    std::string_view t = Token();
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    float v = 0.0f;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) {
        failed_ = true;
        return false;
    }
    out = v;
    return true;
}

void ReadFeedingFlow(ConditionContext& ctx) {
    InputState& st = *ctx.state;
    FeedingFlowSettings& f = st.Optional.Feeding;
    st.Modules.FeedingFlowOn = 0;
    f.DendriteArmSpacing = 0.0143f;
    std::string text;
    if (LoadSideFile(ctx, ".fed", text)) {
        st.Modules.FeedingFlowOn = 1;
        SideScanner(text).Float(f.DendriteArmSpacing);
    }
    if (st.Optional.Segregation.SoluteCount > 0) st.Modules.FeedingFlowOn = 1;
    if (st.Modules.FeedingFlowOn == 1) {
        ControlSettingsForSolutes(st);
        std::copy(st.Models.Gravity.G, st.Models.Gravity.G + 3, f.BuoyancyGravity);
        f.Tolerance = 0.1f * st.Control.FillingTolerance;
    }
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Feeding Flow]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(st.Modules.FeedingFlowOn != 0));
    LogPrintfW(&log, "\n");
}

void ReadStayTime(ConditionContext& ctx) {
    InputState& st = *ctx.state;
    st.Switches.StayTimeOn = Exists(ctx, ".sta") ? 1 : 0;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Stay Time Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(st.Switches.StayTimeOn != 0));
    LogPrintfW(&log, "\n");
}

void ReadAdvancedSolidFractionFile(ConditionContext& ctx) {
    InputState& st = *ctx.state;
    AdvancedSolidFractionSettings& as = st.Optional.AdvSolid;
    if (as.On == 1) return; // the companion enabled the model
    as.On = 0;
    as.Model = 0;
    std::string text;
    if (LoadSideFile(ctx, ".fsr", text)) {
        as.On = 1;
        as.Model = 1;
        SideScanner scan(text);
        if (scan.Word()) scan.Int(as.On);
        if (scan.Word()) scan.Int(as.Model);
        if (as.Model == 1 || as.Model == 2) {
            for (float* v : {&as.Melting, &as.Partition, &as.Eutectic})
                if (scan.Word()) scan.Float(*v);
        } else if (as.Model == 3) {
            int32_t kind = 0, count = 0;
            if (scan.Word() && scan.Int(kind)) scan.Int(count);
            // The table repeats its kind and count before the pairs.
            if (scan.Int(kind) && scan.Int(count)) {
                if (count < 0 || static_cast<std::size_t>(count) > text.size() / 4)
                    throw InputError(FindSideFile(ctx, ".fsr").string() + ": solid fraction table: count " +
                                     std::to_string(count) + " exceeds what the file holds");
                PropertyTable& t = as.Table;
                t.dependency = kind;
                t.count = count;
                t.x.assign(static_cast<std::size_t>(count) + 2, 0.0f);
                t.y.assign(static_cast<std::size_t>(count) + 2, 0.0f);
                for (int i = 1; i <= count; ++i) {
                    scan.Float(t.x[i]);
                    scan.Float(t.y[i]);
                    if (kind == 1 || kind == 2) t.x[i] /= 100.0f;
                }
                t.x[0] = st.Run.ReferenceTemperature;
                t.y[0] = count >= 1 ? t.y[1] : 0.0f;
                t.x[count + 1] = 1e10f;
                t.y[count + 1] = count >= 1 ? t.y[count] : 0.0f;
            }
        }
    }
    if (st.Control.AnalysisRunMode == 1) as.On = 0;
    EchoAdvancedSolidFraction(ctx);
}

void ReadSolverOptionFiles(ConditionContext& ctx) {
    InputState& st = *ctx.state;
    SolverOptions& o = st.Optional.Options;
    const int32_t realFlow = st.Optional.Links.RealFlowOn;
    InfoLog log = ctx.Log();
    LogPrintfW(&log, "[Real Flow Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(realFlow != 0));
    LogPrintfW(&log, "\n");

    if (realFlow == 0) o.CellCenteredSolver = Exists(ctx, ".stg") ? 0 : 1;
    LogPrintfW(&log, "[Cell Centered Solver]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(o.CellCenteredSolver != 0));
    LogPrintfW(&log, "\n");

    o.VofPackingLimited = 1;
    if (st.Control.AnalysisRunMode != 4) {
        if (Exists(ctx, ".vfp")) o.VofPackingLimited = 0;
        if (Exists(ctx, ".vlp")) o.VofPackingLimited = 1;
        LogPrintfW(&log, "[VOF Packing Option]\n");
        LogPrintfW(&log, "\t%s\n", o.VofPackingLimited == 0 ? "Full Packing" : "Limited Packing");
        LogPrintfW(&log, "\n");
    }

    o.SurfaceVelocityScheme = 1;
    if (Exists(ctx, ".nco")) o.SurfaceVelocityScheme = 2;
    if (Exists(ctx, ".con")) o.SurfaceVelocityScheme = 1;
    if (Exists(ctx, ".ncm")) o.SurfaceVelocityScheme = 3;
    static const char* kSchemes[4] = {"", "Conserved type", "Non-Conserved type", "Mixed type"};
    LogPrintfW(&log, "[Surface Cell Velocity]\n");
    LogPrintfW(&log, "\t%s\n", kSchemes[o.SurfaceVelocityScheme]);
    LogPrintfW(&log, "\n");

    o.RoughTimeStepOn = Exists(ctx, ".rts") ? 1 : 0;
    LogPrintfW(&log, "[Rough Time Step Module]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(o.RoughTimeStepOn != 0));
    LogPrintfW(&log, "\n");

    o.SequenceRestartSave = Exists(ctx, ".smd") ? 1 : 0;
    LogPrintfW(&log, "[Sqence Mid Save]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(o.SequenceRestartSave != 0));
    LogPrintfW(&log, "\n");

    o.UseOmpReduction = 1;
    o.UseOmpImplicit = 0;
    std::string text;
    if (LoadSideFile(ctx, ".omp", text)) {
        SideScanner scan(text);
        int32_t first = 0;
        if (scan.Word() && scan.Int(first) && scan.Word() && scan.Int(o.UseOmpReduction) && scan.Word())
            scan.Int(o.UseOmpImplicit);
    }
    LogPrintfW(&log, "[Multi-Processing]\n");
    LogPrintfW(&log, "\tUse OMP Reduction: %s\n", OnOff(o.UseOmpReduction != 0));
    LogPrintfW(&log, "\tUse OMP Implicit : %s\n", OnOff(o.UseOmpImplicit != 0));
    LogPrintfW(&log, "\n");

    if (Exists(ctx, ".stn")) st.Run.InitialTemperatureNormalize = 1;
    LogPrintfW(&log, "[Solidification Only Initial Tempterature Normalize]\n");
    LogPrintfW(&log, "\t%s\n", OnOff(st.Run.InitialTemperatureNormalize == 1));
    LogPrintfW(&log, "\n");
}

void ReadSideFileModules(ConditionContext& ctx) {
    ReadFeedingFlow(ctx);
    ReadStayTime(ctx);
    ReadAdvancedSolidFractionFile(ctx);
    ReadSolverOptionFiles(ctx);
}

}  // namespace tn::compute
