/*
 * Checks the large-casting condition, which has a fast-flow and an exothermic section, as set-up
 * text, set-up binary and condition XML. The helpers build instances with one section switched on,
 * and the tests run tables of them through each form. Text is compared with expected records,
 * binary with the text's values, and XML by reading it back and writing the set-up forms again.
 * The reading test feeds one instance several elements in turn, so its steps depend on the state
 * left by earlier ones. The last test covers the generic writer, which picks a section by the
 * condition's key and class.
 */
#include "setup/model/castproc/largecasting.h"

#include "setup/model/castproc/castproctest.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/values/input.h"

#include <sstream>

using castproctest::Bin;
using castproctest::Form;
using condtest::Attr;
using condtest::AttrNames;
using testsupport::SameValues;
using Names = std::vector<std::string>;

namespace {

// The value lines of a text record (label lines dropped), to compare with the binary form.
std::string WithoutLabels(const std::string& text) {
    std::istringstream in(text);
    std::string line, out;
    // Empty lines count as values and are kept. Every kept line ends in a newline, even when the
    // last input line had none.
    while (std::getline(in, line))
        if (line.empty() || line[0] != '[') out += line + "\n";
    return out;
}

CLargeCasting FastFlow(int rangeType, float begin, float end) {
    CLargeCasting c;
    c.fastFlowEnable = true;
    c.flowControl.dependency = rangeType;
    c.setRange(begin, end);
    return c;
}

CLargeCasting Exothermic(std::vector<PropertyPair> flux, int dependency, float start) {
    CLargeCasting c;
    c.exothermicEnable = true;
    // The list a fresh instance starts with is dropped, so the flux holds exactly the pairs given.
    // Dependency -1 goes with a single constant pair, 0 with a table.
    c.heatFlux.values.clear();
    for (const PropertyPair& p : flux)
        c.heatFlux.values.emplace_back(p);
    c.heatFlux.dependency = dependency;
    c.startTime = start;
    return c;
}

// The input record the exothermic section carries for a heat flux.
std::string FluxRecord(const CLargeCasting& c) {
    // Builds the expected record with the input writer alone, apart from the condition's own
    // writer. SetupSections also pins the exact text for the table.
    CInput in;
    in.fromProperty(c.heatFlux);
    in.convert = 0; // in W/m^2: the solver converts
    return Form([&](CSetupFile& f) { in.writeText(f); });
}

// A keyed condition whose key matches but whose class does not.
class CImpostor : public CCondition {
public:
    // Passing a real section's key makes a condition that a check of the key alone would accept.
    explicit CImpostor(const char* key) : CCondition(key) {}
};

} // namespace

TEST(LargeCasting, SetupSections) {
    CLargeCasting protectOff = FastFlow(0, 5, 12);
    protectOff.inletProtect = false;
    protectOff.step = 0.002f;
    // For a constant, the record holds one pair, with 1e+10 in place of the 0 given here as its
    // first number.
    const CLargeCasting constFlux = Exothermic({{0.0f, 5000.0f}}, -1, 12.0f);
    const CLargeCasting tableFlux = Exothermic({{0.0f, 1e5f}, {60.0f, 2.5e4f}}, 0, 0.5f);
    const struct Case {
        const char* name;
        CLargeCasting c;
        std::string text;
    } cases[] = {
        {"fresh", CLargeCasting(), "[FAST_FLOW]\n0\n[EXOTHERMIC]\n0\n"},
        {"filling range", FastFlow(1, 0.2f, 0.9f),
         "[FAST_FLOW]\n1\n0.001000\n1 2 20.000000 1.000000 90.000000 0.000000\n1\n0\n[EXOTHERMIC]\n0\n"},
        {"time range", protectOff,
         "[FAST_FLOW]\n1\n0.002000\n0 2 5.000000 1.000000 12.000000 0.000000\n0\n0\n[EXOTHERMIC]\n0\n"},
        {"constant flux", constFlux,
         "[FAST_FLOW]\n0\n[EXOTHERMIC]\n1\n0 1 1e+10 5.000000e+03\n1 12.000000 0.000000\n"}, // W/m^2
        {"flux table", tableFlux,
         "[FAST_FLOW]\n0\n[EXOTHERMIC]\n1\n" + FluxRecord(tableFlux) + "1 0.500000 0.000000\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The flag b picks the form, so both outputs come from the same instance.
        auto [text, binary] =
            condtest::BothForms([&](CSetupFile& f, bool b) { b ? k.c.writeBinary(f) : k.c.writeText(f); });
        EXPECT_EQ(text, k.text);
        // The binary form carries no labels, so they are taken out of the text before the values
        // are compared.
        EXPECT_TRUE(SameValues(WithoutLabels(text), binary));
    }
    // With both sections off, the binary form is two zero integers, one enable flag for each
    // section.
    EXPECT_EQ(Form([](CSetupFile& f) { CLargeCasting().writeBinary(f); }), Bin().i(0).i(0).bytes);
    // The flux goes out in W/m^2 (the solver's reader of the section converts it), a table
    // with its dependency.
    EXPECT_EQ(FluxRecord(tableFlux).substr(0, 4), "0 2 ");
    // After the leading 0 comes the number of pairs, 2, and then the pairs (0, 1e5) and (60,
    // 2.5e4).
    EXPECT_EQ(FluxRecord(tableFlux), "0 2 0.000000e+00 1.000000e+05 6.000000e+01 2.500000e+04\n");
}

// One table of configurations through the condition XML (a real file) and back: the
// condition read into a fresh instance writes the same set-up sections.
TEST(LargeCasting, XmlRoundTripTable) {
    // Both sections are on here, so neither hides its values behind a 0 flag when the forms are
    // compared.
    CLargeCasting everything = FastFlow(1, 0.15f, 0.85f);
    everything.step = 0.004f;
    everything.inletProtect = false;
    everything.exothermicEnable = true;
    everything.startTime = 30.0f;
    everything.heatFlux.values = {boost::any(PropertyPair(0, 8000)), boost::any(PropertyPair(100, 2000))};
    everything.heatFlux.dependency = 0;
    const struct Case {
        const char* name;
        CLargeCasting c;
    } cases[] = {
        {"fresh", CLargeCasting()},
        {"time range", FastFlow(0, 3, 40)},
        {"constant flux", Exothermic({{0.0f, 1234.5f}}, -1, 7.0f)},
        {"everything", everything},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CElem root("ROOT");
        // A null parent gives 0. Otherwise the result is the number of elements added, which is 2
        // even when a section is disabled.
        EXPECT_EQ(k.c.writeXml(nullptr), 0);
        ASSERT_EQ(k.c.writeXml(&root), 2);
        auto back = condtest::ThroughFile(root);
        // The test must stop here if a child is missing, since the next lines index the list. The
        // two pointers taken from it are valid only while back is alive.
        ASSERT_EQ(condtest::ChildNames(back.get()), (Names{"FAST_FLOW", "EXOTHERMIC"}));
        const CElem* fast = back->GetChildren()[0];
        const CElem* exo = back->GetChildren()[1];
        EXPECT_EQ(AttrNames(fast),
                  (Names{"ENABLE", "STEP", "RANGE_TYPE", "RANGE_BEGIN", "RANGE_END", "INLET_PROTECT"}));
        EXPECT_EQ(AttrNames(exo), (Names{"ENABLE", "START_TIME"}));
        ASSERT_NE(exo->FindChild("PROPERTY"), nullptr);

        CLargeCasting r;
        // Each section is an element of its own, so restoring an instance takes two calls, each
        // returning 1.
        ASSERT_EQ(r.readXml(fast), 1);
        ASSERT_EQ(r.readXml(exo), 1);
        EXPECT_EQ(Form([&](CSetupFile& f) { r.writeText(f); }),
                  Form([&](CSetupFile& f) { k.c.writeText(f); }));
        EXPECT_EQ(Form([&](CSetupFile& f) { r.writeBinary(f); }),
                  Form([&](CSetupFile& f) { k.c.writeBinary(f); }));
        // A disabled section writes only its 0 flag, so the set-up forms cannot show a lost range
        // type or flux. These members are therefore compared directly.
        EXPECT_EQ(r.rangeType(), k.c.rangeType());
        EXPECT_EQ(r.heatFlux.values.size(), k.c.heatFlux.values.size());
    }
}

TEST(LargeCasting, ReadingRules) {
    // The stored fixture: a filling range, a three-digit exponent and a flux table.
    std::unique_ptr<CElem> file(CElem::Load(TN_TESTDATA_DIR "/conditions.xml"));
    ASSERT_NE(file, nullptr);
    CLargeCasting c;
    ASSERT_EQ(c.readXml(file->FindChild("FAST_FLOW")), 1);
    ASSERT_EQ(c.readXml(file->FindChild("EXOTHERMIC")), 1);
    // A result of 0 means that nothing was taken, as for another tag or null. The values checked
    // next are still those of the two sections read before.
    EXPECT_EQ(c.readXml(file->FindChild("FLOW_TRACING")), 0);
    EXPECT_EQ(c.readXml(nullptr), 0);
    EXPECT_TRUE(c.fastFlowEnable);
    EXPECT_EQ(c.step, 0.005f);
    EXPECT_EQ(c.rangeType(), 1);
    EXPECT_EQ(c.rangeBegin(), 0.2f);
    EXPECT_EQ(c.rangeEnd(), 0.9f);
    EXPECT_FALSE(c.inletProtect);
    EXPECT_TRUE(c.exothermicEnable);
    EXPECT_EQ(c.startTime, 12.5f);
    ASSERT_EQ(c.heatFlux.values.size(), 2u);
    EXPECT_EQ(c.heatFlux.dependency, 0);
    // The cast throws if the entry holds any type other than PropertyPair.
    EXPECT_EQ(boost::any_cast<PropertyPair>(c.heatFlux.values[1]), PropertyPair(60.0f, 2.5e4f));
    const std::string text = Form([&](CSetupFile& f) { c.writeText(f); });
    // The search starts at the range record: 0.2 and 0.9 come out as 20 and 90, and the 0 on the
    // next line is the inlet protection, which is off.
    EXPECT_NE(text.find("\n1 2 20.000000 1.000000 90.000000 0.000000\n0\n0\n[EXOTHERMIC]\n1\n0 2 "),
              std::string::npos)
        << text;

    // Absent attributes keep the members; an unknown range name reads as no dependency.
    std::unique_ptr<CElem> root(CElem::LoadFromString(
        "<R><FAST_FLOW RANGE_BEGIN=\"0.4\"/><FAST_FLOW RANGE_TYPE=\"SPEED\"/>"
        "<EXOTHERMIC><PROPERTY ID=\"x\" VALUE=\"5\"/></EXOTHERMIC><FAST_FLOWS ENABLE=\"FALSE\"/></R>"));
    ASSERT_NE(root, nullptr);
    const auto& ch = root->GetChildren();
    // c still holds the fixture's values, which makes kept members visible: the begin moves from
    // 0.2 to 0.4, while the end stays 0.9 and the type 1.
    c.readXml(ch[0]);
    EXPECT_TRUE(c.fastFlowEnable);
    EXPECT_EQ(c.rangeBegin(), 0.4f);
    EXPECT_EQ(c.rangeEnd(), 0.9f);
    EXPECT_EQ(c.rangeType(), 1);
    c.readXml(ch[1]);
    EXPECT_EQ(c.rangeType(), -1);
    // An ID that does not convert counts as absent; the VALUE still makes the flux a constant.
    ASSERT_EQ(c.readXml(ch[2]), 1);
    // The fixture's two pairs are replaced, not added to. The element has no ENABLE attribute, so
    // the section stays on.
    EXPECT_EQ(c.heatFlux.values.size(), 1u);
    EXPECT_TRUE(c.exothermicEnable);
    // The tag must match in full: FAST_FLOWS is refused, and its ENABLE of FALSE changes nothing.
    EXPECT_EQ(c.readXml(ch[3]), 0);
    EXPECT_TRUE(c.fastFlowEnable);

    // A flow control left without values gets its range back on reading.
    CLargeCasting empty;
    empty.flowControl.values.clear();
    // With no entry to take it from, the begin comes back as 0.
    EXPECT_EQ(empty.rangeBegin(), 0.0f);
    empty.readXml(ch[0]);
    EXPECT_EQ(empty.flowControl.values.size(), 1u);
    EXPECT_EQ(empty.rangeBegin(), 0.4f);
}

TEST(LargeCasting, GenericSectionWriterByKey) {
    const CLargeCasting large = FastFlow(1, 0.2f, 0.9f);
    CFlowTracing tracing;
    tracing.enable = true;
    const CImpostor fakeLarge("LARGE_CASTING"), fakeTracing("FLOW_TRACING"), other("CORE_GAS");
    const struct Case {
        const char* name;
        const pre::ICondition* c;
        int written;
        std::string text, binary;
    } cases[] = {
        {"large casting", &large, 1, Form([&](CSetupFile& f) { large.writeText(f); }),
         Form([&](CSetupFile& f) { large.writeBinary(f); })},
        {"flow tracing", &tracing, 1, "[FLOW_TRACING]\n1\n0\n", Bin().i(1).i(0).bytes},
        {"class does not match key", &fakeLarge, 0, "", ""},
        {"class does not match key 2", &fakeTracing, 0, "", ""},
        {"other key", &other, 0, "", ""},
        {"none", nullptr, 0, "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Holds one return value per form, text at 0 and binary at 1. Both must be 1 when a
        // section went out, and 0 when the condition was refused or null.
        int n[2] = {};
        auto [text, binary] = condtest::BothForms(
            [&](CSetupFile& f, bool b) { n[b ? 1 : 0] = WriteCastProcConditionSection(k.c, f, b); });
        EXPECT_EQ(n[0], k.written);
        EXPECT_EQ(n[1], k.written);
        EXPECT_EQ(text, k.text);
        EXPECT_EQ(binary, k.binary);
    }
}
