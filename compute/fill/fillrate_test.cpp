/*
 * Checks when and how filling ends. The tests put melt into a small box of cells, run
 * UpdateFillingRate or FillRemainingCells, and read the outcome from the global solver state.
 * FillCase resets Filling and Balance and installs the recording hooks, so a test makes its own
 * settings after building the box. Calls then holds what the kernels reported through the hooks.
 * The thread count and the result folder are global too, and the tests that change them restore or
 * clear them at the end.
 */
#include "compute/fill/balance.h"
#include "compute/fill/fillbox_test.h"
#include "compute/fill/fillrate.h"
#include "compute/fill/gatecells.h"
#include "compute/state/teamsize.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <omp.h>
#include <string>
#include <vector>

using namespace tn::compute;
using tn::compute::testkit::FillBox;

namespace {

// Recorders of the writers the filling stage calls.
struct Calls {
    // Static because the hooks are plain function pointers: a lambda converts to one only without
    // captures, so it can reach nothing but static or global data.
    static inline int progress = 0, stepOutputs = 0, betan = 0, aux = 0;
    static inline std::vector<std::string> log;
    static void Install() {
        // The counters outlive a test, so each installation starts them from zero again.
        progress = stepOutputs = betan = aux = 0;
        log.clear();
        FillHooks.CheckDiskSpaceForProgressResult = [](int k) { EXPECT_EQ(k, 2); };
        FillHooks.PrintTQRVer010002 = [](int k) {
            EXPECT_EQ(k, 0);
            ++progress;
        };
        FillHooks.WriteStepOutputs = [] { ++stepOutputs; };
        FillHooks.SetBetanCavity = [] { ++betan; };
        FillHooks.OpenAuxResultFileMarked = [](int t) {
            EXPECT_EQ(t, 70);
            ++aux;
        };
        FillHooks.RunLogLine = [](const char* l) { log.emplace_back(l); };
    }
};

// A 10 x 10 x 10 cavity of 1 cm cells filled by a function; the set-up's cavity volume.
struct FillCase : FillBox {
    // Building the box wipes Filling and Balance. Settings made before construction would be lost,
    // which is why EndCodes runs a case's setup afterwards.
    explicit FillCase(const std::function<float(int, int, int)>& f, int n = 10) : FillBox(n, n, n) {
        Filling = FillingState{};
        Balance = BalanceState{};
        Filling.CAVITY_VOLUME = float(n * n * n);
        Filling.NACTIVE = n * n * n;
        Filling.SOLID_TARGET = 2.0f; // solidification never ends here
        Fill.SimTarget = 3;
        // The guard keeps melt out of the ghost layer. With n = 10 the cavity cells have indices 2
        // to 11, and the layers at 1 and 12 get 0.
        FillBy([&](int i, int j, int k) {
            return i >= 2 && i < imax && j >= 2 && j < jmax && k >= 2 && k < kmax ? f(i, j, k) : 0.0f;
        });
        Relist();
        Calls::Install();
    }
};

// One row of the end-code table: the melt shape, settings applied on top of a fresh FillCase, the
// number of UpdateFillingRate calls, and the FILLED, FILL_END_CODE and FILL_RATE expected after
// the last call.
struct EndCase {
    const char* name;
    std::function<float(int, int, int)> fill;
    std::function<void()> setup;
    int calls;
    int filled, code;
    float rate;
};

// Layers 2 to 6 are full, which is 5 of the 10 cavity layers and a rate of 0.5.
const auto kHalf = [](int, int, int k) { return k <= 6 ? 1.0f : 0.0f; };
const auto kFull = [](int, int, int) { return 1.0f; };
// Leaves the top-layer cell (5,5,11) empty, so 999 of 1000 cells are full and the measured rate is
// 0.999. A final rate of 1 therefore shows that the fill-up ran.
const auto kOneEmpty = [](int i, int j, int k) { return i == 5 && j == 5 && k == 11 ? 0.0f : 1.0f; };
const auto kEmpty = [](int, int, int) { return 0.0f; };

TEST(UpdateFillingRate, EndCodes) {
    // The rate column holds the value after the end handling. In the FILL_END case, layers 2 to 10
    // give a measured 0.9, yet 0.85, the end fraction itself, is expected. Cases with FILLED 0 and
    // a nonzero code are those where the end was noticed but the run goes on.
    const EndCase cases[] = {
        {"filling goes on", kHalf, [] {}, 1, 0, 0, 0.5f},
        {"full under a running rotation: code 1, inflow stopped", kFull,
         [] { Filling.ROT_ON = 1, Filling.INFLOW_RATE = 5.0f; }, 1, 1, 1, 1.0f},
        {"plain end: one empty cell left above the end fraction is filled", kOneEmpty, [] {}, 1, 1, 2, 1.0f},
        {"FILL_END below 0.97: no fill-up", [](int, int, int k) { return k <= 10 ? 1.0f : 0.0f; },
         [] { Filling.FILL_END = 0.85f; }, 1, 1, 2, 0.85f},
        {"empty cavity after 1001 steps: code 3, rate kept", kEmpty, [] { Filling.NSTEP = 1001; }, 1, 1, 3,
         0.0f},
        {"empty cavity at step 1000 goes on", kEmpty, [] { Filling.NSTEP = 1000; }, 1, 0, 0, 0.0f},
        {"empty cavity of a timed filling run: the end is taken back, the warning said once", kEmpty,
         [] { Filling.NSTEP = 1001, Fill.SimTarget = 1, Filling.END_TYPE = 0; }, 3, 0, 3, 0.0f},
        {"settled basin after rotation: code 4", kHalf,
         [] {
             Filling.BASIN_ON = 1, Filling.BASIN_SETTLED = 1, Filling.ROT_ON = 1, Filling.ROT_DONE = 1;
             Filling.BASIN_VOLUME = 1.0f, Filling.BASIN_FEEDING = 1;
         },
         1, 1, 4, 0.5f},
        {"calm basin for 5 steps: code 5", kHalf,
         [] {
             Filling.BASIN_ON = 1, Filling.BASIN_ENTITY = 1, Filling.BASIN_VOLUME = 10.0f;
             // Two entries are needed because entity 1 is the basin and entry 0 is spare. The
             // inflow of 1e-3 is small beside the basin volume of 10, which makes the basin calm.
             Fill.Entities.assign(2, EntityRecord{});
             Fill.Entities[1].InflowRate = 1e-3f;
         },
         5, 1, 5, 0.5f},
        {"calm basin for 4 steps goes on", kHalf,
         [] {
             // Same settings as the case before with one call fewer, so the two together pin the
             // limit at exactly five calm steps.
             Filling.BASIN_ON = 1, Filling.BASIN_ENTITY = 1, Filling.BASIN_VOLUME = 10.0f;
             Fill.Entities.assign(2, EntityRecord{});
             Fill.Entities[1].InflowRate = 1e-3f;
         },
         4, 0, 0, 0.5f},
        {"rotation done, nearly full: code 6", kOneEmpty, [] { Filling.ROT_ON = 1, Filling.ROT_DONE = 1; }, 1,
         1, 6, 1.0f},
        {"rotation done, no empty cell: code 7", [](int, int, int) { return 0.97f; },
         [] { Filling.ROT_ON = 1, Filling.ROT_DONE = 1; }, 1, 1, 7, 0.97f},
        {"centrifugal speed table run out: code 7", [](int, int, int) { return 0.97f; },
         [] { Filling.CENTRIFUGAL_ON = 1, Filling.CF_DONE = 1; }, 1, 1, 7, 0.97f},
        {"filling-only run with an end time fills on", kFull,
         [] { Fill.SimTarget = 1, Filling.END_TYPE = 0; }, 1, 0, 2, 1.0f},
        {"melt still leaving through outlets", kFull,
         [] { Filling.OUTFLOW_RATE = 1.0f, Filling.END_TYPE = 0; }, 1, 0, 2, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillCase box(c.fill);
        // Set before the case's setup, so that a case can still override it with 0.
        Filling.END_TYPE = 1;
        c.setup();
        for (int n = 0; n < c.calls; ++n)
            UpdateFillingRate();
        EXPECT_EQ(Filling.FILLED, c.filled);
        EXPECT_EQ(Filling.FILL_END_CODE, c.code);
        EXPECT_NEAR(Filling.FILL_RATE, c.rate, 1e-4f);
        // The flow settings carry their own copy of the flag, which must agree with Filling
        // whether the end stands or was taken back.
        EXPECT_EQ(FlowSet.Filled, c.filled);
        // Step outputs are due once per call, on the step that ends filling as well.
        EXPECT_EQ(Calls::stepOutputs, c.calls);
        if (c.code == 3) {
            // The timed filling case makes three calls and still expects a single line. ASSERT
            // stops here on an empty log, before Calls::log[0] is read.
            ASSERT_EQ(Calls::log.size(), 1u);
            EXPECT_NE(Calls::log[0].find("no melt in the cavity after 1001 steps"), std::string::npos);
        }
        if (c.filled == 1) {
            EXPECT_EQ(Filling.FILL_END_TIME, float(RunTime()));
        }
    }
}

// The melt volume and the filled-cell count are gathered on a team in list order: a rough
// surface over cells of many sizes gives the one-thread sum, bit for bit, on eight threads.
TEST(UpdateFillingRate, OneAndEightThreadsGiveTheSameMeltVolume) {
    const ScopedTeamMinCells team(0); // a small box, through the team all the same
    // omp_set_num_threads outlasts the test, so the old limit is kept and put back before the
    // checks.
    const int threads = omp_get_max_threads();
    float melt[2] = {0.0f, 0.0f};
    int32_t filled[2] = {0, 0};
    for (int r = 0; r < 2; ++r) {
        omp_set_num_threads(r == 0 ? 1 : 8);
        // The seed restarts in each round, so both rounds get the same random surface.
        unsigned seed = 5;
        // The shift binds tighter than the mask: bits 8 to 23 of the new seed are kept and divided
        // by 65535, giving a value from 0 to 1.
        const auto rnd = [&] { return float((seed = seed * 1103515245u + 12345u) >> 8 & 0xffff) / 65535.0f; };
        FillCase box([&](int, int, int k) { return k < 5 ? 1.0f : (k <= 8 ? rnd() * rnd() : 0.0f); });
        // Unequal cell volumes make the rounding of a float sum depend on the order of addition,
        // so a team adding in another order would be likely to show in the last bits.
        for (int k = 1; k <= box.kmax; ++k)
            for (int j = 1; j <= box.jmax; ++j)
                for (int i = 1; i <= box.imax; ++i)
                    box.cellVol[box.Cell(i, j, k)] =
                        (0.5f + 0.1f * float(i)) * (0.7f + 0.03f * float(j)) * (0.9f + 0.2f * float(k));
        // Even a completely full box holds less than 6000, so the rate stays below 0.006. Filling
        // cannot end, and no fill-up alters the melt being compared.
        Filling.CAVITY_VOLUME = 1e6f;
        UpdateFillingRate();
        melt[r] = Filling.MELT_VOLUME;
        filled[r] = Filling.NFILLED;
    }
    omp_set_num_threads(threads);
    // Layers 2 to 4 alone give 3 x 100 = 300 full cells, so a larger count shows that cells of the
    // rough surface were counted too.
    EXPECT_GT(filled[0], 300);
    EXPECT_EQ(filled[0], filled[1]);
    EXPECT_EQ(std::memcmp(&melt[0], &melt[1], sizeof(float)), 0);
}

TEST(UpdateFillingRate, TransitionRunsOnceAndShutsTheGates) {
    FillCase box(kOneEmpty);
    // Entry 0 is spare; volume gate 1 starts out feeding.
    GateSetup.VolGateInflowOn = {0, 1};
    Filling.INFLOW_RATE = 3.0f, Filling.VOL_ERROR = 0.5f;
    Fill.WetFlag[box.Cell(3, 3, 3)] = 0;
    // Nonzero values everywhere, so that the zeros checked below can only come from the
    // transition.
    for (int n = 1; n <= box.ngrid; ++n)
        box.P[n] = 1.0f, box.U[n] = 2.0f, box.uc[n] = 3.0f;
    RunTime() = 0.25;
    UpdateFillingRate();
    EXPECT_EQ(Filling.FILL_TRANSITION_DONE, 1);
    EXPECT_EQ(Filling.FLOW_DONE, 0); // run mode 3: the flow goes on after filling
    EXPECT_EQ(Filling.INFLOW_RATE, 0.0f);
    EXPECT_EQ(Filling.VOL_ERROR, 0.0f);
    EXPECT_EQ(GateSetup.VolGateInflowOn[1], 0);
    EXPECT_EQ(box.P[box.Cell(4, 4, 4)], 0.0f);
    EXPECT_EQ(box.U[box.Cell(4, 4, 4)], 0.0f);
    EXPECT_EQ(box.uc[box.Cell(4, 4, 4)], 0.0f);
    EXPECT_EQ(Fill.WetFlag[box.Cell(3, 3, 3)], 1);
    EXPECT_EQ(box.F[box.Cell(5, 5, 11)], 1.0f); // the fill-up filled the last cell
    EXPECT_EQ(Calls::betan, 1);                 // run mode 3 sets up the filled cavity
    EXPECT_EQ(Calls::aux, 1);
    EXPECT_FLOAT_EQ(Filling.FILL_END_TIME, 0.25f);
    // A marker for the second call: a repeated transition would zero it again, and would move the
    // end time from 0.25 to 0.5.
    box.P[5] = 7.0f;
    RunTime() = 0.5;
    UpdateFillingRate();
    EXPECT_EQ(box.P[5], 7.0f);
    EXPECT_FLOAT_EQ(Filling.FILL_END_TIME, 0.25f);
}

// Reader of the two misrun files, written from their formats.
std::vector<std::vector<double>> ReadColumns(const std::filesystem::path& p, int columns) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<double> r(size_t(columns), 0.0);
        double a[5];
        const int got =
            std::sscanf(line.c_str(), "%lf\t%lf\t%lf\t%lf\t%lf", &a[0], &a[1], &a[2], &a[3], &a[4]);
        // sscanf returns the number of fields it converted, so a four-column row must give exactly
        // 4 although the format asks for five.
        EXPECT_EQ(got, columns) << line;
        for (int c = 0; c < columns; ++c)
            r[size_t(c)] = a[c];
        rows.push_back(r);
    }
    return rows;
}

TEST(UpdateFillingRate, MisrunStagnatesOnTheThirdStillStep) {
    // The process id keeps test processes running side by side out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("tn_misrun_" + std::to_string(::getpid()));
    // Files left under the same id must not add to the row counts checked below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ResultFolder = dir.string();
    FillCase box(kHalf);
    // The values differ from one another so that a swapped column shows: cycle 2, time 1.5, a rate
    // of 0.5 written as 50 and a solid rate of 0.25 written as 25.
    Filling.MISRUN_ON = 1, Filling.MisrunPredictMin = 0.1f, Filling.MISRUN_EXTRA = 100.0f,
    Filling.CYCLE_NO = 2;
    Filling.SOLID_RATE = 0.25f;
    RunTime() = 1.5;
    // The first call takes the rate from 0 to 0.5 and is no still step. Calls 2 and 3 are still
    // steps one and two, so the end is due on call 4.
    for (int n = 1; n <= 3; ++n) {
        UpdateFillingRate();
        EXPECT_EQ(Filling.FILLED, 0) << n;
    }
    UpdateFillingRate();
    EXPECT_EQ(Filling.MISRUN_STAGNANT, 1);
    EXPECT_EQ(Filling.MISRUN_KIND, 1);
    EXPECT_EQ(Filling.FILLED, 1);
    const auto rate = ReadColumns(dir / "FillRate_00002.dat", 4);
    ASSERT_EQ(rate.size(), 4u);
    EXPECT_NEAR(rate[0][0], 50.0, 1e-3);
    EXPECT_NEAR(rate[0][1], 60.0, 1e-3);
    EXPECT_NEAR(rate[0][2], 10.0, 1e-3);
    // The last column counts still steps: 2 after the third call, and back to 0 in the row of the
    // call that ends the filling.
    EXPECT_EQ(rate[2][3], 2.0);
    EXPECT_EQ(rate[3][3], 0.0);
    const auto mis = ReadColumns(dir / "Misrun.dat", 5);
    ASSERT_EQ(mis.size(), 1u);
    EXPECT_EQ(mis[0][0], 2.0);
    EXPECT_EQ(mis[0][1], 1.0);
    EXPECT_NEAR(mis[0][2], 1.5, 1e-6);
    EXPECT_NEAR(mis[0][3], 50.0, 1e-3);
    EXPECT_NEAR(mis[0][4], 25.0, 1e-3);
    std::filesystem::remove_all(dir);
    // An unwritable folder loses the lines and says so once in the run log.
    ResultFolder = (dir / "missing" / "deeper").string();
    // A new box clears the log and the filling state, so the single line expected below belongs to
    // the two calls that follow.
    FillCase again(kHalf);
    Filling.MISRUN_ON = 1, Filling.MisrunPredictMin = 0.1f;
    UpdateFillingRate();
    UpdateFillingRate();
    ASSERT_EQ(Calls::log.size(), 1u);
    EXPECT_NE(Calls::log[0].find("FillRate_00001.dat"), std::string::npos);
    // The folder is global, and later tests must not inherit the missing path.
    ResultFolder.clear();
}

TEST(UpdateFillingRate, FillingPointHoveringIsWrittenOnce) {
    FillCase box(kEmpty, 4);
    Filling.OutFill.On = 1;
    // A rate does not get beyond 1, so the last point, 1.1, stays out of reach and closes the
    // list.
    Filling.OutFill.Points = {0.0f, 0.25f, 0.5f, 1.1f};
    Filling.CAVITY_VOLUME = 64.0f;
    // Melt volumes giving rates 0.3, 0.2, 0.3, 0.2, 0.55, 0.55.
    const float melt[] = {19.2f, 12.8f, 19.2f, 12.8f, 35.2f, 35.2f};
    // The list moves one point per call: at 0.55 it first steps onto 0.25 again (written
    // already), then passes 0.5.
    const int written[] = {1, 1, 1, 1, 1, 2};
    for (int s = 0; s < 6; ++s) {
        // Called on the box directly, FillBy bypasses FillCase's guard, so the cavity test is
        // repeated here. The 64 unit cells each get melt[s] / 64, which adds up to melt[s].
        box.FillBy([&](int i, int j, int k) {
            return i >= 2 && i < 6 && j >= 2 && j < 6 && k >= 2 && k < 6 ? melt[s] / 64.0f : 0.0f;
        });
        UpdateFillingRate();
        // The count is cumulative: falling back to 0.2 and rising to 0.3 again must leave it at 1.
        EXPECT_EQ(Calls::progress, written[s]) << s;
    }
}

TEST(FillRemainingCells, FillsFromFullMeltAndEmptiesCutOffPockets) {
    FillBox box(5, 3, 3);
    // FillBox is used without FillCase here, so the state reset and the hooks have to be set up by
    // hand.
    Filling = FillingState{};
    Calls::Install();
    Fill.SimTarget = 3;
    box.FillBy([](int i, int, int) { return i <= 3 ? 1.0f : 0.0f; });
    box.F[box.Cell(3, 3, 3)] = 0.5f; // a half cell inside the melt
    // Wall between x 4 and 5 except one face row; x 6 is cut off entirely by closed faces.
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j)
            box.ax[box.Cell(5, j, k)] = 1e-6f;
    box.temp.assign(box.temp.size(), 0.0f);
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j)
            box.temp[box.Node(3, j, k)] = 600.0f, box.temp[box.Node(2, j, k)] = 500.0f;
    box.Relist();
    FillRemainingCells();
    for (int k = 2; k <= 4; ++k)
        for (int j = 2; j <= 4; ++j) {
            // Cells 4 and 5 fill one after the other from the melt at x 3. The narrowed faces
            // belong to cell 5 on its side towards x 6, so the spread stops there.
            EXPECT_EQ(box.F[box.Cell(4, j, k)], 1.0f);
            EXPECT_EQ(box.F[box.Cell(5, j, k)], 1.0f);
            EXPECT_EQ(box.F[box.Cell(6, j, k)], 0.0f); // reached only through faces of 1e-6
        }
    EXPECT_EQ(box.F[box.Cell(3, 3, 3)], 1.0f);
    // Average of its full open neighbours: (2,3,3) at 500, four at 600 in the x = 3 plane
    // and (4,3,3) not yet full in the first pass.
    EXPECT_FLOAT_EQ(box.temp[box.Node(3, 3, 3)], (500.0f + 4 * 600.0f) / 5.0f);
    EXPECT_EQ(FlowLists.PartialCellCount, 0);
    EXPECT_EQ(Calls::aux, 1);
    // The second fraction array must match F in each entry, the newly filled and the emptied cells
    // included.
    EXPECT_EQ(box.fold, box.F);
}

} // namespace
