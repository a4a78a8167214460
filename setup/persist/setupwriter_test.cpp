// The set-up file as the solver reads it: the models built in code are written in both
// encodings and read back through the solver's own reader library, which must consume every
// byte of every section.
#include "setup/persist/prepdata.h"

#include "compute/input/conditionreader.h"
#include "compute/input/setupreader.h"
#include "compute/input/solverinput.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "common/io/xmlelem.h"
#include "setup/persist/entitypresets.h"
#include "setup/persist/setupfile.h"
#include "setup/process/channel.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace tn::compute;

namespace {

// The whole file as bytes, written by the set-up data in one encoding.
std::string Write(CPrepData& d, bool binary, bool* ok = nullptr) {
    const auto path = std::filesystem::temp_directory_path() / ("tn_setupwriter_" + std::to_string(::getpid()));
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    EXPECT_NE(fp, nullptr);
    CSetupFile f(fp);
    const bool written = binary ? d.writeBinary(f, Float3(), nullptr) : d.writeText(f, Float3()) == 1;
    std::fclose(fp);
    if (ok) *ok = written;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(path);
    return ss.str();
}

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
    const COrthoMesh& mesh = model.mesh;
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
            const std::string data = Write(m->prep, binary, &ok);
            if (const char* dump = std::getenv("TN_DUMP_SETUP")) std::ofstream(dump, std::ios::binary) << data;
            ASSERT_TRUE(ok) << m->prep.setupWriteError;
            InputState s;
            EXPECT_EQ(ReadBack(*m, data, binary, s), "") << (binary ? "binary" : "text");
        }
    }
}

TEST(SetupWriter, BinaryHeaderHoldsTagFlagAndMeshName) {
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    const std::string data = Write(m->prep, true);
    ASSERT_GE(data.size(), 264u);
    EXPECT_EQ(data.substr(0, 8), std::string("010008" "1\0", 8));
    EXPECT_EQ(data.substr(8, 7), std::string("P.mshx\0", 7));
    EXPECT_EQ(data.substr(15, 249), std::string(249, '\0'));
    const std::string text = Write(m->prep, false);
    EXPECT_EQ(text.rfind("010008\n0\n[VERSION]\n[MESH_FILE]\nP.mshx\n", 0), 0u);

    // A name of more than 255 bytes is cut at a character boundary; the field ends with NUL.
    std::string longName;
    for (int i = 0; i < 130; ++i) longName += "\xc3\xa9"; // 260 bytes of two-byte characters
    m->prep.meshFileName = longName;
    const std::string cut = Write(m->prep, true);
    ASSERT_GE(cut.size(), 264u);
    EXPECT_EQ(cut.substr(8, 254), longName.substr(0, 254));
    EXPECT_EQ(cut.substr(262, 2), std::string("\0\0", 2));
}

TEST(SetupWriter, EmptyMeshNameWritesNothingAndSaysWhy) {
    auto m = MakeSandModel();
    m->prep.meshFileName.clear();
    for (bool binary : {false, true}) {
        bool ok = true;
        EXPECT_EQ(Write(m->prep, binary, &ok), "");
        EXPECT_FALSE(ok);
        EXPECT_EQ(m->prep.setupWriteError, "Before write data file, save msh first");
    }
}

TEST(SetupCompanion, ElementsInOrderAndWellFormed) {
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    m->prep.entityPresets->enable = true;
    auto cycle = std::make_unique<CEntityPresetCycle>();
    cycle->cycleNo = 1;
    m->prep.entityPresets->cycles.push_back(std::move(cycle));
    CSafePtr<CElem> root(XmlAddElement("TARNOVALIS", nullptr));
    const auto path = std::filesystem::temp_directory_path() / ("tn_setupcompanion_" + std::to_string(::getpid()));
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    CSetupFile f(fp);
    ASSERT_TRUE(m->prep.writeBinary(f, Float3(), root.get()));
    std::fclose(fp);
    std::filesystem::remove(path);
    std::vector<std::string> names;
    for (const CElem* c : root->GetChildren())
        names.push_back(c->GetName());
    // Cyclic casting and misrun are off.
    const std::vector<std::string> expected = {"CENTRIFUGAL_CASTING", "CAST_IRON", "CORE_GAS", "ADVANCED_CHANNEL_INFO",
                                               "GAS_ENTRAPMENT", "AIR_IN_CAST", "EXOTHERM_MODEL", "CHILL_TRACING",
                                               "DIRECTIONAL_SOLIDIFICATION", "CYCLE_ENTITY_PRESET",
                                               "ENTITY_INITIAL_CONDITION",
                                               "OUTPUT_CONDITION", "FLOAT_EXOTHERM_CONDITION"};
    EXPECT_EQ(names, expected);
    const CElem* channels = root->FindChild("ADVANCED_CHANNEL_INFO");
    ASSERT_NE(channels, nullptr);
    EXPECT_TRUE(channels->GetChildren().empty());
    int32_t version = 0;
    EXPECT_TRUE(ReadIntAttr(channels, "VERSION", version));
    EXPECT_EQ(version, 2);
    // The entity presets travel as in the condition file.
    const CElem* presets = root->FindChild("CYCLE_ENTITY_PRESET");
    ASSERT_NE(presets, nullptr);
    std::string enable;
    VariantGetText(presets->GetAttribute("ENABLE"), enable);
    EXPECT_EQ(enable, "TRUE");
    ASSERT_EQ(presets->GetChildren().size(), 1u);
    EXPECT_EQ(presets->GetChildren()[0]->GetName(), "CYCLE");
    const CElem* init = root->FindChild("ENTITY_INITIAL_CONDITION");
    ASSERT_NE(init, nullptr);
    ASSERT_FALSE(init->GetChildren().empty());
    // The air entity is listed under its own name, with number 0.
    std::string airName;
    for (const CElem* item : init->GetChildren()) {
        int32_t id = -1;
        ReadIntAttr(item, "ID", id);
        if (id == 0) VariantGetText(item->GetAttribute("NAME"), airName);
    }
    EXPECT_EQ(airName, "Air");
    // An independent parser accepts the saved file.
    const auto pxm = std::filesystem::temp_directory_path() / ("tn_setupcompanion_" + std::to_string(::getpid()) + ".pxm");
    ASSERT_TRUE(root->Save(pxm));
    const std::string cmd = "xmllint --noout '" + pxm.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::filesystem::remove(pxm);
}

TEST(SetupCompanion, AdvancedChannelReadIgnoresOtherVersions) {
    auto m = MakeSandModel();
    CSafePtr<CElem> info(CElem::LoadFromString(
        "<ADVANCED_CHANNEL_INFO VERSION=\"3\"><CHANNEL ENTITY=\"1\"/></ADVANCED_CHANNEL_INFO>"));
    ASSERT_TRUE(info);
    std::vector<std::unique_ptr<CChannel>> imported;
    m->prep.readAdvancedChannelXml(info.get(), &imported);
    EXPECT_TRUE(imported.empty());
    CSafePtr<CElem> wrong(CElem::LoadFromString("<advanced_channel_info VERSION=\"2\"/>"));
    m->prep.readAdvancedChannelXml(wrong.get(), &imported);
    EXPECT_TRUE(imported.empty());
}

namespace {

// The cyclic golden model (channels 3 and 4) and its ADVANCED_CHANNEL_INFO as text.
std::unique_ptr<TestModel> CyclicModel() {
    for (const GoldenModel& g : GoldenModels())
        if (std::string(g.name) == "cyclic") return g.make();
    return nullptr;
}

const CChannel* ChannelOf(const TestModel& m, int32_t number) {
    const CPrepEntity* e = m.prep.simEntityPool->findByNumber(number);
    return e != nullptr ? e->channel.get() : nullptr;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

} // namespace

TEST(SetupCompanion, AdvancedChannelReadModes) {
    auto m = CyclicModel();
    ASSERT_TRUE(m);
    CSafePtr<CElem> root(XmlAddElement("R", nullptr));
    ASSERT_NE(m->prep.writeAdvancedChannelXml(root.get()), nullptr);
    std::string xml;
    ASSERT_TRUE(root->SaveToString(xml));
    const CChannel* before3 = ChannelOf(*m, 3);
    const CChannel* before4 = ChannelOf(*m, 4);
    auto read = [&](const std::string& text, std::vector<std::unique_ptr<CChannel>>* imported) {
        CSafePtr<CElem> r(CElem::LoadFromString(text));
        ASSERT_TRUE(r);
        m->prep.readAdvancedChannelXml(r->FindChild("ADVANCED_CHANNEL_INFO"), imported);
    };

    // Import: both channels listed, the set-up untouched.
    std::vector<std::unique_ptr<CChannel>> imported;
    read(xml, &imported);
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0]->entityNumber, 3);
    EXPECT_EQ(imported[1]->entityNumber, 4);
    EXPECT_EQ(imported[1]->controlType, 1);
    EXPECT_EQ(ChannelOf(*m, 3), before3);

    // A channel naming no CHANNEL entity changes nothing.
    read(Replace(Replace(xml, "ENTITY_ID=\"3\"", "ENTITY_ID=\"9\""), "ENTITY_ID=\"4\"", "ENTITY_ID=\"1\""), nullptr);
    EXPECT_EQ(ChannelOf(*m, 3), before3);
    EXPECT_EQ(ChannelOf(*m, 4), before4);

    // Condition-file load: the channel read replaces the entity's.
    read(Replace(xml, "VOLUME=\"6000\"", "VOLUME=\"7000\""), nullptr);
    ASSERT_NE(ChannelOf(*m, 3), nullptr);
    EXPECT_FLOAT_EQ(ChannelOf(*m, 3)->volume, 7000.0f);

    // The older form: every switch of the named channel takes the medium values; a value
    // that does not convert counts as missing (0).
    struct Case {
        const char* htc;
        float want;
    };
    for (const Case& k : {Case{"2500", 2500.0f}, Case{"warm", 0.0f}}) {
        read(std::string("<R><ADVANCED_CHANNEL_INFO><C NAME=\"Cool1\" CONSTANT_HTC=\"") + k.htc +
                 "\" DIR_X=\"0\" DIR_Y=\"1\" DIR_Z=\"0\"><TABLE TYPE=\"XY_PAIR\"><![CDATA[|  XI  |  YI  |\n"
                 "0 1000\n10 2000\n]]></TABLE></C></ADVANCED_CHANNEL_INFO></R>",
             nullptr);
        const CChannel* c = ChannelOf(*m, 3);
        ASSERT_NE(c, nullptr);
        ASSERT_FALSE(c->controller.switches().empty());
        for (const auto& sw : c->controller.switches()) {
            EXPECT_FLOAT_EQ(sw->medium.constantHtc, k.want) << k.htc;
            EXPECT_FLOAT_EQ(sw->medium.direction[1], 1.0f);
            ASSERT_EQ(sw->medium.htcTable.size(), 2u);
            EXPECT_FLOAT_EQ(sw->medium.htcTable[1].y, 2000.0f);
        }
        // The other channel is not named: its medium keeps its default.
        for (const auto& sw : ChannelOf(*m, 4)->controller.switches())
            EXPECT_NE(sw->medium.constantHtc, k.want);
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
            const std::string data = Write(m->prep, binary, &ok);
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
        const std::string data = Write(m->prep, binary);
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
