// Flow tracing: where the melt in the cavity came from. Every group (one per gate, or the melt
// of each connected ingate or runner region beside group 1 for the rest) has a concentration
// field moved with the face fluxes of the step; the fields are normalised, every wet cell gets
// its dominant group, and each filling step appends the groups' melt volumes to
// "FlowTracing.dat":
//   "%10.5e" time, then "\t%10.5e" per group in group order, C locale.
//
// The transports, the normalisation and the dominant group are parallel over the open cells,
// each cell writing its own entries; the source tags, the volume sums and the file line run on
// the solver thread.
#include "compute/modules/secondary.h"
#include "compute/modules/secondarycommon.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <filesystem>
#include <sstream>

namespace tn::compute {

using namespace secondary;

namespace {

// One explicit donor-cell pass of field C from its copy Co. With `route` (modes 1 and 2, group
// 1), inflow from a neighbour that carries a source tag goes to that tag's field instead, in
// cavity cells without a tag of their own.
void Transport(float* C, const float* Co, const int32_t* route) {
    const FlowTracingView& ft = FlowTracingGroups;
    const CellListView& open = Sec.OpenCellList;
    const float* F = Sec.FluidFraction;
    const float* flux[3] = {Sec.FluxX, Sec.FluxY, Sec.FluxZ};
    const int32_t stride[3] = {1, Sec.IMAX, Sec.IJMAX};
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t n = ListNode(open, q);
        const int32_t c = Sec.GridToCell[n];
        if (F[c] < kWet) {
            ft.FlowDominantGroup[c] = 0;
            continue;
        }
        const float vol = Sec.CellVolume[c];
        const bool attribute = route != nullptr && route[c] == 0 && Sec.EntityType[Sec.EntityOfNode[n]] == 1;
        for (int a = 0; a < 3; ++a) {
            const int32_t cp = Sec.GridToCell[n + stride[a]];
            const int32_t cm = Sec.GridToCell[n - stride[a]];
            // The + face: out when the flux is positive, in from the + neighbour otherwise.
            const float qp = flux[a][c];
            if (qp > 0.0f) {
                C[c] -= Co[c] * qp / vol;
            } else if (qp != 0.0f) {
                const int32_t g = attribute ? std::max(route[cp], 1) : 1;
                float* target = g == 1 ? C : ft.FlowGroupField[static_cast<std::size_t>(g)];
                target[c] -= Co[cp] * qp / vol;
            }
            // The − face: in from the − neighbour when its flux is positive, out otherwise.
            const float qm = flux[a][cm];
            if (qm < 0.0f) {
                C[c] += Co[c] * qm / vol;
            } else if (qm != 0.0f) {
                const int32_t g = attribute ? std::max(route[cm], 1) : 1;
                float* target = g == 1 ? C : ft.FlowGroupField[static_cast<std::size_t>(g)];
                target[c] += Co[cm] * qm / vol;
            }
        }
    }
}

} // namespace

void WriteFlowTracing() {
    FlowTracingView& ft = FlowTracingGroups;
    SecWork.EnsureCells(Sec.NCELL);
    const int32_t G = ft.FlowGroupCount;
    const std::size_t slots = Slots(Sec.NCELL);
    float* copy = SecWork.CellWorkReal.data();
    const auto field = [&](int32_t g) { return ft.FlowGroupField[ft.FlowGroupTag[g]]; };
    // 1. Transport.
    if (ft.FlowTracingMode == 3) {
        for (int32_t g = 1; g <= G; ++g) {
            std::copy(field(g), field(g) + slots, copy);
            Transport(field(g), copy, nullptr);
        }
    } else {
        int32_t* tag = SecWork.CellWorkInt.data();
        std::fill(tag, tag + slots, 0);
        for (int32_t g = 2; g <= G; ++g)
            for (int32_t s = ft.FlowGroupSourceEnd[g - 1] + 1; s <= ft.FlowGroupSourceEnd[g]; ++s) {
                const int32_t node = ft.FlowGroupSources[s];
                if (node < 1 || node > Sec.NGRID) continue;
                const int32_t c = Sec.GridToCell[node];
                if (Sec.FluidFraction[c] >= kWet) tag[c] = ft.FlowGroupTag[g];
            }
        std::copy(field(1), field(1) + slots, copy);
        Transport(field(1), copy, tag);
        for (int32_t g = 2; g <= G; ++g) {
            std::copy(field(g), field(g) + slots, copy);
            Transport(field(g), copy, nullptr);
        }
    }
    // 2 and 3. Normalise; the dominant group (a cell whose groups are all 0 keeps its own).
    const CellListView& open = Sec.OpenCellList;
    const float* F = Sec.FluidFraction;
#pragma omp parallel for schedule(static) if (open.Count >= kParallelFrom)
    for (int32_t q = 1; q <= open.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(open, q)];
        if (F[c] < kWet) {
            ft.FlowDominantGroup[c] = 0;
            continue;
        }
        float sum = 0.0f;
        for (int32_t g = 1; g <= G; ++g) sum += field(g)[c];
        const float scale = 1.0f / (sum + kGuard);
        float best = 0.0f;
        int32_t dominant = -1;
        for (int32_t g = 1; g <= G; ++g) {
            float& v = field(g)[c];
            v *= scale;
            if (v > best) best = v, dominant = g;
        }
        if (dominant > 0) ft.FlowDominantGroup[c] = ft.FlowGroupTag[dominant];
    }
    // 4. Volumes.
    for (int32_t g = 1; g <= G; ++g) ft.FlowGroupVolume[ft.FlowGroupTag[g]] = 0.0;
    const CellListView& cl = Sec.CastCellList;
    for (int32_t q = 1; q <= cl.Count; ++q) {
        const int32_t c = Sec.GridToCell[ListNode(cl, q)];
        if (F[c] < kWet) continue;
        const double melt = static_cast<double>(F[c]) * Sec.CellVolume[c];
        for (int32_t g = 1; g <= G; ++g) ft.FlowGroupVolume[ft.FlowGroupTag[g]] += melt * field(g)[c];
    }
    // 5. The line of the step.
    if (ft.FilePath.empty()) return;
    std::string line = FormatC("%10.5e", double(Sec.CurrentTime));
    for (int32_t g = 1; g <= G; ++g) line += FormatC("\t%10.5e", ft.FlowGroupVolume[ft.FlowGroupTag[g]]);
    line += "\n";
    std::FILE* f = OpenInPlace(ft.FilePath, "a");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok && ft.FileWarned == 0) {
        ft.FileWarned = 1;
        LogLine("Warning: " + ft.FilePath + " could not be written; its lines of the steps that follow may be missing.");
    }
}

bool ResumeFlowTracingFile(double cutTime, std::string* error) {
    const std::string& path = FlowTracingGroups.FilePath;
    std::vector<uint8_t> bytes;
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return true;
    if (!ReadFileBytes(path, bytes, error)) return false;
    // The header, then the lines whose time the resumed run has not reached.
    std::string kept;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        double t = 0.0;
        const std::string head = line.substr(0, line.find('\t'));
        if (first || !ParseDouble(head, t) || t <= cutTime) kept += line + "\n";
        first = false;
    }
    if (kept.size() == bytes.size()) return true;
    std::string why;
    if (!WriteFileAtomic(path, kept.data(), kept.size(), &why)) {
        if (error) *error = path + " cannot be cut back: " + why;
        return false;
    }
    return true;
}

} // namespace tn::compute
