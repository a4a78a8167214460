#include "view/analysis/criteria/analysisloader.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/base/usermsg.h"
#include "view/analysis/criteria/leak.h"
#include "view/analysis/criteria/processaction.h"
#include "view/analysis/criteria/qspcal.h"
#include "view/analysis/criteria/soldering.h"
#include "view/analysis/ejectpins/ejectpins.h"
#include "view/analysis/monitors/stlread.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"

namespace {

constexpr unsigned kIconWarning = 0x30;

int Hand(GridArray* vofOut, OwnedGridArray& first, GridArray* valueOut, OwnedGridArray* second) {
    if (vofOut) *vofOut = first.release();
    if (valueOut) *valueOut = second ? second->release() : nullptr;
    return 1;
}

int CombinedDefect(CResultProject& p, GridArray* vofOut, GridArray* valueOut) {
    const int nx = p.mesh->nx, ny = p.mesh->ny, nz = p.mesh->nz;
    const CMeshBasedData* gate = p.GetVofField();
    OwnedGridArray out(nx, ny);
    if (!gate || !out.make(nz)) return 0;
    const CombinedDefectArgs& args = p.combinedDefectArgs;
    OwnedGridArray a(nx, ny), b(nx, ny), c(nx, ny);
    const int32_t types[3] = {args.resultA, args.resultB, args.resultC};
    OwnedGridArray* inputs[3] = {&a, &b, &c};
    for (int n = 0; n < 3; ++n)
        // An input that cannot be loaded (none, -1, or a type of the criterion itself) is absent.
        if (types[n] >= 0 && types[n] != FinalType::kCombinedDefect &&
            types[n] != FinalType::kProbabilisticDefect &&
            !p.LoadField(MainType::kFinal, types[n], 0, &inputs[n]->get(), nullptr))
            inputs[n]->get() = nullptr;
    CProcessActionCombinedDefect action;
    action.SetGridSize(nx, ny, nz);
    action.SetThreshold(p.probabilisticDefect.criticalVolumeFraction);
    action.SetGateData(gate->values.data());
    for (OwnedGridArray* in : inputs)
        action.AddInput(in->get());
    if (!action.RunOnField(out.get(), args)) return 0;
    return Hand(vofOut, out, valueOut, nullptr);
}

QspSettings ToQsp(const ProbabilisticDefectParams& d) {
    QspSettings s;
    s.qspCriterion = d.defectParameter;
    s.defectPotential = d.defectPotential;
    s.qspInverse = d.proportionMode;
    s.criticalVolumeFraction = d.criticalVolumeFraction;
    s.volumeShrinkage = d.volumeShrinkage;
    s.feedingRatio = d.feedingRatio;
    s.squeezingRatio = d.partialSqueezingRatio;
    s.removeDefectDuringFilling = d.removeDefectDuringFilling;
    s.loadSavedResult = d.useSavedResult;
    return s;
}

int Probabilistic(CResultProject& p, GridArray* vofOut, GridArray* valueOut) {
    const int nx = p.mesh->nx, ny = p.mesh->ny, nz = p.mesh->nz;
    ProbabilisticDefectParams& d = p.probabilisticDefect;
    OwnedGridArray out(nx, ny);
    if (d.useSavedResult == 1) {
        if (!out.make(nz)) return 0;
        QspSettings s = ToQsp(d);
        std::string error;
        if (!ReadSavedQspResult(d.savedResultPath, nx, ny, nz, s, out.get(), &error)) {
            tn::ShowUserMessage(0, error, kIconWarning);
            return 0; // the flag stays set
        }
        d.defectParameter = s.qspCriterion;
        d.defectPotential = s.defectPotential;
        d.proportionMode = s.qspInverse;
        d.criticalVolumeFraction = s.criticalVolumeFraction;
        d.volumeShrinkage = s.volumeShrinkage;
        d.feedingRatio = s.feedingRatio;
        d.partialSqueezingRatio = s.squeezingRatio;
        d.useSavedResult = 0; // the next request computes afresh
        return Hand(vofOut, out, valueOut, nullptr);
    }
    OwnedGridArray fill(nx, ny), input(nx, ny);
    if (!fill.make(nz)) return 0;
    if (p.finalFrame && p.IsResultAvailable(FinalType::kFinalVolumeFraction, MainType::kFinal, 0) == 1) {
        const CMeshBasedData* f = p.GetVofField();
        if (!f) return 0;
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    fill.get()[i][j][k].f =
                        f->values[static_cast<std::size_t>(i) +
                                  static_cast<std::size_t>(nx) * (j + static_cast<std::size_t>(ny) * k)];
    } else {
        Fill3DFloat(fill.get(), 1.0f, nx, ny, nz);
    }
    if (!out.make(nz)) return 0;
    if (d.defectParameter < 0 || d.defectParameter == FinalType::kProbabilisticDefect ||
        !p.LoadField(MainType::kFinal, d.defectParameter, 0, &input.get(), nullptr) || !input.get())
        return 0;
    // Cells that solidify before the end of filling leave the ranking when asked.
    std::vector<float> solidTime;
    const float fillEnd = p.properties ? p.properties->FloatOr("FILLING_END_TIME") : 0.0f;
    if (d.removeDefectDuringFilling == 1) {
        if (auto t = p.GetMeshBasedData(0, 2, 0)) solidTime = std::move(t->values);
    }
    CQSPCal cal(input.get(), fill.get(), d.defectPotential, d.proportionMode, d.criticalVolumeFraction,
                solidTime.empty() ? nullptr : solidTime.data(), fillEnd);
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p.mesh, *p.entitySet);
    std::vector<int32_t> flags;
    if (tn::view::CResultDocData* doc = tn::view::GetActivePostDoc()) flags = doc->entityFlags;
    if (flags.size() < grid.kind.size()) flags.resize(grid.kind.size(), 1);
    if (!cal.Run(out.get(), grid, flags)) return 0;
    return Hand(vofOut, out, valueOut, nullptr);
}

int PinMarks(CResultProject& p, GridArray* vofOut, GridArray* valueOut) {
    OwnedGridArray out(p.mesh->nx, p.mesh->ny);
    if (!out.make(p.mesh->nz) || !p.ejectPins) return 0;
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p.mesh, *p.entitySet);
    if (!p.ejectPins->MarkPinCells(grid, out.get())) return 0;
    return Hand(vofOut, out, valueOut, nullptr);
}

int SolderingOrLeak(CResultProject& p, int type, GridArray* vofOut, GridArray* valueOut) {
    const int nx = p.mesh->nx, ny = p.mesh->ny, nz = p.mesh->nz;
    const CMeshBasedData* gate = p.GetVofField();
    OwnedGridArray fill(nx, ny), value(nx, ny);
    if (!gate || !fill.make(nz) || !value.make(nz)) return 0;
    bool ok;
    std::string error;
    if (type == FinalType::kSoldering) {
        CProcessActionSoldering action(&p);
        action.SetGridSize(nx, ny, nz);
        action.SetThreshold(p.probabilisticDefect.criticalVolumeFraction);
        action.SetGateData(gate->values.data());
        ok = action.Run(fill.get(), value.get(), p.solderingArgs);
        error = action.Error();
    } else {
        CProcessActionLeak action(&p);
        action.SetGridSize(nx, ny, nz);
        action.SetThreshold(p.probabilisticDefect.criticalVolumeFraction);
        action.SetGateData(gate->values.data());
        ok = action.Run(fill.get(), value.get(), p.leakArgs);
        error = action.Error();
        // The drawing reads the same files again: what they hold was told by the run.
        RebuildLeakSurfaces(p);
        if (ok && !action.Warning().empty())
            tn::ShowUserMessage(0, "Leak Analysis: " + action.Warning(), kIconWarning);
    }
    if (!ok) {
        // A failed analysis is not shown as a result: say why.
        tn::ShowUserMessage(
            0,
            std::string(type == FinalType::kSoldering ? "Soldering Analysis" : "Leak Analysis") + ": " +
                (error.empty() ? "the analysis could not run" : error),
            kIconWarning);
        return 0;
    }
    return Hand(vofOut, fill, valueOut, &value);
}

int LoadAnalysisFinalOrThrow(CResultProject& project, int type, GridArray* vof, GridArray* value);

} // namespace

void RebuildLeakSurfaces(CResultProject& project) {
    project.leakSurfaces.clear();
    const CLeakArgs& a = project.leakArgs;
    for (std::size_t n = 0; n < a.machiningParts.size(); ++n) {
        CLeakSurface s;
        s.path = a.machiningParts[n];
        const int32_t medium = n < a.machiningMedia.size() ? a.machiningMedia[n] : kLeakAir;
        s.colour = medium == kLeakOil ? 0xFF6464u : medium == kLeakWater ? 0x00C8C8u : 0xC8C8C8u;
        std::vector<TRIANGLE_DATA> triangles;
        if (std::FILE* f = std::fopen(s.path.c_str(), "rb")) ReadStlTriangles(triangles, f);
        for (const TRIANGLE_DATA& t : triangles) {
            s.normals.insert(s.normals.end(), t.normal, t.normal + 3);
            s.vertices.insert(s.vertices.end(), t.A, t.A + 3);
            s.vertices.insert(s.vertices.end(), t.B, t.B + 3);
            s.vertices.insert(s.vertices.end(), t.C, t.C + 3);
        }
        project.leakSurfaces.push_back(std::move(s));
    }
}

int LoadAnalysisFinal(CResultProject& project, int type, GridArray* vof, GridArray* value) {
    if (!project.mesh || !project.entitySet) return 0;
    // The work arrays of the analyses throw when memory runs out: the result is then not
    // loaded, and the program goes on.
    try {
        return LoadAnalysisFinalOrThrow(project, type, vof, value);
    } catch (const std::bad_alloc&) {
        tn::ShowUserMessage(0, "There is not enough memory for this analysis.", kIconWarning);
        return 0;
    }
}

namespace {

int LoadAnalysisFinalOrThrow(CResultProject& project, int type, GridArray* vof, GridArray* value) {
    switch (type) {
    case FinalType::kCombinedDefect:
        return CombinedDefect(project, vof, value);
    case FinalType::kProbabilisticDefect:
        return Probabilistic(project, vof, value);
    case FinalType::kEjectPinSafety:
        return PinMarks(project, vof, value);
    case FinalType::kSoldering:
    case FinalType::kLeak:
        return SolderingOrLeak(project, type, vof, value);
    default:
        return 0;
    }
}

} // namespace

void InstallAnalysisLayer() {
    CResultProject::SetAnalysisHandlers(
        LoadAnalysisFinal, [](CEjectPinSet& set, const std::string& path) { return set.ReadXml(path); },
        [](const CEjectPinSet& set, const std::string& path) { return set.WriteXml(path); });
}
