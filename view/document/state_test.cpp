#include "view/document/state.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace tn::view {
namespace {

namespace fs = std::filesystem;

CElem* Parse(const std::string& xml) {
    return CElem::LoadFromString(xml);
}

std::string Attr(const CElem* e, const char* name) {
    std::string s;
    XmlGetString(s, name, e);
    return s;
}

// The defaults of every sub-record, as a fresh record writes them.
TEST(SubRecordDefaults, WrittenAttributesOfFreshRecords) {
    struct Case {
        std::function<std::unique_ptr<CStore>()> make;
        const char* attribute;
        const char* text;
    };
    auto win = [] { return std::make_unique<CWinState>(); };
    auto res = [] { return std::make_unique<CResState>(); };
    auto show = [] { return std::make_unique<CShowState>(); };
    auto legend = [] { return std::make_unique<CLegendState>(); };
    auto pref = [] { return std::make_unique<CPrefState>(); };
    auto ani = [] { return std::make_unique<CAniState>(); };
    auto contour = [] { return std::make_unique<CContourState>(); };
    auto vec = [] { return std::make_unique<CVectorState>(); };
    auto section = [] { return std::make_unique<CSectionState>(); };
    auto entity = [] { return std::make_unique<CEntityState>(); };
    const Case cases[] = {
        {win, "maximized", "true"},
        {win, "width", "0"},
        {res, "mainType", "-1"},
        {res, "index", "0"},
        {show, "showAxis", "true"},
        {show, "showTitle", "true"},
        {show, "showLogo", "true"},
        {show, "showRotationTool", "false"},
        {show, "showLegend", "true"},
        {show, "showVecCont", "false"},
        {show, "showRender", "true"},
        {show, "showTrans", "true"},
        {show, "showScale", "true"},
        {show, "showShrinkageVolumeText", "true"},
        {show, "showMesh", "false"},
        {show, "fluidTransparency", "0.5"},
        {show, "fluidTransParam", "0.75"},
        {legend, "contourSegmented", "false"},
        {legend, "legendAutoscale", "true"},
        {pref, "gradBkgnd", "true"},
        {ani, "framePerSecond", "5"},
        {ani, "fps", "200"},
        {contour, "mode", "-1"},
        {contour, "maxUser", "5"},
        {contour, "defaultBoundaryColor", "true"},
        {contour, "decimalAuto", "true"},
        {contour, "decimalCount", "4"},
        {vec, "scaleFactor", "0"},
        {vec, "lineWidth", "0"},
        {section, "flipClipX", "true"},
        {section, "enable", "false"},
        {section, "clipDir", "0"},
        {entity, "entityCount", "0"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CStore> record = c.make();
        CElem root("r");
        ASSERT_EQ(record->WriteElement(&root, ""), 1);
        EXPECT_EQ(Attr(root.GetChildren().at(0), c.attribute), c.text)
            << record->GetName() << " " << c.attribute;
    }
    struct Colour {
        std::function<std::unique_ptr<CStore>()> make;
        const char* varname;
        COLORREF value;
    };
    const Colour colours[] = {
        {show, "fluidColor", 0xC0C0C0},    {pref, "colBkgnd", 0xFFFFFF},      {contour, "lineColor", 0},
        {contour, "upperColor", 0xFFFFFF}, {contour, "lowerColor", 0x646464}, {vec, "vecColor", 0},
    };
    for (const Colour& c : colours) {
        std::unique_ptr<CStore> record = c.make();
        CElem root("r");
        record->WriteElement(&root, "");
        COLORREF got = 0x12345678;
        EXPECT_EQ(XmlReadColorVar(got, c.varname, root.GetChildren().at(0)), 1) << c.varname;
        EXPECT_EQ(got, c.value) << c.varname;
    }
    CLegendState l;
    EXPECT_EQ(l.legendRect, (CRect{20, 60, 45, 350}));
    CSectionState s;
    EXPECT_EQ(s.equation[2], 1.0f);
    EXPECT_TRUE(s.matTransform.IsIdentity());
}

TEST(SubRecords, ReadsStartFromDefaults) {
    CSafePtr<CElem> e(Parse("<r><ShowState showMesh='true'/><AniState fps='40'/><EntityState entityCount='3' "
                            "Entity0='true' Entity1='false' Entity2='true' Entity3='false'/>"
                            "<ContourState mode='2'><color varname='UpperColor' red='1' green='1' blue='1'/>"
                            "</ContourState></r>"));
    CShowState show;
    show.showAxis = 0;
    ASSERT_EQ(show.ReadElement(e.get(), ""), 1);
    EXPECT_EQ(show.showMesh, 1);
    EXPECT_TRUE(CShowState().showMesh == 0 && show.showAxis == 1);
    CShowState expected;
    expected.showMesh = 1;
    EXPECT_TRUE(show.IsEqual(expected));
    CAniState ani;
    ani.ReadElement(e.get(), "");
    EXPECT_EQ(ani.framePerSecond, 25);
    CEntityState ent;
    ent.ReadElement(e.get(), "");
    EXPECT_EQ(ent.flags, (std::vector<int32_t>{1, 0, 1}));
    CContourState contour;
    contour.style = 7;
    contour.ReadElement(e.get(), "");
    EXPECT_EQ(contour.mode, 2);
    EXPECT_EQ(contour.style, 0);
    EXPECT_EQ(contour.upperColor, 0xFFFFFFu); // a varname of another case is another value
}

TEST(SubRecords, AnimationRateAndItsInterval) {
    const struct {
        const char* xml;
        int rate;
    } cases[] = {
        {"<AniState framePerSecond='10' fps='40'/>", 10}, // the rate wins
        {"<AniState fps='40'/>", 25},
        {"<AniState fps='0'/>", 5}, // no interval: the default rate
        {"<AniState fps='3000'/>", 0},
        {"<AniState/>", 5},
    };
    for (const auto& c : cases) {
        CSafePtr<CElem> e(Parse(c.xml));
        CAniState a;
        a.Read(e.get(), "");
        EXPECT_EQ(a.framePerSecond, c.rate) << c.xml;
    }
    CAniState zero;
    zero.framePerSecond = 0;
    CElem w("w");
    zero.Write(&w, "");
    EXPECT_EQ(Attr(&w, "fps"), "0");
}

TEST(SubRecords, EntityCountIsHeldToWhatTheElementCanCarry) {
    const struct {
        const char* xml;
        size_t count;
    } cases[] = {
        {"<EntityState entityCount='-4' Entity0='true'/>", 0},
        {"<EntityState entityCount='2000000000' Entity0='false'/>", 2},
        {"<EntityState entityCount='2' Entity0='false'/>", 2},
    };
    for (const auto& c : cases) {
        CSafePtr<CElem> e(Parse(c.xml));
        CEntityState s;
        s.Read(e.get(), "");
        EXPECT_EQ(s.flags.size(), c.count) << c.xml;
        if (c.count == 2) {
            EXPECT_EQ(s.flags[1], 1) << "a missing flag reads as shown";
        }
    }
}

TEST(SubRecords, SectionKeepsWhatIsAbsentAndRescales) {
    CSafePtr<CElem> e(Parse("<SectionState enable='true'/>"));
    CSectionState s;
    s.equation[0] = 1, s.equation[1] = 0, s.equation[2] = 0, s.equation[3] = 2;
    s.Read(e.get(), "");
    EXPECT_EQ(s.enable, 1);
    EXPECT_EQ(s.equation[0], 1.0f);
    EXPECT_EQ(s.equation[3], 2.0f);

    CSectionState r;
    r.box = ::CBox(0, 0, 0, 10, 10, 10);
    r.clipOffset = Float3(5, 2, 10);
    EXPECT_EQ(r.RescaleToBox(::CBox(0, 0, 0, 20, 40, 10)), 1);
    EXPECT_TRUE(VecEqual(r.clipOffset, Float3(10, 8, 10)));
    EXPECT_EQ(r.RescaleToBox(::CBox(0, 0, 0, 20, 40, 10)), 0);
    CSectionState flat;
    flat.box = ::CBox(0, 0, 0, 10, 0, 10); // no extent along y
    flat.clipOffset = Float3(5, 3, 5);
    EXPECT_EQ(flat.RescaleToBox(::CBox(0, 0, 0, 20, 20, 20)), 1);
    EXPECT_TRUE(VecEqual(flat.clipOffset, Float3(10, 3, 10)));
}

TEST(SubRecords, DocumentPathIsRelativeInTheFileAndAbsoluteInMemory) {
    CSafePtr<CElem> e(Parse("<r><DocState path='../r/a.rltx' desc='d' title='t'/></r>"));
    CDocState d;
    ASSERT_EQ(d.ReadElement(e.get(), "/p/q/"), 1);
    EXPECT_EQ(d.path, "/p/r/a.rltx");
    CElem w("w");
    d.WriteElement(&w, "/p/q/");
    EXPECT_EQ(Attr(w.FindChild("DocState"), "path"), "../r/a.rltx");
    d.path = "run/a.rltx"; // relative already: written as it is
    CElem w2("w");
    d.WriteElement(&w2, "/p/q/");
    EXPECT_EQ(Attr(w2.FindChild("DocState"), "path"), "run/a.rltx");
}

// ---- the post state and its files ----------------------------------------------------------

struct StateFiles : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_state_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "a" / "b");
        fs::create_directories(dir / "elsewhere");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string P(const std::string& rel) const { return (dir / rel).string(); }

    // The file conforms to the grammar of state files (an independent reader).
    void ExpectValid(const std::string& file) {
        tn::RunResult r = tn::RunProcess(
            "xmllint", {"--noout", "--relaxng", std::string(TN_TESTDATA_DIR) + "/poststate.rng", file},
            std::chrono::seconds(60));
        ASSERT_TRUE(r.started) << "xmllint is needed (libxml2-utils): " << r.error;
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }

    static CState Busy() {
        CState s;
        s.m_winState.width = 800;
        s.m_winState.maximized = 0;
        s.m_resState.mainType = 1;
        s.m_resState.resType = 3;
        s.m_showState.showMesh = 1;
        s.m_showState.fluidColor = 0x102030;
        s.m_legendState.legendRect = CRect{1, 2, 3, 4};
        s.m_prefState.colBkgnd = 0x996666;
        s.m_aniState.framePerSecond = 12;
        int32_t flags[] = {1, 0, 1, 1};
        s.m_entityState.SetEntityFlags(flags, 4);
        s.m_contourState.maxUser = 712.5f;
        s.m_contourCurveState.type = 2;
        s.m_contourCurveState.param1 = 0.25f;
        s.m_vectorState.skipY = 3;
        s.m_sectionState.enable = 1;
        s.m_sectionState.clipOffset = Float3(1, 2, 3);
        s.m_transform.m_scaleFactor = 1.5f;
        s.m_transform.m_trackBall.SetIsometricRotation();
        s.m_docState.desc = "gate study";
        return s;
    }
};

TEST_F(StateFiles, OrdinaryStateRoundTripsWithRelativeMediaPaths) {
    CState s = Busy();
    s.m_imagePath = P("a/b/s.jpg");
    s.m_videoPath = P("a/s.avi");
    s.m_docState.path = P("a/run.rltx");
    ASSERT_EQ(s.SaveFile(P("a/b/s.sta")), 1);
    ExpectValid(P("a/b/s.sta"));
    CSafePtr<CElem> root(CElem::Load(P("a/b/s.sta")));
    const CElem* post = root->FindChild("PostState");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(Attr(post, "imagePath"), "./s.jpg");
    EXPECT_EQ(Attr(post, "videoPath"), "../s.avi");
    EXPECT_EQ(Attr(post->FindChild("DocState"), "path"), "../run.rltx");
    std::vector<std::string> order;
    for (const CElem* c : post->GetChildren())
        order.push_back(c->GetName());
    EXPECT_EQ(order,
              (std::vector<std::string>{"WinState", "ResState", "DocState", "Transform", "ShowState",
                                        "LegendState", "SectionState", "PrefState", "AniState", "EntityState",
                                        "ContourState", "ContourCurveState", "VectorState"}));

    CState back;
    ASSERT_EQ(back.LoadFile(P("a/b/s.sta")), 1);
    EXPECT_TRUE(back.IsEqual(s));
    EXPECT_EQ(back.GetFilePath(), P("a/b/"));

    // Moved elsewhere with its media, it finds them beside itself.
    fs::copy_file(P("a/b/s.sta"), P("elsewhere/s.sta"));
    CState moved;
    ASSERT_EQ(moved.LoadFile(P("elsewhere/s.sta")), 1);
    EXPECT_EQ(moved.GetMediaPath(1), P("elsewhere/s.jpg"));
    EXPECT_EQ(moved.GetMediaPath(2), (dir / "s.avi").string());
    moved.SetFilePath(P("a/b/s.sta"));
    EXPECT_TRUE(moved.IsEqual(moved)); // the folder takes no part
}

TEST_F(StateFiles, PresetCarriesNoResultMediaOrDocument) {
    CState s = Busy();
    s.m_preState = 1;
    s.m_imagePath = P("a/x.jpg");
    ASSERT_EQ(s.SaveFile(P("a/p.psta")), 1);
    ExpectValid(P("a/p.psta"));
    CSafePtr<CElem> root(CElem::Load(P("a/p.psta")));
    const CElem* post = root->FindChild("PostState");
    EXPECT_TRUE(post->GetAttribute("imagePath").isEmpty());
    EXPECT_EQ(post->FindChild("DocState"), nullptr);

    CState target = Busy();
    target.m_imagePath = "/old.jpg";
    target.m_docState.path = "/old.rltx";
    ASSERT_EQ(target.LoadFile(P("a/p.psta")), 1);
    EXPECT_EQ(target.m_preState, 1);
    EXPECT_TRUE(target.m_imagePath.empty());
    EXPECT_TRUE(target.m_docState.path.empty());
    EXPECT_EQ(target.m_resState.resType, 3);
}

TEST_F(StateFiles, MissingRequiredRecordFailsAndChangesNothing) {
    CState s = Busy();
    ASSERT_EQ(s.SaveFile(P("a/s.sta")), 1);
    // Without the section the file is refused; without the curve it loads.
    for (const char* drop : {"SectionState", "ContourCurveState"}) {
        CSafePtr<CElem> root(CElem::Load(P("a/s.sta")));
        CElem* post = root->FindChild("PostState");
        delete post->FindChild(drop);
        XmlPutString("true", "junk", post); // unknown attributes are ignored
        ASSERT_TRUE(root->Save(P("a/cut.sta")));
        CState target;
        target.m_contourCurveState.param3 = 9.0f;
        target.m_preState = 1;
        target.m_imagePath = "/keep.jpg";
        target.SetFilePath(P("elsewhere/x.sta"));
        const CState before(target);
        const int ok = target.LoadFile(P("a/cut.sta"));
        if (std::string(drop) == "SectionState") {
            EXPECT_EQ(ok, 0);
            EXPECT_TRUE(target.IsEqual(before)); // preState included
            EXPECT_EQ(target.GetFilePath(), P("elsewhere/"));
        } else {
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(target.m_contourCurveState.param3, 9.0f);
            EXPECT_EQ(target.m_aniState.framePerSecond, 12);
        }
    }
}

TEST_F(StateFiles, MediaPathsAreStoredAbsolute) {
    CState s;
    EXPECT_EQ(s.SetMediaPath("", 1), 0);
    EXPECT_EQ(s.SetMediaPath("x.jpg", 1), 1); // no folder: kept as given
    EXPECT_EQ(s.GetMediaPath(1), "x.jpg");
    s.SetFilePath(P("a/s.sta"));
    s.SetMediaPath("x.jpg", 1);
    s.SetMediaPath("/abs/y.avi", 0);
    EXPECT_EQ(s.GetMediaPath(1), P("a/x.jpg"));
    EXPECT_EQ(s.GetMediaPath(0), "/abs/y.avi");
}

// A grid that keeps items in memory, enough to see what the records put into it.
class MemoryGrid : public IPropGrid {
public:
    struct Item {
        std::string caption, value;
        bool readOnly = false;
        bool inGrid = false;
        std::vector<Item*> children;
    };
    CPropGridEntry* FindItem(const std::string& caption) override {
        for (auto& i : items)
            if (i->caption == caption && i->inGrid) return E(i.get());
        return nullptr;
    }
    CPropGridEntry* AddCategory(const std::string& caption) override {
        auto* i = Make(caption, "");
        i->inGrid = true;
        categories.push_back(i);
        return E(i);
    }
    CPropGridEntry* CreateTextItem(const std::string& c, const std::string& v, const std::string&) override {
        return E(Make(c, v));
    }
    void AddChild(CPropGridEntry* parent, CPropGridEntry* child) override {
        I(parent)->children.push_back(I(child));
        I(child)->inGrid = true;
    }
    void SetReadOnly(CPropGridEntry* item, bool ro) override { I(item)->readOnly = ro; }
    std::vector<CPropGridEntry*> Children(CPropGridEntry* item) override {
        std::vector<CPropGridEntry*> out;
        for (Item* c : I(item)->children)
            out.push_back(E(c));
        return out;
    }
    std::string Caption(CPropGridEntry* item) override { return I(item)->caption; }
    std::string Value(CPropGridEntry* item) override { return I(item)->value; }

    std::vector<std::unique_ptr<Item>> items;
    std::vector<Item*> categories;

private:
    Item* Make(const std::string& c, const std::string& v) {
        items.push_back(std::make_unique<Item>());
        items.back()->caption = c;
        items.back()->value = v;
        return items.back().get();
    }
    static CPropGridEntry* E(Item* i) { return reinterpret_cast<CPropGridEntry*>(i); }
    static Item* I(CPropGridEntry* e) { return reinterpret_cast<Item*>(e); }
};

TEST(StateGrid, StateShowsItsMediaAndTheDocumentTexts) {
    CState s;
    s.m_imagePath = "/a/s.jpg";
    s.m_docState.path = "/a/run.rltx";
    s.m_docState.title = "Run 1";
    MemoryGrid grid;
    EXPECT_EQ(s.FillPropertyGrid(grid, 1), 1);
    ASSERT_EQ(grid.categories.size(), 2u);
    EXPECT_EQ(grid.categories[0]->caption, "PostState");
    EXPECT_EQ(grid.categories[1]->caption, "DocState");
    ASSERT_EQ(grid.categories[1]->children.size(), 3u);
    EXPECT_EQ(grid.categories[1]->children[0]->caption, "Result File Path");
    EXPECT_EQ(grid.categories[1]->children[2]->value, "Run 1");
    EXPECT_TRUE(grid.categories[1]->children[2]->readOnly);
    EXPECT_EQ(s.UpdateFromPropertyGrid(grid), 1);
    MemoryGrid empty;
    EXPECT_EQ(CWinState().UpdateFromPropertyGrid(empty), 0);
}

} // namespace
} // namespace tn::view
