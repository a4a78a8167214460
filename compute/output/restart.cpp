#include "compute/output/restart.h"

#include "compute/output/frames.h"
#include "compute/output/outputstate.h"
#include "compute/output/restarttrailer.h"
#include "compute/output/resultnames.h"
#include "compute/output/steprecords.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace tn::compute {

bool RestartTagSupported(const char* tag) {
    for (int i = 0; i < 6; ++i)
        if (tag[i] < '0' || tag[i] > '9') return false;
    return std::strncmp(tag, "010001", 6) >= 0 && std::strncmp(tag, kNewestRestartTag, 6) <= 0;
}

namespace {

// By RestartRecord. "since": a file older than it lacks the record, so a run with the module on
// cannot resume from it; the records older files never held (and the reader does without)
// say "010001".
const RestartRecordInfo kRecords[kRestartRecordCount] = {
    {"cyclic casting", "010001"},   {"gates", "010001"},
    {"tilting", "010012"},          {"cooling channels", "010001"},
    {"MT-SK microstructure", "010001"}, {"stalks", "010004"},
    {"volume gates", "010009"},     {"plunger", "010009"},
    {"stoppers", "010010"},         {"cast entities' fill", "010001"},
    {"gates", "010001"},            {"oxide tracking", "010011"},
    {"additional pouring", "010011"}, {"back pressure", "010001"},
    {"flow tracing", "010001"},     {"core gas", "010001"},
    {"centrifugal casting", "010001"}, {"air entrapment", "010001"},
    {"shrinkage volume", "010016"}, {"exotherm", "010001"},
    {"pouring basin", "010001"},    {"particle tracing", "010017"},
    {"chill tracing", "010017"},    {"mould erosion", "010017"},
    {"misrun", "010017"},           {"thermal stress", "010017"},
    {"sand tracing", "010017"},
};

struct Fault {
    std::string text;
};

constexpr const char* kModuleSegment = "MODULES";

// One file of the result folder carried inside the restart file.
struct Embedded {
    std::string name;
    long offset;
    int32_t length;
};

// The layout walk: writes the state (staged through one 2 MiB buffer) or reads it back,
// checking lengths against the bytes left.
struct Walker {
    bool reading = false;
    const char* tag = kNewestRestartTag;
    const char* block = "B1";
    std::string file = "restart file"; // how messages name the file
    std::FILE* f = nullptr;
    // Writing.
    std::unique_ptr<unsigned char[]> stage;
    std::size_t staged = 0;
    SegmentSums sums; // what the trailer records of each block
    // Reading.
    int64_t left = 0;
    std::vector<Embedded> embedded;
    struct Trim {
        int type;
        int64_t pos;
        int32_t bytes;
    };
    std::vector<Trim> trims;
    int writtenLen = 0; // L of B31

    bool from(const char* v) const { return std::strncmp(tag, v, 6) >= 0; }

    [[noreturn]] void fail(const std::string& what) const {
        throw Fault{file + FormatC(", block %s: ", block) + what};
    }

    void flushStaged() {
        if (staged && tn::Write(f, stage.get(), staged) != staged)
            throw std::system_error(errno ? errno : EIO, std::generic_category());
        std::memset(stage.get(), 0, staged);
        staged = 0;
    }
    // The write primitive: small items are staged, an item that does not fit goes out
    // directly after the staged bytes.
    void put(const void* p, std::size_t b, bool flush = false) {
        if (b == 0 && !flush) return; // an empty table may have no storage at all
        sums.Add(block, p, b);
        if (flush || b > kRestartStaging || staged + b > kRestartStaging) {
            flushStaged();
            if (b && tn::Write(f, p, b) != b)
                throw std::system_error(errno ? errno : EIO, std::generic_category());
            return;
        }
        if (b) std::memcpy(stage.get() + staged, p, b); // an empty array's data() may be null
        staged += b;
    }
    void putZeros(std::size_t b) {
        static const unsigned char zero[65536] = {};
        sums.AddZeros(block, b);
        if (staged + b <= kRestartStaging) {
            std::memset(stage.get() + staged, 0, b);
            staged += b;
            return;
        }
        flushStaged();
        while (b) {
            const std::size_t n = std::min(b, sizeof zero);
            if (tn::Write(f, zero, n) != n)
                throw std::system_error(errno ? errno : EIO, std::generic_category());
            b -= n;
        }
    }
    void need(std::size_t b) {
        if (static_cast<uint64_t>(left) < b)
            fail(FormatC("%zu bytes needed, %lld left", b, static_cast<long long>(left)));
    }
    void get(void* p, std::size_t b) {
        need(b);
        if (b && std::fread(p, 1, b, f) != b) fail("read error");
        left -= static_cast<int64_t>(b);
    }
    void skip(std::size_t b) {
        need(b);
        if (std::fseek(f, static_cast<long>(b), SEEK_CUR) != 0) fail("seek error");
        left -= static_cast<int64_t>(b);
    }

    void raw(void* p, std::size_t b) {
        if (reading)
            get(p, b);
        else
            put(p, b);
    }
    // A restored float that is not finite would go on as NaN through every later step.
    template <class T> void finite(const T* p, std::size_t n) {
        if constexpr (std::is_floating_point_v<T>) {
            if (!reading) return;
            for (std::size_t i = 0; i < n; ++i)
                if (!std::isfinite(p[i]))
                    fail(FormatC("value %zu of the block is %s", i, std::isnan(p[i]) ? "not a number" : "infinite"));
        }
    }
    template <class T> void val(T& v) {
        raw(&v, sizeof v);
        finite(&v, 1);
    }
    template <class T> void arr(T* p, std::size_t n) {
        if (p) {
            raw(p, n * sizeof(T));
            finite(p, n);
        }
        else if (reading)
            skip(n * sizeof(T));
        else
            putZeros(n * sizeof(T));
    }
    template <class T> void vec(std::vector<T>& v, std::size_t n) {
        if (v.size() < n) {
            if (reading)
                v.resize(n);
            else {
                raw(v.data(), v.size() * sizeof(T));
                putZeros((n - v.size()) * sizeof(T));
                return;
            }
        }
        raw(v.data(), n * sizeof(T));
        finite(v.data(), n);
    }
    // A count the file holds: checked against what the set-up allows.
    void count(int& v, int lo, int hi, const char* name) {
        int32_t x = v;
        val(x);
        if (reading && (x < lo || x > hi))
            fail(FormatC("%s %d does not fit the set-up (%d..%d)", name, x, lo, hi));
        v = x;
    }
    void reserved(int n) {
        for (int i = 0; i < n; ++i) {
            int32_t z = 0;
            val(z);
        }
    }
};

std::size_t N(int n) {
    return static_cast<std::size_t>(std::max(n, 0));
}

// Blocks B2 to B31.
void WalkState(Walker& w) {
    OutputState& o = Out;
    auto& r = o.R;
    const std::size_t ncell = N(o.NCELL), ngrid = N(o.NGRID);
    if (o.CyclicRun == 1) {
        w.block = "B2";
        w.val(o.CurrentCycle);
        w.val(o.CurrentStage);
        w.val(o.StageCounter);
        if (w.reading && (o.CurrentCycle < 1 || o.CurrentCycle > o.CycleCount))
            w.fail(FormatC("CurrentCycle %d outside 1..%d", o.CurrentCycle, o.CycleCount));
        if (w.from("010010")) {
            std::vector<int32_t> none;
            w.vec(r.StageReinsertDone ? *r.StageReinsertDone : none, N(o.StageCount + 1));
        }
        if (w.from("010015")) w.arr(o.CycleStartTime, N(o.CycleCount + 1));
        if (w.from("010016")) {
            w.val(r.CycleFillOutputIndex);
            w.val(r.CycleSolidOutputIndex);
            w.val(r.CycleTimeOutputIndex);
        }
    }
    w.block = "B3";
    float computing =
        w.reading ? 0.0f : o.ElapsedComputeTime + static_cast<float>(o.LastProgressClock - o.RunStartClock);
    w.val(computing);
    if (w.reading) o.ElapsedComputeTime = computing;
    w.val(o.StepNumber);
    w.val(o.CycleTime);
    w.val(o.TimeStep);
    w.val(o.FillingRatio);
    w.val(o.SolidifiedRatio);
    w.val(o.HeatStepFactor);
    w.val(o.FlowIterationTotal);
    w.val(o.HeatIterationTotal);
    w.val(o.FillingFinished);
    w.val(o.SolidificationComplete);
    w.val(o.EndTimeReached);
    w.val(o.EndTemperatureReached);
    w.val(o.FillOutputIndex);
    w.val(o.SolidOutputIndex);
    w.val(o.TemperatureOutputIndex);
    w.val(o.TimeOutputIndex);
    w.val(o.ProgressFrameCount);
    w.val(o.RotationAngle);
    w.val(o.PlungerFillRatio);
    w.val(o.PlungerFillTarget);
    w.val(o.PouringCupFillRatio);
    w.val(o.PouringCupFillTarget);
    w.val(o.MaxCastTemperature);
    w.val(o.InflowRate);
    w.val(o.OutflowVolume);
    // Files before "010016" carry the legacy words A, B (and C from "010011"); a run that goes
    // on writing such a tag writes them as 0, so its own files read back.
    const bool legacy = !w.from("010016");
    int32_t A = 0;
    if (legacy) {
        w.block = "A";
        w.val(A);
    }
    if (w.from("010004")) {
        w.block = "B4";
        w.val(o.SolidificationStarted);
        w.val(o.PressureCleared);
    }
    if (w.from("010005")) {
        w.block = "B5";
        w.val(o.ReferenceTemperature);
        w.val(o.SolidusEnthalpy);
        w.val(o.LiquidusEnthalpy);
        w.val(o.SolidusCapacity);
        w.val(o.LiquidusCapacity);
    }
    if (legacy) {
        w.block = "B (legacy)";
        auto skipList = [&] {
            w.skip(4);
            int32_t n = 0;
            w.val(n);
            if (n < 0) w.fail(FormatC("legacy length %d", n));
            w.skip(4 * N(n));
        };
        if (w.reading && A == 1) skipList();
        int32_t B = 0;
        w.val(B);
        if (w.reading && B == 1) skipList();
    }
    if (w.from("010003")) {
        w.block = "B6";
        w.val(o.TimeStepLimitFlag);
        w.val(o.SolidificationOnly);
        w.reserved(2);
    }
    if (w.from("010004")) {
        w.block = "B7";
        w.val(o.TotalGateInflow);
        w.reserved(2);
    }
    if (w.from("010011") && legacy) {
        w.block = "C (legacy)";
        int32_t C = 0;
        w.val(C);
        if (w.reading && C == 1) {
            if (o.FillOutputIndex < 0) w.fail(FormatC("FillOutputIndex %d", o.FillOutputIndex));
            w.skip(4 + 4 * N(o.FillOutputIndex));
        }
    }
    if (w.reading) {
        // The positions as the file holds them (this solver writes the filling stage's own,
        // which passes one point per step), then as the restored values place them.
        r.StoredOutputIndex[0] = o.FillOutputIndex;
        r.StoredOutputIndex[1] = o.SolidOutputIndex;
        r.StoredOutputIndex[2] = o.TimeOutputIndex;
        r.StoredOutputIndex[3] = o.TemperatureOutputIndex;
        auto position = [](const OutputState::Restart::Schedule& s, float value, int& index) {
            if (!s.enabled) return;
            for (std::size_t i = 1; i < s.table.size(); ++i)
                if (s.table[i - 1] <= value && value < s.table[i]) index = static_cast<int>(i);
        };
        position(r.FillOutput, o.FillingRatio, o.FillOutputIndex);
        position(r.TimeOutput, o.CycleTime, o.TimeOutputIndex);
        position(r.SolidOutput, o.SolidifiedRatio, o.SolidOutputIndex);
        position(r.TemperatureOutput, o.MaxCastTemperature, o.TemperatureOutputIndex);
        r.StatusColumnFlags = (o.CyclicRun ? 1 : 0) | (o.RotationalForce == 1 ? 2 : 0) |
                              (o.PlungerCount > 0 ? 4 : 0) | (o.PouringCupCount > 0 ? 8 : 0) |
                              (o.EndConditionType == 3 ? 16 : 0);
        o.TotalTime = o.CycleTime +
                      (o.CyclicRun == 1 && o.CycleStartTime ? o.CycleStartTime[o.CurrentCycle - 1] : 0.0f);
        if (o.SendStatus) {
            uint32_t sw[23] = {};
            const float t = o.ElapsedComputeTime;
            const int h = static_cast<int>(t / 3600), m = static_cast<int>((t - 3600.0f * h) / 60);
            const int s = static_cast<int>(t - 3600.0f * h - 60.0f * m);
            auto i32 = [&](int k, int32_t v) { std::memcpy(&sw[k], &v, 4); };
            auto f32 = [&](int k, float v) { std::memcpy(&sw[k], &v, 4); };
            i32(0, o.StepNumber);
            f32(2, o.TotalTime);
            i32(3, h);
            i32(4, m);
            i32(5, s);
            f32(6, o.TimeStep);
            f32(7, o.FillingRatio > 1e-6f ? o.FillingRatio : 0.0f);
            f32(8, o.SolidifiedRatio);
            i32(9, o.CurrentCycle);
            i32(10, o.CycleCount);
            f32(11, o.RotationAngle + o.TiltStartAngle);
            f32(12, o.TiltStartAngle);
            f32(13, o.TiltEndAngle);
            f32(14, o.PlungerFillRatio);
            f32(15, o.PlungerFillTarget);
            f32(16, o.PouringCupFillRatio);
            f32(17, o.PouringCupFillTarget);
            f32(18, o.MaxCastTemperature);
            f32(19, o.CavityInflowRate);
            i32(20, o.CoreLimit);
            i32(21, o.FlowIterationTotal);
            i32(22, o.HeatIterationTotal);
            o.SendStatus(sw);
        }
        // Only a stop or a pause is served here: a save now would write a half-restored state
        // over the file being read.
        if (o.ServeStopOrPause) o.ServeStopOrPause();
    }
    if (o.PouringCupCount > 0) {
        w.block = "B8";
        auto& pc = r.PouringCupState;
        if (w.from("010012")) {
            for (auto& x : pc)
                w.val(x);
        } else if (w.from("010011")) {
            for (int i = 0; i < 5; ++i)
                w.val(pc[i]);
        } else {
            w.val(o.EndConditionType);
            w.val(r.EndTime);
            w.val(r.FillingTarget);
            w.val(r.SolidificationTarget);
            w.val(pc[0]);
            w.reserved(3);
            if (w.from("010010")) {
                w.val(pc[3]);
                w.val(pc[4]);
                w.val(pc[2]);
            }
        }
    }
    w.block = "B9";
    w.arr(o.EntityOfNode, ngrid);
    if (w.reading && o.EntityOfNode)
        for (std::size_t n = 0; n < ngrid; ++n)
            if (o.EntityOfNode[n] < 0 || o.EntityOfNode[n] > o.EntityCount)
                w.fail(FormatC("EntityOfNode[%zu] = %d, the set-up has %d entities", n, o.EntityOfNode[n],
                               o.EntityCount));
    w.arr(o.FluidFraction, ncell);
    w.arr(o.Temperature, ngrid);
    w.arr(o.Density, ngrid);
    w.arr(o.Viscosity, ncell);
    w.arr(o.CellState, ncell);
    w.arr(o.WetFlag, ncell);
    if (w.from("010003")) w.arr(o.FillFrontFraction, ncell);
    if (w.from("010006")) w.arr(o.FluidFractionOld, ncell);
    w.block = "B10 (gates)";
    if (w.from("010010")) w.count(o.GateCount, 0, o.GateCount, "GateCount");
    w.vec(r.GateParams, N(o.GateCount) * 15);
    if (o.RunMode != 4) {
        w.block = "B11";
        // The cell-centred flow path (always taken on a cut-cell mesh) solves these and
        // interpolates the face velocities from them: without them a resumed step differs.
        if (o.CellCenteredSolver == 1) {
            w.arr(o.CellVelocityU, ncell);
            w.arr(o.CellVelocityV, ncell);
            w.arr(o.CellVelocityW, ncell);
        }
        w.arr(o.VelocityU, ncell);
        w.arr(o.VelocityV, ncell);
        w.arr(o.VelocityW, ncell);
        w.arr(o.Pressure, ncell);
        w.arr(o.SurfaceFlag, ncell);
        if (o.TurbulenceModel == 1) {
            w.arr(o.TurbulentEnergy, ncell);
            w.arr(o.TurbulentDissipation, ncell);
            w.arr(o.WallYPlus, ncell);
            w.arr(o.EddyViscosity, ncell);
        }
    }
    if (o.RotationalForce == 1) {
        w.block = "B12";
        w.val(o.RotationAngle);
        w.val(r.RotationSpeed);
        for (float& x : r.AngularVelocity)
            w.val(x);
        for (float& x : o.Gravity)
            w.val(x);
        if (w.from("010012")) w.val(r.RotationDone);
    }
    if (o.RunMode != 1) {
        w.block = "B13";
        w.arr(o.EffectiveHeatCapacity, ngrid);
        w.arr(o.OldEnthalpy, ngrid);
        w.arr(o.SolidFraction, ncell);
        w.arr(o.SpecificHeat, ngrid);
        w.arr(o.Conductivity, ngrid);
        if (w.from("010006")) w.arr(o.PreviousSolidFraction, ncell);
    }
    w.block = "B14";
    if (r.ChannelThermostat.size() < N(o.ChannelCount + 1)) r.ChannelThermostat.resize(N(o.ChannelCount + 1));
    for (int c = 1; c <= o.ChannelCount; ++c)
        w.val(r.ChannelThermostat[c]);
    if (o.ShrinkageModel == 1 && o.RunMode > 2) {
        w.block = "B15";
        w.arr(o.RetainedMeltVolume, ncell);
        w.arr(o.RetainedMeltArea, ncell);
    }
    if (o.MtskModel == 1 && o.RunMode > 2) {
        w.block = "B16";
        w.arr(o.GrainDensity, ncell);
        w.arr(o.GrainRadius, ncell);
        w.val(r.MicroSubStep);
    }
    if (w.from("010004") && o.StalkCount > 0) {
        w.block = "B17 (stalks)";
        w.val(r.StalkState);
        r.StalkPressureOutTime.resize(std::max(r.StalkPressureOutTime.size(), N(o.StalkCount + 1)));
        r.StalkPressureOutFlag.resize(std::max(r.StalkPressureOutFlag.size(), N(o.StalkCount + 1)));
        for (int s = 1; s <= o.StalkCount; ++s) {
            w.val(r.StalkPressureOutTime[s]);
            w.val(r.StalkPressureOutFlag[s]);
        }
    }
    if (w.from("010008")) {
        w.block = "B18";
        if (o.SoluteCount > 0) w.arr(o.SoluteConcentration, N(o.SoluteCount) * ncell);
        w.val(o.FillEndTime);
        w.val(o.SolidEndTime);
    }
    if (w.from("010009")) {
        w.block = "B19 (volume gates, plunger)";
        r.GateEntityOpen.resize(std::max(r.GateEntityOpen.size(), N(o.GateEntityCount + 1)));
        for (int g = 1; g <= o.GateEntityCount; ++g)
            w.val(r.GateEntityOpen[g]);
        if (o.PlungerCount > 0) {
            w.arr(o.PlungerPartialAxisIndex, N(o.PlungerPartialCount + 1));
            if (w.reading && o.PlungerPartialAxisIndex)
                for (int p = 1; p <= o.PlungerPartialCount; ++p)
                    if (o.PlungerPartialAxisIndex[p] < -1) w.fail("PlungerPartialAxisIndex below -1"); // -1: no front
            w.arr(o.PlungerPartialCover, N(o.PlungerPartialCount + 1));
            for (auto& x : r.PlungerState)
                w.val(x);
            if (o.PlungerChannel == 1) {
                w.vec(r.PlungerChannelCells, N(r.PlungerChannelCount + 1));
                w.vec(r.PlungerChannelValues, N(r.PlungerChannelCount + 1));
            }
        }
    }
    if (w.from("010010")) {
        w.block = "B20 (stoppers)";
        r.StopperOpening.resize(std::max(r.StopperOpening.size(), N(o.StopperCount + 1)));
        r.StopperOpened.resize(std::max(r.StopperOpened.size(), N(o.StopperCount + 1)));
        for (int s = 1; s <= o.StopperCount; ++s) {
            w.val(r.StopperOpening[s]);
            w.val(r.StopperOpened[s]);
        }
        if (o.RunMode != 4) {
            int* counts[4] = {&r.NOPENCAST, &r.NFLUIDNODE, &r.NPARTIALNODE, &r.NWALLNODE};
            static const char* names[4] = {"NOPENCAST", "NFLUIDNODE", "NPARTIALNODE", "NWALLNODE"};
            for (int l = 0; l < 4; ++l) {
                w.count(*counts[l], 0, o.NCELL, names[l]);
                const int bound[3] = {o.IMAX, o.JMAX, o.KMAX};
                for (int a = 0; a < 3; ++a) {
                    int16_t* list = r.NodeLists[l * 3 + a];
                    w.arr(list, ncell);
                    // Entries are grid indices the solver addresses nodes with.
                    if (w.reading && list)
                        for (int e = 1; e <= std::min(*counts[l], o.NCELL - 1); ++e)
                            if (list[e] < 1 || list[e] > bound[a])
                                w.fail(FormatC("%s entry %d: index %d outside 1..%d", names[l], e, list[e],
                                               bound[a]));
                }
            }
        }
    }
    if (w.from("010011")) {
        w.block = "B21";
        if (r.EntityFills.size() < N(o.EntityCount + 1)) r.EntityFills.resize(N(o.EntityCount + 1));
        for (int e = 1; e <= o.EntityCount; ++e) {
            const int cells = e < static_cast<int>(r.EntityCellCount.size()) ? r.EntityCellCount[e] : 0;
            if (o.EntityMaterial[e] != 1 || cells <= 0) continue;
            auto& ef = r.EntityFills[e];
            w.val(ef.marker);
            w.val(ef.value);
            w.val(ef.castVolume);
            w.val(ef.meltVolume);
            w.vec(ef.marks, N(cells));
        }
        r.GateOpen.resize(std::max(r.GateOpen.size(), N(o.GateCount + 1)));
        for (int g = 1; g <= o.GateCount; ++g)
            w.val(r.GateOpen[g]);
        if (o.OxideTracking > 0) {
            w.val(r.OxideReserved);
            w.arr(o.OxideInclusionField1, ncell);
            w.arr(o.OxideInclusionField2, ncell);
        }
        if (o.AdditionalPourCount > 0) {
            for (int i = 0; i < 5; ++i) {
                if (i == 3) {
                    int e = static_cast<int>(r.AdditionalPourState[3]);
                    w.count(e, 0, static_cast<int>(r.AdditionalPourTable.size()) - 1,
                            "additional-pour table count");
                    r.AdditionalPourState[3] = static_cast<uint32_t>(e);
                } else {
                    w.val(r.AdditionalPourState[i]);
                }
            }
            w.vec(r.AdditionalPourTable, N(static_cast<int>(r.AdditionalPourState[3]) + 1));
        }
    }
    if (o.BackPressureModel == 1) {
        w.block = "B22 (back pressure)";
        const int cap = static_cast<int>(std::min(r.BackPressureRegionPressure.size(),
                                                  r.BackPressureRegionVolume.size())) -
                        1;
        w.count(r.BackPressureRegionCount, 0, w.reading ? cap : r.BackPressureRegionCount,
                "BackPressureRegionCount");
        w.vec(r.BackPressureRegionPressure, N(r.BackPressureRegionCount + 1));
        w.vec(r.BackPressureRegionVolume, N(r.BackPressureRegionCount + 1));
        w.arr(r.BackPressureRegionOfCell, ncell);
    }
    if (o.FlowTracing == 1) {
        w.block = "B23 (flow tracing)";
        w.count(o.FlowTracingCount, o.FlowTracingCount, o.FlowTracingCount, "FlowTracingCount");
        for (int m = 0; m < o.FlowTracingCount; ++m)
            w.arr(m < static_cast<int>(r.FlowTracingFields.size()) ? r.FlowTracingFields[m] : nullptr, ncell);
    }
    if (o.CoreGasModel == 1) {
        w.block = "B24 (core gas)";
        w.arr(r.CoreGasRegionA, N(o.CoreGasRegionCount));
        w.arr(r.CoreGasRegionB, N(o.CoreGasRegionCount));
        w.arr(o.CoreGasInCast, ncell);
        w.arr(o.CoreGasOutCore, ncell);
        w.val(r.CoreGasScalar);
    }
    if (o.CastIronEnabled == 1) {
        w.block = "B25";
        w.arr(o.InclusionDiameter, ncell);
        if (!o.CastIronPressureParameterOnly) {
            for (float* a : {o.StableEutecticProgress, o.MetastableEutecticProgress, o.GraphiteGrowthProgress,
                             o.EutectoidProgress, r.CastIronFields[0], r.CastIronFields[1],
                             r.CastIronFields[2], o.CoolingRate850})
                w.arr(a, ncell);
        }
    }
    if (o.StayTimeEnabled == 1) {
        w.block = "B26";
        w.arr(o.MeltEntryTime, ncell);
    }
    if (o.CentrifugalModel == 1) {
        w.block = "B27 (centrifugal casting)";
        for (auto& x : r.CentrifugalState)
            w.val(x);
        if (o.CentrifugalPerGateEntity) w.vec(r.CentrifugalGateEntity, N(o.GateEntityCount) * 3);
        for (float& x : o.Gravity)
            w.val(x);
    }
    if (o.AirEntrapment == 1) {
        w.block = "B28";
        w.arr(o.GasEntrapment, ncell);
        w.arr(o.GasPocket, ncell);
    }
    if (w.from("010016") && o.ShrinkageVolumeOn == 1) {
        w.block = "B29 (shrinkage volume)";
        w.count(r.PocketCount, 0, o.PocketCapacity, "PocketCount");
        w.arr(r.PocketLabel, ncell);
        w.arr(o.ShrinkageVolume, ncell);
        w.arr(r.PocketShrinkage, N(o.PocketCapacity));
        w.arr(r.PocketMelt, N(o.PocketCapacity));
    }
    if (o.RunMode != 1) {
        w.block = "B30 (exotherm)";
        for (auto& ig : r.ExothermIgnition)
            w.vec(ig, ig.size());
    }
    w.block = "B31";
    int L = o.WrittenFilesSaved + 1;
    w.count(L, 1, 110, "written-files table length");
    w.raw(o.WrittenFiles, N(L));
    w.writtenLen = L;
    // Entries the file does not hold count as not written, in the writer and the reader.
    if (w.reading) std::memset(o.WrittenFiles + L, 0, 110 - N(L));
}

const int kEmbedOrder[10] = {50, 70, 71, 4, 5, 6, 7, 8, 9, 52};

int EmbedNumber(int code) {
    return (code == 70 || code == 71) ? Out.CurrentCycle : -1;
}

// One embedded file: i32 length and the bytes, copied in 1 MiB chunks (a missing file is an
// entry of length 0).
void EmbedFile(Walker& w, const std::string& name) {
    std::FILE* in = std::fopen(ResultPath(name).c_str(), "rb");
    int32_t len = 0;
    if (in) {
        std::fseek(in, 0, SEEK_END);
        const long size = std::ftell(in);
        std::rewind(in);
        if (size > INT32_MAX) {
            std::fclose(in);
            OutputFail("Result file " + name + " is too large for the restart file.");
        }
        len = static_cast<int32_t>(std::max(size, 0L));
    }
    w.put(&len, 4);
    std::vector<unsigned char> chunk(std::min<std::size_t>(N(len), 1048576));
    int32_t done = 0;
    while (done < len) {
        const std::size_t n = std::min<std::size_t>(chunk.size(), N(len - done));
        if (std::fread(chunk.data(), 1, n, in) != n) {
            std::fclose(in);
            OutputFail("Result file " + name + " changed while it was copied into the restart file.");
        }
        w.put(chunk.data(), n);
        done += static_cast<int32_t>(n);
    }
    if (in) std::fclose(in);
}

// Reads one embedded entry: remembers where its bytes lie; they are put back after the
// whole file has been read.
void TakeEmbedded(Walker& w, const std::string& name) {
    int32_t len = 0;
    w.val(len);
    if (len < 0) w.fail(FormatC("embedded length %d of %s", len, name.c_str()));
    const long offset = std::ftell(w.f);
    w.skip(N(len));
    w.embedded.push_back({name, offset, len});
}

std::string AuxName(int code, int number) {
    std::string n;
    MakeAuxResultFileName(code, number, n, 0);
    return n;
}

// Blocks B32 to B36.
void WalkTail(Walker& w) {
    OutputState& o = Out;
    auto& r = o.R;
    w.block = "B32";
    const int L = w.writtenLen;
    for (int code : kEmbedOrder) {
        const int slot = ResultTypeToEnableIndex(code);
        if (slot >= L || !o.WrittenFiles[slot]) continue;
        const std::string name = AuxName(code, EmbedNumber(code));
        if (w.reading)
            TakeEmbedded(w, name);
        else
            EmbedFile(w, name);
    }
    int32_t sensor = o.SensorFileEnabled;
    w.val(sensor);
    if (sensor == 1) {
        if (w.reading)
            TakeEmbedded(w, AuxName(51, -1));
        else
            EmbedFile(w, AuxName(51, -1));
    } else if (sensor != 0) {
        w.fail(FormatC("sensor flag %d", sensor));
    }
    w.block = "B33";
    int32_t particles = o.ParticleTracing;
    w.val(particles);
    if (particles != 0 && particles != 1) w.fail(FormatC("ParticleTracing %d", particles));
    if (particles == 1) {
        w.val(r.ParticleReserved[0]);
        w.val(r.ParticleReserved[1]);
        r.ParticleReleasePos.resize(std::max(r.ParticleReleasePos.size(), N(o.GateCount + 1)));
        r.ParticleReleaseState.resize(std::max(r.ParticleReleaseState.size(), N(o.GateCount + 1)));
        for (int g = 1; g <= o.GateCount; ++g)
            w.val(r.ParticleReleasePos[g]);
        for (int g = 1; g <= o.GateCount; ++g)
            w.val(r.ParticleReleaseState[g]);
        if (w.from("010014")) {
            w.val(r.ParticleFilePos);
            w.val(r.ParticleRecordBytes);
            if (w.reading) {
                if (r.ParticleFilePos < 0 || r.ParticleRecordBytes < 0)
                    w.fail("particle file position below 0");
                w.trims.push_back({74, r.ParticleFilePos, r.ParticleRecordBytes});
            }
        }
        if (w.from("010017")) {
            for (auto& flag : r.ParticleSourceFlags) {
                int32_t v = flag;
                w.val(v);
                if (w.reading && v == 1) flag = 1;
            }
            w.val(r.ParticleStreamOn);
            if (w.reading) r.ParticleStreamOn = r.ParticleStreamOn != 0;
            int p = static_cast<int>(r.ParticlePoints.size() / 3);
            w.count(p, 0, w.reading ? static_cast<int>(std::min<int64_t>(w.left / 12, INT32_MAX)) : p,
                    "particle point count");
            w.vec(r.ParticlePoints, N(p) * 3);
            if (w.reading) r.ParticlePoints.resize(N(p) * 3);
        }
    }
    w.block = "B34";
    for (int s = 1; s <= o.StageFileCount; ++s) {
        const std::string name = MakeCycleStageFileName(s, o.CurrentCycle);
        if (w.reading)
            TakeEmbedded(w, name);
        else
            EmbedFile(w, name);
    }
    if (w.from("010017")) {
        w.block = "B35";
        w.val(o.ChillTracing);
        if (o.ChillTracing != 0 && o.ChillTracing != 1) w.fail(FormatC("ChillTracing %d", o.ChillTracing));
        if (o.ChillTracing == 1) {
            w.val(r.ChillFilePos);
            w.val(r.ChillRecordBytes);
            if (w.reading) {
                if (r.ChillFilePos < 0 || r.ChillRecordBytes < 0) w.fail("chill file position below 0");
                w.trims.push_back({77, r.ChillFilePos, r.ChillRecordBytes});
            }
            int p = static_cast<int>(r.ChillTracePoints.size() / 3);
            w.count(p, 0, w.reading ? static_cast<int>(std::min<int64_t>(w.left / 12, INT32_MAX)) : p,
                    "chill point count");
            w.vec(r.ChillTracePoints, N(p) * 3);
            if (w.reading) r.ChillTracePoints.resize(N(p) * 3);
        }
    }
    w.block = "B36";
    int32_t two = 2, one = 1;
    w.val(two);
    if (w.reading && two != 2) w.fail(FormatC("extension record %d", two));
    w.val(r.OxideInclusionMin[0]);
    w.val(r.OxideInclusionMin[1]);
    if (w.reading) {
        w.val(one);
        if (one != 1) w.fail(FormatC("terminator %d", one));
        if (w.left != 0) w.fail(FormatC("%lld bytes after the terminator", static_cast<long long>(w.left)));
    } else {
        w.put(&one, 4, true);
    }
}

// Puts an embedded file back: written beside and renamed.
void RestoreEmbedded(std::FILE* f, const Embedded& e) {
    AtomicFile out(ResultPath(e.name));
    std::string err;
    if (!out.open(&err)) OutputFail("Result file " + e.name + " could not be restored: " + err);
    std::vector<unsigned char> chunk(std::min<std::size_t>(N(e.length), 1048576));
    std::fseek(f, e.offset, SEEK_SET);
    int32_t done = 0;
    while (done < e.length) {
        const std::size_t n = std::min<std::size_t>(chunk.size(), N(e.length - done));
        if (std::fread(chunk.data(), 1, n, f) != n || tn::Write(out.file(), chunk.data(), n) != n) {
            out.abandon();
            OutputFail("Result file " + e.name + " could not be restored from the restart file.");
        }
        done += static_cast<int32_t>(n);
    }
    if (!out.commit(&err)) OutputFail("Result file " + e.name + " could not be restored: " + err);
}

} // namespace

const RestartRecordInfo& RestartRecordOf(RestartRecord record) {
    return kRecords[static_cast<int>(record)];
}

bool RestartRecordInUse(RestartRecord record) {
    const OutputState& o = Out;
    switch (record) {
    case RestartRecord::CycleStages: return o.CyclicRun == 1;
    case RestartRecord::GateParams: return o.GateCount > 0;
    case RestartRecord::Rotation: return o.RotationalForce == 1;
    case RestartRecord::ChannelThermostats: return o.ChannelCount > 0;
    case RestartRecord::Microstructure: return o.MtskModel == 1 && o.RunMode > 2;
    case RestartRecord::Stalks: return o.StalkCount > 0;
    case RestartRecord::GateEntities: return o.GateEntityCount > 0;
    case RestartRecord::Plunger: return o.PlungerCount > 0;
    case RestartRecord::Stoppers: return o.StopperCount > 0;
    case RestartRecord::EntityFills: return o.EntityCount > 0;
    case RestartRecord::GateOpen: return o.GateCount > 0;
    case RestartRecord::Oxide: return o.OxideTracking > 0;
    case RestartRecord::AdditionalPours: return o.AdditionalPourCount > 0;
    case RestartRecord::BackPressure: return o.BackPressureModel == 1;
    case RestartRecord::FlowTracing: return o.FlowTracing == 1;
    case RestartRecord::CoreGas: return o.CoreGasModel == 1;
    case RestartRecord::Centrifugal: return o.CentrifugalModel == 1;
    case RestartRecord::AirEntrapment: return o.AirEntrapment == 1;
    case RestartRecord::ShrinkageVolume: return o.ShrinkageVolumeOn == 1;
    case RestartRecord::Exotherm: return o.RunMode != 1 && o.ExothermCount > 0;
    case RestartRecord::PouringBasin: return o.PouringCupCount > 0;
    case RestartRecord::Particles: return o.ParticleTracing == 1;
    case RestartRecord::Chill: return o.ChillTracing == 1;
    case RestartRecord::MoldErosion: return o.MoldErosion == 1;
    case RestartRecord::Misrun: return o.MisrunCheck == 1;
    case RestartRecord::ThermalStress: return o.ThermalStressModel == 1;
    case RestartRecord::SandTracing: return o.SandTracing == 1;
    case RestartRecord::Count: break;
    }
    return false;
}

std::string RestartFileName() {
    const std::string base = Out.Paths.resultFolder + "/" + Out.Paths.projectName;
    return Out.SequenceRestartSave ? base + FormatC("%04d.mid", Out.ProgressFrameCount) : base + ".mid";
}

float RestartNeedMB() {
    const float ncell = static_cast<float>(Out.NCELL), ngrid = static_cast<float>(Out.NGRID);
    float need = 4 * ncell + (ngrid + ncell) + 4 * (6 * ncell + 2 * ngrid);
    if (Out.TurbulenceModel == 1) need += 16 * ncell;
    if (Out.RunMode != 1) need += 4 * (2 * ncell + 3 * ngrid);
    if (Out.ShrinkageModel == 1 && Out.RunMode >= 3) need += 8 * ncell;
    if (Out.MtskModel == 1 && Out.RunMode >= 3) need += 8 * ncell;
    for (int i = 0; i < 20; ++i)
        if (Out.WrittenFiles[i]) need += 4 * ngrid;
    if (Out.SensorFileEnabled == 1) need += 4 * ngrid;
    if (Out.ParticleTracing == 1) need += 4 * ngrid;
    return need / 1000000.0f;
}

bool CheckDiskSpaceForRestart() {
    const float need = RestartNeedMB(), avail = FreeDiskMB();
    if (need <= avail) return true;
    const std::string text = DiskSpaceMessage(avail, need);
    if (!Out.AskOkCancel) {
        RunLogLine(text);
        return true;
    }
    if (Out.AskOkCancel(text)) return true;
    RunLogLine("The run stops: the user chose to stop at the disk-space check.");
    return false;
}

void WriteRestartFile() {
    const std::string name = RestartFileName();
    // The fill-front file can be marked before its first record: make sure it exists.
    if (Out.WrittenFiles[ResultTypeToEnableIndex(70)])
        if (std::FILE* tvf = OpenAuxResultFile(70, "ab", Out.CurrentCycle)) std::fclose(tvf);
    AtomicFile file(ResultPath(name));
    std::string err;
    if (!file.open(&err)) OutputFail("Restart file " + name + " could not be created: " + err);
    Walker w;
    w.reading = false;
    w.tag = Out.RestartWriteVersion;
    w.file = "restart file " + name;
    w.f = file.file();
    w.stage.reset(new unsigned char[kRestartStaging]());
    try {
        w.put(Out.RestartWriteVersion, 6);
        WalkState(w);
        WalkTail(w);
        if (!Out.R.ModuleState.empty()) {
            w.block = kModuleSegment;
            w.put(Out.R.ModuleState.data(), Out.R.ModuleState.size(), true);
        }
        // The trailer goes into the same temporary file, so blocks and checksums are renamed
        // into place together.
        RestartTrailer t;
        t.segments = w.sums.Segments();
        t.bodyLength = w.sums.Length();
        t.digest = CurrentRunIdentity.digest;
        t.saveStamp = CurrentRunIdentity.saveStamp;
        std::string log;
        MakeProjectFileName(log, 4, -1);
        std::error_code ec;
        const auto logSize = std::filesystem::file_size(ResultPath(log), ec);
        t.runLogLength = ec ? -1 : static_cast<int64_t>(logSize);
        const std::string packed = PackRestartTrailer(t);
        if (tn::Write(w.f, packed.data(), packed.size()) != packed.size())
            throw std::system_error(errno ? errno : EIO, std::generic_category());
    } catch (const std::system_error& e) {
        file.abandon();
        OutputFail("Restart file " + name + " could not be written: " + e.what() +
                   "; the previous one is kept.");
    } catch (const Fault& f) {
        file.abandon();
        OutputFail(f.text);
    } catch (...) {
        file.abandon();
        throw;
    }
    if (!file.commit(&err))
        OutputFail("Restart file " + name + " could not be written: " + err + "; the previous one is kept.");
}

void ReadRestartFile(std::FILE* f, int64_t size) {
    Walker w;
    w.reading = true;
    w.tag = Out.RestartFileVersion;
    w.f = f;
    w.left = size - 6;
    const std::string name = "Restart file " + Out.Paths.resultFolder + "/" + Out.Paths.projectName + ".mid";
    w.file = "restart file " + Out.Paths.resultFolder + "/" + Out.Paths.projectName + ".mid";
    if (!RestartTagSupported(w.tag)) OutputFail(name + ": its version tag is not one this solver reads.");
    // The blocks end where the trailer starts; every block is checked against its checksum and
    // the inputs against this run's before a single value is restored.
    const long at = std::ftell(f);
    RestartTrailer t;
    std::string why;
    int64_t moduleAt = -1;
    std::size_t moduleBytes = 0;
    Out.R.ModuleState.clear();
    const int found = ReadRestartTrailer(f, size, t, &why);
    if (found < 0) OutputFail(name + ": " + why + "; the run does not resume.");
    if (found > 0) {
        if (!VerifyRestartSegments(f, t, &why)) OutputFail(name + ": " + why + "; the run does not resume.");
        if (CurrentRunIdentity.known && t.digest != CurrentRunIdentity.digest)
            OutputFail(name + ": it was written for another set-up or mesh; the run does not resume.");
        w.left = static_cast<int64_t>(t.bodyLength) - 6;
        // The modules' segment, when there is one, is the last before the trailer.
        for (std::size_t q = 0; q < t.segments.size(); ++q) {
            const RestartSegment& m = t.segments[q];
            if (m.block != kModuleSegment) continue;
            if (q + 1 != t.segments.size() || m.offset < 6 || m.offset + m.length != t.bodyLength ||
                m.length > static_cast<uint64_t>(INT32_MAX))
                OutputFail(name + ": its modules' segment is not where it belongs; the run does not resume.");
            moduleAt = static_cast<int64_t>(m.offset);
            moduleBytes = static_cast<std::size_t>(m.length);
            w.left = moduleAt - 6;
        }
    }
    if (at < 0 || std::fseek(f, at, SEEK_SET) != 0) OutputFail(name + ": it cannot be read; the run does not resume.");
    try {
        WalkState(w);
        WalkTail(w);
        if (moduleAt >= 0) {
            Out.R.ModuleState.resize(moduleBytes);
            if (std::fseek(f, static_cast<long>(moduleAt), SEEK_SET) != 0 ||
                std::fread(Out.R.ModuleState.data(), 1, moduleBytes, f) != moduleBytes)
                throw Fault{w.file + ": its modules' segment cannot be read"};
        }
        for (const auto& e : w.embedded)
            RestoreEmbedded(f, e);
        for (const auto& t : w.trims)
            TruncateTracerFile(t.type, t.pos, t.bytes);
    } catch (const Fault& fault) {
        OutputFail(fault.text + "; the run does not resume.");
    }
}

void ResumeFromRestart() {
    const std::string name = Out.Paths.resultFolder + "/" + Out.Paths.projectName + ".mid";
    std::FILE* f = std::fopen(ResultPath(name).c_str(), "rb");
    if (!f) OutputFail("Restart file " + name + " is missing; the run does not resume.");
    std::fseek(f, 0, SEEK_END);
    const int64_t size = std::ftell(f);
    std::rewind(f);
    char tag[7] = {};
    if (size < 6 || std::fread(tag, 1, 6, f) != 6) {
        std::fclose(f);
        OutputFail("Restart file " + name + " is too short; the run does not resume.");
    }
    if (!RestartTagSupported(tag)) {
        std::fclose(f);
        OutputFail("Restart file " + name + " has the version tag \"" + std::string(tag, 6) +
                   "\", which this solver does not read; the run does not resume.");
    }
    std::memcpy(Out.RestartFileVersion, tag, 7);
    try {
        ReadRestartFile(f, size);
    } catch (...) {
        std::fclose(f);
        throw;
    }
    std::fclose(f);
    if (Out.PlungerCount >= 1) ReadPlungerLog();
    RestoreStateAfterRestart();
    Out.RunStartClock = Out.LastProgressClock = WallClockSeconds();
}

namespace {

// A file of the result folder cut in place on resume is never cut through a link planted at
// its name (the folder may be shared): the resume is refused, naming it.
[[noreturn]] void RefuseLinkedResultFile(const std::filesystem::path& p) {
    OutputFail(p.string() + " is a symbolic link, and the solver never writes through one; the run does not "
                            "resume (remove the link).");
}

} // namespace

int TruncateTracerFile(int type, int64_t position, int32_t recordBytes) {
    const std::string name = AuxName(type, Out.CurrentCycle);
    const int64_t L = position + recordBytes;
    const auto p = ResultPath(name);
    const int fd = OpenForWrite(p, O_WRONLY | O_NONBLOCK);
    if (fd < 0) {
        if (std::error_code ec; std::filesystem::is_symlink(p, ec)) RefuseLinkedResultFile(p);
        return -1;
    }
    struct stat st {};
    int r = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? 0 : -1;
    // Cut in place: a copy-and-rewrite would lose the file if it stopped half-way.
    if (r == 0 && static_cast<int64_t>(st.st_size) > L) r = ::ftruncate(fd, L) == 0 ? 0 : -1;
    ::close(fd);
    return r;
}

int ReadPlungerLog() {
    if (Out.PlungerCount < 1) return -2;
    std::string name;
    MakeProjectFileName(name, 7, -1);
    const auto p = ResultPath(name);
    std::FILE* f = OpenInPlace(p, "r+b");
    if (!f) {
        if (std::error_code ec; std::filesystem::is_symlink(p, ec)) RefuseLinkedResultFile(p);
        return -1;
    }
    const int fd = fileno(f);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return -3;
    }
    const int firstCycle = Out.CyclicRun == 1 ? Out.CurrentCycle : 1;
    long pos = 0;
    unsigned char rec[16];
    while (true) {
        const std::size_t n = std::fread(rec, 1, 16, f);
        if (n == 0 && std::feof(f)) {
            std::fclose(f);
            return 0;
        }
        int32_t cycle;
        float time;
        std::memcpy(&cycle, rec, 4);
        std::memcpy(&time, rec + 4, 4);
        if (n == 16 && (cycle < firstCycle || time < Out.CycleTime)) {
            pos += 16;
            continue;
        }
        std::fflush(f);
        const int r = ftruncate(fd, pos) == 0 ? 0 : -1;
        std::fclose(f);
        return r;
    }
}

void RelocatePlungerChannelPoints() {
    auto& r = Out.R;
    const float* mesh[3] = {r.XMesh, r.YMesh, r.ZMesh};
    for (auto& ch : r.Channels) {
        int lo[3] = {10000, 10000, 10000}, hi[3] = {0, 0, 0};
        for (int k = 2; k <= Out.KMAX - 1; ++k)
            for (int j = 2; j <= Out.JMAX - 1; ++j)
                for (int i = 2; i <= Out.IMAX - 1; ++i) {
                    if (Out.EntityOfNode[i + Out.IMAX * (j - 1) + Out.IMAX * Out.JMAX * (k - 1)] != ch.entity)
                        continue;
                    const int idx[3] = {i, j, k};
                    for (int a = 0; a < 3; ++a) {
                        lo[a] = std::min(lo[a], idx[a]);
                        hi[a] = std::max(hi[a], idx[a]);
                    }
                }
        // Without a node of the channel's entity there is nowhere to place the points: they
        // keep their positions rather than index the mesh coordinates at 10000 or -1.
        if (hi[0] == 0) continue;
        for (auto& p : ch.points) {
            if (p.controlKind != 4 || p.placement == 1 || p.referenceKind != 6) continue;
            for (int a = 0; a < 3; ++a) {
                if (p.direction[a] > 0) {
                    p.node[a] = lo[a];
                    p.coord[a] = mesh[a] ? mesh[a][lo[a] - 1] : 0.0f;
                } else {
                    p.node[a] = hi[a];
                    p.coord[a] = mesh[a] ? mesh[a][hi[a]] : 0.0f;
                }
            }
        }
    }
}

void RestoreStateAfterRestart() {
    if (Out.SensorFileEnabled == 1) ConvertSensorFileVersion();
    if (Out.RunMode != 4) {
        float* from[3] = {Out.VelocityU, Out.VelocityV, Out.VelocityW};
        float* to[3] = {Out.OldVelocityU, Out.OldVelocityV, Out.OldVelocityW};
        for (int a = 0; a < 3; ++a)
            if (from[a] && to[a]) std::copy(from[a], from[a] + Out.NCELL + 1, to[a]);
    }
    const bool plungerClosed = Out.PlungerCount > 0 && Out.R.PlungerInletClosed() == 1;
    const bool cupClosed = Out.PouringCupCount > 0 && Out.R.PouringCupState[3] == 1;
    if (plungerClosed || cupClosed) {
        const long sizes[6] = {
            static_cast<long>(Out.JMAX) * Out.KMAX, static_cast<long>(Out.JMAX) * Out.KMAX,
            static_cast<long>(Out.IMAX) * Out.KMAX, static_cast<long>(Out.IMAX) * Out.KMAX,
            static_cast<long>(Out.IMAX) * Out.JMAX, static_cast<long>(Out.IMAX) * Out.JMAX};
        for (int fc = 0; fc < 6; ++fc)
            if (int32_t* a = Out.R.FaceCodes[fc])
                for (long i = 0; i <= sizes[fc]; ++i)
                    if (a[i] == 4) a[i] = 0;
    }
    if (std::strncmp(Out.RestartFileVersion, "010015", 6) < 0 && Out.CurrentCycle > 1 && Out.CycleStartTime)
        for (int j = 1; j <= Out.CurrentCycle - 1; ++j)
            Out.CycleStartTime[j] = static_cast<float>(j) * Out.R.CycleLength;
    if (Out.PlungerChannel == 1) RelocatePlungerChannelPoints();
}

} // namespace tn::compute
