#include "view/analysis/fem/femtrans.h"

#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <thread>

namespace tn::view::fem {

CFemTrans::CFemTrans() {
    if (theResultProject && theResultProject->mesh) SetGrid(*theResultProject->mesh);
}

CFemTrans::~CFemTrans() {
    ReleaseResults();
}

void CFemTrans::SetGrid(const std::array<int, 3>& n, const std::array<std::vector<float>, 3>& faces,
                        const std::array<std::vector<float>, 3>& widths, std::vector<int32_t> entities) {
    n_ = n;
    face_ = faces;
    width_ = widths;
    entity_ = std::move(entities);
}

void CFemTrans::SetGrid(const CMesh& mesh) {
    std::array<int, 3> n{mesh.nx, mesh.ny, mesh.nz};
    std::array<std::vector<float>, 3> faces, widths;
    for (int a = 0; a < 3; ++a) {
        faces[a].assign(mesh.NodeArray(a), mesh.NodeArray(a) + n[a] + 1);
        widths[a].assign(mesh.SizeArray(a), mesh.SizeArray(a) + n[a]);
    }
    std::vector<int32_t> entities(static_cast<std::size_t>(n[0]) * n[1] * n[2]);
    std::size_t q = 0;
    for (int i = 0; i < n[0]; ++i)
        for (int j = 0; j < n[1]; ++j)
            for (int k = 0; k < n[2]; ++k)
                entities[q++] = mesh.EntityAt(i, j, k);
    SetGrid(n, faces, widths, std::move(entities));
}

void CFemTrans::SetPosition(float scale, float ox, float oy, float oz) {
    scale_ = scale;
    offset_[0] = ox;
    offset_[1] = oy;
    offset_[2] = oz;
}

void CFemTrans::ReleaseResults() {
    nodeValues_.clear();
    nodeValues_.shrink_to_fit();
    elementValues_.clear();
    elementValues_.shrink_to_fit();
    block_ = FemResultBlock{};
}

int CFemTrans::FindCell(float x, int axis) const {
    if (std::isnan(x) || axis < 0 || axis > 2) return -1;
    const int n = n_[axis];
    if (n <= 0) return -1;
    const std::vector<float>& f = face_[axis];
    if (x >= f[static_cast<std::size_t>(n)]) return n - 1;
    if (x <= f[0]) return 0;
    return static_cast<int>(std::upper_bound(f.begin() + 1, f.begin() + n + 1, x) - (f.begin() + 1));
}

bool CFemTrans::Corner(int i, int j, int k, double& value) const {
    double sum = 0.0;
    int count = 0;
    for (int a = i; a <= i + 1; ++a) {
        if (a < 0 || a >= n_[0]) continue;
        for (int b = j; b <= j + 1; ++b) {
            if (b < 0 || b >= n_[1]) continue;
            for (int c = k; c <= k + 1; ++c) {
                if (c < 0 || c >= n_[2]) continue;
                const int32_t e = entity_[(static_cast<std::size_t>(a) * n_[1] + b) * n_[2] + c];
                if (e < 0 || static_cast<std::size_t>(e) >= flags_.size() || !flags_[static_cast<std::size_t>(e)])
                    continue;
                sum += values_[a][b][c].f;
                ++count;
            }
        }
    }
    if (count == 0) return false;
    value = sum / count;
    return true;
}

float CFemTrans::CornerAverage(int i, int j, int k) const {
    double v = 0.0;
    return values_ && Corner(i, j, k, v) ? static_cast<float>(v) : kNoValue;
}

bool CFemTrans::Interpolate(const FemNode& node, float& value) const {
    const float xyz[3] = {node.x, node.y, node.z};
    float q[3];
    int c[3];
    for (int a = 0; a < 3; ++a) {
        q[a] = xyz[a] * scale_ + offset_[a];
        c[a] = FindCell(q[a], a);
        if (c[a] < 0) return false;
    }
    double v[2][2][2];
    bool present[2][2][2];
    double sum = 0.0;
    int count = 0;
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj)
            for (int dk = 0; dk < 2; ++dk) {
                present[di][dj][dk] = Corner(c[0] - 1 + di, c[1] - 1 + dj, c[2] - 1 + dk, v[di][dj][dk]);
                if (present[di][dj][dk]) {
                    sum += v[di][dj][dk];
                    ++count;
                }
            }
    if (count == 0) return false;
    const double mean = sum / count;
    double t[3];
    for (int a = 0; a < 3; ++a) {
        const float w = width_[a][static_cast<std::size_t>(c[a])];
        const double r = w > 0.0f ? (double(q[a]) - face_[a][static_cast<std::size_t>(c[a])]) / w : 0.0;
        t[a] = std::clamp(r, 0.0, 1.0);
    }
    double result = 0.0;
    for (int di = 0; di < 2; ++di)
        for (int dj = 0; dj < 2; ++dj)
            for (int dk = 0; dk < 2; ++dk) {
                const double weight =
                    (di ? t[0] : 1.0 - t[0]) * (dj ? t[1] : 1.0 - t[1]) * (dk ? t[2] : 1.0 - t[2]);
                result += weight * (present[di][dj][dk] ? v[di][dj][dk] : mean);
            }
    value = static_cast<float>(result);
    return true;
}

float CFemTrans::InterpolateAt(int node) const {
    float v = kNoValue;
    if (!model_ || !values_ || node < 0 || node >= model_->nodeCount) return kNoValue;
    return Interpolate(model_->nodes[node], v) ? v : kNoValue;
}

int CFemTrans::MapValues(const std::function<void(int)>& progress) {
    if (!model_ || model_->nodeCount <= 0 || !model_->nodes) return 0;
    mismatched_ = 0;
    ReleaseResults();
    const int32_t nodes = model_->nodeCount, elements = model_->elementCount;
    nodeValues_.assign(static_cast<std::size_t>(nodes), kNoValue);
    elementValues_.assign(static_cast<std::size_t>(elements), kNoValue);
    block_.count = 2;
    block_.values[0] = nodeValues_.data();
    block_.values[1] = elementValues_.data();

    // Each node's own value once (a node is shared by several elements), in parallel: no cell
    // is written, and each node's value depends on that node alone.
    raw_.resize(static_cast<std::size_t>(nodes));
    rawValid_.resize(static_cast<std::size_t>(nodes));
    if (values_) {
#pragma omp parallel for schedule(static)
        for (int32_t q = 0; q < nodes; ++q) {
            float v = kNoValue;
            rawValid_[static_cast<std::size_t>(q)] = Interpolate(model_->nodes[q], v) ? 1 : 0;
            raw_[static_cast<std::size_t>(q)] = v;
        }
    } else {
        std::fill(rawValid_.begin(), rawValid_.end(), uint8_t(0));
        std::fill(raw_.begin(), raw_.end(), kNoValue);
    }

    int last = 0;
    for (int32_t e = 0; e < elements; ++e) {
        const int32_t first = model_->offsets[static_cast<std::size_t>(e)];
        const int32_t end = model_->offsets[static_cast<std::size_t>(e) + 1];
        double sum = 0.0;
        int valid = 0;
        for (int32_t l = first; l < end; ++l) {
            const std::size_t node = static_cast<std::size_t>(model_->indices[static_cast<std::size_t>(l)]);
            if (rawValid_[node]) {
                sum += raw_[node];
                ++valid;
            }
        }
        if (valid > 0) {
            const float mean = static_cast<float>(sum / valid);
            elementValues_[static_cast<std::size_t>(e)] = mean;
            for (int32_t l = first; l < end; ++l) {
                const std::size_t node = static_cast<std::size_t>(model_->indices[static_cast<std::size_t>(l)]);
                nodeValues_[node] = rawValid_[node] ? raw_[node] : mean;
            }
        } else {
            ++mismatched_;
            // The element's nodes take their own values: a node another element filled with
            // its mean ends raw again, the last element listing it deciding.
            for (int32_t l = first; l < end; ++l) {
                const std::size_t node = static_cast<std::size_t>(model_->indices[static_cast<std::size_t>(l)]);
                nodeValues_[node] = raw_[node];
            }
        }
        const int p = static_cast<int>(static_cast<int64_t>(e) * 100 / elements);
        if (p != last) {
            last = p;
            if (progress) {
                std::this_thread::yield();
                progress(p);
            }
        }
    }
    return 1;
}

int EstimatePosition(const std::vector<std::vector<MeshEdgeSegment>>& outlines, const std::vector<uint8_t>& flags,
                     int projectEntityCount, const std::array<int, 3>& cells, const FemNode* nodes, int nodeCount,
                     float out[4]) {
    out[0] = 1.0f;
    out[1] = out[2] = out[3] = 0.0f;
    const int count = static_cast<int>(flags.size()) - 1;
    if (count <= 0 || count != projectEntityCount) return 0;
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool any = false;
    for (int e = 0; e <= count && static_cast<std::size_t>(e) < outlines.size(); ++e) {
        if (flags[static_cast<std::size_t>(e)] != 1) continue;
        for (const MeshEdgeSegment& s : outlines[static_cast<std::size_t>(e)]) {
            const float p[2][3] = {{s.x1, s.y1, s.z1}, {s.x2, s.y2, s.z2}};
            for (const auto& pt : p)
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], pt[a]);
                    hi[a] = std::max(hi[a], pt[a]);
                }
            any = true;
        }
    }
    if (!any) return 0;
    for (int a = 0; a < 3; ++a)
        if (lo[a] == hi[a]) return 0;
    if (!nodes || nodeCount <= 0) return 0;
    float flo[3], fhi[3];
    for (int a = 0; a < 3; ++a) {
        auto coord = [a](const FemNode& n) { return a == 0 ? n.x : a == 1 ? n.y : n.z; };
        flo[a] = fhi[a] = coord(nodes[0]);
        for (int q = 1; q < nodeCount; ++q) {
            flo[a] = std::min(flo[a], coord(nodes[q]));
            fhi[a] = std::max(fhi[a], coord(nodes[q]));
        }
        if (!(flo[a] < fhi[a])) return 0;
    }
    float r[3];
    for (int a = 0; a < 3; ++a)
        r[a] = (hi[a] - lo[a]) / (fhi[a] - flo[a]);
    const float c = (r[0] + r[1] + r[2]) / 3.0f;
    for (float ratio : r)
        if (ratio > 1.1f * c || ratio < 0.9f * c) return 0;
    out[0] = c;
    for (int a = 0; a < 3; ++a) {
        float offset = (lo[a] + hi[a] - (flo[a] + fhi[a]) * c) * 0.5f;
        const float h = cells[static_cast<std::size_t>(a)] > 0 ? (hi[a] - lo[a]) / cells[static_cast<std::size_t>(a)] * 0.5f : 0.0f;
        if (std::fabs(offset) <= h) offset = 0.0f;
        out[1 + a] = offset;
    }
    return 1;
}

int RunMapping(CFemTrans& trans, CFemModule& module, const FemModel& model, GridArray values,
               const std::vector<uint8_t>& flags, double scale, double ox, double oy, double oz,
               const std::function<void(int)>& progress) {
    if (flags.size() < 2 || !values) return 0;
    trans.ReleaseResults();
    trans.SetValues(values);
    trans.SetModel(&model);
    trans.SetEntityFlags(flags);
    trans.SetPosition(static_cast<float>(scale), static_cast<float>(ox), static_cast<float>(oy),
                      static_cast<float>(oz));
    const int ok = trans.MapValues(progress);
    if (ok && module.IsLoaded()) module.Param()->SetResults(&trans.Results());
    return ok;
}

} // namespace tn::view::fem
