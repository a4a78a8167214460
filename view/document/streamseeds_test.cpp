// Streamline seeds: the contact seeding, the picked seeds and the seed file beside the result.
#include "view/document/streamseeds.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/base/usermsg.h"
#include "view/document/streamline.h"
#include "view/document/testproject.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

namespace tn::view::test {
namespace {

using Seeds = std::vector<std::array<int, 3>>;

Seeds Of(const CPostDocCore& d) {
    Seeds s;
    for (const auto& c : d.m_streamSeeds)
        s.push_back({c.i, c.j, c.k});
    return s;
}

// 6 x 4 x 3 cells: the casting (entity 1) in layers k 0 and 1, the ingate (entity 2, cast too)
// in layer 2 for x < 5, the mould (entity 3) at x = 5 of layer 2.
GridSpec Grid() {
    GridSpec g;
    g.sizes[0] = {1, 1.5f, 2, 2.5f, 3, 1};
    g.sizes[1] = {2, 1, 3, 2};
    g.sizes[2] = {3, 2, 1};
    g.entity = [](int i, int, int k) { return k < 2 ? 1 : (i < 5 ? 2 : 3); };
    g.entities = {{1, 1, 1, "casting"}, {2, 1, 2, "ingate"}, {3, 2, -1, "mould"}};
    return g;
}

class SeedTest : public testing::Test {
protected:
    void SetUp() override {
        dir = TestFolder("seeds");
        const GridSpec g = Grid();
        FrameSpec f;
        f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
        f.cast[1] = CastValues(g, [](int, int, int) { return 0.0f; });
        f.cast[2] = CastValues(g, [](int, int, int) { return 0.0f; });
        f.cast[3] = CastValues(g, [](int, int, int) { return 1.0f; });
        path = WriteProject(dir, g, {f});
        CResultTypeHelper::GetInstance().Initialize();
        ASSERT_EQ(CResultProject::OpenProject(path), 1);
        doc = std::make_unique<TestDoc>();
        SetActivePostDoc(doc.get());
    }
    void TearDown() override {
        SetActivePostDoc(nullptr);
        doc.reset();
        CloseResultProject();
    }
    std::string SeedFile() const { return (dir / "cast_Res" / "cast.sts").string(); }
    tn::UserMessageRecorder messages;
    fs::path dir;
    std::string path;
    std::unique_ptr<TestDoc> doc;
};

TEST_F(SeedTest, ContactCellsAreThinnedOnTheFullestProjection) {
    EXPECT_EQ(StreamlineSeedPath(), SeedFile());
    int contact = 0, seeds = 0;
    // Casting cells under the ingate: layer 1, x < 5: 5 x 4 cells. The XY projection holds all
    // 20, so it is sampled with stride 2 on x and y.
    EXPECT_EQ(AddStreamlineSeeds(*doc, contact, seeds, 1, 2, 1, 2, 0, 0), 1);
    EXPECT_EQ(contact, 20);
    EXPECT_EQ(seeds, 6);
    EXPECT_EQ(Of(*doc), (Seeds{{0, 0, 1}, {0, 2, 1}, {2, 0, 1}, {2, 2, 1}, {4, 0, 1}, {4, 2, 1}}));
    EXPECT_TRUE(fs::exists(SeedFile()));
    // Kind 2 takes every contact cell.
    EXPECT_EQ(AddStreamlineSeeds(*doc, contact, seeds, 1, 2, 2, 2, 0, 0), 1);
    EXPECT_EQ(seeds, 20);
    EXPECT_EQ(doc->m_streamSeeds.size(), 20u);
    // Appending candidates that are all there adds nothing, the counts still report them.
    EXPECT_EQ(AddStreamlineSeeds(*doc, contact, seeds, 1, 2, 1, 2, 0, 1), 1);
    EXPECT_EQ(seeds, 6);
    EXPECT_EQ(doc->m_streamSeeds.size(), 20u);
    // A pair without contact replaces the seeds by none and deletes the file.
    EXPECT_EQ(AddStreamlineSeeds(*doc, contact, seeds, 3, 1, 1, 1, 0, 0), 1);
    EXPECT_EQ(contact, 0);
    EXPECT_TRUE(doc->m_streamSeeds.empty());
    EXPECT_FALSE(fs::exists(SeedFile()));
}

TEST_F(SeedTest, ACountOnlyPreviewChangesNeitherTheSeedsNorTheFile) {
    int contact = 0, seeds = 0;
    AddStreamlineSeeds(*doc, contact, seeds, 1, 2, 1, 2, 0, 0);
    const Seeds before = Of(*doc);
    // The preview of another pair, then the file is edited by hand: a preview writes nothing.
    std::ofstream(SeedFile()) << "<TARNOVALIS><StreamlineSeeds/></TARNOVALIS>";
    EXPECT_EQ(AddStreamlineSeeds(*doc, contact, seeds, 1, 2, 2, 1, 1, 0), 1);
    EXPECT_EQ(seeds, 20);
    EXPECT_EQ(Of(*doc), before);
    std::ifstream again(SeedFile());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
              "<TARNOVALIS><StreamlineSeeds/></TARNOVALIS>");
}

TEST_F(SeedTest, SeedFileReadsBackAndHasItsLayout) {
    ToggleStreamlineSeed(*doc, 3, 2, 1);
    ToggleStreamlineSeed(*doc, 0, 0, 0);
    ToggleStreamlineSeed(*doc, 4, 1, 2);
    EXPECT_EQ(Of(*doc), (Seeds{{3, 2, 1}, {0, 0, 0}, {4, 1, 2}}));
    // An independent reader sees the root, the list and one index3 per seed in order.
    pugi::xml_document x;
    ASSERT_TRUE(x.load_file(SeedFile().c_str()));
    const pugi::xml_node list = x.child("TARNOVALIS").child("StreamlineSeeds");
    ASSERT_TRUE(list);
    Seeds read;
    for (pugi::xml_node n : list.children("index3"))
        read.push_back(
            {n.attribute("x").as_int(-9), n.attribute("y").as_int(-9), n.attribute("z").as_int(-9)});
    EXPECT_EQ(read, Of(*doc));
    // A new document of the project reads them.
    auto other = std::make_unique<TestDoc>();
    EXPECT_EQ(LoadStreamlineSeeds(*other), 1);
    EXPECT_EQ(Of(*other), Of(*doc));
    EXPECT_EQ(other->hints, (std::vector<uint32_t>{0}));
    // Clicking a seed again removes it.
    ToggleStreamlineSeed(*doc, 0, 0, 0);
    EXPECT_EQ(Of(*doc), (Seeds{{3, 2, 1}, {4, 1, 2}}));
}

TEST_F(SeedTest, CellsOfHiddenNonCastOrMissingCellsAreNotToggled) {
    ToggleStreamlineSeed(*doc, 5, 0, 2); // the mould
    ToggleStreamlineSeed(*doc, 9, 0, 0); // outside the grid
    doc->m_pEntityVisible[2] = 0;
    ToggleStreamlineSeed(*doc, 1, 1, 2); // the hidden ingate
    EXPECT_TRUE(doc->m_streamSeeds.empty());
    EXPECT_FALSE(fs::exists(SeedFile()));
}

TEST_F(SeedTest, ReaderRulesForNamesAttributesAndCells) {
    struct Case {
        const char* what;
        const char* xml;
        int result;
        Seeds seeds;
    } cases[] = {
        {"root name in another case",
         "<tarnovalis><StreamlineSeeds><index3 x='1' y='2' z='0'/></StreamlineSeeds></tarnovalis>",
         1,
         {{1, 2, 0}}},
        {"list name in another case",
         "<TARNOVALIS><streamlineseeds><index3 x='1' y='2' z='0'/></streamlineseeds></TARNOVALIS>",
         0,
         {{4, 3, 1}}},
        {"another root",
         "<OTHER><StreamlineSeeds><index3 x='1' y='2' z='0'/></StreamlineSeeds></OTHER>",
         0,
         {{4, 3, 1}}},
        {"a seed without z is skipped",
         "<TARNOVALIS><StreamlineSeeds><index3 x='1' y='2'/><index3 x='2' y='1' "
         "z='1'/></StreamlineSeeds></TARNOVALIS>",
         1,
         {{2, 1, 1}}},
        {"seeds outside the grid or the cast are dropped",
         "<TARNOVALIS><StreamlineSeeds><index3 x='-1' y='0' z='0'/><index3 x='6' y='0' z='0'/>"
         "<index3 x='0' y='0' z='7'/><index3 x='5' y='0' z='2'/><index3 x='5' y='0' "
         "z='1'/></StreamlineSeeds></TARNOVALIS>",
         1,
         {{5, 0, 1}}},
        {"not XML", "<TARNOVALIS", 0, {{4, 3, 1}}},
    };
    for (const Case& c : cases) {
        doc->m_streamSeeds = {{4, 3, 1}};
        std::ofstream(SeedFile()) << c.xml;
        EXPECT_EQ(LoadStreamlineSeeds(*doc), c.result) << c.what;
        EXPECT_EQ(Of(*doc), c.seeds) << c.what;
    }
    fs::remove(SeedFile());
    EXPECT_EQ(LoadStreamlineSeeds(*doc), 0);
}

TEST_F(SeedTest, ClearingTheSeedsDeletesTheirFile) {
    ToggleStreamlineSeed(*doc, 1, 1, 1);
    ASSERT_TRUE(fs::exists(SeedFile()));
    doc->hints.clear();
    ClearStreamlineSeeds(*doc);
    EXPECT_TRUE(doc->m_streamSeeds.empty());
    EXPECT_FALSE(fs::exists(SeedFile()));
    EXPECT_EQ(doc->hints, (std::vector<uint32_t>{0}));
    // So the next opening finds none.
    auto other = std::make_unique<TestDoc>();
    EXPECT_EQ(LoadStreamlineSeeds(*other), 0);
}

TEST_F(SeedTest, SeedsOfAVelocityResultAreTraced) {
    ASSERT_EQ(doc->SetCurrentResult(2, 1, 0, -1), 1);
    EXPECT_TRUE(doc->m_streamLengths.empty());
    ToggleStreamlineSeed(*doc, 2, 2, 0); // w = 1 everywhere: straight up through the layers
    ASSERT_EQ(doc->m_streamLengths.size(), 1u);
    const float top = doc->m_streamPoints[doc->m_streamPoints.size() - 1];
    EXPECT_FLOAT_EQ(top, 3 + 2 + 1); // left through the top of the grid
    // A new load of the result traces the seeds again.
    doc->SetResultKind(-1, -1);
    ASSERT_EQ(doc->SetCurrentResult(2, 1, 0, -1), 1);
    EXPECT_EQ(doc->m_streamLengths.size(), 1u);
}

} // namespace
} // namespace tn::view::test
