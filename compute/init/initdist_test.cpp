/*
 * Checks ApplyInitialDistribution against result files that a short Python script writes, so that
 * the expected layout does not come from the C++ code under test. The model has two interior
 * cells, one cast and one mould, and goes through the full grid and field set-up, because the
 * function writes into the global field store. The tests cover plain and packed files, later
 * cycles, a missing file, a mesh of another size and a file cut short. Where python3 cannot be
 * run, the tests that need a written file are skipped.
 */
#include "compute/init/initdist.h"

#include "common/io/filezif.h"
#include "compute/init/castcontacts.h"
#include "compute/init/fieldalloc.h"
#include "compute/input/flowcells.h"
#include "compute/input/meshmodel_test.h"
#include "compute/input/meshreader.h"
#include "compute/input/solverinput.h"
#include "compute/input/testwriter_test.h"
#include "compute/state/fieldstore.h"
#include "compute/state/runfault.h"
#include "compute/state/solverstate.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tn::compute;
using namespace tn::compute::test;

namespace {

// 2x1x1 interior: cast cell at i = 2, mould at i = 3.
struct Model {
    InputState s;
    TempProject p{"initdist"};
    Model() {
        MeshModel m;
        m.resize(2, 1, 1, 2);
        // The last argument of resize fills the mesh with entity 2, and this turns the first cell
        // into entity 1. The cell is grid node (2, 2, 2).
        m.at(0, 0, 0) = 1;
        std::string error;
        EXPECT_TRUE(ReadBinaryMeshBytes(Binary(m), MeshReadContext{}, s, nullptr, &error)) << error;
        BuildCastEntityList(s);
        // In this mode the rates of the file are handed over as well, which the first test checks.
        s.Control.AnalysisRunMode = 4;
        s.Run.ReferenceTemperature = -273.0f;
        BuildGridToCell(s);
        BuildFlowCellFractions(s);
        InitCellStates(s);
        BuildCastCellsAndContacts(s, ContactInputs{});
        AllocateFieldsAndReportGrid(s, p.paths(), false, GridReportInputs{});
        InitDistributionSettings& d = s.Optional.InitDistribution;
        d.Enabled = 1;
        d.Entities.resize(3);
        // The cast entity asks for fraction and temperature, the mould below for temperature
        // alone. Index 0 stays unused.
        d.Entities[1].Used = 1, d.Entities[1].Flags[1] = d.Entities[1].Flags[6] = 1;
        d.Entities[2].Used = 1, d.Entities[2].Flags[6] = 1;
        // A marker that none of the file's temperatures gives after conversion, so a node still at
        // 1 was not written.
        for (int n = 1; n <= MeshGrid.NGRID; ++n) Temperature[n] = 1.0f;
    }
    ~Model() { clear_memory(); }
    // A progress result written by Python's struct module from the file's table.
    bool WriteTqr(const std::string& name, int ibar, int fields6, int cut = 0) const {
        // The full file has 6 + 4 + 6 + 100 + 20 + 12 = 148 header bytes, then 4 for field 1 and 8
        // for field 6, 160 in all. The ibar argument changes only the header, the fields stay
        // those of two cells, and cut takes bytes off the end.
        const std::string py =
            "import struct,sys\n"
            "sel=bytes([1,0,0,0,0," + std::to_string(fields6) + "])\n"
            "b=b'010002'+struct.pack('<i',6)+sel+bytes(100)+struct.pack('<iffff',4,10.0,0.1,0.75,0.5)\n"
            "b+=struct.pack('<iii'," + std::to_string(ibar) + ",1,1)\n"
            "b+=struct.pack('<f',0.25)\n" + // field 1: one cast cell
            (fields6 ? "b+=struct.pack('<ff',700.0,300.0)\n" : "") +
            "b=b[:len(b)-" + std::to_string(cut) + "]\n"
            "open(sys.argv[1],'wb').write(b)\n";
        const auto script = p.dir() / "w.py";
        p.Write("w.py", py);
        const std::string cmd = "python3 '" + script.string() + "' '" + (p.dir() / name).string() + "'";
        // A failing script gives a nonzero status, which the callers assert on.
        return std::system(cmd.c_str()) == 0;
    }
};

} // namespace

TEST(InitialDistribution, TakesTheSelectedFieldsFromPlainAndPackedFiles) {
    for (bool packed : {false, true}) {
        Model m;
        if (std::system("python3 -c pass") != 0) GTEST_SKIP() << "python3 is not available";
        ASSERT_TRUE(m.WriteTqr("P.tqr", 2, 1));
        ProjectPaths paths = m.p.paths();
        if (packed) {
            // Packs the very bytes of the plain file, so both passes expect the same values.
            const std::string bytes = TempProject::Read(m.p.dir() / "P.tqr");
            ZIF_FILE* z = ZifOpenReplace(m.p.dir() / "P.tqrx", 1, 0);
            ASSERT_NE(z, nullptr);
            ZifWrite(bytes.data(), 1, bytes.size(), z);
            // The file has to be closed before it is read back, and a zero result is required
            // here.
            ASSERT_EQ(ZifClose(z), 0);
            // With the plain file gone, the values can only come from the packed one.
            std::filesystem::remove(m.p.dir() / "P.tqr");
            paths.compressed = true;
        }
        const InitialDistributionRates r = ApplyInitialDistribution(m.s, paths);
        EXPECT_TRUE(r.taken);
        EXPECT_FLOAT_EQ(r.FillingRate, 0.75f);
        EXPECT_FLOAT_EQ(r.SolidificationRate, 0.5f);
        EXPECT_FLOAT_EQ(FluidFraction[FlowCells.GridToCell[MeshGrid.ijk(2, 2, 2)]], 0.25f);
        // 700 in the file less the reference of -273 gives 973. The mould node below goes from 300
        // to 573.
        EXPECT_FLOAT_EQ(Temperature[MeshGrid.ijk(2, 2, 2)], 973.0f);
        EXPECT_FLOAT_EQ(Temperature[MeshGrid.ijk(3, 2, 2)], 573.0f);
        EXPECT_EQ(m.s.Optional.InitDistribution.Enabled, 1);
    }
}

TEST(InitialDistribution, LaterCyclesKeepTheMouldAndWithoutField6OnlyTheFraction) {
    Model m;
    if (std::system("python3 -c pass") != 0) GTEST_SKIP() << "python3 is not available";
    ASSERT_TRUE(m.WriteTqr("P.tqr", 2, 0));
    // From the second cycle on, entities that are not cast are dropped from the selection.
    m.s.Run.CycleNumber = 2;
    ApplyInitialDistribution(m.s, m.p.paths());
    EXPECT_FLOAT_EQ(FluidFraction[FlowCells.GridToCell[MeshGrid.ijk(2, 2, 2)]], 0.25f);
    // Entity 1 still asks for field 6, but the file's own flag for it is 0, so the marker stays.
    EXPECT_FLOAT_EQ(Temperature[MeshGrid.ijk(2, 2, 2)], 1.0f);
    EXPECT_EQ(m.s.Optional.InitDistribution.Entities[2].Used, 0);
    // Only the mould was used: nothing left, switched off without opening the file.
    m.s.Optional.InitDistribution.Entities[1].Used = 0;
    // Had the function still tried to open the file, its absence would log a warning. The last
    // check relies on this.
    std::filesystem::remove(m.p.dir() / "P.tqr");
    ApplyInitialDistribution(m.s, m.p.paths());
    EXPECT_EQ(m.s.Optional.InitDistribution.Enabled, 0);
    EXPECT_EQ(m.p.Log().find("WARNING"), std::string::npos);
}

TEST(InitialDistribution, MissingAnotherMeshOrShortFiles) {
    {
        Model m;
        EXPECT_TRUE(ApplyInitialDistribution(m.s, m.p.paths()).missing);
        EXPECT_EQ(m.s.Optional.InitDistribution.Enabled, 0);
        EXPECT_NE(m.p.Log().find("WARNING: the initial distribution file P.tqr cannot be opened"), std::string::npos);
    }
    // A count of 3 in the header meets a mesh of 2 and fails the size check. A cut of 3 leaves 5
    // of the 8 bytes of field 6, so the read comes up short.
    struct Case {
        int ibar, cut;
        const char* what;
    } cases[] = {{3, 0, "another mesh"}, {2, 3, "ends early"}};
    for (const Case& c : cases) {
        Model m;
        if (std::system("python3 -c pass") != 0) GTEST_SKIP() << "python3 is not available";
        ASSERT_TRUE(m.WriteTqr("P.tqr", c.ibar, 1, c.cut));
        try {
            ApplyInitialDistribution(m.s, m.p.paths());
            FAIL() << c.what;
        } catch (const RunFault& e) {
            EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
            // rfind with position 0 matches only at the start, so the message must begin with the
            // file name.
            EXPECT_EQ(std::string(e.what()).rfind("P.tqr: ", 0), 0u);
        }
        EXPECT_FLOAT_EQ(Temperature[MeshGrid.ijk(2, 2, 2)], 1.0f); // nothing taken over
    }
}
