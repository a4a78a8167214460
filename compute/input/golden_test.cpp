// The golden set-up files of the pre-processor (setup/persist/testdata/golden), read by the
// solver's section readers in both encodings: every byte of every section is consumed and
// the values land where they belong. The grids and entity layouts below are those of the
// models the goldens were written from.
#include "compute/input/conditioncontext.h"
#include "compute/input/conditionreader.h"
#include "compute/input/inputstate.h"
#include "compute/input/setupreader.h"
#include "compute/input/solverinput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace tn::compute;
namespace fs = std::filesystem;

namespace {

const fs::path kGoldenDir = TN_GOLDEN_DIR;

struct Box {
    int i0, j0, k0, i1, j1, k1, entity; // upper ends exclusive, 0-based cells
};

struct Layout {
    int nx, ny, nz;
    std::vector<Box> boxes;       // painted in order
    std::vector<int32_t> kind;    // per entity number
    std::vector<int32_t> part;    // per entity number, -1 none
};

const Layout kSand{6, 6, 6, {{0, 0, 0, 6, 6, 6, 2}, {2, 2, 2, 4, 6, 4, 1}}, {0, 1, 2}, {-1, 0, -1}};
const Layout kCyclic{6, 6, 6,
                     {{0, 0, 0, 6, 6, 6, 2}, {2, 2, 2, 4, 6, 4, 1}, {0, 0, 0, 6, 1, 1, 3}, {0, 0, 5, 6, 1, 6, 4}},
                     {0, 1, 2, 5, 5},
                     {-1, 0, -1, -1, -1}};
const Layout kDie{6, 4, 4,
                  {{0, 0, 0, 6, 4, 4, 4}, {0, 1, 1, 2, 3, 3, 1}, {2, 1, 1, 3, 3, 3, 2}, {3, 1, 1, 6, 3, 3, 3}},
                  {0, 1, 1, 1, 2},
                  {-1, 3, 8, 0, -1}};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads one golden file through the header and every section; the error text, or empty.
std::string Read(const std::string& file, const Layout& l, InputState& s) {
    std::string data = Slurp(kGoldenDir / file);
    if (data.empty()) return "missing " + file;
    SetSolverDefaults(s);
    const int n = static_cast<int>(l.kind.size());
    s.Mesh.EntityCount = n - 1;
    s.Mesh.EntityMaterial = l.kind;
    s.Mesh.EntityType.assign(std::size_t(n), 0);
    for (int e = 0; e < n; ++e)
        s.Mesh.EntityType[std::size_t(e)] = l.part[std::size_t(e)] + 1; // the mesh file counts parts from 1
    s.Mesh.IMAX = l.nx;
    s.Mesh.JMAX = l.ny;
    s.Mesh.KMAX = l.nz;
    std::vector<float>* widths[3] = {&s.Mesh.Dx, &s.Mesh.Dy, &s.Mesh.Dz};
    const int dims[3] = {l.nx, l.ny, l.nz};
    for (int a = 0; a < 3; ++a) {
        widths[a]->assign(std::size_t(dims[a]) + 2, 0.0f);
        for (int c = 1; c <= dims[a]; ++c)
            (*widths[a])[std::size_t(c)] = 1.0f; // 10 mm cells, in cm
    }
    s.Mesh.EntityOfNode.assign(std::size_t(l.nx) * l.ny * l.nz + 1, 0);
    for (const Box& b : l.boxes)
        for (int k = b.k0; k < b.k1; ++k)
            for (int j = b.j0; j < b.j1; ++j)
                for (int i = b.i0; i < b.i1; ++i)
                    s.Mesh.EntityOfNode[std::size_t(i + 1) + std::size_t(l.nx) * (j + std::size_t(l.ny) * k)] = b.entity;
    // The same grid as the pin-vent placement sees it: centres in cm, nodes 1-based.
    GridGeometry& g = s.Optional.Grid;
    g.IMAX = l.nx;
    g.JMAX = l.ny;
    g.KMAX = l.nz;
    std::vector<float>* centres[3] = {&g.CellCentreX, &g.CellCentreY, &g.CellCentreZ};
    for (int a = 0; a < 3; ++a) {
        centres[a]->assign(std::size_t(dims[a]) + 1, 0.0f);
        for (int c = 1; c <= dims[a]; ++c)
            (*centres[a])[std::size_t(c)] = float(c) - 0.5f;
    }
    g.NodeEntity = s.Mesh.EntityOfNode;
    BuildCastEntityList(s);
    try {
        ParseProjectHeader(data, file, s.Header, nullptr);
        SetupReader in(std::string_view(data), s.Header.Encoding, file);
        in.seek(s.Header.SectionsOffset);
        ConditionContext ctx;
        ctx.in = &in;
        ctx.state = &s;
        ReadSimulationConditions(ctx);
        if (!in.AtEnd()) return "values left after the last section";
    } catch (const InputError& e) {
        return e.what();
    }
    return {};
}

struct Golden {
    const char* name;
    const Layout* layout;
    std::function<void(const InputState&)> check;
};

void CheckOff(const InputState& s) {
    EXPECT_EQ(s.Cyclic.Enabled, 0);
    EXPECT_EQ(s.Channels.ChannelCount, 0);
    EXPECT_EQ(s.Hpdc.Plunger.Setting, 0);
    EXPECT_EQ(s.Optional.Segregation.SoluteCount, 0);
    EXPECT_EQ(s.Optional.PinVents.On, 0);
    EXPECT_EQ(s.Process.Centrifugal.Enabled, 0);
    EXPECT_EQ(s.Process.AdditionalPouringOn, 0);
}

void CheckCyclic(const InputState& s) {
    EXPECT_EQ(s.Cyclic.CycleCount, 2);
    ASSERT_EQ(s.Channels.ChannelCount, 2);
    const ChannelRecord& timed = s.Channels.Channels[1];
    const ChannelRecord& sensed = s.Channels.Channels[2];
    EXPECT_EQ(timed.Entity, 3);
    EXPECT_EQ(timed.Control, 0);
    // Two cycles of 55 s: the window 12-30 s again at 67-85 s.
    EXPECT_EQ(timed.Stages, 5);
    EXPECT_EQ(sensed.Entity, 4);
    EXPECT_EQ(sensed.Control, 3);
    // Sensor01 at (30, 40, 30) mm: cell (4, 5, 4) counted from 1.
    EXPECT_EQ(sensed.SensorCell[0], 4);
    EXPECT_EQ(sensed.SensorCell[1], 5);
    EXPECT_EQ(sensed.SensorCell[2], 4);
}

void CheckDieCasting(const InputState& s) {
    EXPECT_GT(s.Hpdc.Plunger.Setting, 0);
    EXPECT_EQ(s.Hpdc.Plunger.Speed.count, 3);
    EXPECT_EQ(s.Hpdc.BiscuitFlag, 0);
    // Records whose two forms order their values apart land in the same places.
    EXPECT_EQ(s.Models.Viscosity.Code, 3);
    const float visc[6] = {35.0f, 0.45f, 0.005f, 0.75f, 1.5f, 2.5f};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(s.Models.Viscosity.P[i], visc[i], 1e-6f * 35.0f) << i;
    EXPECT_EQ(s.Models.Microstructure.ParametricOn, 1);
    const float micro[7] = {2.4e-5f, 3e-5f, -6.5f, 0.13f, 7.0f, 4e-8f, 5.5f};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(s.Models.Microstructure.Parametric[i], micro[i], 1e-6f * std::fabs(micro[i])) << i;
}

void CheckSegregation(const InputState& s) {
    const SegregationSettings& g = s.Optional.Segregation;
    ASSERT_EQ(g.SoluteCount, 2);
    EXPECT_EQ(g.SoluteName[1], "Cu");
    EXPECT_EQ(g.SoluteName[2], "Si");
    // Two pours; only the second changes the solutes.
    EXPECT_EQ(s.Process.PourCount, 2);
    ASSERT_EQ(g.PourCount, 2);
    SegregationSettings copy = g;
    EXPECT_FLOAT_EQ(copy.PourConcentration(1, 1), 4.5f);
    EXPECT_FLOAT_EQ(copy.PourConcentration(1, 2), 3.25f);
    EXPECT_FLOAT_EQ(copy.PourConcentration(2, 2), 6.5f);
    EXPECT_EQ(s.Optional.PinVents.On, 1);
    EXPECT_EQ(s.Optional.PinVents.Count, 2);
    EXPECT_EQ(s.Process.Centrifugal.Enabled, 1);
    // 41870 W/m^2 reaches the solver as 1 cal/(cm^2 s), starting at 5 s.
    ASSERT_EQ(s.Process.FloatExothermOn, 1);
    ASSERT_GE(s.Process.FloatExotherms.size(), 2u);
    const PropertyTable& heat = s.Process.FloatExotherms[1].Heat;
    ASSERT_GE(heat.y.size(), 2u);
    EXPECT_NEAR(heat.y[1], 1.0f, 1e-5f);
    // The identifier with no entity is not in the list.
    EXPECT_EQ(s.Process.Centrifugal.Entities.size() >= 2 ? s.Process.Centrifugal.Entities[1] : -1, 1);
}

} // namespace

TEST(SetupGolden, SolverReadsEveryGoldenInBothEncodings) {
    const Golden goldens[] = {{"off", &kSand, CheckOff},
                              {"cyclic", &kCyclic, CheckCyclic},
                              {"diecast", &kDie, CheckDieCasting},
                              {"segregation", &kSand, CheckSegregation}};
    for (const Golden& g : goldens)
        for (const char* ext : {".prpx", ".prp"}) {
            const std::string file = std::string(g.name) + ext;
            SCOPED_TRACE(file);
            auto s = std::make_unique<InputState>();
            ASSERT_EQ(Read(file, *g.layout, *s), "");
            EXPECT_EQ(s->Header.Encoding, std::string(ext) == ".prpx" ? 1 : 0);
            g.check(*s);
        }
}
