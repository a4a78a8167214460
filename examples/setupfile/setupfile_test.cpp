// The set-up file as the solver reads it: the models built in code by the pre-processor's
// libraries are written in both encodings and read back through the solver's own reader
// library, which must consume every byte of every section. The test links both programs'
// libraries, so it stands above both (setup/ and compute/ include neither the other).
#include "compute/input/conditionreader.h"
#include "compute/input/setupreader.h"
#include "compute/input/solverinput.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

using namespace tn::compute;

namespace {

// The solver's reading of the file: header, every section, nothing left over. Returns the
// error text, or empty.
std::string ReadBack(const TestModel& model, std::string data, bool binary, InputState& s) {
    const CPrepData& d = model.prep;
    SetSolverDefaults(s);
    const int n = static_cast<int>(d.simEntityPool->size());
    s.Mesh.EntityCount = n - 1;
    s.Mesh.EntityMaterial.assign(std::size_t(n), 0);
    s.Mesh.EntityType.assign(std::size_t(n), 0);
    for (const auto& e : d.simEntityPool->entities)
        if (e->number >= 0 && e->number < n) {
            s.Mesh.EntityMaterial[std::size_t(e->number)] = e->kind;
            s.Mesh.EntityType[std::size_t(e->number)] = e->part + 1; // the mesh file counts parts from 1
        }
    // The grid as the solver's mesh reader gives it: widths in cm, nodes 1-based, x fastest.
    const COrthoGrid& mesh = model.mesh;
    s.Mesh.IMAX = mesh.nx();
    s.Mesh.JMAX = mesh.ny();
    s.Mesh.KMAX = mesh.nz();
    std::vector<float>* widths[3] = {&s.Mesh.Dx, &s.Mesh.Dy, &s.Mesh.Dz};
    for (int a = 0; a < 3; ++a) {
        widths[a]->assign(std::size_t(mesh.n[a]) + 2, 0.0f);
        for (int c = 0; c < mesh.n[a]; ++c)
            (*widths[a])[std::size_t(c) + 1] = mesh.size[a][std::size_t(c)] / 10.0f;
    }
    s.Mesh.EntityOfNode.assign(std::size_t(mesh.nx()) * mesh.ny() * mesh.nz() + 1, 0);
    for (int k = 0; k < mesh.nz(); ++k)
        for (int j = 0; j < mesh.ny(); ++j)
            for (int i = 0; i < mesh.nx(); ++i)
                s.Mesh.EntityOfNode[std::size_t(i + 1) + std::size_t(mesh.nx()) * (j + std::size_t(mesh.ny()) * k)] =
                    mesh.cellAt(i, j, k);
    // The grid as the pin-vent placement sees it: centres in cm, nodes 1-based.
    GridGeometry& g = s.Optional.Grid;
    g.IMAX = mesh.nx();
    g.JMAX = mesh.ny();
    g.KMAX = mesh.nz();
    std::vector<float>* centres[3] = {&g.CellCentreX, &g.CellCentreY, &g.CellCentreZ};
    for (int a = 0; a < 3; ++a) {
        centres[a]->assign(std::size_t(mesh.n[a]) + 1, 0.0f);
        float at = 0.0f;
        for (int c = 0; c < mesh.n[a]; ++c) {
            (*centres[a])[std::size_t(c) + 1] = (at + mesh.size[a][std::size_t(c)] / 2.0f) / 10.0f;
            at += mesh.size[a][std::size_t(c)];
        }
    }
    g.NodeEntity = s.Mesh.EntityOfNode;
    BuildCastEntityList(s);
    try {
        ParseProjectHeader(data, "P.prp", s.Header, nullptr);
        EXPECT_EQ(s.Header.Encoding, binary ? 1 : 0);
        SetupReader in(std::string_view(data), s.Header.Encoding, "P.prp");
        in.seek(s.Header.SectionsOffset);
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ReadSimulationConditions(ctx);
    } catch (const InputError& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(SetupWriter, EverythingOffProjectReadsToItsEndInBothEncodings) {
    for (auto make : {MakeSandModel, MakeDieCastingModel}) {
        auto m = make();
        m->prep.meshFileName = "P.mshx";
        for (bool binary : {false, true}) {
            bool ok = false;
            const std::string data = WriteSetupBytes(m->prep, binary, &ok);
            if (const char* dump = std::getenv("TN_DUMP_SETUP")) std::ofstream(dump, std::ios::binary) << data;
            ASSERT_TRUE(ok) << m->prep.setupWriteError;
            InputState s;
            EXPECT_EQ(ReadBack(*m, data, binary, s), "") << (binary ? "binary" : "text");
        }
    }
}

TEST(SetupWriter, NamesWithBlanksReadBackInBothEncodings) {
    for (const GoldenModel& g : GoldenModels()) {
        if (std::string(g.name) != "segregation") continue;
        auto m = g.make();
        m->prep.sensorList->sensors().front()->name = "Top Sensor";
        m->prep.segregation->species().front()->name = "Cu Mg";
        for (bool binary : {false, true}) {
            bool ok = false;
            const std::string data = WriteSetupBytes(m->prep, binary, &ok);
            ASSERT_TRUE(ok) << m->prep.setupWriteError;
            InputState s;
            EXPECT_EQ(ReadBack(*m, data, binary, s), "") << (binary ? "binary" : "text");
        }
    }
}

TEST(SetupWriter, OutletPressureByStrokeReachesTheSolverInCentimetres) {
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    CGate* g = m->prep.gatePool->at(0);
    ASSERT_NE(g, nullptr);
    g->status = kGateOutlet;
    g->outlet.kind = 2;
    g->outlet.pressure.dependency = 6;
    g->outlet.pressure.clearPoints();
    g->outlet.pressure.appendPoint(0.1f, 101325.0f); // 0.1 m of stroke
    g->outlet.pressure.appendPoint(0.2f, 202650.0f);
    for (bool binary : {false, true}) {
        const std::string data = WriteSetupBytes(m->prep, binary);
        if (!binary) {
            EXPECT_NE(data.find("[OUTLET]\n1\n"), std::string::npos);
            EXPECT_NE(data.find(" 6 2 1.000000e+02 "), std::string::npos) << "x in mm";
        }
        InputState s;
        ASSERT_EQ(ReadBack(*m, data, binary, s), "");
        ASSERT_EQ(s.Hpdc.OutletCount, 1);
        const PropertyTable& t = s.Hpdc.Outlets[1].Pressure;
        ASSERT_EQ(t.dependency, 6);
        ASSERT_GE(t.x.size(), 3u);
        EXPECT_NEAR(t.x[1], 10.0f, 1e-4f);
        EXPECT_NEAR(t.x[2], 20.0f, 1e-4f);
    }
}
