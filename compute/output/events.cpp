// Sensor file, cell-event and fill-front files, end-of-run clean-up.
#include "compute/output/frames.h"
#include "compute/output/outputstate.h"
#include "compute/output/projectfile.h"
#include "compute/output/resultnames.h"
#include "compute/output/steprecords.h"
#include "compute/state/itemteam.h"
#include "compute/state/teamsize.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <omp.h>
#include <vector>

namespace tn::compute {

namespace {

inline float At(const float* a, int i) {
    return a ? a[i] : 0.0f;
}

// Whether v is +0 in every bit: writing 0 to it changes nothing (to -0 or a NaN it would).
inline bool IsPlusZero(float v) {
    return std::bit_cast<uint32_t>(v) == 0u;
}

// Creates a file holding only `bytes` (written beside and renamed).
void CreateWithBytes(const std::string& name, const void* bytes, std::size_t size) {
    std::string err;
    if (!WriteFileAtomic(ResultPath(name), bytes, size, &err))
        OutputFail("Result file " + name + " could not be created: " + err);
}

std::string AuxName(int code, int number) {
    std::string name;
    MakeAuxResultFileName(code, number, name, 0);
    return name;
}

void SensorQuantities(unsigned char q[6]) {
    std::memset(q, 0, 6);
    q[0] = 1;
    if (Out.CyclicRun == 1) {
        std::memset(q, 1, 6);
    } else if (Out.RunMode != 4) {
        q[1] = q[2] = q[3] = q[4] = 1;
        if (Out.RunMode != 1) q[5] = 1;
    } else {
        q[5] = 1;
    }
}

std::string SensorHeader(const unsigned char q[6]) {
    std::string h;
    if (std::strncmp(Out.SensorFormatTag, "010001", 6) == 0) {
        h += FormatC("%s\n", std::string(Out.ProjectTitle, strnlen(Out.ProjectTitle, 100)).c_str());
        h += FormatC("%s\n", "010001");
        h += FormatC("%d\n", Out.SensorCount);
        for (int s = 1; s <= Out.SensorCount; ++s) {
            h += FormatC("%d %d %d %d ", s, Out.SensorI[s], Out.SensorJ[s], Out.SensorK[s]);
            h += FormatC("%d ", 100);
            for (int b = 0; b < 100; ++b)
                h += FormatC("%d ", b < 6 ? q[b] : 0);
            h += "\n";
        }
        return h;
    }
    h.append(Out.SensorFormatTag, 6);
    h.append(Out.ProjectTitle, 100);
    auto i32 = [&](int32_t v) { h.append(reinterpret_cast<const char*>(&v), 4); };
    i32(Out.SensorCount);
    for (int s = 1; s <= Out.SensorCount; ++s) {
        i32(s);
        i32(Out.SensorI[s]);
        i32(Out.SensorJ[s]);
        i32(Out.SensorK[s]);
        i32(100);
        char flags[100] = {};
        std::memcpy(flags, q, 6);
        h.append(flags, 100);
    }
    return h;
}

} // namespace

void WriteSensorFile() {
    unsigned char q[6];
    SensorQuantities(q);
    const std::string name = AuxName(51, -1);
    if (Out.StepNumber == 1 && Out.CurrentCycle == 1) {
        const std::string h = SensorHeader(q);
        CreateWithBytes(name, h.data(), h.size());
    }
    std::vector<unsigned char> rec;
    auto put = [&](const void* p, std::size_t n) {
        rec.insert(rec.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
    };
    const float head[3] = {Out.TotalTime, Out.FillingRatio, Out.SolidifiedRatio};
    put(head, 12);
    const unsigned char cycle = static_cast<unsigned char>(Out.CurrentCycle & 0xff);
    unsigned char stage = 0;
    if (Out.CyclicRun == 1 && Out.StageKind)
        stage = static_cast<unsigned char>(Out.StageKind[std::min(Out.CurrentStage, Out.StageCount)] & 0xff);
    put(&cycle, 1);
    put(&stage, 1);
    const int ijmax = Out.IMAX * Out.JMAX;
    for (int s = 1; s <= Out.SensorCount; ++s) {
        const int n = Out.SensorI[s] + 1 + Out.IMAX * Out.SensorJ[s] + ijmax * Out.SensorK[s];
        const int c = CellOfNode(n);
        float v[6];
        v[0] = At(Out.FluidFraction, c);
        const int cx = Out.SensorI[s] == 1 ? c : CellOfNode(n - 1);
        const int cy = Out.SensorJ[s] == 1 ? c : CellOfNode(n - Out.IMAX);
        const int cz = Out.SensorK[s] == 1 ? c : CellOfNode(n - ijmax);
        v[1] = 0.5f * (At(Out.VelocityU, c) + At(Out.VelocityU, cx));
        v[2] = 0.5f * (At(Out.VelocityV, c) + At(Out.VelocityV, cy));
        v[3] = 0.5f * (At(Out.VelocityW, c) + At(Out.VelocityW, cz));
        const bool inRange = n >= 0 && n <= Out.NGRID;
        const bool core =
            inRange && Out.CoreEntity && Out.EntityOfNode && Out.CoreEntity[Out.EntityOfNode[n]];
        if (Out.CoreGasModel == 1 && inRange && (core || Out.FillingFinished == 1))
            v[4] = At(Out.CoreGasPressure, n);
        else
            v[4] = At(Out.Pressure, c);
        v[5] = inRange ? Out.ReferenceTemperature + At(Out.Temperature, n) : 0.0f;
        for (int k = 0; k < 6; ++k)
            if (q[k]) put(&v[k], 4);
    }
    AppendRecords f(OpenAuxResultFileMarked(51, "ab", Out.WrittenFiles, -1), name);
    f.Write(rec.data(), rec.size());
    f.Close();
}

void ConvertSensorFileVersion() {
    if (Out.SensorFileEnabled != 1) return;
    const std::string name = AuxName(51, -1);
    if (std::FILE* f = std::fopen(ResultPath(name).c_str(), "rb")) {
        std::fclose(f);
        return;
    }
    // A resumed run whose sensor file is gone gets a new file with its header rather than
    // waiting for the file without end.
    unsigned char q[6];
    SensorQuantities(q);
    const std::string h = SensorHeader(q);
    CreateWithBytes(name, h.data(), h.size());
    RunLogLine("The sensor file " + name + " was missing; it was created again with its header.");
}

void CreateFillFrontFile() {
    Out.WrittenFiles[ResultTypeToEnableIndex(70)] = 1;
    CreateWithBytes(AuxName(70, Out.CurrentCycle), Out.ResultFormatTag, 6);
}

namespace {

struct Rec36 {
    float time;
    int32_t i, j, k, flag;
    unsigned char zero[16];
};
struct Rec20 {
    float time;
    int32_t i, j, k, flag;
};
struct Rec16 {
    float value;
    int32_t i, j, k;
};
static_assert(sizeof(Rec36) == 36 && sizeof(Rec20) == 20 && sizeof(Rec16) == 16);

// Record buffers of the event passes, kept between steps so a pass allocates nothing once
// they have grown.
std::vector<Rec36> FillRecords;
std::vector<Rec20> SeqRecords;
std::vector<Rec16> EventRecords[6]; // ttl, tts, tmp, tms, tme, tgr

// The per-step passes over every cast cell run on a team, each thread over one block of the
// cast cells (TeamBlock) with record lists of its own, joined in thread order: the files get the
// records in cast-cell order, as one thread writes them. Kept between steps.
template <class R> struct ThreadRecords {
    std::vector<std::vector<R>> part;
    // Room for the blocks of a loop (LoopBlocks), every list empty.
    void Start(int blocks) {
        if (part.size() < static_cast<std::size_t>(blocks)) part.resize(static_cast<std::size_t>(blocks));
        for (auto& p : part)
            p.clear();
    }
    std::vector<R>& Of(int block) { return part[static_cast<std::size_t>(block)]; }
    void Join(std::vector<R>& out) const {
        out.clear();
        for (const auto& p : part)
            out.insert(out.end(), p.begin(), p.end());
    }
};

ThreadRecords<Rec36> FillParts;
ThreadRecords<Rec20> SeqParts;
ThreadRecords<Rec16> EventParts[6];
// The cast cells' melt volumes and solidified volumes for the ratio (0 for a cell the ratio does
// not count), summed afterwards in cell order: the bits of one thread's sum.
std::vector<double> MeltVolume, SolidVolume;

template <class R> void Append(int code, int number, const std::vector<R>& recs) {
    const std::string name = AuxName(code, number);
    // With nothing to add, opening a file that is there to append changes nothing but the
    // table's mark. Most steps add no record to most event files, and each open costs an open,
    // two stats, a seek and a close; a missing file is still created.
    if (recs.empty() && !name.empty()) {
        std::error_code error;
        if (std::filesystem::is_regular_file(OpenStagedPath(ResultPath(name)), error)) {
            Out.WrittenFiles[ResultTypeToEnableIndex(code)] = 1;
            return;
        }
    }
    AppendRecords f(OpenAuxResultFileMarked(code, "ab", Out.WrittenFiles, number), name);
    if (!recs.empty()) f.Write(recs.data(), recs.size() * sizeof(R));
    f.Close();
}

} // namespace

void write_filling_event(float* previous, const float* current) {
    // The values the step records: the fraction itself, or the plunger frames' fill values;
    // read in place, so the step copies the field only once, into `previous`.
    const float* now = current;
    if (Out.PlungerCount > 0) {
        BuildFrameFillBuffer(current);
        now = FrameFillBuffer();
    }
    const float wet = Out.WetThreshold;
    const int imax = Out.IMAX, ijmax = Out.IMAX * Out.JMAX;
    const int ncast = Out.NCAST;
    const bool team = RunParallel(ncast);
    FillParts.Start(LoopBlockCount(ncast, team));
    LoopBlocks(ncast, team, [&](int block, int blocks) {
        int32_t lo, hi;
        TeamBlock(ncast, block, blocks, lo, hi);
        std::vector<Rec36>& records = FillParts.Of(block);
        // Each cell writes only its own faces.
        for (int m = lo; m <= hi; ++m) {
            const int n = CastCellNode(m);
            const int c = CellOfNode(n);
            const float t = now ? now[c] : 0.0f, v = previous ? previous[c] : 0.0f;
            if (t < wet) {
                // Most empty cells' faces are zero already: those skip the neighbour look-up.
                if (Out.VelocityU && !IsPlusZero(Out.VelocityU[c]) &&
                    At(Out.FluidFraction, CellOfNode(n + 1)) < wet)
                    Out.VelocityU[c] = 0;
                if (Out.VelocityV && !IsPlusZero(Out.VelocityV[c]) &&
                    At(Out.FluidFraction, CellOfNode(n + imax)) < wet)
                    Out.VelocityV[c] = 0;
                if (Out.VelocityW && !IsPlusZero(Out.VelocityW[c]) &&
                    At(Out.FluidFraction, CellOfNode(n + ijmax)) < wet)
                    Out.VelocityW[c] = 0;
            }
            Rec36 r{Out.TotalTime, Out.CastCellI[m], Out.CastCellJ[m], Out.CastCellK[m], 1, {}};
            if (t >= 0.5f && v <= 0.5f) {
                records.push_back(r);
            } else if (v >= 0.5f && t < 0.5f) {
                r.flag = 0;
                records.push_back(r);
            }
            if (Out.StepNumber == 1 && Out.PouringCupCount > 0 && Out.EntityType &&
                Out.EntityType[Out.EntityOfNode[n]] == Out.PouringCupEntityType && t >= 0.5f) {
                r.flag = 1;
                records.push_back(r);
            }
        }
    });
    FillParts.Join(FillRecords);
    Append(70, Out.CurrentCycle, FillRecords);
    if (previous && previous != now && Out.NCELL >= 0) {
        const std::size_t bytes = sizeof(float) * (static_cast<std::size_t>(Out.NCELL) + 1);
        if (now)
            std::memcpy(previous, now, bytes);
        else
            std::memset(previous, 0, bytes);
    }
}

float CellTemperatureGradient(int n, int i, int j, int k) {
    const float* T = Out.Temperature;
    const float wet = Out.WetThreshold;
    auto counts = [&](int nb) {
        const int c = CellOfNode(nb);
        return Out.WetFlag && Out.WetFlag[c] == 1 && At(Out.FluidFraction, c) > wet;
    };
    auto axis = [&](int idx, int limit, int s, const float* D) {
        if (!D) return 0.0f;
        const bool lo = idx > 2 && counts(n - s);
        const bool hi = idx < limit && counts(n + s);
        float g = 0.0f;
        if (lo) g += (T[n - s] - T[n]) / (D[idx - 1] + D[idx]);
        if (hi) g -= (T[n + s] - T[n]) / (D[idx + 1] + D[idx]);
        return g * static_cast<float>(3 - (lo ? 1 : 0) - (hi ? 1 : 0));
    };
    const float gx = axis(i, Out.IMAX - 1, 1, Out.DX);
    const float gy = axis(j, Out.JMAX - 1, Out.IMAX, Out.DY);
    const float gz = axis(k, Out.KMAX - 1, Out.IMAX * Out.JMAX, Out.DZ);
    return std::sqrt(gx * gx + gy * gy + gz * gz);
}

namespace {

// The moment within the step at which a quantity that went from `before` (the step's start)
// to `after` (its end) passed `level`, taken as linear in between: a crossing stamped with the
// step's end would be late by half a step on average, and after filling the steps are seconds.
inline float CrossingTime(float before, float after, float level) {
    const float end = Out.TotalTime, dt = Out.TimeStep;
    if (!(dt > 0.0f) || before == after) return end;
    const float share = std::clamp((level - before) / (after - before), 0.0f, 1.0f);
    return end - dt * (1.0f - share);
}

// Records of one pass in time order: each step's crossings lie within the step, after every
// earlier step's, so the files stay in time order for the readers that replay them.
inline float TimeOf(const Rec20& r) {
    return r.time;
}
inline float TimeOf(const Rec16& r) {
    return r.value;
}
template <class Rec> void ByTime(std::vector<Rec>& records) {
    std::stable_sort(records.begin(), records.end(), [](const Rec& a, const Rec& b) { return TimeOf(a) < TimeOf(b); });
}

} // namespace

void WriteCellEventRecords() {
    if (Out.SolidificationOnly == 1) Out.SolidificationComplete = 1;
    const float wet = Out.WetThreshold, crit = Out.CriticalSolidFraction;
    const bool crossings = Out.ShrinkageModel == 1 || Out.MicrostructureModel == 1;
    const bool drains = Out.GravityShrinkageOn == 1 && Out.FillingFinished == 1;
    auto melt = [](float f, float s) { return (1 - s) * f / (1 - f * s); };
    const int ncast = Out.NCAST;
    const std::size_t cells = static_cast<std::size_t>(std::max(ncast, 0)) + 1;
    if (MeltVolume.size() < cells) {
        MeltVolume.resize(cells);
        SolidVolume.resize(cells);
    }
    const bool team = RunParallel(ncast);
    const int blockCount = LoopBlockCount(ncast, team);
    SeqParts.Start(blockCount);
    for (auto& e : EventParts)
        e.Start(blockCount);
    std::atomic<bool> liquidLeft{false};
    LoopBlocks(ncast, team, [&](int block, int blocks) {
        int32_t lo, hi;
        TeamBlock(ncast, block, blocks, lo, hi);
        std::vector<Rec20>& seq = SeqParts.Of(block);
        std::vector<Rec16>* events[6];
        for (int k = 0; k < 6; ++k)
            events[k] = &EventParts[k].Of(block);
        bool left = false;
        // Each cell writes only its own entries.
        for (int m = lo; m <= hi; ++m) {
            MeltVolume[static_cast<std::size_t>(m)] = 0.0;
            SolidVolume[static_cast<std::size_t>(m)] = 0.0;
            const int n = CastCellNode(m);
            const int c = CellOfNode(n);
            const int e = Out.EntityOfNode[n];
            const float F = At(Out.FluidFraction, c);
            if (Out.EntityMaterial[e] != 1) continue;
            const int type = Out.EntityType ? Out.EntityType[e] : 0;
            if (type == 4) continue;
            if (F < wet) {
                // A cell the feeding emptied in this step records its drain all the same: the
                // pipe is made of such cells, and once empty it is not tested again.
                if (drains && Out.FluidFractionOld != nullptr && At(Out.FluidFractionOld, c) >= wet) {
                    const float Mo = melt(At(Out.FluidFractionOld, c), At(Out.PreviousSolidFraction, c));
                    const auto stamped = [&](float t) {
                        return Rec16{t, Out.CastCellI[m], Out.CastCellJ[m], Out.CastCellK[m]};
                    };
                    if (Mo >= 0.5f) events[2]->push_back(stamped(CrossingTime(Mo, 0.0f, 0.5f)));
                    if (Mo >= 1.0f) events[3]->push_back(stamped(CrossingTime(Mo, 0.0f, 1.0f)));
                    if (Mo > 0.0f) events[4]->push_back(stamped(CrossingTime(Mo, 0.0f, 0.0f)));
                    Out.FluidFractionOld[c] = F;
                }
                continue;
            }
            const float H = Out.Temperature[n] * At(Out.EffectiveHeatCapacity, n);
            const float sf = At(Out.SolidFraction, c);
            const Rec16 at{Out.TotalTime, Out.CastCellI[m], Out.CastCellJ[m], Out.CastCellK[m]};
            if (type != 5 && type != 16) {
                const double mv = static_cast<double>(At(Out.CellVolume, c)) * F;
                MeltVolume[static_cast<std::size_t>(m)] = mv;
                if (H > Out.SolidusEnthalpy) {
                    left = true;
                    SolidVolume[static_cast<std::size_t>(m)] = sf * mv;
                } else {
                    SolidVolume[static_cast<std::size_t>(m)] = mv;
                }
            }
            const float Hold = At(Out.OldEnthalpy, n);
            // Each record carries the moment of its crossing within the step.
            auto stamped = [&](float t) { return Rec16{t, at.i, at.j, at.k}; };
            if (crossings) {
                if (Hold >= Out.LiquidusEnthalpy && H < Out.LiquidusEnthalpy)
                    events[0]->push_back(stamped(CrossingTime(Hold, H, Out.LiquidusEnthalpy)));
                if (Hold >= Out.SolidusEnthalpy && H < Out.SolidusEnthalpy)
                    events[1]->push_back(stamped(CrossingTime(Hold, H, Out.SolidusEnthalpy)));
            }
            const float p = At(Out.PreviousSolidFraction, c);
            if (drains && F < Out.FullThreshold) {
                const float Mo = melt(At(Out.FluidFractionOld, c), p), Mn = melt(F, sf);
                if (Mo >= 0.5f && Mn < 0.5f) events[2]->push_back(stamped(CrossingTime(Mo, Mn, 0.5f)));
                if (Mo >= 1.0f && Mn < 1.0f) events[3]->push_back(stamped(CrossingTime(Mo, Mn, 1.0f)));
                if (Mo > 0.0f && Mn <= 0.0f) events[4]->push_back(stamped(CrossingTime(Mo, Mn, 0.0f)));
                if (Out.FluidFractionOld) Out.FluidFractionOld[c] = F;
            }
            if (p <= crit && crit < sf) {
                if (Out.ShrinkageModel == 1)
                    events[5]->push_back(
                        Rec16{CellTemperatureGradient(n, at.i, at.j, at.k), at.i, at.j, at.k});
                seq.push_back(Rec20{CrossingTime(p, sf, crit), at.i, at.j, at.k, 1});
            } else if (sf <= crit && crit < p) {
                seq.push_back(Rec20{CrossingTime(p, sf, crit), at.i, at.j, at.k, 0});
            }
        }
        if (left) liquidLeft.store(true, std::memory_order_relaxed);
    });
    if (liquidLeft.load()) Out.SolidificationComplete = 0;
    double S = 0.0, V = 0.0;
    // A cell left out adds +0, which leaves a sum that starts at +0 as it was.
    for (int m = 1; m <= ncast; ++m) {
        V += MeltVolume[static_cast<std::size_t>(m)];
        S += SolidVolume[static_cast<std::size_t>(m)];
    }
    SeqParts.Join(SeqRecords);
    for (int k = 0; k < 6; ++k)
        EventParts[k].Join(EventRecords[k]);
    ByTime(SeqRecords);
    for (int k = 0; k < 5; ++k) // the sixth holds gradients, not times
        ByTime(EventRecords[k]);
    Append(71, Out.CurrentCycle, SeqRecords);
    for (int k = 0; k < 6; ++k)
        Append(4 + k, -1, EventRecords[k]);
    if (Out.StageFilesEnabled == 1) {
        for (int s = 1; s <= Out.StageFileCount; ++s) {
            SeqRecords.clear();
            const float sv = Out.StageSolidFraction[s];
            for (int m = 1; m <= Out.NCAST; ++m) {
                const int n = CastCellNode(m);
                const int c = CellOfNode(n);
                const int e = Out.EntityOfNode[n];
                if (Out.EntityMaterial[e] != 1 || At(Out.FluidFraction, c) < wet) continue;
                if (Out.EntityType && Out.EntityType[e] == 4) continue;
                const float p = At(Out.PreviousSolidFraction, c), sf = At(Out.SolidFraction, c);
                if (p <= sv && sv < sf)
                    SeqRecords.push_back(
                        Rec20{CrossingTime(p, sf, sv), Out.CastCellI[m], Out.CastCellJ[m], Out.CastCellK[m], 1});
                else if (sf <= sv && sv < p)
                    SeqRecords.push_back(
                        Rec20{CrossingTime(p, sf, sv), Out.CastCellI[m], Out.CastCellJ[m], Out.CastCellK[m], 0});
            }
            ByTime(SeqRecords);
            const std::string name = MakeCycleStageFileName(s, Out.CurrentCycle);
            AppendRecords f(OpenCycleStageFile("ab", s, Out.WrittenFiles, Out.CurrentCycle), name);
            if (!SeqRecords.empty()) f.Write(SeqRecords.data(), SeqRecords.size() * sizeof(Rec20));
            f.Close();
        }
    }
    if (V < 1e-10) V = 1e10;
    Out.SolidifiedRatio = static_cast<float>(S / V);
    if (Out.PreviousSolidFraction && Out.SolidFraction)
        std::copy(Out.SolidFraction, Out.SolidFraction + Out.NCELL + 1, Out.PreviousSolidFraction);
}

void InitCellEventFiles() {
    std::vector<unsigned char> tcs(Out.ResultFormatTag, Out.ResultFormatTag + 6);
    std::vector<unsigned char> tgr;
    for (int m = 1; m <= Out.NCAST; ++m) {
        const int n = CastCellNode(m);
        const int c = CellOfNode(n);
        if (Out.EntityMaterial[Out.EntityOfNode[n]] != 1) continue;
        if (!(At(Out.FluidFraction, c) > Out.WetThreshold &&
              At(Out.SolidFraction, c) > Out.CriticalSolidFraction))
            continue;
        const int i = Out.CastCellI[m], j = Out.CastCellJ[m], k = Out.CastCellK[m];
        if (Out.ShrinkageModel == 1) {
            const Rec16 g{CellTemperatureGradient(n, i, j, k), i, j, k};
            tgr.insert(tgr.end(), reinterpret_cast<const unsigned char*>(&g),
                       reinterpret_cast<const unsigned char*>(&g) + 16);
        }
        const Rec20 r{Out.TotalTime, i, j, k, 1};
        tcs.insert(tcs.end(), reinterpret_cast<const unsigned char*>(&r),
                   reinterpret_cast<const unsigned char*>(&r) + 20);
    }
    Out.WrittenFiles[ResultTypeToEnableIndex(71)] = 1;
    CreateWithBytes(AuxName(71, Out.CurrentCycle), tcs.data(), tcs.size());
    Out.WrittenFiles[ResultTypeToEnableIndex(9)] = 1;
    CreateWithBytes(AuxName(9, -1), tgr.data(), tgr.size());
    if (Out.StageFilesEnabled == 1)
        for (int s = 1; s <= Out.StageFileCount && s <= 29; ++s) {
            Out.WrittenFiles[80 + s] = 1;
            CreateWithBytes(MakeCycleStageFileName(s, Out.CurrentCycle), Out.ResultFormatTag, 6);
        }
}

void RemoveEmptyResultFiles() {
    auto removeIfEmpty = [](int code, int number) {
        if (!Out.WrittenFiles[ResultTypeToEnableIndex(code)]) return;
        std::error_code ec;
        const auto p = ResultPath(AuxName(code, number));
        const auto size = std::filesystem::file_size(p, ec);
        if (!ec && size <= 6) std::filesystem::remove(p, ec);
    };
    removeIfEmpty(50, -1);
    removeIfEmpty(70, Out.CurrentCycle);
    removeIfEmpty(71, Out.CurrentCycle);
    removeIfEmpty(51, -1);
    for (int code : {4, 5, 6, 8, 7, 9})
        if (Out.WrittenFiles[ResultTypeToEnableIndex(code)]) {
            std::error_code ec;
            std::filesystem::remove(ResultPath(AuxName(code, -1)), ec);
        }
    removeIfEmpty(52, -1);
    if (Out.StageFilesEnabled == 1)
        for (int s = 1; s <= Out.StageFileCount; ++s) {
            std::error_code ec;
            std::filesystem::remove(ResultPath(MakeCycleStageFileName(s, Out.CurrentCycle)), ec);
        }
}

float AccumulateElapsedTime() {
    if (Out.LastProgressClock == Out.RunStartClock) Out.LastProgressClock = WallClockSeconds();
    Out.ElapsedComputeTime += static_cast<float>(Out.LastProgressClock - Out.RunStartClock);
    return Out.ElapsedComputeTime;
}

} // namespace tn::compute
