/*
 * Writes a run's numbered progress and history frames, packs them in the background, and estimates
 * beforehand whether the disk can hold them. Both writers take the same path: choose the fields,
 * size the buffers, open an atomic file, write the header, write the blocks through WriteBlock,
 * commit, queue the packing. A block is bare floats with no tag of its own, so block order and the
 * header's selection bytes have to agree. The writers share the one set of buffers in Buf, so two
 * frames cannot be built at the same time. The history writer reads its event blocks back from
 * files that were appended to during the run. Packing runs on detached threads that take
 * PackingLock in turn.
 */
#include "compute/output/frames.h"

#include "common/io/filezif.h"
#include "compute/output/outputstate.h"
#include "compute/output/packjobs.h"
#include "compute/output/resultnames.h"
#include "compute/state/processcores.h"
#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace tn::compute {

namespace {

// The one block buffer of the frame writers, the fill buffer of the plunger frames, the
// per-cell chill scratch and the history writer's per-node event scratch; sized once a run.
struct FrameBuffers {
    std::vector<float> block;    // max(NCAST, interior nodes)
    std::vector<float> fill;     // 0..NCELL
    std::vector<float> cellWork; // 0..NCELL
    std::vector<float> scratch;  // 0..NGRID
    // The sizes the vectors were made for; -1 matches no real grid, so the first EnsureBuffers
    // call allocates.
    int ncast = -1, ncell = -1, ngrid = -1, interior = -1;
} Buf;

// Nodes left when the outermost layer is taken off each side of the grid: 12 x 12 x 7 gives 10 *
// 10 * 5 = 500. A dimension of 2 or less gives 0 rather than a negative count.
int InteriorCount() {
    return std::max(0, Out.IMAX - 2) * std::max(0, Out.JMAX - 2) * std::max(0, Out.KMAX - 2);
}

// Reallocates when one of the four sizes has changed. That zeroes the contents and invalidates
// pointers taken from the buffers earlier, so callers fetch data() after this call.
void EnsureBuffers() {
    if (Buf.ncast == Out.NCAST && Buf.ncell == Out.NCELL && Buf.ngrid == Out.NGRID &&
        Buf.interior == InteriorCount())
        return;
    InitFrameBuffers();
}

// A field that was not allocated reads as 0, so a selected slot still gets a block of full length.
inline float At(const float* a, int i) {
    return a ? a[i] : 0.0f;
}

// Fills the block over the slot's space (2 cast cells, anything else interior nodes) with
// value(n, c) and writes it with one call.
template <class F> void WriteBlock(AtomicFile& file, int space, F value) {
    // The callback runs on several threads at once: it may read shared fields but must not change
    // anything shared. The threads write separate entries of the one block buffer.
    float* out = Buf.block.data();
    std::size_t count;
    if (space == 2) {
        const int ncast = Out.NCAST;
#pragma omp parallel for schedule(static)
        for (int m = 1; m <= ncast; ++m) {
            const int n = CastCellNode(m);
            // Cast cells are numbered from 1, the block from 0.
            out[m - 1] = value(n, CellOfNode(n));
        }
        count = static_cast<std::size_t>(ncast);
    } else {
        const int ib = Out.IMAX - 2, jb = Out.JMAX - 2, kb = Out.KMAX - 2;
        const int imax = Out.IMAX, ijmax = Out.IMAX * Out.JMAX;
#pragma omp parallel for schedule(static)
        for (int k = 0; k < kb; ++k)
            for (int j = 0; j < jb; ++j) {
                float* row = out + (static_cast<std::size_t>(k) * jb + j) * ib;
                // First interior node of the row. Nodes count from 1 with i fastest, so for IMAX =
                // JMAX = 12 the row j = k = 0 starts at 2 + 12 + 144 = 158, which is node (2, 2,
                // 2).
                const int base = 2 + imax * (j + 1) + ijmax * (k + 1);
                for (int i = 0; i < ib; ++i) {
                    const int n = base + i;
                    row[i] = value(n, CellOfNode(n));
                }
            }
        count = static_cast<std::size_t>(std::max(0, ib)) * std::max(0, jb) * std::max(0, kb);
    }
    // An empty block writes nothing and is no error. A short write becomes an exception, thrown
    // outside the parallel loop, which the frame writers turn into FrameFailure; EIO stands in
    // when errno was not set.
    if (count && tn::Write(file.file(), out, count * sizeof(float)) != count * sizeof(float))
        throw std::system_error(errno ? errno : EIO, std::generic_category());
}

// Lays the fields out at fixed byte offsets, copied with memcpy because some, such as 210, are not
// multiples of four. The fields end at byte 242, and what is left of the header stays zero.
void WriteHeader(AtomicFile& file, const unsigned char* selection) {
    unsigned char h[kFrameHeaderBytes] = {};
    std::memcpy(h, Out.ResultFormatTag, 6);
    const int32_t count = 100;
    std::memcpy(h + 6, &count, 4);
    // Entry 0 of the selection is not stored: byte 10 holds entry 1, byte 109 entry 100.
    std::memcpy(h + 10, selection + 1, 100);
    std::memcpy(h + 110, Out.ProjectTitle, 100);
    std::memcpy(h + 210, &Out.RunMode, 4);
    const float f[4] = {Out.TotalTime, Out.TimeStep, Out.FillingRatio, Out.SolidifiedRatio};
    std::memcpy(h + 214, f, 16);
    // The interior size, which is the shape of the blocks that are not over cast cells.
    const int32_t dims[3] = {Out.IMAX - 2, Out.JMAX - 2, Out.KMAX - 2};
    std::memcpy(h + 230, dims, 12);
    if (tn::Write(file.file(), h, sizeof h) != sizeof h)
        throw std::system_error(errno ? errno : EIO, std::generic_category());
}

// The fill values of the plunger frames: other entities' cells 0 (cooling channels 1), the
// partial plunger cells scaled by their uncovered width.
void BuildFillBuffer(const float* current) {
    // The buffer has to be sized for the current grid before this runs. The order of the three
    // passes matters: the plain copy first, then the overrides by material, then the partial
    // plunger cells, which overwrite what the first two left.
    float* buf = Buf.fill.data();
    const int ncell = Out.NCELL;
    for (int c = 0; c <= ncell; ++c)
        buf[c] = current ? current[c] : 0.0f;
    const int ncast = Out.NCAST;
#pragma omp parallel for schedule(static)
    for (int m = 1; m <= ncast; ++m) {
        const int n = CastCellNode(m);
        const int mat = Out.EntityMaterial[Out.EntityOfNode[n]];
        if (mat != 1) buf[CellOfNode(n)] = mat == 5 ? 1.0f : 0.0f;
    }
    for (int p = 1; p <= Out.PlungerPartialCount; ++p) {
        const int a = Out.PlungerPartialAxisIndex[p];
        if (a < 1) continue; // a face line the piston has no front on
        // The index along the axis becomes a node offset. With a = 3, IMAX = 12 and JMAX = 10 it
        // is 3 on axes 1 and 2, 2 * 12 = 24 on axes 3 and 4, and 2 * 120 = 240 on axes 5 and 6.
        // The node base of a line along the first direction therefore lies one node before index
        // 1, while for the other directions it lies at index 1.
        int off = a;
        if (Out.PlungerAxis == 3 || Out.PlungerAxis == 4) off = (a - 1) * Out.IMAX;
        if (Out.PlungerAxis == 5 || Out.PlungerAxis == 6) off = (a - 1) * Out.IMAX * Out.JMAX;
        const int c = CellOfNode(Out.PlungerPartialNodeBase[p] + off);
        // The width must not be zero, as it divides below. A cell 4 wide, covered by 1 and filled
        // to 0.8, gets (4 - 1) * 0.8 / 4 = 0.6.
        const float L = Out.PlungerAxisWidth[a];
        buf[c] = (L - Out.PlungerPartialCover[p]) * At(Out.FluidFraction, c) / L;
    }
}

// The file is given up first because control does not come back from OutputFail; this function is
// declared not to return and relies on that.
[[noreturn]] void FrameFailure(AtomicFile& file, const std::string& name, const std::string& what) {
    file.abandon();
    OutputFail("Result frame " + name + " could not be written: " + what);
}

// Call this after the commit, since QueuePackingJob refuses a source that does not exist. Source
// and target are the same path, so the container takes the plain file's place and the delete flag
// has no effect.
void QueueFramePacking(const std::string& name) {
    if (Out.PackedFormat == 0) return;
    const auto p = ResultPath(name);
    QueuePackingJob(p, p, 1);
}

// Estimates the size of one frame from its selection and returns false only when the user was
// asked and declined. The caller's array really is changed for progress frames: entries 0 to 5
// that were 1 become 2, so those fields go out over the cast cells from then on.
bool DiskCheck(const unsigned char* selection, bool progress) {
    unsigned char* sel = const_cast<unsigned char*>(selection);
    if (progress)
        for (int i = 0; i <= 5; ++i)
            if (sel[i] == 1) sel[i] = 2;
    int P = 0, Q = 0;
    for (int i = 0; i <= 100; ++i) {
        if (sel[i] == 1) ++P;
        if (sel[i] == 2) ++Q;
    }
    // Four bytes per value, in units of 10^6 bytes. Two cast-cell blocks of 1,000,000 cells and
    // one block on a grid of 3,000,000 nodes need (2 + 3) * 4 = 20 MB. The whole grid is counted
    // although a block holds its interior nodes, and the header is left out.
    const float need =
        (static_cast<float>(Q) * Out.CavityCellCount + static_cast<float>(P) * Out.NGRID) * 4.0f / 1e6f;
    const float freeMB = FreeDiskMB();
    if (freeMB >= need) return true;
    const std::string text = DiskSpaceMessage(freeMB, need);
    // With nobody to ask, a lack of space is logged and the run goes on.
    if (!Out.AskOkCancel) {
        RunLogLine(text);
        return true;
    }
    if (Out.AskOkCancel(text)) return true;
    RunLogLine("The run stops: the user chose to stop at the disk-space check.");
    return false;
}

} // namespace

// Replaces the buffers with zeroed ones for the current grid. One block serves both spaces in
// turn, so it takes the larger of the two sizes, and at least one element.
void InitFrameBuffers() {
    Buf.ncast = Out.NCAST;
    Buf.ncell = Out.NCELL;
    Buf.ngrid = Out.NGRID;
    Buf.interior = InteriorCount();
    Buf.block.assign(std::max<std::size_t>({static_cast<std::size_t>(std::max(Out.NCAST, 0)),
                                            static_cast<std::size_t>(Buf.interior), 1}),
                     0.0f);
    Buf.fill.assign(static_cast<std::size_t>(std::max(Out.NCELL, 0)) + 1, 0.0f);
    Buf.cellWork.assign(static_cast<std::size_t>(std::max(Out.NCELL, 0)) + 1, 0.0f);
    Buf.scratch.assign(static_cast<std::size_t>(std::max(Out.NGRID, 0)) + 1, 0.0f);
}

// Also puts the stored sizes back to -1, so the next EnsureBuffers builds the buffers again
// instead of taking the empty ones for valid.
void FreeFrameBuffers() {
    Buf = FrameBuffers{};
}

// The pointer holds until the buffers are resized or freed. PrintTQRVer010002 refills the same
// buffer when there are plungers, so use the values before the next progress frame.
float* FrameFillBuffer() {
    EnsureBuffers();
    return Buf.fill.data();
}
// Entry point for the fill event pass, which compares these values with those of the previous step
// and so records the plunger as the frames show it.
void BuildFrameFillBuffer(const float* current) {
    EnsureBuffers();
    BuildFillBuffer(current);
}

// Asks for the result folder first, then for the working directory if that query fails. When both
// fail it returns 1e18, so an unanswered query does not look like a full disk.
double FreeResultFolderBytes() {
    std::error_code ec;
    auto dir = ResultPath(Out.Paths.resultFolder);
    auto sp = std::filesystem::space(dir, ec);
    if (ec) sp = std::filesystem::space(".", ec);
    return ec ? 1e18 : static_cast<double>(sp.available);
}

// A FreeDiskBytes callback takes precedence over the file system query. A tenth is held back:
// 1,000,000,000 free bytes count as 900 MB. The megabytes are decimal, like those of the estimate
// in DiskCheck.
float FreeDiskMB() {
    const double bytes = Out.FreeDiskBytes ? Out.FreeDiskBytes() : FreeResultFolderBytes();
    return static_cast<float>(bytes / 1000000.0) * 0.9f;
}

// Needs below one megabyte are given in Kbyte, so 0.25 shows as 250 Kbyte instead of 0 Mbyte.
// Fractions are cut off, not rounded.
std::string DiskSpaceMessage(float freeMB, float needMB) {
    std::string t = " Space available on Disk" + FormatC(" : %6d Mbyte\n", static_cast<int>(freeMB));
    t += " Space  required on Disk";
    if (needMB < 1.0f)
        t += FormatC(" : %6d Kbyte\n\n", static_cast<int>(1000.0f * needMB));
    else
        t += FormatC(" : %6d Mbyte\n\n", static_cast<int>(needMB));
    t += " If you make an available space, Press 'OK' button.\n";
    t += " If you want to exit, Press 'CANCEL' button.\n";
    return t;
}

// True means carry on. The progress selection may be rewritten by this check, see DiskCheck; the
// history selection is only read.
bool CheckDiskSpaceForProgressResult() {
    return DiskCheck(Out.ProgressFieldSelection, true);
}
bool CheckDiskSpaceForHistoryResult() {
    return DiskCheck(Out.HistoryFieldSelection, false);
}

// Writes the next progress frame. The fields are selected before anything else because the header
// and the blocks both read that selection. The frame number is raised before the file is opened,
// so a failed frame has used its number. Failures leave through OutputFail, and the return value
// is 0.
int PrintTQRVer010002(int force) {
    if (!Out.SelectResultFields) OutputFail("SelectResultFields is not available in this build.");
    Out.SelectResultFields(force);
    EnsureBuffers();
    Out.ProgressFrameCount += 1;
    std::string name;
    MakeProjectFileName(name, 1, Out.ProgressFrameCount);
    AtomicFile file(ResultPath(name));
    std::string err;
    if (!file.open(&err)) FrameFailure(file, name, err);
    const unsigned char* sel = Out.ProgressFieldSelection;
    try {
        WriteHeader(file, sel);
        // Slot 1: fill fraction, from the plunger fill buffer when a plunger is there.
        const float* fill = Out.FluidFraction;
        if (Out.RunMode != 4 && Out.PlungerCount >= 1) {
            BuildFillBuffer(Out.FluidFraction);
            fill = Buf.fill.data();
        }
        WriteBlock(file, sel[1] ? sel[1] : 2, [&](int, int c) { return At(fill, c); });

        // With filling finished, core gas modelled and no feeding flow, the velocities come from
        // the old-velocity arrays and the pressure from the core gas field.
        const bool coreGas = Out.FillingFinished == 1 && Out.CoreGasModel == 1 && Out.FeedingFlow == 0;
        float* const vel[3] = {Out.VelocityU, Out.VelocityV, Out.VelocityW};
        float* const oldVel[3] = {Out.OldVelocityU, Out.OldVelocityV, Out.OldVelocityW};
        float* const cellVel[3] = {Out.CellVelocityU, Out.CellVelocityV, Out.CellVelocityW};
        // Distance in node numbers to the lower neighbour along each axis.
        const int stride[3] = {1, Out.IMAX, Out.IMAX * Out.JMAX};
        for (int a = 0; a < 3; ++a) {
            if (!sel[2 + a]) continue;
            const int s = stride[a];
            // The cell-centred flow path solves these velocities (the face ones are
            // interpolated from them): the frames show what was solved.
            if (!coreGas && Out.CellCenteredSolver == 1) {
                const float* v = cellVel[a];
                WriteBlock(file, sel[2 + a], [&](int, int c) { return At(v, c); });
                continue;
            }
            // Velocities sit on cell faces, so a cell's value is the mean of its own face and its
            // lower neighbour's. Under the closed rule a side whose state is below 1 drops out:
            // faces 2 (own) and 4 (neighbour) give 3, but 4 if the cell itself is closed and 2 if
            // the neighbour is. With both closed the second test decides, giving 2.
            const bool closedRule = coreGas || Out.RealFlowModule == 1;
            const float* v = coreGas ? oldVel[a] : vel[a];
            const int16_t* state = Out.CellState;
            WriteBlock(file, sel[2 + a], [&](int n, int c) {
                const int cm = CellOfNode(n - s);
                float value = 0.5f * (At(v, c) + At(v, cm));
                if (closedRule && state) {
                    if (state[c] < 1) value = At(v, cm);
                    if (state[cm] < 1) value = At(v, c);
                }
                return value;
            });
        }
        if (sel[5]) {
            // The solver fields are relative to a reference, which is added here. Core gas
            // pressure is indexed by node, the flow pressure by cell.
            const float ref = Out.ReferencePressure;
            if (coreGas)
                WriteBlock(file, sel[5], [&](int n, int) { return ref + At(Out.CoreGasPressure, n); });
            else
                WriteBlock(file, sel[5], [&](int, int c) { return ref + At(Out.Pressure, c); });
        }
        if (sel[6]) {
            const float ref = Out.ReferenceTemperature;
            WriteBlock(file, sel[6], [&](int n, int) { return ref + At(Out.Temperature, n); });
        }
        if (sel[10]) {
            const bool turb = Out.TurbulenceModel == 1;
            WriteBlock(file, sel[10], [&](int, int c) {
                return At(Out.Viscosity, c) + (turb ? At(Out.EddyViscosity, c) : 0.0f);
            });
        }
        // The array order fixes the slots: element k goes to slot 15 + k.
        const float* simple[5] = {Out.FlowTracingMark, Out.OxideInclusionField1, Out.OxideInclusionField2,
                                  Out.CoreGasInCast, Out.CoreGasOutCore};
        for (int k = 0; k < 5; ++k) {
            if (!sel[15 + k]) continue;
            const float* f = simple[k];
            WriteBlock(file, sel[15 + k], [&](int, int c) { return At(f, c); });
        }
        // Module blocks from entry 51 on, in the selection's order (solutes, air entrapment,
        // stress, chill): each entry of a module that is on is one block, written exactly when
        // the header marks it, so the frame holds what its header says. Entries beyond the
        // fields a module has hold zeros.
        int slot = 51;
        // The slot moves on even when its block is not selected, so a field keeps its entry
        // whatever is switched off before it. With two solutes, air entrapment starts at 53 even
        // if 52 is off. Past entry 100 nothing is written.
        const auto moduleBlock = [&](auto value) {
            const int space = slot <= 100 ? sel[slot] : 0;
            ++slot;
            if (space) WriteBlock(file, space, value);
        };
        const auto zero = [](int, int) { return 0.0f; };
        for (int s = 0; s < Out.SoluteCount; ++s) {
            // The solute fields lie one after another, NCELL floats apart.
            const float* conc = Out.SoluteConcentration
                                    ? Out.SoluteConcentration + static_cast<std::size_t>(s) * Out.NCELL
                                    : nullptr;
            moduleBlock([&](int, int c) { return At(conc, c); });
        }
        if (Out.AirEntrapment == 1) {
            const float* air[2] = {Out.GasEntrapment, Out.GasPocket};
            for (int r = 0; r < Out.AirEntrapmentFieldCount; ++r) {
                if (r >= 2) {
                    moduleBlock(zero);
                    continue;
                }
                const float* g = air[r];
                moduleBlock([&](int n, int c) {
                    // Density is indexed by node while the gas fields are indexed by cell. A node
                    // without density gives 0 instead of a division by zero.
                    const float d = At(Out.Density, n);
                    return d != 0.0f ? At(g, c) / d * 100.0f : 0.0f;
                });
            }
        }
        if (Out.ThermalStressModel == 1) {
            // Strains are averaged over the cell and its lower neighbour like the velocities;
            // stresses are taken as they stand. Fields 3 to 6 map to stress[0] to stress[3].
            const float* strain[3] = {Out.StrainX, Out.StrainY, Out.StrainZ};
            const float* stress[4] = {Out.StressX, Out.StressY, Out.StressZ, Out.VonMisesStress};
            for (int r = 0; r < Out.StressFieldCount; ++r) {
                if (r < 3) {
                    const float* e = strain[r];
                    const int s = stride[r];
                    moduleBlock([&](int n, int c) { return 0.5f * (At(e, c) + At(e, CellOfNode(n - s))); });
                } else if (r < 7) {
                    const float* f = stress[r - 3];
                    moduleBlock([&](int, int c) { return At(f, c); });
                } else {
                    moduleBlock(zero);
                }
            }
        }
        if (Out.ChillTracing == 1 && Out.ChillFieldCount > 0) {
            float* work = Buf.cellWork.data();
            // Only chill cells are set below, so values from the previous frame would otherwise
            // remain in cells that are no longer listed.
            std::fill(Buf.cellWork.begin(), Buf.cellWork.end(), 0.0f);
            for (int j = 1; j <= Out.ChillCellCount; ++j) {
                const int m = Out.ChillCells[j];
                if (m < 1 || m > Out.NCAST) continue;
                const int c = CastCellFlowCell(m);
                // Solidified volume over face area is a layer thickness; a share of it joins the
                // film already there. With fraction 0.5, volume 8, area 4, factor 0.02 and film
                // 0.03 the result is (1 * 0.02 + 0.03) * 10 = 0.5. The area must not be zero, and
                // if a cell is listed twice the later entry stands.
                work[c] = (At(Out.SolidFraction, c) * At(Out.CellVolume, c) / Out.ChillFaceArea[j] *
                               Out.SolidificationToFilm +
                           Out.ChillFilmThickness[j]) *
                          10.0f;
            }
            moduleBlock([&](int, int c) { return work[c]; });
            for (int r = 1; r < Out.ChillFieldCount; ++r) moduleBlock(zero);
        }
    } catch (const std::system_error& e) {
        FrameFailure(file, name, e.what());
    }
    if (!file.commit(&err)) FrameFailure(file, name, err);
    QueueFramePacking(name);
    // Set after the commit, so a frame that failed does not count as the written core gas result.
    if (Out.CoreGasModel == 1 && Out.CoreGasFinished == 1) Out.CoreGasResultWritten = 1;
    return 0;
}

namespace {

// Reads an event file back into the per-node scratch: every cast cell's node starts at
// "no event", each accepted record stores its value at its node, later records win.
enum class EventForm { R36, R20, R16 };

// A missing file leaves the cast cells at "no event". Only the nodes of cast cells are reset,
// which is enough because the history writer reads the scratch through space 2 blocks.
void ReadEventFile(std::FILE* f, EventForm form) {
    float* s = Buf.scratch.data();
    for (int m = 1; m <= Out.NCAST; ++m)
        s[CastCellNode(m)] = kNoEvent;
    if (!f) return;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // The 16-byte event files are created without the six-byte format tag that starts the others.
    const long skip = form == EventForm::R16 ? 0 : 6;
    const long rec = form == EventForm::R36 ? 36 : form == EventForm::R20 ? 20 : 16;
    if (size <= skip) return;
    std::fseek(f, skip, SEEK_SET);
    // A record cut off at the end is dropped: 73 bytes of 20-byte records give (73 - 6) / 20 = 3.
    const long count = (size - skip) / rec;
    unsigned char r[36];
    for (long i = 0; i < count; ++i) {
        if (std::fread(r, 1, static_cast<std::size_t>(rec), f) != static_cast<std::size_t>(rec)) break;
        float v;
        int32_t ijk[3], flag = 1;
        std::memcpy(&v, r, 4);
        std::memcpy(ijk, r + 4, 12);
        if (form != EventForm::R16) std::memcpy(&flag, r + 16, 4);
        // Records with flag 0 mark a crossing back and are passed over; they do not erase the
        // earlier time, so a node keeps its last forward crossing.
        if (flag != 1) continue;
        // Records name their cell by indices: only those inside the grid count.
        if (ijk[0] < 1 || ijk[0] > Out.IMAX || ijk[1] < 1 || ijk[1] > Out.JMAX || ijk[2] < 1 ||
            ijk[2] > Out.KMAX)
            continue;
        // The same numbering as in WriteBlock, from indices that start at 1: (3, 2, 2) with IMAX =
        // 12 and JMAX = 10 is 3 + 12 + 120 = 135.
        const int n = ijk[0] + Out.IMAX * (ijk[1] - 1) + Out.IMAX * Out.JMAX * (ijk[2] - 1);
        s[n] = v;
    }
}

} // namespace

// Writes history frame `number`, taking event times from the event files and the rest from the
// solver fields. It has to run before RemoveEmptyResultFiles, which deletes the files of codes 4
// to 9 even when they hold records. With chill tracing on, the chill statistics follow once the
// frame is committed.
void WriteHistoryResultFile(int number, int midRun) {
    (void)midRun; // the event scratch is a buffer of its own: Density is never touched
    if (!Out.SelectResultFields) OutputFail("SelectResultFields is not available in this build.");
    Out.SelectResultFields(0);
    EnsureBuffers();
    std::string name;
    MakeProjectFileName(name, 2, number);
    AtomicFile file(ResultPath(name));
    std::string err;
    if (!file.open(&err)) FrameFailure(file, name, err);
    const unsigned char* sel = Out.HistoryFieldSelection;
    const float* scratch = Buf.scratch.data();
    // All event slots share one scratch, so a file is read and its block written before the next
    // file is read. The lambda takes over the file and closes it before WriteBlock, which may
    // throw.
    auto eventSlot = [&](int slot, std::FILE* f, EventForm form, bool solidusRule = false) {
        ReadEventFile(f, form);
        if (f) std::fclose(f);
        const float total = Out.TotalTime;
        WriteBlock(file, 2, [&](int n, int) {
            const float v = scratch[n];
            return solidusRule && v <= 0.0f ? total : v;
        });
        (void)slot;
    };
    auto cellSlot = [&](const float* a) { WriteBlock(file, 2, [&](int, int c) { return At(a, c); }); };
    try {
        WriteHeader(file, sel);
        if (sel[1]) eventSlot(1, OpenAuxResultFile(1, "rb", number), EventForm::R36);
        if (sel[2]) cellSlot(Out.FluidFraction);
        if (sel[3]) eventSlot(3, OpenAuxResultFile(3, "rb", number), EventForm::R20);
        // The code is both the slot and the file type. These files are opened with -1, not with
        // the frame's number, as WriteCellEventRecords appends them once for the whole run. For
        // code 5 a value of 0 or less is replaced by the total time.
        for (int code = 4; code <= 9; ++code)
            if (sel[code]) eventSlot(code, OpenAuxResultFile(code, "rb", -1), EventForm::R16, code == 5);
        if (sel[10])
            WriteBlock(file, 2, [&](int, int c) {
                // The small term keeps a cell without retained area from dividing by zero; with no
                // volume either, the result is 0.
                return At(Out.RetainedMeltVolume, c) / (At(Out.RetainedMeltArea, c) + 1e-10f);
            });
        if (sel[11]) cellSlot(Out.GrainDensity);
        if (sel[12]) cellSlot(Out.RetainedMeltVolume);
        if (sel[13]) cellSlot(Out.RetainedMeltArea);
        if (sel[17]) cellSlot(Out.MoldErosionField);
        if (sel[18] || sel[19] || sel[20] || sel[21] || sel[22] || sel[23] || sel[24] || sel[25] || sel[26] ||
            sel[27]) {
            const auto& p = Out.CastIron;
            const float third = 0.33333334f;
            const float a = std::pow(p.GraphiteFractionEutectoid, third),
                        b = std::pow(p.GraphiteFractionStable, third);
            struct Phases {
                float G, Cb, Fe, Pe;
            };
            // Turns the progress values, which act like radii, into volume shares by cubing them.
            // G + Fe + Pe equals X13, and Cb takes its part of the remaining 1 - X13. The last
            // stage moves w from s to u: at X4 = 0 Fe is 0 and Pe has everything in X13 beyond G;
            // at X4 = 1 Fe has it and Pe is close to 0.
            auto phases = [&](int c) {
                const float X1 = At(Out.StableEutecticProgress, c),
                            X2 = At(Out.MetastableEutecticProgress, c);
                const float X3 = At(Out.GraphiteGrowthProgress, c), X4 = At(Out.EutectoidProgress, c);
                const float pp = b + (a - b) * X3;
                const float X13 = X1 * X1 * X1, p3 = pp * pp * pp;
                const float s = std::cbrt(p3 * X13), u = std::cbrt(p.GraphiteFractionEutectoidMax * X13);
                const float w = s + (u - s) * X4, w3 = w * w * w;
                // The added 1e-10 keeps the divisor from being zero where X13 is 0.
                const float den = 1e-10f - p3 * X13 + p.GraphiteFractionEutectoidMax * X13;
                Phases r;
                r.G = w3;
                r.Cb = (1 - X13) * X2 * X2 * X2;
                r.Fe = std::max(0.0f, (X13 - w3) * (w3 - p3 * X13) / den);
                r.Pe = (X13 - w3) - std::max(0.0f, (w3 - p3 * X13) / den * (X13 - w3));
                return r;
            };
            auto props = [&](int c, int which) {
                const float v = At(Out.CoolingRate850, c);
                // A cell with no recorded cooling rate gets 0 for all four properties, and the
                // power below is not evaluated for it.
                if (v <= 0) return 0.0f;
                const Phases f = phases(c);
                const float gm = std::pow(f.G, p.MagnesiumExponent);
                switch (which) {
                case 0:
                    return 100 * f.G + p.CarbideHardness * f.Cb + (37 * p.Silicon + 54) * f.Fe +
                           (50 * (p.Manganese + p.Copper + p.Chromium + p.Molybdenum) + 223 +
                            20 * (v - 0.5f)) *
                               f.Pe;
                case 1:
                    return p.CarbideTensileStrength * f.Cb +
                           (1 - f.Cb) * (50 * (v - 0.5f) + (482.2f * f.Fe + 991.5f * f.Pe) * (1 - gm));
                case 2:
                    return p.CarbideYieldStrength * f.Cb +
                           (1 - f.Cb) * ((1 - f.G) * (331.2f * f.Fe + 587.8f * f.Pe) + 35 * (v - 0.5f));
                default:
                    return (1 - f.Cb) * (26.2f * f.Fe + 5.61f * f.Pe) * (1 - gm);
                }
            };
            if (sel[18]) WriteBlock(file, 2, [&](int, int c) { return phases(c).G; });
            if (sel[19]) WriteBlock(file, 2, [&](int, int c) { return phases(c).Cb; });
            if (sel[20]) WriteBlock(file, 2, [&](int, int c) { return phases(c).Fe; });
            if (sel[21]) WriteBlock(file, 2, [&](int, int c) { return phases(c).Pe; });
            // `which` 0 to 3 fills slots 22 to 25 in that order.
            for (int k = 0; k < 4; ++k)
                if (sel[22 + k]) WriteBlock(file, 2, [&](int, int c) { return props(c, k); });
            // The cube under a power of 2/3 makes the result grow with the square of the diameter
            // ratio: half the diameter gives four times the value. A diameter of 0 gives 0.
            auto Z = [&](int c) {
                const float d = At(Out.InclusionDiameter, c);
                const float r = d != 0 ? p.InitialInclusionDiameter / d : 0.0f;
                return std::pow(p.InclusionFraction / p.ReferenceInclusionFraction *
                                    p.ReferenceNucleationDensity * r * r * r,
                                2.0f / 3.0f);
            };
            const float wet = Out.WetThreshold;
            if (sel[26])
                WriteBlock(file, 2, [&](int, int c) {
                    return At(Out.FluidFraction, c) < wet ? 0.0f : Z(c) * std::cbrt(phases(c).G);
                });
            if (sel[27])
                WriteBlock(file, 2,
                           [&](int, int c) { return At(Out.FluidFraction, c) < wet ? 0.0f : Z(c) * 68.6f; });
        }
        if (sel[29]) cellSlot(Out.ShrinkageVolume);
        if (Out.StageFilesEnabled == 1)
            for (int s = 1; s <= Out.StageFileCount; ++s)
                eventSlot(80 + s, OpenCycleStageFile("rb", s, nullptr, number), EventForm::R20);
    } catch (const std::system_error& e) {
        FrameFailure(file, name, e.what());
    }
    if (!file.commit(&err)) FrameFailure(file, name, err);
    QueueFramePacking(name);

    if (Out.ChillTracing == 1) {
        // The tables hold entities 0 to 999; points in other entities are not counted.
        std::vector<int> count(1000, 0);
        std::vector<double> volume(1000, 0.0);
        const auto& pts = Out.ChillPoints;
        // Points come in groups of four: three grid positions, then a diameter. An incomplete
        // group at the end is ignored.
        for (std::size_t q = 0; q + 3 < pts.size(); q += 4) {
            int node = Out.IMAX * Out.JMAX * (static_cast<int>(pts[q + 2]) - 1) +
                       Out.IMAX * static_cast<int>(pts[q + 1]) + static_cast<int>(pts[q]) - Out.IMAX;
            // A point off the grid is moved to node 0 or NGRID, which keeps the entity look-up
            // inside its array.
            node = std::clamp(node, 0, Out.NGRID);
            const int e = Out.EntityOfNode[node];
            if (e < 0 || e >= 1000 || Out.EntityMaterial[e] != 1) continue;
            count[e] += 1;
            // Sphere volume from the diameter, 4.1887903 being 4/3 of pi: a diameter of 2 adds
            // about 4.19.
            const double r = pts[q + 3] / 2.0;
            volume[e] += 4.1887903 * r * r * r;
        }
        std::string text;
        // Entities of the cast material are listed even when no point fell in them. The file is
        // replaced as a whole on each history write.
        for (int e = 0; e <= Out.EntityCount && e < 1000; ++e)
            if (Out.EntityMaterial[e] == 1) text += FormatC("%5d\t%5d\t%10.5e\n", e, count[e], volume[e]);
        const std::string chil = Out.Paths.resultFolder + "/" + Out.Paths.projectName + "_CHIL.dat";
        if (!WriteFileAtomic(ResultPath(chil), text.data(), text.size(), &err))
            OutputFail("Chill statistics " + chil + " could not be written: " + err);
    }
}

// False means that the source does not exist. True means that the job was started, or done on this
// thread, not that packing succeeded; failures go to the run log.
bool QueuePackingJob(const std::filesystem::path& source, const std::filesystem::path& target,
                     int deleteSource) {
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) return false;
    // Registered before the thread starts, so the job is already on the list when this function
    // returns.
    const uint64_t id = AddPackingJob();
    try {
        // The paths are captured by value because the detached thread can outlive this call and
        // its arguments.
        std::thread([source, target, deleteSource, id] {
            // Beside the solver's threads, not on the OpenMP place of the one that wrote the frame.
            RunOnProcessCores();
            CompressResultFileThread(source, target, deleteSource);
            RemovePackingJob(id);
        }).detach();
    } catch (...) {
        // No thread: pack on this thread rather than leave the frame unpacked.
        CompressResultFileThread(source, target, deleteSource);
        RemovePackingJob(id);
    }
    return true;
}

// Copies source into a container at target and returns 0, or 1 after logging a failure that leaves
// the plain file in place.
int CompressResultFileThread(const std::filesystem::path& source, const std::filesystem::path& target,
                             int deleteSource) {
    // One file is packed at a time; this also limits the chunk buffers to one, however many frames
    // are queued.
    std::lock_guard<std::mutex> lock(PackingLock());
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        RunLogLine("Packing: " + source.string() + " cannot be read; it stays as it is.");
        return 1;
    }
    // The container goes to a temporary file beside the target and replaces it only when
    // complete; until then the plain file stays readable under its name.
    ZIF_FILE* zf = ZifOpenReplace(target, 1, 0);
    if (!zf) {
        std::fclose(in);
        RunLogLine("Packing: " + target.string() + " cannot be created; the plain file stays.");
        return 1;
    }
    constexpr std::size_t kChunk = 10240000;
    // A failed allocation gives null instead of an exception, so it ends in the same abandon path
    // as a write error.
    std::unique_ptr<unsigned char[]> buf(new (std::nothrow) unsigned char[kChunk]);
    bool ok = buf != nullptr;
    while (ok) {
        const std::size_t n = std::fread(buf.get(), 1, kChunk, in);
        if (n && ZifWrite(buf.get(), 1, n, zf) != n) ok = false;
        // A short read means end of file or an error, and ferror tells them apart. A file of
        // exactly two chunks takes a third read that returns 0.
        if (n < kChunk) {
            if (std::ferror(in)) ok = false;
            break;
        }
    }
    std::fclose(in);
    if (!ok) {
        ZifAbandon(zf);
        RunLogLine("Packing: " + target.string() + " could not be written; the plain file stays.");
        return 1;
    }
    // The container counts as complete only once the close succeeds, so the source is not removed
    // before this point.
    if (ZifClose(zf) != 0) {
        RunLogLine("Packing: " + target.string() + " could not be completed; the plain file stays.");
        return 1;
    }
    // For frames both paths are the same, and removing the source would delete the new container.
    // If a separate source cannot be removed, the error is ignored and packing still counts as
    // done.
    if (deleteSource == 1 && source != target) {
        std::error_code ec;
        std::filesystem::remove(source, ec);
    }
    return 0;
}

} // namespace tn::compute
