#include "libs/viewpoint/viewpoint.h"

#include "common/io/xmlelem.h"
#include "platform/base/settings.h"
#include "platform/base/text.h"
#include "platform/tnbase/subject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kMatrix[16] = {1.5f, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0.125f};

std::vector<std::string> g_messages;
void RecordMessage(const char* text, const char* caption) {
    g_messages.push_back(std::string(caption) + "|" + text);
}
const std::string kDuplicate =
    "Error|Viewports of the same name exists.\n Please change the name of the viewport to add ";

struct Recorder : tnbase::IObserver {
    int count = 0;
    tnbase::ISubject* last = nullptr;
    int update(tnbase::ISubject* s) override {
        ++count;
        last = s;
        return 0;
    }
};

std::string Name(const char16_t* n) {
    return tn::Utf16ToUtf8(n);
}

std::vector<std::string> FlatNames() {
    std::vector<std::string> names;
    VIEWPOINT v{};
    for (int ok = Viewpoint_BeginIteration(); ok && Viewpoint_GetNext(&v);)
        names.push_back(Name(v.name));
    return names;
}

std::vector<std::string> SectionNames() {
    std::vector<std::string> names;
    CROSSSECTION s{};
    for (int ok = CrossSection_BeginIteration(); ok && CrossSection_GetNext(&s);)
        names.push_back(Name(s.name));
    return names;
}

const std::vector<std::string> kStandard = {"West(-x)",  "East(+x)",     "South(-y)",
                                            "North(+y)", "Backward(-z)", "Forward(+z)"};

// Resets the process-wide lists and gives each test a temporary folder.
class ViewpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        Viewpoint_SetMessageHandler(RecordMessage);
        g_messages.clear();
        Viewpoint_Clear();
        for (const std::string& n : SectionNames())
            CrossSection_Del(tn::Utf8ToUtf16(n).c_str());
        char tmpl[] = "/tmp/tn_vp_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        Viewpoint_SetMessageHandler(nullptr);
        fs::remove_all(dir_);
    }
    std::u16string Path(const char* name) const { return tn::Utf8ToUtf16((dir_ / name).string()); }
    void Write(const char* name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    fs::path dir_;
};

} // namespace

TEST_F(ViewpointTest, FreshManagerIteratesTheSixStandardViews) {
    CViewportManager* m = Create_ViewpointManager();
    ASSERT_TRUE(m);
    VIEWPOINT v{};
    v.metricmode = 77;
    ASSERT_EQ(m->BeginIteration(), 1);
    std::vector<std::string> names;
    while (m->GetNext(&v)) {
        EXPECT_EQ(v.userdefined, 0);
        names.push_back(Name(v.name));
    }
    EXPECT_EQ(names, kStandard);
    EXPECT_EQ(v.metricmode, 77); // never written by an iteration
    EXPECT_EQ(m->GetNext(&v), 0);
    Destroy_ViewpointManager(m);
    Destroy_ViewpointManager(nullptr);
}

TEST_F(ViewpointTest, AddRefusesTakenNamesAndNotifiesOnChanges) {
    CViewportManager* m = Create_ViewpointManager();
    Recorder a, b;
    EXPECT_EQ(m->Attach(&a), 1); // attaching notifies
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(m->Attach(&b), 1);
    EXPECT_EQ(m->UpdateCheck(a.last), 1);
    EXPECT_EQ(Viewpoint_UpdateCheck(a.last), 0);
    a.count = b.count = 0;

    EXPECT_EQ(m->Add(u"West(-x)", kMatrix, 1, 2, 3), 0);
    EXPECT_EQ(g_messages, std::vector<std::string>{kDuplicate});
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(m->Add(u"Top", kMatrix, 1, 2, 3), 1);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(m->EditName(u"Top", u"Upper"), 1);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(m->Del(u"nothing by that name"), 1); // notifies all the same
    EXPECT_EQ(a.count, 3);

    // Selecting tells only the others, and only when a sender is given.
    EXPECT_EQ(m->SelectCurrent(u"Upper", nullptr), 1);
    EXPECT_EQ(m->SelectCurrent(u"Upper", &a), 1);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(b.count, 4);
    EXPECT_EQ(m->DelCurrent(), 1);
    EXPECT_EQ(m->DelCurrent(), 0);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(m->Detach(&a), 1);
    EXPECT_EQ(m->Detach(&a), 0);
    Destroy_ViewpointManager(m);
}

TEST_F(ViewpointTest, WithoutAHandlerTheRefusalGoesToThePlatformMessageBox) {
    // No handler and no application object: the platform's message service logs it.
    Viewpoint_SetMessageHandler(nullptr);
    EXPECT_EQ(Viewpoint_Add(u"North(+y)", kMatrix, 0, 0, 1), 0);
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(FlatNames(), kStandard);
}

TEST_F(ViewpointTest, RenameToATakenNameIsRefusedSoDeleteRemovesOnlyOne) {
    Recorder a;
    Viewpoint_Attach(&a);
    ASSERT_EQ(Viewpoint_Add(u"A", kMatrix, 0, 0, 1), 1);
    ASSERT_EQ(Viewpoint_Add(u"B", kMatrix, 0, 0, 1), 1);
    a.count = 0;
    EXPECT_EQ(Viewpoint_EditName(u"A", u"B"), 0);
    EXPECT_EQ(Viewpoint_EditName(u"A", u"North(+y)"), 0);
    EXPECT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(Viewpoint_EditName(u"A", u"A"), 1); // its own name is no clash
    Viewpoint_Del(u"B");
    std::vector<std::string> expect = kStandard;
    expect.push_back("A");
    EXPECT_EQ(FlatNames(), expect);
    Viewpoint_Detach(&a);
}

TEST_F(ViewpointTest, RenameKeepsTheCurrentViewpointAndDeleteClearsIt) {
    ASSERT_EQ(Viewpoint_Add(u"A", kMatrix, 4, 5, 6, 7, 8, 9, 3), 1);
    Viewpoint_SelectCurrent(u"A", nullptr);
    EXPECT_EQ(Viewpoint_EditName(u"A", u"C"), 1);
    VIEWPOINT v{};
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.userdefined, 1);
    EXPECT_EQ(v.metricmode, 3);
    EXPECT_EQ(v.center[2], 8);
    EXPECT_EQ(v.scale_factor, 9);
    EXPECT_EQ(std::memcmp(v.array, kMatrix, sizeof kMatrix), 0);
    EXPECT_EQ(v.name[0], 0); // never written
    Viewpoint_SelectCurrent(u"nobody", nullptr);
    EXPECT_EQ(Viewpoint_GetViewpoint(&v), 0);
}

TEST_F(ViewpointTest, ReadingAStandardViewLeavesTheUserFieldsAlone) {
    VIEWPOINT v{};
    v.scale_factor = 42;
    v.panoffset[0] = 43;
    v.center[1] = 44;
    v.metricmode = 45;
    v.userdefined = 9;
    Viewpoint_SelectCurrent(u"North(+y)", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.userdefined, 0);
    EXPECT_EQ(v.scale_factor, 42);
    EXPECT_EQ(v.panoffset[0], 43);
    EXPECT_EQ(v.center[1], 44);
    EXPECT_EQ(v.metricmode, 45);
    const float north[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(v.array, north, sizeof north), 0);
}

TEST_F(ViewpointTest, FiveArgumentAddHasNoCentreAndClearRestoresTheStandardViews) {
    ASSERT_EQ(Viewpoint_Add(u"P", kMatrix, 1, 2, 3), 1);
    Viewpoint_Del(u"West(-x)");
    VIEWPOINT v{};
    v.metricmode = 5;
    Viewpoint_SelectCurrent(u"P", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.hascenter, 0);
    EXPECT_EQ(v.center[0], 0);
    EXPECT_EQ(v.metricmode, 0);
    EXPECT_EQ(v.panoffset[1], 2);
    Viewpoint_Clear();
    EXPECT_EQ(FlatNames(), kStandard);
    EXPECT_EQ(Viewpoint_GetViewpoint(&v), 0);
}

TEST_F(ViewpointTest, LongNamesAreCutTo259Units) {
    const std::u16string longName(300, u'x');
    ASSERT_EQ(Viewpoint_Add(longName.c_str(), kMatrix, 0, 0, 1), 1);
    EXPECT_EQ(Viewpoint_Add(std::u16string(259, u'x').c_str(), kMatrix, 0, 0, 1), 0);
    EXPECT_EQ(FlatNames().back(), std::string(259, 'x'));
}

TEST_F(ViewpointTest, ManagersAndTheFlatListAreSeparate) {
    CViewportManager* m1 = Create_ViewpointManager();
    CViewportManager* m2 = Create_ViewpointManager();
    EXPECT_EQ(m1->Add(u"Only1", kMatrix, 0, 0, 1), 1);
    EXPECT_EQ(m2->Add(u"Only1", kMatrix, 0, 0, 1), 1);
    EXPECT_EQ(FlatNames(), kStandard);
    m1->SelectCurrent(u"Only1", nullptr);
    VIEWPOINT v{};
    EXPECT_EQ(m2->GetViewpoint(&v), 0);
    Destroy_ViewpointManager(m1);
    Destroy_ViewpointManager(m2);
}

TEST_F(ViewpointTest, CrossSectionArgumentsLandInTheirFields) {
    ASSERT_EQ(CrossSection_Add(u"S", kMatrix, 1, 2, 3, 4, 5, 6, 7, 8, 9), 1);
    EXPECT_EQ(CrossSection_Add(u"S", kMatrix, 1, 2, 3, 4, 5, 6, 7, 8, 9), 0);
    EXPECT_EQ(g_messages, std::vector<std::string>{kDuplicate});
    CROSSSECTION s{};
    EXPECT_EQ(CrossSection_GetCrossSection(&s), 0);
    CrossSection_SelectCurrent(u"S", nullptr);
    s.name[0] = u'Q';
    ASSERT_EQ(CrossSection_GetCrossSection(&s), 1);
    EXPECT_EQ(s.name[0], u'Q');
    EXPECT_EQ(s.offset_x, 1);
    EXPECT_EQ(s.offset_z, 3);
    EXPECT_EQ(s.flipoffset_x, 4);
    EXPECT_EQ(s.flipoffset_z, 6);
    EXPECT_EQ(s.direction, 7);
    EXPECT_EQ(s.freesection, 8);
    EXPECT_EQ(s.flipclipfree, 9);
    EXPECT_EQ(CrossSection_DelCurrent(), 1);
    EXPECT_EQ(CrossSection_DelCurrent(), 0);
    EXPECT_EQ(CrossSection_BeginIteration(), 0);
}

TEST_F(ViewpointTest, FileRoundTripNumbersElementsAndDoesNotDoubleSections) {
    ASSERT_EQ(Viewpoint_Add(u"Plain", kMatrix, 1.5f, -2, 0.25f), 1);
    ASSERT_EQ(Viewpoint_Add(u"Centred \u00e9", kIdentity, 3, 4, 5, 6, 7, 8, 2), 1);
    ASSERT_EQ(CrossSection_Add(u"Cut", kMatrix, 1, 2, 3, 1, 0, 1, 2, 1, 0), 1);
    const std::u16string path = Path("a.vpx");
    ASSERT_EQ(Viewpoint_SaveFile(path.c_str()), 1);

    // What the file holds, read with the element tree.
    CSafePtr<CElem> root(CElem::Load(dir_ / "a.vpx"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "tarnovalis");
    ASSERT_EQ(root->GetChildren().size(), 4u);
    EXPECT_EQ(root->GetChildren()[0]->GetText(), "1");
    std::vector<std::string> ids;
    for (const CElem* c : root->GetChildren())
        if (const CElem* id = c->FindChild("id")) ids.push_back(c->GetName() + id->GetText());
    EXPECT_EQ(ids, (std::vector<std::string>{"viewport0", "viewport1", "section2"}));
    EXPECT_EQ(root->GetChildren()[1]->FindChild("array")->GetText().substr(0, 7), "\r\n1.5\r\n");
    EXPECT_EQ(root->GetChildren()[1]->FindChild("center")->GetText(), "0 0 0");
    EXPECT_EQ(root->GetChildren()[3]->FindChild("offset_y")->GetText(), "2.000000");

    Viewpoint_Clear();
    ASSERT_EQ(Viewpoint_LoadFile(path.c_str()), 1);
    ASSERT_EQ(Viewpoint_LoadFile(path.c_str()), 1);
    std::vector<std::string> expect = kStandard;
    expect.push_back("Plain");
    expect.push_back("Centred \u00e9");
    EXPECT_EQ(FlatNames(), expect);
    EXPECT_EQ(SectionNames(), std::vector<std::string>{"Cut"});

    VIEWPOINT v{};
    Viewpoint_SelectCurrent(u"Plain", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.hascenter, 1); // every loaded viewpoint has one
    EXPECT_EQ(v.scale_factor, 0.25f);
    EXPECT_EQ(v.panoffset[1], -2);
    EXPECT_EQ(std::memcmp(v.array, kMatrix, sizeof kMatrix), 0);
    Viewpoint_SelectCurrent(u"Centred \u00e9", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.center[0], 5);
    EXPECT_EQ(v.metricmode, 2);
    CrossSection_SelectCurrent(u"Cut", nullptr);
    CROSSSECTION s{};
    ASSERT_EQ(CrossSection_GetCrossSection(&s), 1);
    EXPECT_EQ(s.direction, 2);
    EXPECT_EQ(s.flipoffset_z, 1);
    EXPECT_EQ(s.mat[15], 0.125f);
}

TEST_F(ViewpointTest, ManagerFileHoldsViewpointsOnlyAndWriteToElementNumbersOn) {
    CViewportManager* m = Create_ViewpointManager();
    m->Add(u"V", kMatrix, 0, 0, 1);
    CrossSection_Add(u"NotInManagerFile", kMatrix, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::u16string path = Path("m.vpx");
    ASSERT_EQ(m->SaveFile(path.c_str()), 1);
    CSafePtr<CElem> root(CElem::Load(dir_ / "m.vpx"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetChildren().size(), 2u);

    CElem holder("holder");
    EXPECT_EQ(m->WriteToElement(nullptr, &holder, 7), 1);
    ASSERT_EQ(holder.GetChildren().size(), 1u);
    EXPECT_EQ(holder.GetChildren()[0]->FindChild("id")->GetText(), "7");

    CViewportManager* other = Create_ViewpointManager();
    EXPECT_EQ(other->LoadFile(path.c_str()), 1);
    EXPECT_EQ(other->LoadFile(Path("missing.vpx").c_str()), 0);
    VIEWPOINT v{};
    int n = 0;
    for (other->BeginIteration(); other->GetNext(&v);)
        ++n;
    EXPECT_EQ(n, 6); // cleared by the failed load
    Destroy_ViewpointManager(m);
    Destroy_ViewpointManager(other);
}

TEST_F(ViewpointTest, HandWrittenFileKeepsOnlyCompleteElements) {
    const std::string nums = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
    auto viewport = [&](const std::string& name, const std::string& extra, bool center = true) {
        return "<viewport><name>" + name + "</name><id>9</id><array>" + nums +
               "</array><scale_factor>2.5e+000</scale_factor><panoffset>1 2</panoffset>" +
               (center ? "<center>1 2 3</center>" : "") + extra + "</viewport>";
    };
    const std::string sectionBody = "<offset_x>1.5</offset_x><offset_y>x</offset_y><offset_z>3</offset_z>"
                                    "<flipoffset_x>1</flipoffset_x><flipoffset_y>0</flipoffset_y>"
                                    "<flipoffset_z>1</flipoffset_z><direction>4</direction><mat>" +
                                    nums + "</mat><freesection>1</freesection>";
    Write("h.vpx",
          "<?xml version='1.0'?><tarnovalis><version>1</version>" + viewport("NoMode", "") + // loads, mode 0
              viewport("NoCentre", "", false) +                                              // dropped
              viewport("TwoNames", "<name>again</name>") +                                   // dropped
              viewport("BadCase", "<Metricmode>3</Metricmode>") +                            // loads, mode 0
              viewport("Exp", "<metricmode>1.25e+001</metricmode>") +                        // %d reads 1
              viewport("NoMode", "<metricmode>4</metricmode>") +                             // name taken
              viewport("West(-x)", "") +                                                     // name taken
              "<viewport><name>Big</name><id/><array>\r\n1.250000e+001\r\n2\r\n1e99\r\n4</array>"
              "<scale_factor/><panoffset/><center/></viewport>"
              "<viewport><name>NotFinite</name><id/><array>1 nan 3</array><scale_factor>inf</scale_factor>"
              "<panoffset>-inf 2</panoffset><center>1 NaN 2</center></viewport>" +
              "<section><name>NoId</name>" + sectionBody +
              "<flipclipfree>1</flipclipfree></section>"
              "<section><name>NoFlip</name><id>1</id>" +
              sectionBody +
              "</section>"
              "<other/></tarnovalis>");
    ASSERT_EQ(Viewpoint_LoadFile(Path("h.vpx").c_str()), 1);
    std::vector<std::string> expect = kStandard;
    for (const char* n : {"NoMode", "BadCase", "Exp", "Big", "NotFinite"})
        expect.push_back(n);
    EXPECT_EQ(FlatNames(), expect);
    EXPECT_EQ(SectionNames(), std::vector<std::string>{"NoId"});

    VIEWPOINT v{};
    Viewpoint_SelectCurrent(u"Exp", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.metricmode, 1);
    EXPECT_EQ(v.scale_factor, 2.5f);
    Viewpoint_SelectCurrent(u"Big", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.array[0], 12.5f);
    EXPECT_EQ(v.array[1], 2.0f);
    EXPECT_EQ(v.array[2], 0.0f); // a number no float holds reads 0, the next ones still read
    EXPECT_EQ(v.array[3], 4.0f);
    EXPECT_EQ(v.array[4], 0.0f);
    // "nan" and "inf" are no numbers: reading stops there, as at any other text.
    Viewpoint_SelectCurrent(u"NotFinite", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.array[0], 1.0f);
    EXPECT_EQ(v.array[1], 0.0f);
    EXPECT_EQ(v.array[2], 0.0f);
    EXPECT_TRUE(std::isfinite(v.scale_factor));
    for (float x : v.panoffset)
        EXPECT_TRUE(std::isfinite(x));
    for (float x : v.center)
        EXPECT_TRUE(std::isfinite(x));
    CrossSection_SelectCurrent(u"NoId", nullptr);
    CROSSSECTION s{};
    ASSERT_EQ(CrossSection_GetCrossSection(&s), 1);
    EXPECT_EQ(s.offset_x, 1.5f);
    EXPECT_EQ(s.offset_y, 0.0f); // malformed number reads 0
    EXPECT_EQ(s.direction, 4);
}

TEST_F(ViewpointTest, FailedLoadAndSaveAreReported) {
    Viewpoint_Add(u"V", kMatrix, 0, 0, 1);
    Write("broken.vpx", "<tarnovalis><viewport>");
    EXPECT_EQ(Viewpoint_LoadFile(Path("broken.vpx").c_str()), 0);
    EXPECT_EQ(FlatNames(), kStandard);
    Viewpoint_Add(u"V", kMatrix, 0, 0, 1);
    EXPECT_EQ(Viewpoint_SaveFile(Path("no such folder/x.vpx").c_str()), 0);
    CViewportManager* m = Create_ViewpointManager();
    EXPECT_EQ(m->SaveFile(Path("no such folder/y.vpx").c_str()), 0);
    Destroy_ViewpointManager(m);
}

TEST_F(ViewpointTest, RegistryRoundTripKeepsLayoutsAndDropsDeletedViewpoints) {
    ASSERT_EQ(Viewpoint_Add(u"Plain", kMatrix, 1, 2, 3), 1);
    ASSERT_EQ(Viewpoint_Add(u"Centred", kMatrix, 1, 2, 4, 5, 6, 3, 7), 1);
    tn::SettingsStore store(dir_ / "tnsetup.xml");
    const char* key = "Viewpoints";
    store.setBinary(key, "Stale", std::vector<uint8_t>(80).data(), 80); // of a deleted viewpoint
    store.setString(key, "Unrelated", "kept");
    ASSERT_EQ(Viewpoint_SaveReg(&store, key), 1);

    std::vector<uint8_t> data;
    ASSERT_TRUE(store.getBinary(key, "Plain", data));
    ASSERT_EQ(data.size(), 80u);
    float f;
    std::memcpy(&f, data.data() + 72, 4);
    EXPECT_EQ(f, 3.0f); // scale
    ASSERT_TRUE(store.getBinary(key, "Centred", data));
    ASSERT_EQ(data.size(), 92u);
    std::memcpy(&f, data.data() + 84, 4);
    EXPECT_EQ(f, 6.0f); // centre z
    int32_t mode;
    std::memcpy(&mode, data.data() + 88, 4);
    EXPECT_EQ(mode, 7);
    EXPECT_FALSE(store.getBinary(key, "Stale", data));
    std::string text;
    EXPECT_TRUE(store.getString(key, "Unrelated", text));

    // Read back from the saved file into a cleared list, with odd values beside.
    tn::SettingsStore reread(dir_ / "tnsetup.xml");
    ASSERT_EQ(reread.load(), tn::SettingsStore::LoadStatus::Ok);
    reread.setBinary(key, "Odd", std::vector<uint8_t>(84).data(), 84);
    reread.setBinary(key, "North(+y)", std::vector<uint8_t>(80).data(), 80);
    Viewpoint_Clear();
    Recorder a;
    Viewpoint_Attach(&a);
    EXPECT_EQ(Viewpoint_LoadReg(&reread, key), 1);
    EXPECT_EQ(a.count, 1); // one notification for the whole load
    EXPECT_EQ(Viewpoint_LoadReg(&reread, key), 1);
    Viewpoint_Detach(&a);
    std::vector<std::string> expect = kStandard;
    expect.push_back("Plain");
    expect.push_back("Centred");
    EXPECT_EQ(FlatNames(), expect);
    VIEWPOINT v{};
    Viewpoint_SelectCurrent(u"Centred", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.hascenter, 1);
    EXPECT_EQ(v.center[1], 5);
    Viewpoint_SelectCurrent(u"Plain", nullptr);
    ASSERT_EQ(Viewpoint_GetViewpoint(&v), 1);
    EXPECT_EQ(v.hascenter, 0);
    EXPECT_EQ(std::memcmp(v.array, kMatrix, sizeof kMatrix), 0);

    // Deleting a viewpoint removes its value with the next save.
    Viewpoint_Del(u"Plain");
    ASSERT_EQ(Viewpoint_SaveReg(&reread, key), 1);
    EXPECT_FALSE(reread.getBinary(key, "Plain", data));
}

TEST_F(ViewpointTest, RegistrySaveThatCannotBeWrittenIsReported) {
    Viewpoint_Add(u"V", kMatrix, 0, 0, 1);
    std::ofstream(dir_ / "file") << "x";
    tn::SettingsStore store(dir_ / "file" / "store.xml");
    EXPECT_EQ(Viewpoint_SaveReg(&store, "Viewpoints"), 0);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_EQ(g_messages[0].rfind("Error|", 0), 0u);
}
