// Final results as cell data (LoadFinalField): they come in the first array with -1 in cells
// without a value; times are shifted into the current cycle by (cycle - 1) * CYCLE_TIME. The
// results of side files, particles and analyses (7, 8, 25-28, 37-39, 41, 42, 44) come from
// sidefinals.cpp. The filling, air-entrapment and solidification sequences (29, 36, 30) hand
// over an empty fill and the filling or solidification time, and fill the document's event
// list from the cycle's ".tvf" or ".tcs".
//
// The results the loader computes from slots of the final file, the project's scalar results
// and its coefficient sets (LoadDerivedFinal):
//
// | type | result | from |
// |------|--------|------|
// | 4  | reciprocal interface velocity (s/cm) | gradient of slot 2 over valid neighbours |
// | 5  | cooling rate (C/s) | (liquidus - solidus) / (slot 4 - slot 3), the local solidification time |
// | 12 | solute diffusion length (cm) | D x LF(4) |
// | 13 | thermal diffusion length (cm) | slot 8 and LF(4) |
// | 14 | capillarity length (cm) | LF(4) |
// | 15 | combined length scale (cm) | LF(12)^a m LF(13)^b LF(14)^c |
// | 17 | grain size (cm) | (6 / (N pi))^(1/3), N = slot 10 |
// | 19-21 | hardness, tensile strength, elongation | a + b d^c (elongation a - b d^c, >= 0) |
// | 22 | SDAS (cm) | b LF(18)^n |
// | 31 | iso-solid-fraction curvature (1/cm) | divergence of the normals of slot 2 |
// | 40 | mould erosion scaled to 0..1 | slot 16 |
// LF(n) is final type n loaded by a nested call. A valid cell is a cast cell that passes the
// mask of the final fill state. Cell sizes are millimetres (the factor 10 makes centimetres).
// A cell whose formula gives infinity or not-a-number (a missing scalar result divides by
// zero) holds -1 like a cell without a value. A result whose constants the project lacks or
// whose coefficient set was never applied (15, 19-22) is not loaded at all, and
// FinalUnavailableReason says why.
#include "view/results/resultproject.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "view/results/eventfile.h"
#include "view/results/postservices.h"
#include "view/results/resulttypes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

float Finite(float v) {
    return std::isfinite(v) ? v : -1.0f;
}

} // namespace

std::string CResultProject::FinalUnavailableReason(int type) const {
    using namespace FinalType;
    if (std::string missing = MissingInputsReason(type); !missing.empty()) return missing;
    const std::string name = CResultTypeHelper::GetInstance().GetFinalResultName(type);
    // Shown alone they say nothing the others do not: at casting speeds (far below D / a0,
    // metres per second) the partition coefficient is nearly the alloy's own, so the
    // capillarity length is one constant within a percent in every cell, and the thermal length dT / G (the freezing range
    // of some hundred degrees over gradients of a few to tens of degrees per cm) exceeds the
    // thermal diffusion length alpha R in nearly every cell, so that the result is alpha
    // times the Reciprocal Interface Moving Velocity.
    if (type == kThermalDiffusionLength)
        return name + " is unavailable: at casting speeds it is the alloy's thermal diffusivity times the "
                      "Reciprocal Interface Moving Velocity (the thermal diffusion length alpha/V) in nearly every "
                      "cell, where that is shorter than the freezing range over the temperature gradient; that "
                      "result shows it. It enters the Combined Microstructure Length Scale.";
    if (type == kCapillarityLength && properties)
        return name + " is unavailable: at casting speeds it is the alloy's constant " +
               tn::FormatC("%.2g", static_cast<double>(CapillarityLength(1e10f))) +
               " cm (Gibbs-Thomson coefficient over the freezing range) within a percent in every cell. It "
               "enters the Combined "
               "Microstructure Length Scale.";
    return {};
}

std::string CResultProject::MissingInputsReason(int type) const {
    using namespace FinalType;
    auto constant = [this](const char* key) { return properties ? properties->FloatOr(key) : 0.0f; };
    // The alloy constants each microstructure length needs.
    std::vector<std::pair<const char*, const char*>> needs;
    switch (type) {
    case kSoluteDiffusionLength:
        needs = {{"DIFFUSION_COEFF", "solute diffusivity"}};
        break;
    case kThermalDiffusionLength:
    case kCapillarityLength:
    case kMicrostructureLength:
        needs = {{"DIFFUSION_COEFF", "solute diffusivity"},
                 {"PARTITION_COEFF", "partition coefficient"},
                 {"LIQUIDUS_SLOPE", "liquidus slope"},
                 {"INITIAL_SOLUTE_CONCENTRATION", "initial concentration"}};
        if (type != kCapillarityLength) needs.push_back({"THERMAL_DIFFUSIVITY", "thermal diffusivity"});
        if (type != kThermalDiffusionLength)
            needs.push_back({"GIBBS_THOMSON_COEFF", "Gibbs-Thomson coefficient"});
        break;
    default:
        break;
    }
    const std::string name = CResultTypeHelper::GetInstance().GetFinalResultName(type);
    for (const auto& [key, what] : needs)
        if (constant(key) == 0.0f)
            return name + " is unavailable: the result project holds no " + what +
                   " of the alloy (the parametric microstructure model was off, or the solver that wrote it "
                   "left the constant out).";
    const char* set = nullptr;
    if (type == kMicrostructureLength && microstructure.lengthScaleChosen == 0)
        set = "microstructure length scale";
    if (type == kSdas && microstructure.sdasChosen == 0) set = "SDAS";
    if (type == kVickersHardness && mechanical.hardness.chosen == 0) set = "hardness";
    if (type == kTensileStrength && mechanical.tensile.chosen == 0) set = "tensile strength";
    if (type == kElongation && mechanical.elongation.chosen == 0) set = "elongation";
    if (set == nullptr) return {};
    const bool mechanicalSet = type >= kVickersHardness && type <= kElongation;
    return name + " is unavailable: no " + set + " coefficient set has been applied (Result Analysis > " +
           (mechanicalSet ? "Mechanical Property Parameter" : "Microstructure Parameter") + ").";
}

int CResultProject::LoadDerivedFinal(int type, GridArray& out, bool asInput) {
    // The formulas read the project's properties; a project without them derives nothing.
    if (!mesh || !properties) return 0;
    // Nor does a formula without its constants or coefficients: it would show 0 or -1 everywhere.
    if (!(asInput ? MissingInputsReason(type) : FinalUnavailableReason(type)).empty()) return 0;
    const int nx = mesh->nx, ny = mesh->ny, nz = mesh->nz;
    const float timeStep = properties->FloatOr("TIME_STEP");
    const float critical = probabilisticDefect.criticalVolumeFraction;
    const CProperty& prop = *properties;
    const float* size[3] = {mesh->SizeArray(0), mesh->SizeArray(1), mesh->SizeArray(2)};
    auto index = [&](int i, int j, int k) {
        return static_cast<std::size_t>(i) +
               static_cast<std::size_t>(nx) *
                   (static_cast<std::size_t>(j) + static_cast<std::size_t>(ny) * k);
    };

    const CMeshBasedData* fill = GetVofField();
    auto passes = [&](std::size_t p) { return !fill || fill->values[p] >= critical; };
    auto valid = [&](int i, int j, int k) {
        return entitySet && entitySet->TypeOf(mesh->EntityAt(i, j, k)) == 1 && passes(index(i, j, k));
    };
    auto nested = [&](int n, OwnedGridArray& in) {
        return LoadFinalField(n, &in.get(), nullptr) == 1 && in.get();
    };

    out = Alloc3DIntParallel(nx, ny, nz);
    if (!out) return 0;
    GridArray a = out;
    auto fail = [&] {
        Free3DIntParallel(out, nx, ny);
        return 0;
    };
    const bool large = static_cast<int64_t>(nx) * ny * nz >= 65536;
    auto each = [&](auto cellValue) {
#pragma omp parallel for schedule(static) if (large)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    a[i][j][k].f = cellValue(i, j, k);
    };

    switch (type) {
    case FinalType::kInterfaceVelocityReciprocal: {
        auto t = GetMeshBasedData(MainType::kFinal, 2, 0);
        if (!t) return fail();
        const float* tv = t->values.data();
        each([&](int i, int j, int k) {
            if (!valid(i, j, k)) return -1.0f;
            const int c[3] = {i, j, k}, n[3] = {nx, ny, nz};
            const float here = tv[index(i, j, k)];
            float sum = 0.0f;
            for (int axis = 0; axis < 3; ++axis) {
                float g = 0.0f;
                int count = 0;
                int lo[3] = {i, j, k}, hi[3] = {i, j, k};
                lo[axis] -= 1, hi[axis] += 1;
                if (c[axis] > 0 && valid(lo[0], lo[1], lo[2])) {
                    const float s = size[axis][c[axis] - 1] + size[axis][c[axis]];
                    g = (tv[index(lo[0], lo[1], lo[2])] - here) / s * 10.0f;
                    // The smallest difference one time step makes, in the same s/cm as g.
                    const float m = timeStep / s * 10.0f;
                    if (m > std::fabs(g)) g = m;
                    count = 1;
                }
                if (c[axis] < n[axis] - 1 && valid(hi[0], hi[1], hi[2])) {
                    const float s = size[axis][c[axis] + 1] + size[axis][c[axis]];
                    g = g - (tv[index(hi[0], hi[1], hi[2])] - here) / s * 10.0f;
                    const float m = timeStep / s * 10.0f;
                    if (m > std::fabs(g)) g = m;
                    count += 1;
                }
                if (count == 1) g = 2.0f * g;
                sum += g * g;
            }
            return Finite(std::sqrt(sum));
        });
        return 1;
    }
    case FinalType::kCoolingRate: {
        // The freezing range over the time the cell took to cross it (solidus time minus
        // liquidus time, the local solidification time); over the solidus time alone the rate
        // read low wherever the liquidus was reached late (superheat, slow filling).
        auto t3 = GetMeshBasedData(MainType::kFinal, 3, 0), t4 = GetMeshBasedData(MainType::kFinal, 4, 0);
        if (!t3 || !t4) return fail();
        const float range = prop.FloatOr("LIQUIDUS_TEMPERATURE") - prop.FloatOr("SOLIDUS_TEMPERATURE");
        each([&](int i, int j, int k) {
            const std::size_t p = index(i, j, k);
            return passes(p) ? Finite(range / (t4->values[p] - t3->values[p])) : -1.0f;
        });
        return 1;
    }
    case FinalType::kSoluteDiffusionLength: {
        OwnedGridArray r(nx, ny);
        if (!nested(FinalType::kInterfaceVelocityReciprocal, r)) return fail();
        const float D = prop.FloatOr("DIFFUSION_COEFF");
        each([&](int i, int j, int k) {
            return passes(index(i, j, k)) ? Finite(D * r.get()[i][j][k].f) : -1.0f;
        });
        return 1;
    }
    case FinalType::kThermalDiffusionLength:
    case FinalType::kCapillarityLength: {
        OwnedGridArray r(nx, ny);
        std::unique_ptr<CMeshBasedData> gradient;
        if (type == FinalType::kThermalDiffusionLength &&
            !(gradient = GetMeshBasedData(MainType::kFinal, 8, 0)))
            return fail();
        if (!nested(FinalType::kInterfaceVelocityReciprocal, r)) return fail();
        const float D = prop.FloatOr("DIFFUSION_COEFF"), k0 = prop.FloatOr("PARTITION_COEFF");
        const float a0 = prop.FloatOr("INTER_ATOMIC_DISTANCE"), mL = prop.FloatOr("LIQUIDUS_SLOPE");
        const float C0 = prop.FloatOr("INITIAL_SOLUTE_CONCENTRATION"),
                    alpha = prop.FloatOr("THERMAL_DIFFUSIVITY");
        const float gamma = prop.FloatOr("GIBBS_THOMSON_COEFF");
        auto undercooling = [&](float R) {
            float kv = 1.0f;
            if (R >= 1e-10f) {
                const float q = a0 / (D * R);
                kv = (q + k0) / (q + 1.0f);
            }
            return (std::log(kv / k0) * kv + (1.0f - kv)) / (1.0f - k0) * mL * C0 * (kv - 1.0f) / kv;
        };
        if (type == FinalType::kThermalDiffusionLength)
            each([&](int i, int j, int k) {
                const std::size_t p = index(i, j, k);
                if (!passes(p)) return -1.0f;
                const float R = r.get()[i][j][k].f;
                const float L = undercooling(R) / gradient->values[p];
                return Finite(std::min(L, alpha * R));
            });
        else
            each([&](int i, int j, int k) {
                if (!valid(i, j, k)) return -1.0f;
                return Finite(gamma / undercooling(r.get()[i][j][k].f));
            });
        return 1;
    }
    case FinalType::kMicrostructureLength: {
        OwnedGridArray l12(nx, ny), l13(nx, ny), l14(nx, ny);
        auto input = [&](int n, OwnedGridArray& in) { return LoadDerivedFinal(n, in.get(), true) == 1 && in.get(); };
        if (!nested(FinalType::kSoluteDiffusionLength, l12) || !input(FinalType::kThermalDiffusionLength, l13) ||
            !input(FinalType::kCapillarityLength, l14))
            return fail();
        const MicrostructureParams& c = microstructure;
        each([&](int i, int j, int k) {
            if (!passes(index(i, j, k))) return -1.0f;
            return Finite(std::pow(l12.get()[i][j][k].f, c.a) * c.m * std::pow(l13.get()[i][j][k].f, c.b) *
                          std::pow(l14.get()[i][j][k].f, c.c));
        });
        return 1;
    }
    case FinalType::kGrainSize:
    case FinalType::kVickersHardness:
    case FinalType::kTensileStrength:
    case FinalType::kElongation: {
        auto nuclei = GetMeshBasedData(MainType::kFinal, 10, 0);
        if (!nuclei) return fail();
        const MechanicalParams::Relation* rel = type == FinalType::kVickersHardness ? &mechanical.hardness
                                                : type == FinalType::kTensileStrength
                                                    ? &mechanical.tensile
                                                    : &mechanical.elongation;
        each([&](int i, int j, int k) {
            const std::size_t p = index(i, j, k);
            if (!passes(p)) return -1.0f;
            const float N = nuclei->values[p];
            if (type == FinalType::kGrainSize && N == 0.0f) return 0.0f;
            const float d = std::pow(6.0f / (N * 3.141592f), 0.33333334f);
            if (type == FinalType::kGrainSize) return Finite(d);
            if (type == FinalType::kElongation)
                return Finite(std::max(rel->a - rel->b * std::pow(d, rel->c), 0.0f));
            return Finite(rel->a + rel->b * std::pow(d, rel->c));
        });
        return 1;
    }
    case FinalType::kSdas: {
        OwnedGridArray lst(nx, ny);
        if (!nested(FinalType::kLocalSolidificationTime, lst)) return fail();
        each([&](int i, int j, int k) {
            if (!passes(index(i, j, k))) return -1.0f;
            return Finite(microstructure.sdasB * std::pow(lst.get()[i][j][k].f, microstructure.sdasN));
        });
        return 1;
    }
    case FinalType::kMoldErosion: {
        auto erosion = GetMeshBasedData(MainType::kFinal, 16, 0);
        if (!erosion) return fail();
        float lo = 3.4028235e38f, hi = -3.4028235e38f;
        for (float v : erosion->values) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // A field of one value has no range to scale over: it reads 0 everywhere.
        const float range = hi - lo;
        each([&](int i, int j, int k) {
            const float v = erosion->values[index(i, j, k)];
            return range > 0.0f ? Finite((v - lo) / range) : 0.0f;
        });
        return 1;
    }
    case FinalType::kIsoSolidFractionCurvature: {
        auto t = GetMeshBasedData(MainType::kFinal, 2, 0);
        if (!t) return fail();
        const float* tv = t->values.data();
        const std::size_t cells = static_cast<std::size_t>(nx) * ny * nz;
        std::vector<uint8_t> ok(cells);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    ok[index(i, j, k)] = valid(i, j, k) ? 1 : 0;
        const int n[3] = {nx, ny, nz};
        // Pass 1: unit normals of the iso-surfaces (zero in cells that are not valid).
        std::vector<float> normal(3 * cells, 0.0f);
#pragma omp parallel for schedule(static) if (large)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const std::size_t p = index(i, j, k);
                    if (!ok[p]) continue;
                    const int c[3] = {i, j, k};
                    float e3[3];
                    for (int axis = 0; axis < 3; ++axis) {
                        float e = 0.0f;
                        int count = 0;
                        int lo[3] = {i, j, k}, hi[3] = {i, j, k};
                        lo[axis] -= 1, hi[axis] += 1;
                        if (c[axis] > 0 && ok[index(lo[0], lo[1], lo[2])]) {
                            e = (tv[index(lo[0], lo[1], lo[2])] - tv[p]) /
                                (size[axis][c[axis] - 1] + size[axis][c[axis]]);
                            count = 1;
                        }
                        if (c[axis] < n[axis] - 1 && ok[index(hi[0], hi[1], hi[2])]) {
                            e = e - (tv[index(hi[0], hi[1], hi[2])] - tv[p]) /
                                        (size[axis][c[axis] + 1] + size[axis][c[axis]]);
                            count += 1;
                        }
                        e3[axis] = count > 0 ? static_cast<float>(3 - count) * e : 0.0f;
                    }
                    const float len = std::sqrt(e3[0] * e3[0] + e3[1] * e3[1] + e3[2] * e3[2]);
                    // A cell with no change around it has no surface through it: its normal is 0.
                    for (int axis = 0; axis < 3; ++axis)
                        normal[3 * p + axis] = len > 0.0f ? e3[axis] / len : 0.0f;
                }
        // Pass 2: the curvature, minus the divergence of the normals, never negative.
        each([&](int i, int j, int k) {
            const std::size_t p = index(i, j, k);
            if (!ok[p]) return -1.0f;
            const int c[3] = {i, j, k};
            float total = 0.0f;
            for (int axis = 0; axis < 3; ++axis) {
                float e = 0.0f;
                int count = 0;
                int lo[3] = {i, j, k}, hi[3] = {i, j, k};
                lo[axis] -= 1, hi[axis] += 1;
                const float here = normal[3 * p + axis];
                if (c[axis] > 0 && ok[index(lo[0], lo[1], lo[2])]) {
                    e = (normal[3 * index(lo[0], lo[1], lo[2]) + axis] - here) /
                        (size[axis][c[axis] - 1] + size[axis][c[axis]]) * 10.0f;
                    count = 1;
                }
                if (c[axis] < n[axis] - 1 && ok[index(hi[0], hi[1], hi[2])]) {
                    e = e - (normal[3 * index(hi[0], hi[1], hi[2]) + axis] - here) /
                                (size[axis][c[axis] + 1] + size[axis][c[axis]]) * 10.0f;
                    count += 1;
                }
                total += count > 0 ? static_cast<float>(3 - count) * e : 0.0f;
            }
            const float v = -total;
            return Finite(v < 0.0f ? 0.0f : v);
        });
        return 1;
    }
    default:
        return fail();
    }
}

int CResultProject::LoadFinalField(int type, GridArray* vofOut, GridArray* valueOut) {
    const int nx = mesh->nx, ny = mesh->ny, nz = mesh->nz;
    const int cycle = std::max(currentCycle, 0);
    const float cycleTime = properties ? properties->FloatOr("CYCLE_TIME") : 0.0f;
    const float shift = static_cast<float>(cycle - 1) * cycleTime;
    const float critical = probabilisticDefect.criticalVolumeFraction;
    OwnedGridArray out(nx, ny);

    // A cell passes the mask when there is no final fill state or it reaches the critical
    // volume fraction.
    auto masked = [&](const CMeshBasedData* fill, auto value) {
        out.get() = Alloc3DIntParallel(nx, ny, nz);
        if (!out.get()) return false;
        const float* f = fill ? fill->values.data() : nullptr;
        GridArray a = out.get();
        const bool large = static_cast<int64_t>(nx) * ny * nz >= 65536;
#pragma omp parallel for schedule(static) if (large)
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k) {
                    const std::size_t p = static_cast<std::size_t>(i) +
                                          static_cast<std::size_t>(nx) * (static_cast<std::size_t>(j) +
                                                                          static_cast<std::size_t>(ny) * k);
                    a[i][j][k].f = !f || f[p] >= critical ? value(p) : -1.0f;
                }
        return true;
    };
    auto slotData = [&](int slot) { return GetMeshBasedData(MainType::kFinal, slot, 0); };

    bool ok = false;
    const int direct = FinalTypeSlot(type);
    if (direct != kNoSlot) {
        auto data = slotData(direct);
        const CMeshBasedData* fill = GetVofField();
        ok = data && masked(fill, [&](std::size_t p) { return data->values[p]; });
    } else {
        switch (type) {
        case FinalType::kFillingTime:
        case FinalType::kSolidificationTime:
        case FinalType::kEmptyingTime: {
            const int slot = type == FinalType::kFillingTime          ? 0
                             : type == FinalType::kSolidificationTime ? 2
                                                                      : 5;
            auto data = slotData(slot);
            const CMeshBasedData* fill = type == FinalType::kSolidificationTime ? GetVofField() : nullptr;
            // A cell the feeding never drained has no emptying event (the file's -1e-10): it has
            // no value, not a time of 0 s, so the pipe stands out.
            const bool drains = type == FinalType::kEmptyingTime;
            ok = data && masked(fill, [&](std::size_t p) {
                     const float v = data->values[p];
                     return drains && !(v > 0.0f) ? -1.0f : v - shift;
                 });
            break;
        }
        case FinalType::kSolidificationFraction:
        case FinalType::kCastVolumeFraction:
            if (vofOut) *vofOut = nullptr;
            if (valueOut) *valueOut = nullptr;
            return 1;
        case FinalType::kFillingSequence:
        case FinalType::kSolidificationSequence:
        case FinalType::kAirEntrapmentSequence: {
            // Sequences: the fill starts empty and the document replays the cell events of the
            // cycle into it; the filled cells are coloured by their filling (29, and 36, which
            // replays the same front with the display inverted) or solidification time (30),
            // or not at all when the final file lacks that time. A file of the tag alone is a
            // sequence without events.
            const bool filling = type != FinalType::kSolidificationSequence;
            const char* ext = filling ? ".tvf" : ".tcs";
            const std::string path = VersionNumber() < 10002
                                         ? FindSideFile(ext + 1)
                                         : tn::FindFileNoCase(MakeFramePath(ext, 1, 1)).string();
            // A file without records is a sequence without events; one that cannot be read
            // at all is a failed load, not an empty sequence.
            std::error_code ec;
            if (path.empty() || !std::filesystem::is_regular_file(path, ec) ||
                !std::ifstream(path, std::ios::binary))
                return 0;
            std::vector<tagEVENTITEM> list;
            CEventFile reader(filling ? 0 : 1, cycleTime, cycle);
            if (!reader.Read(path, nx, ny, nz, list) && reader.GetRecordCount() != 0) return 0;
            const int timeType = filling ? FinalType::kFillingTime : FinalType::kSolidificationTime;
            OwnedGridArray times(nx, ny);
            if (IsResultAvailable(timeType, MainType::kFinal, 0) == 1) {
                if (!LoadFinalField(timeType, &times.get(), nullptr)) return 0;
            } else {
                times.get() = Alloc3DIntParallel(nx, ny, nz);
                if (!times.get()) return 0;
                Zero3DInt(times.get(), nx, ny, nz);
            }
            out.get() = Alloc3DIntParallel(nx, ny, nz);
            if (!out.get()) return 0;
            Zero3DInt(out.get(), nx, ny, nz);
            tn::view::GetActivePostDoc()->events = std::move(list);
            out.HandTo(vofOut);
            times.HandTo(valueOut);
            return 1;
        }
        case FinalType::kFinalVolumeFraction: {
            const CMeshBasedData* fill = GetVofField();
            ok = masked(fill, [&](std::size_t p) { return fill ? fill->values[p] : 1.0f; });
            break;
        }
        case FinalType::kLocalSolidificationTime: {
            auto t3 = slotData(3), t4 = slotData(4);
            const CMeshBasedData* fill = GetVofField();
            ok = t3 && t4 && masked(fill, [&](std::size_t p) { return t4->values[p] - t3->values[p]; });
            break;
        }
        case FinalType::kReserved33: {
            ok = LoadSlotArray(&out.get(), 0, 13, 0) == 1;
            break;
        }
        case FinalType::kReserved34: {
            auto data = slotData(14);
            // Masked by a fill state read here and released afterwards.
            std::unique_ptr<CMeshBasedData> fill;
            if (IsResultAvailable(FinalType::kFinalVolumeFraction, MainType::kFinal, 0)) fill = slotData(1);
            ok = data && masked(fill.get(), [&](std::size_t p) { return data->values[p]; });
            break;
        }
        case FinalType::kInterfaceVelocityReciprocal:
        case FinalType::kCoolingRate:
        case FinalType::kSoluteDiffusionLength:
        case FinalType::kThermalDiffusionLength:
        case FinalType::kCapillarityLength:
        case FinalType::kMicrostructureLength:
        case FinalType::kGrainSize:
        case FinalType::kVickersHardness:
        case FinalType::kTensileStrength:
        case FinalType::kElongation:
        case FinalType::kSdas:
        case FinalType::kIsoSolidFractionCurvature:
        case FinalType::kMoldErosion:
            ok = LoadDerivedFinal(type, out.get()) == 1;
            break;
        case FinalType::kCombinedDefect:
        case FinalType::kProbabilisticDefect:
        case FinalType::kRetainedCavityVolume:
        case FinalType::kRetainedSurfaceArea:
        case FinalType::kRetainedCavityModulus:
        case FinalType::kSurfaceFolding:
        case FinalType::kAirPressure:
        case FinalType::kParticleTracing:
        case FinalType::kColdFlake:
        case FinalType::kEjectPinSafety:
        case FinalType::kSoldering:
        case FinalType::kLeak:
            return LoadSideFinal(type, vofOut, valueOut);
        default:
            if (type >= FinalType::kCsfTimeFirst && type <= FinalType::kCsfTimeLast) {
                auto data = slotData(type + 35);
                const CMeshBasedData* fill = GetVofField();
                ok = data && masked(fill, [&](std::size_t p) { return data->values[p] - shift; });
            }
            break;
        }
    }
    if (!ok) return 0;
    out.HandTo(vofOut);
    if (valueOut) *valueOut = nullptr;
    return 1;
}
