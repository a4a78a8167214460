#include "view/document/store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tn::view {
namespace {

namespace fs = std::filesystem;

// A record with one value of each codec form.
class CSample : public CStoreOf<CSample> {
public:
    int Read(const CElem* e, const std::string&) override {
        XmlGetInt(count, "count", e);
        XmlReadColorVar(color, "tint", e);
        XmlReadVector3Var(where, "where", e);
        XmlGetMatrix(m, e);
        return readResult;
    }
    int Write(CElem* e, const std::string&) override {
        XmlPutInt(count, "count", e);
        XmlPutColor(color, "tint", e);
        XmlPutVector3(where, "where", e);
        XmlPutMatrix(m, e);
        return writeResult;
    }
    std::string GetName() const override { return "Sample"; }
    void Init() override { count = 0; }
    void Copy(const CSample& o) { count = o.count, color = o.color, where = o.where, m = o.m; }
    bool IsEqual(const CSample& o) const { return count == o.count && color == o.color; }

    int32_t count = 0;
    COLORREF color = 0;
    Float3 where{7, 8, 9};
    TMatrix m;
    int readResult = 1, writeResult = 1;
};

class CSampleList : public CStoreList {
public:
    std::string GetName() const override { return "Samples"; }
    std::unique_ptr<CStore> CreateItem() const override { return std::make_unique<CSample>(); }
    std::unique_ptr<CStore> CloneItem(const CStore& item) const override { return item.CloneStore(); }
};

CElem* Parse(const std::string& xml) {
    return CElem::LoadFromString(xml);
}

struct Files : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_store_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const char* name) const { return (dir / name).string(); }
    std::string Text(const char* name) const {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST(Codec, ColourKeepsItsThreeBytesOnly) {
    CElem e("e");
    XmlPutColor(0xABC0C0C0u, "c", &e);
    std::string xml;
    ASSERT_TRUE(e.SaveToString(xml));
    EXPECT_NE(xml.find("red=\"192\" green=\"192\" blue=\"192\""), std::string::npos) << xml;
    COLORREF back = 1;
    ASSERT_EQ(XmlReadColorVar(back, "c", &e), 1);
    EXPECT_EQ(back, 0xC0C0C0u);
}

TEST(Codec, CompositeReadersTakeAllPartsOrNothing) {
    CSafePtr<CElem> e(Parse(
        "<e><vector3 varname='v' x='1' y='2'/><color varname='c' red='1' green='2' blue='300'/>"
        "<color varname='k' red='1' green='x' blue='3'/><vector4 varname='q' x='1' y='2' z='3' w='4'/>"
        "<rectangle varname='legendRect' left='1' right='2' top='3'/><size varname='window' x='4' y='5'/>"
        "<index3 x='1' y='2' z='3'/></e>"));
    ASSERT_TRUE(e);
    Float3 v(7, 8, 9);
    EXPECT_EQ(XmlReadVector3Var(v, "v", e.get()), 0); // no z: the whole vector stays
    EXPECT_TRUE(VecEqual(v, Float3(7, 8, 9)));
    COLORREF c = 5;
    EXPECT_EQ(XmlReadColorVar(c, "c", e.get()), 0); // 300 is no byte
    EXPECT_EQ(XmlReadColorVar(c, "k", e.get()), 0); // "x" is no number
    EXPECT_EQ(c, 5u);
    float q[4] = {};
    EXPECT_EQ(XmlGetVector4(q, XmlFindVarElement("vector4", "q", e.get())), 1);
    EXPECT_EQ(q[3], 4.0f);
    CRect r{9, 9, 9, 9};
    EXPECT_EQ(XmlGetRect(r, XmlFindVarElement("rectangle", "legendRect", e.get())), 0);
    EXPECT_EQ(r, (CRect{9, 9, 9, 9}));
    CSize s;
    EXPECT_EQ(XmlGetSize(s, XmlFindVarElement("size", "window", e.get())), 1);
    EXPECT_EQ(s, (CSize{4, 5}));
    CIndex3 i;
    EXPECT_EQ(XmlGetIndex3(i, e->FindChild("index3")), 1);
    EXPECT_EQ(i, (CIndex3{1, 2, 3}));
}

TEST(Codec, MatrixGroupsReplaceOnlyWhatIsPresent) {
    CSafePtr<CElem> e(Parse("<e><matrix varname='matTransform'>"
                            "<vector4 varname='m1' x='2' y='3' z='4' w='5'/>"
                            "<vector4 varname='m3' x='6' y='7' z='8' w='9'/>"
                            "<vector4 varname='m4' x='1' y='1' z='1'/></matrix></e>"));
    TMatrix m;
    ASSERT_EQ(XmlGetMatrix(m, e.get()), 1);
    const float expected[16] = {2, 3, 4, 5, 0, 1, 0, 0, 6, 7, 8, 9, 0, 0, 0, 1};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(m.m[k], expected[k]) << k;
    CSafePtr<CElem> none(Parse("<e><matrix varname='other'/></e>"));
    EXPECT_EQ(XmlGetMatrix(m, none.get()), 0);
}

TEST(Codec, AttributesConvertOrCountAsMissing) {
    CSafePtr<CElem> e(Parse("<e i='12' f='2.5' t='true' T='TRUE' n='0' x='abc' s='text'/>"));
    int32_t i = -1, b = -1;
    float f = -1;
    std::string s;
    EXPECT_EQ(XmlGetInt(i, "i", e.get()), 1);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(XmlGetFloat(f, "f", e.get()), 1);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(XmlGetBool(b, "t", e.get()), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(XmlGetBool(b, "n", e.get()), 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(XmlGetBool(b, "T", e.get()), 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(XmlGetInt(i, "x", e.get()), 0);
    EXPECT_EQ(XmlGetBool(b, "x", e.get()), 0);
    EXPECT_EQ(XmlGetInt(i, "missing", e.get()), 0);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(XmlGetString(s, "i", e.get()), 1);
    EXPECT_EQ(s, "12");
    CElem w("w");
    XmlPutBool(7, "on", &w);
    XmlPutBool(0, "off", &w);
    EXPECT_EQ(XmlGetString(s, "on", &w), 1);
    EXPECT_EQ(s, "true");
    XmlGetString(s, "off", &w);
    EXPECT_EQ(s, "false");
}

TEST(Codec, VarnameMatchesExactly) {
    CSafePtr<CElem> e(Parse(
        "<e><color varname='Tint' red='1' green='2' blue='3'/><color red='4' green='5' blue='6'/></e>"));
    EXPECT_EQ(XmlFindVarElement("color", "tint", e.get()), nullptr);
    EXPECT_EQ(XmlFindVarElement("color", "", e.get()), nullptr); // no varname never matches
    EXPECT_NE(XmlFindVarElement("color", "Tint", e.get()), nullptr);
}

TEST_F(Files, LoadReadsTheFirstRecordOfAnyRoot) {
    std::ofstream(dir / "a.xml") << "<Other><Sample count='3'/><Sample count='4'/></Other>";
    CSample s;
    EXPECT_EQ(s.LoadFile(Path("a.xml")), 1);
    EXPECT_EQ(s.count, 3);
    std::ofstream(dir / "b.xml") << "<Tarnovalis><Else/></Tarnovalis>";
    EXPECT_EQ(s.LoadFile(Path("b.xml")), 0);
    std::ofstream(dir / "c.xml") << "<Tarnovalis><Sample";
    EXPECT_EQ(s.LoadFile(Path("c.xml")), 0);
    EXPECT_EQ(s.LoadFile(Path("missing.xml")), 0);
    EXPECT_EQ(s.LoadFile(dir.string()), 0); // a folder is no file
    s.readResult = 0;
    EXPECT_EQ(s.LoadFile(Path("a.xml")), 0);
}

TEST_F(Files, SaveWritesTheEnvelopeAndAFailedWriteLeavesTheFileAlone) {
    CSample s;
    s.count = 5;
    s.color = 0x010203;
    ASSERT_EQ(s.SaveFile(Path("s.xml")), 1);
    EXPECT_NE(Text("s.xml").find("<Tarnovalis>"), std::string::npos);
    CSample back;
    ASSERT_EQ(back.LoadFile(Path("s.xml")), 1);
    EXPECT_TRUE(back.IsEqual(s));
    EXPECT_FALSE(back.IsDifferent(s));
    const std::string before = Text("s.xml");
    s.count = 9;
    s.writeResult = 0;
    EXPECT_EQ(s.SaveFile(Path("s.xml")), 0);
    EXPECT_EQ(Text("s.xml"), before);
    EXPECT_EQ(s.SaveFile((dir / "no" / "such" / "s.xml").string()), 0);
}

TEST_F(Files, ListKeepsTheRecordsThatReadAndSkipsOthers) {
    std::ofstream(dir / "l.xml")
        << "<Tarnovalis><Samples><Sample count='1'/><Stranger/><Sample count='2'/></Samples>"
           "</Tarnovalis>";
    CSampleList list;
    list.Add(std::make_unique<CSample>());
    ASSERT_EQ(list.LoadFile(Path("l.xml")), 1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(static_cast<CSample*>(list.GetAt(1))->count, 2);
    ASSERT_EQ(list.SaveFile(Path("m.xml")), 1);
    CSampleList again;
    ASSERT_EQ(again.LoadFile(Path("m.xml")), 1);
    EXPECT_EQ(again.GetCount(), 2);
    std::unique_ptr<CStore> clone = again.CloneItem(*again.GetAt(0));
    EXPECT_TRUE(clone->IsEqualStore(*again.GetAt(0)));
}

} // namespace
} // namespace tn::view
