/*
 * Checks the XML element tree by building trees in memory, saving them, and comparing either the
 * exact bytes or the tree that a reload gives. File tests share a fixture with a scratch
 * directory, while the others work on strings or on elements alone. One recursive comparison takes
 * the built tree first and the loaded tree second, because it expects the second to hold text
 * values. The later tests cover number formats, failed conversions, refused input, ownership and
 * deletion.
 */
#include "common/io/xmlelem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/base/process.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are, so expected strings can be compared byte for byte. A
// file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const fs::path& p, const std::string& s) {
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // the next line can already read it.
    std::ofstream(p, std::ios::binary) << s;
}

// The directory is created before and removed after each test, so no test sees another's files
// even though they use the same path within one process.
class XmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("tn_xml_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// An absent attribute is recorded as a failure under its name and gives an empty string. The
// calling test goes on.
std::string AttrText(const CElem* e, const char* name) {
    std::string s;
    EXPECT_TRUE(VariantGetText(e->GetAttribute(name), s)) << name;
    return s;
}

// Names, attribute names and order, texts and CDATA texts of two trees are the same.
void ExpectSameTree(const CElem* a, const CElem* b) {
    // A fatal assertion leaves only the current call, so after a mismatch in one subtree the
    // recursion still compares its siblings. This null check must come first because the lines
    // below dereference the pointer.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetText(), b->GetText()) << "in " << a->GetName();
    // Equal sizes are a precondition for the indexed loop below. The same holds for the CDATA
    // sections and the children.
    ASSERT_EQ(a->GetAttributes().size(), b->GetAttributes().size()) << "in " << a->GetName();
    for (std::size_t i = 0; i < a->GetAttributes().size(); ++i) {
        std::string va, vb;
        EXPECT_EQ(a->GetAttributes()[i]->GetName(), b->GetAttributes()[i]->GetName());
        // Values are compared as text because the built tree holds typed values and the loaded one
        // holds strings: an integer 5 on one side matches "5" on the other.
        EXPECT_TRUE(a->GetAttributes()[i]->GetValueText(va));
        EXPECT_TRUE(b->GetAttributes()[i]->GetValueText(vb));
        EXPECT_EQ(va, vb);
        EXPECT_EQ(b->GetAttributes()[i]->GetType(), XmlValueType::Text) << "values come back as text";
    }
    ASSERT_EQ(a->GetCData().size(), b->GetCData().size());
    for (std::size_t i = 0; i < a->GetCData().size(); ++i)
        EXPECT_EQ(a->GetCData()[i]->GetText(), b->GetCData()[i]->GetText());
    ASSERT_EQ(a->GetChildren().size(), b->GetChildren().size());
    for (std::size_t i = 0; i < a->GetChildren().size(); ++i) {
        // The back reference must point into the loaded tree itself, since the tree walks and
        // Detach depend on it.
        EXPECT_EQ(b->GetChildren()[i]->GetParent(), b);
        ExpectSameTree(a->GetChildren()[i], b->GetChildren()[i]);
    }
}

} // namespace

TEST_F(XmlTest, SavedFileHasDeclarationAndTabIndentation) {
    CSafePtr<CElem> root(new CElem("CONDITIONS"));
    CElem* pour = XmlAddElement("POUR", root.get());
    XmlSetIntAttr(pour, "ID", 5);
    XmlSetFlagAttr(pour, "ENABLE", 1);
    XmlSetFloatAttr(pour, "TEMP", 680.5f);
    XmlSetTextAttr(pour, "NAME", "Ladle");
    CElem* table = XmlAddElement("TABLE", pour);
    table->SetText("t");
    table->AddCData(new CElemCData(table, "raw <x>"));
    // The float nearest to 0.1 is not exactly 0.1, so a fixed count of nine digits would print
    // 0.100000001. The shortest text that reads back to the same float is 0.1.
    XmlSetFloatAttr(XmlAddElement("POINT", table), "X", 0.1f);
    XmlAddElement("EMPTY", root.get())->SetText("only text");
    const fs::path p = dir / "c.xml";
    ASSERT_TRUE(root->Save(p));
    EXPECT_EQ(ReadText(p), "<?xml version='1.0' encoding='UTF-8'?>\n"
                           "<CONDITIONS>\n"
                           "\t<POUR ID=\"5\" ENABLE=\"1\" TEMP=\"680.5\" NAME=\"Ladle\">\n"
                           "\t\t<TABLE>t\n"
                           "\t\t\t<![CDATA[raw <x>]]>\n"
                           "\t\t\t<POINT X=\"0.1\"/>\n"
                           "\t\t</TABLE>\n"
                           "\t</POUR>\n"
                           "\t<EMPTY>only text</EMPTY>\n"
                           "</CONDITIONS>\n");

    // Saving to the same path again must replace the longer file completely. An element without
    // content is written as a single empty tag.
    CElem single("ROOT");
    ASSERT_TRUE(single.Save(p));
    EXPECT_EQ(ReadText(p), "<?xml version='1.0' encoding='UTF-8'?>\n<ROOT/>\n");
}

TEST_F(XmlTest, HostileTextSurvivesRoundTrip) {
    const std::string texts[] = {"&<>\"'",       "a]]>b",
                                 "]]>",          "line1\nline2\n",
                                 "\ttabbed ",    "  lead and trail  ",
                                 "Ü€𝄞 utf-8",    "&amp; not an entity",
                                 "<![CDATA[x]]>"};
    // ITEM has text, CDATA sections and a child at once, so the line end and tabs that Save places
    // after the text must not come back as part of it. A line end belonging to the text itself, as
    // in "line1\nline2\n", must come back.
    CSafePtr<CElem> root(new CElem("ROOT"));
    for (const std::string& t : texts) {
        CElem* e = XmlAddElement("ITEM", root.get());
        e->SetText(t);
        XmlSetTextAttr(e, "VALUE", t);
        e->AddCData(new CElemCData(e, t));
        // Two sections in a row show that the reader joins only the pieces of one split section.
        // The text "]]>" is split when written, yet two sections must come back and not one or
        // three.
        e->AddCData(new CElemCData(e, "second " + t));
        // Here the text stands in an element without children, where the end tag follows it
        // directly on the same line.
        XmlAddElement("CHILD", e)->SetText(t);
    }
    // CR survives in text and attributes; CDATA cannot escape it, so XML's line-end
    // rule turns it into LF there.
    XmlAddElement("CR", root.get())->SetText("a\r\nb\rc");
    // A raw CR LF in an attribute would be read as one space under XML's normalization rules, so
    // this value survives only when written as character references.
    XmlSetTextAttr(root.get(), "CR", "x\r\ny");
    const fs::path p = dir / "hostile.xml";
    ASSERT_TRUE(root->Save(p));
    CSafePtr<CElem> back(CElem::Load(p));
    ASSERT_TRUE(back);
    ExpectSameTree(root.get(), back.get());
}

// What XML cannot carry never reaches the file: controls are dropped, a byte that is not
// UTF-8 becomes U+FFFD, so an independent parser reads every file we write.
TEST_F(XmlTest, TextXmlCannotCarryIsMadeReadable) {
    // Literals such as "a\x01" "b" are split because a hex escape takes in the hex digits that
    // follow: "\x01b" would be the single byte 0x1b. Byte 0x7f stays because XML 1.0 permits it. A
    // lone 0xe9 starts a UTF-8 sequence that never completes, so it becomes the three bytes of
    // U+FFFD.
    const struct {
        std::string raw, saved;
    } cases[] = {
        {"a\x01"
         "b",
         "ab"},
        {"ctl\x01\x1f\x7f", "ctl\x7f"},
        {"caf\xe9", "caf\xef\xbf\xbd"},
        {"x]]>\x01\xe9y", "x]]>\xef\xbf\xbdy"},
        {"a\xef\xbf\xbe"
         "b",
         "ab"}, // U+FFFE is no XML character
    };
    CSafePtr<CElem> root(new CElem("ROOT"));
    for (const auto& c : cases) {
        CElem* e = XmlAddElement("ITEM", root.get());
        // The same raw bytes go into text, attribute and CDATA, and the three must give the same
        // result although XML has different escaping rules for each.
        e->SetText(c.raw);
        XmlSetTextAttr(e, "NAME", c.raw);
        e->AddCData(new CElemCData(e, c.raw));
    }
    const fs::path p = dir / "odd.vpx";
    ASSERT_TRUE(root->Save(p));
    const tn::RunResult lint = tn::RunProcess("xmllint", {"--noout", p.string()}, std::chrono::seconds(30));
    // Skipping leaves the test here, so the read-back checks below run only where xmllint could be
    // started.
    if (!lint.started) GTEST_SKIP() << "xmllint not usable: " << lint.error;
    EXPECT_EQ(lint.exitCode, 0) << lint.err;
    CSafePtr<CElem> back(CElem::Load(p));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetChildren().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const CElem* e = back->GetChildren()[i];
        EXPECT_EQ(e->GetText(), cases[i].saved);
        std::string name;
        ASSERT_TRUE(VariantGetText(e->GetAttribute("NAME"), name));
        EXPECT_EQ(name, cases[i].saved);
        ASSERT_EQ(e->GetCData().size(), 1u);
        EXPECT_EQ(e->GetCData()[0]->GetText(), cases[i].saved);
    }
    // A name that is not UTF-8 cannot be written at all.
    CElem bad("N\xe9");
    EXPECT_FALSE(bad.Save(dir / "bad.xml"));
}

TEST_F(XmlTest, NumbersAreWrittenInCLocaleAndReadBackExactly) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The string is copied because a later setlocale call may overwrite the buffer that the first
    // call returned.
    const std::string saved = old ? old : "C";
    // German uses a decimal comma, which would show up in any number formatted by the current
    // locale. When that locale is not installed the call returns null and changes nothing, and the
    // comma check below is left out.
    const bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    CSafePtr<CElem> root(new CElem("ROOT"));
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 gen(11);
    // The list includes the largest finite float and the smallest normal one, plus 25122.002,
    // which needs eight digits to read back exactly.
    std::vector<float> values = {0.1f, -2.5e-7f, 3.4028235e38f, 1e10f, 25122.002f, 1.17549435e-38f};
    for (int i = 0; i < 2000; ++i) {
        // Random bit patterns spread over the whole exponent range, including subnormals, which a
        // uniform range of values would hardly reach.
        uint32_t bits = gen();
        float f;
        std::memcpy(&f, &bits, 4);
        // Infinities and NaN are left out. A NaN would also fail the equality check below, since
        // it does not equal itself.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float v : values)
        XmlSetFloatAttr(XmlAddElement("F", root.get()), "V", v);
    // Written as a subtraction because 2147483648 does not fit in an int, so the minimum cannot be
    // given as one negated int literal.
    XmlSetIntAttr(root.get(), "I", -2147483647 - 1);
    const fs::path p = dir / "num.xml";
    ASSERT_TRUE(root->Save(p));
    // The locale goes back before loading, so the comma locale is in force only while the tree is
    // built and saved.
    std::setlocale(LC_ALL, saved.c_str());
    if (haveComma) {
        // Neither the declaration nor the names in this tree contain a comma, so one found here
        // could only come from a number.
        EXPECT_EQ(ReadText(p).find(','), std::string::npos);
    }

    CSafePtr<CElem> back(CElem::Load(p));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetChildren().size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        float f = -1;
        ASSERT_TRUE(VariantGetFloat(back->GetChildren()[i]->GetAttribute("V"), f))
            << AttrText(back->GetChildren()[i], "V");
        EXPECT_EQ(f, values[i]) << AttrText(back->GetChildren()[i], "V");
    }
    int32_t n = 0;
    EXPECT_TRUE(VariantGetInt(back->GetAttribute("I"), n));
    EXPECT_EQ(n, -2147483647 - 1);
}

TEST_F(XmlTest, TypedValuesAndFailedConversions) {
    CElem e("E");
    XmlSetIntAttr(&e, "I", 5);
    XmlSetFlagAttr(&e, "F", 1);
    XmlSetFloatAttr(&e, "R", 0.25f);
    XmlSetTextAttr(&e, "T", "12abc");
    XmlSetTextAttr(&e, "N", " 7.5 ");
    EXPECT_EQ(e.GetAttributes()[0]->GetType(), XmlValueType::I4);
    EXPECT_EQ(e.GetAttributes()[1]->GetType(), XmlValueType::Int);
    EXPECT_EQ(e.GetAttributes()[2]->GetType(), XmlValueType::R4);

    // The value 99 marks the output as untouched. It must still be there after both failed reads
    // below, one for a missing attribute and one for "12abc".
    float f = 99;
    bool bad = false;
    EXPECT_FALSE(VariantGetFloat(e.GetAttribute("MISSING"), f, &bad));
    EXPECT_FALSE(bad) << "absent is not malformed";
    EXPECT_FALSE(VariantGetFloat(e.GetAttribute("T"), f, &bad));
    EXPECT_TRUE(bad);
    EXPECT_EQ(f, 99) << "a reader keeps its default";
    int32_t i = 0;
    // Must be cleared because the float read above left it true, and the check after the integer
    // read would then prove nothing.
    bad = false;
    EXPECT_FALSE(VariantGetInt(e.GetAttribute("T"), i, &bad));
    EXPECT_TRUE(bad);
    // Blanks around a number do not make it malformed: " 7.5 " converts to 7.5.
    EXPECT_TRUE(VariantGetFloat(e.GetAttribute("N"), f));
    EXPECT_EQ(f, 7.5f);
    EXPECT_TRUE(VariantGetFloat(e.GetAttribute("I"), f));
    EXPECT_EQ(f, 5.0f);
    EXPECT_TRUE(VariantGetInt(e.GetAttribute("R"), i));
    EXPECT_EQ(i, 0);
}

TEST_F(XmlTest, AttributeLookupTakesFirstAndIgnoresEmptyName) {
    CElem e("E");
    XmlSetIntAttr(&e, "A", 1);
    XmlSetIntAttr(&e, "A", 2);
    // The tree accepts an attribute with an empty name, but looking up an empty name still finds
    // nothing.
    XmlSetIntAttr(&e, "", 3);
    int32_t v = 0;
    EXPECT_TRUE(VariantGetInt(e.GetAttribute("A"), v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(e.GetAttribute("").isEmpty());
    // The comparison is exact, so a lower-case name does not find "A".
    EXPECT_TRUE(e.GetAttribute("a").isEmpty());

    // A file holds a name once per element: the later value wins, at the first place.
    CElem f("E");
    XmlSetIntAttr(&f, "A", 1);
    XmlSetIntAttr(&f, "B", 2);
    XmlSetIntAttr(&f, "A", 3);
    std::string xml;
    ASSERT_TRUE(f.SaveToString(xml));
    // Traced: A=1, B=2, A=3 is saved as A="3" B="2", where the third entry changes the value but
    // not the position. In the tree, lookup would still return 1.
    EXPECT_NE(xml.find("<E A=\"3\" B=\"2\"/>"), std::string::npos) << xml;
}

TEST_F(XmlTest, LoadKeepsWhatTheTreeHolds) {
    CSafePtr<CElem> root(
        CElem::LoadFromString("<?xml version=\"1.0\"?>\n<!-- comment -->\n"
                              "<ns:ROOT xmlns:ns=\"urn:x\" a=\"1\" b=\"two\">\n"
                              "  <MIXED>first<C/>middle<D/>last</MIXED>\n"
                              "  <BLANK>   \n\t </BLANK>\n"
                              "  <?pi data?>\n"
                              "  <SPLIT><![CDATA[a]]]]><![CDATA[>b]]> <![CDATA[c]]></SPLIT>\n"
                              "</ns:ROOT>"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "ROOT");
    // The namespace declaration counts as an attribute and comes first, so "a" is at index 1.
    ASSERT_EQ(root->GetAttributes().size(), 3u);
    EXPECT_EQ(root->GetAttributes()[1]->GetName(), "a");
    EXPECT_EQ(root->GetText(), "");
    // The comment and the processing instruction leave no child behind, so only MIXED, BLANK and
    // SPLIT remain.
    ASSERT_EQ(root->GetChildren().size(), 3u);
    EXPECT_EQ(root->FindChild("MIXED")->GetText(), "last");
    EXPECT_EQ(root->FindChild("BLANK")->GetText(), "");
    const CElem* split = root->FindChild("SPLIT");
    // The first two sections touch, so "a]]" and ">b" join to "a]]>b". The blank before the third
    // keeps "c" separate.
    ASSERT_EQ(split->GetCData().size(), 2u);
    EXPECT_EQ(split->GetCData()[0]->GetText(), "a]]>b");
    EXPECT_EQ(split->GetCData()[1]->GetText(), "c");
    EXPECT_EQ(root->FindChild("NONE"), nullptr);
}

TEST_F(XmlTest, LoadRefusesBadInput) {
    EXPECT_EQ(CElem::Load(""), nullptr);
    EXPECT_EQ(CElem::Load(dir / "missing.xml"), nullptr);
    EXPECT_EQ(CElem::LoadFromString("<A><B></A>"), nullptr);
    EXPECT_EQ(CElem::LoadFromString(""), nullptr);
    // The string is well formed, with as many end tags as start tags, so only its depth of 5000
    // against the limit of 256 can make the load fail.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<A>";
    for (int i = 0; i < 5000; ++i)
        deep += "</A>";
    EXPECT_EQ(CElem::LoadFromString(deep), nullptr) << "nesting is bounded";

    // External entities and DTDs are never loaded.
    const fs::path secret = dir / "secret.txt";
    WriteText(secret, "TOPSECRET");
    CSafePtr<CElem> e(CElem::LoadFromString("<!DOCTYPE R [<!ENTITY x SYSTEM \"file://" + secret.string() +
                                            "\"><!ENTITY y \"expanded\">]><R a=\"&y;\">&x;</R>"));
    // A DTD does not make the load fail. The document is accepted, and neither the external entity
    // in the text nor the internal one in the attribute is replaced by its content.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetText().find("TOPSECRET"), std::string::npos);
    EXPECT_EQ(AttrText(e.get(), "a").find("expanded"), std::string::npos);
}

TEST_F(XmlTest, SaveRefusesInvalidNamesAndKeepsOldFile) {
    const fs::path p = dir / "keep.xml";
    WriteText(p, "old");
    CElem bad("ROOT");
    // The bad name sits on a child, so the failure must come from walking the tree and not just
    // from checking the root.
    XmlAddElement("has space", &bad);
    EXPECT_FALSE(bad.Save(p));
    CElem badAttr("ROOT");
    // An XML name may not begin with a digit.
    XmlSetIntAttr(&badAttr, "1st", 1);
    EXPECT_FALSE(badAttr.Save(p));
    // Save does not create missing directories.
    EXPECT_FALSE(CElem("ROOT").Save(dir / "no" / "such" / "dir.xml"));
    EXPECT_EQ(ReadText(p), "old");
}

namespace {
// Counts destructor runs to show who deletes what. Elements are deleted through CElem pointers, so
// the count rises only because that destructor is virtual. The counter must outlive the elements.
struct Counted : CElem {
    explicit Counted(int* deaths, CElem* parent = nullptr) : CElem("C", {}, parent), deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};
} // namespace

TEST_F(XmlTest, OwnershipAndDetach) {
    int deaths = 0;
    auto* root = new CElem("ROOT");
    // Passing the parent to the constructor only records it, and AddChild does the linking.
    // AddChild returns the same pointer it was given, which makes the downcast valid.
    auto* a = static_cast<Counted*>(root->AddChild(new Counted(&deaths, root)));
    a->AddChild(new Counted(&deaths, a));
    auto* kept = static_cast<Counted*>(root->AddChild(new Counted(&deaths, root)));
    EXPECT_EQ(root->AddChild(kept), kept);
    EXPECT_EQ(root->GetChildren().size(), 2u) << "adding twice keeps one entry";
    // From here the test owns this element and must delete it itself, because the root no longer
    // reaches it.
    EXPECT_EQ(kept->Detach(), 1);
    EXPECT_EQ(kept->Detach(), 0);
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(root->AddChild(nullptr), nullptr);
    delete root;
    // The two are the child and its own child. The detached element is still alive, and deleting
    // it below brings the count to 3.
    EXPECT_EQ(deaths, 2) << "the root's descendants go with it";
    delete kept;
    EXPECT_EQ(deaths, 3);

    // A child deleted on its own leaves its parent's list.
    CElem parent("P");
    // If the element stayed in the list, the parent's destructor would delete it a second time at
    // the end of the test.
    delete XmlAddElement("X", &parent);
    EXPECT_TRUE(parent.GetChildren().empty());

    CSafePtr<CElem> owner(new Counted(&deaths));
    // Assigning a raw pointer deletes the object held before, which raises the count from 3 to 4.
    // The reset then deletes the second one.
    owner = new Counted(&deaths);
    EXPECT_EQ(deaths, 4);
    owner.reset();
    EXPECT_EQ(deaths, 5);
}
