// The shot calculation: plunger speed over plunger position -> inflow velocity of the inlet over
// time. Inside, lengths are in cm, areas in cm^2, volumes in cm^3 and speeds in cm/s unless a
// name says otherwise; the inlet receives m/s.
//
// Log file states (two-stage branch only):
//   closed -(low-speed stroke longer than the empty sleeve)-> open -(every way out)-> committed
// 1. The log is written beside its target and renamed over it when closed, so a reader never
//    sees half a log and a failed write keeps the previous one.
// 2. A log that cannot be opened does not stop the calculation.
#include "setup/process/hpdc.h"

#include "platform/base/debuglog.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"

#include <cmath>
#include <memory>

namespace {

class ShotLog {
public:
    explicit ShotLog(const std::filesystem::path& path) : file_(std::make_unique<tn::AtomicFile>(path)) {
        std::string error;
        if (!file_->open(&error)) {
            tn::DebugOutF("hpdc log not opened: %s\n", error.c_str());
            file_.reset();
        }
    }
    ~ShotLog() { close(); }
    void entry(const std::string& text) {
        if (file_ == nullptr) return;
        const std::string line = text + "\n";
        if (tn::Write(file_->file(), line.data(), line.size()) != line.size()) failed_ = true;
    }
    void close() {
        if (file_ == nullptr) return;
        std::string error;
        if (failed_)
            file_->abandon();
        else if (!file_->commit(&error))
            tn::DebugOutF("hpdc log not written: %s\n", error.c_str());
        file_.reset();
    }

private:
    std::unique_ptr<tn::AtomicFile> file_;
    bool failed_ = false;
};

void Show(const ShotCalcContext& c, int32_t id, const std::string& text) {
    if (c.showMessage)
        c.showMessage(id, text);
    else
        tn::DebugOutF("message %d: %s\n", int(id), text.c_str());
}

// Constant inflow velocity v (m/s).
void SetConstantInflow(CGateObj& inlet, float v) {
    if (inlet.getClassKind() == kGateClassBoundary) {
        auto& g = static_cast<CGate&>(inlet);
        g.flowSel = 3; // constant velocity
        g.applyInputType(true);
        g.setConstantInput(v);
        g.syncObjectInputs();
    } else {
        inlet.setKind(1, 0); // velocity
        if (CInput* in = inlet.getInput(1)) in->setConstant(v);
    }
}

// Inflow velocity over time, pairs (t s, v m/s).
void SetInflowTable(CGateObj& inlet, const std::vector<Float2>& pairs) {
    if (inlet.getClassKind() == kGateClassBoundary) {
        auto& g = static_cast<CGate&>(inlet);
        g.setInputTable(static_cast<int>(pairs.size()), pairs.data(), 0);
        g.flowSel = 4; // velocity over time
        g.applyInputType(true);
    } else {
        inlet.setKind(1, 0);
        if (CInput* in = inlet.getInput(1)) {
            in->dependency = 0;
            in->quantity = kHpdcVelocityQuantity;
            in->points = pairs;
        }
    }
}

bool Small(float v) {
    return v < kHpdcSmall;
}

// A guard that stops the calculation: the user learns why, the inlet keeps its inflow.
void NotCalculated(const ShotCalcContext& c, const char* why) {
    Show(c, kMsgShotNotCalculated, tn::FormatC(kTextShotNotCalculated, why));
}

} // namespace

std::function<float(int32_t, int32_t)> MeshSlicedVolume(const COrthoGrid& mesh,
                                                        const CGeomEntityPool& entities) {
    return [&mesh, &entities](int32_t number, int32_t planes) -> float {
        const CEntity* e = entities.findById(number);
        if (e == nullptr) return 0.0f;
        const float lo[3] = {e->boxMin.x, e->boxMin.y, e->boxMin.z};
        const float hi[3] = {e->boxMax.x, e->boxMax.y, e->boxMax.z};
        bool inside = true;
        for (int a = 0; a < 3; ++a)
            inside = inside && lo[a] >= mesh.minCoord[a] && hi[a] <= mesh.minCoord[a] + mesh.extent[a];
        if (inside) return 0.0f;
        float geometric = e->getVolume();
        if (planes != 0) geometric /= float(2 * planes);
        double meshed = 0.0;
        if (mesh.isConsistent())
            for (int32_t i = 0; i < mesh.nx(); ++i)
                for (int32_t j = 0; j < mesh.ny(); ++j)
                    for (int32_t k = 0; k < mesh.nz(); ++k)
                        if (mesh.cellAt(i, j, k) == number)
                            meshed += double(mesh.size[0][size_t(i)]) * mesh.size[1][size_t(j)] *
                                      mesh.size[2][size_t(k)];
        return geometric - float(meshed);
    };
}

void CHPDC::calculateShot(const ShotCalcContext& context, int32_t clippedPlaneCount) {
    if (inlet == nullptr || sleeveEntity != nullptr) return;
    tn::DebugOut("CHPDC::calculateShot============ \n");
    const int k = inlet->getClassKind() == kGateClassBoundary ? 0 : 1;
    if (k == 1 && sleeve->biscuitInDomain == 0) {
        Show(context, kMsgGateNeedsBiscuit, kTextGateNeedsBiscuit);
        return;
    }
    const float r = sleeve->diameter * 0.5f;
    const float L = sleeve->length;
    // Every length below divides by the sleeve section and length: without them there is no
    // shot to compute, and the inlet keeps its inflow.
    if (Small(r * kHpdcPi * r)) {
        NotCalculated(context, "the sleeve diameter is zero");
        return;
    }
    if (Small(std::fabs(L))) {
        NotCalculated(context, "the sleeve length is zero");
        return;
    }
    const float A = (r * kHpdcPi * r) / 100.0f;
    float Y = 1.0f;
    if (sleeve->biscuitInDomain != 1 && k == 0) {
        const float Ag = inlet->getArea();
        if (Small(Ag)) {
            NotCalculated(context, "the inlet area is zero");
            return;
        }
        Y = A / (Ag / 100.0f);
    }
    const float h = sleeve->biscuitInDomain == 1 ? sleeve->biscuitLength / 10.0f : 0.0f;
    const float T = getPouringTemperature();
    const float V = shot->meltVolume(T) * 1e9f;
    const float filled = (L * V) / (r * kHpdcPi * r * L);
    const float mL = filled / 10.0f;
    const float E = (L - filled) / 10.0f;
    int32_t mode = 0;
    std::vector<std::pair<float, float>> points;
    getShotSpeedPoints(mode, points);

    // Excluded volume: the runner system cut away by the domain, less the biscuit when the
    // biscuit is outside the domain. `log` receives one entry per entity once the sum is positive.
    auto excluded = [&](ShotLog* log) {
        float S = 0.0f;
        for (int32_t id : inlet->getEntityIds()) {
            const float sliced = context.slicedVolume ? context.slicedVolume(id, clippedPlaneCount) : 0.0f;
            S += sliced / 1000.0f;
            if (log != nullptr && S > 0.0f)
                log->entry(tn::FormatC(kTextSlicedEntity, int(id), double(sliced)));
        }
        if (sleeve->biscuitInDomain == 0) S -= (sleeve->biscuitLength / 10.0f) * A;
        if (k == 1) S = 0.0f;
        return S;
    };

    if (mode == 1) {
        if (points.empty()) {
            NotCalculated(context, "the shot profile has no points");
            return;
        }
        const float S = excluded(nullptr);
        const float w = (S / A + E - h) * 0.01f;
        const size_t n = points.size();
        std::vector<Float2> moved;
        for (size_t i = 0; i < n; ++i) {
            const auto [x, v] = points[i];
            if (w <= x) {
                moved.emplace_back(x - w, v);
            } else if (i + 1 < n && w <= points[i + 1].first) {
                const auto [x1, v1] = points[i + 1];
                moved.emplace_back(0.0f, v + (v1 - v) * (w - x) / (x1 - x));
            }
        }
        if (moved.empty()) moved.emplace_back(0.0f, points.back().second);
        for (Float2& p : moved)
            p.y *= Y;
        if (moved.size() == 1) {
            SetConstantInflow(*inlet, moved.front().y);
        } else {
            std::vector<Float2> table(moved.size());
            for (size_t i = 0; i < moved.size(); ++i) {
                // A speed of zero never reaches the next position: no time table exists.
                if (std::fabs(moved[i].y) < kHpdcSmall) {
                    NotCalculated(context, "a speed of the shot profile is zero");
                    return;
                }
                float t;
                if (i == 0)
                    t = moved[0].x / moved[0].y;
                else if (moved[i].x == moved[i - 1].x)
                    t = table[i - 1].x + (moved[i - 1].x / moved[i].y) * shot->transitionFactor;
                else
                    t = table[i - 1].x + (moved[i].x - moved[i - 1].x) / moved[i].y;
                table[i] = Float2(t, moved[i].y);
            }
            SetInflowTable(*inlet, table);
        }
        tn::DebugOutF("multi-step: start position %f m, %d points\n", double(w), int(moved.size()));
        tn::DebugOut("==================================\n");
        return;
    }

    const std::vector<Float2>& two = shot->twoStageProfile.points;
    const float x1 = two.empty() ? 0.0f : two[0].x;
    const float vLow = two.empty() ? 0.0f : two[0].y;
    const float vHigh = two.size() < 2 ? 0.0f : two[1].y;
    const float vL = vLow * 100.0f;
    const float vH = vHigh * 100.0f;
    const float F = x1 * 1000.0f / 10.0f;
    if (Small(F - E)) {
        SetConstantInflow(*inlet, vH * Y / 100.0f);
        Show(context, kMsgLowSpeedTooShort, tn::FormatC(kTextLowSpeedTooShort, double(E)));
        return;
    }
    ShotLog log(context.logPath);
    const float S = excluded(&log);
    const float le = S / A;
    const float I = F - (le + E);
    if (Small(I)) {
        SetConstantInflow(*inlet, vH * Y / 100.0f);
        Show(context, kMsgLowSpeedTooShortExcluded,
             tn::FormatC(kTextLowSpeedTooShortExcluded, double(le + E)));
        log.close();
        return;
    }
    const float Is = I + h;
    if (Small(std::fabs(vL))) {
        // The transition time would be infinite.
        log.close();
        NotCalculated(context, "the low speed is zero");
        return;
    }
    const float tT = Is / vL;
    const float vLi = vL * Y;
    const float vHi = vH * Y;
    log.entry(tn::FormatC(kTextShotLog, double(mL), double(F - E), double(S), double(le), double(Is),
                          double(tT), double(vLi), double(vHi)));
    SetInflowTable(*inlet,
                   {Float2(tT, vLi / 100.0f), Float2((shot->transitionFactor + 1.0f) * tT, vHi / 100.0f)});
    log.close();
    tn::DebugOutF("two-stage: transition time %f s\n", double(tT));
    tn::DebugOut("==================================\n");
}
