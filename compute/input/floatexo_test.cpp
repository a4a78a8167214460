// Floating exothermic definitions from the set-up file and the XML companion.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include "common/io/xmlelem.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

namespace {

// Entities 1, 2 and 4 have material 1 and entity 3 has material 2. Entity 2 is the odd one: its
// type is 4, and the first test expects it to be left out although its material matches. Index 0
// is a filler, since entity numbers start at 1.
InputState Model() {
    InputState s;
    s.Mesh.EntityCount = 4;
    s.Mesh.EntityMaterial = {0, 1, 1, 2, 1};
    s.Mesh.EntityType = {0, 1, 4, 0, 0};
    return s;
}

// The table is given relative to the start time that follows it. With a start of 5 the points 10
// and 20 become 15 and 25, and 41870 comes out as 1 in solver units.
void WriteEnabled(SetupBytes& w) { w.Label("[FLOATING EXOTHERMIC]").I(1).Table(0, {{10, 41870}, {20, 0}}).I(1).F(5).F(0); }

// Runs the reader with an enabled set-up section and an XML tree at once, so a caller can see
// which of the two wins. The bytes in w, the tree in root and the paths in p are locals that
// outlive the read, because the context holds plain pointers.
std::string RunXml(InputState& s, const std::string& xml) {
    SetupBytes w(false);
    WriteEnabled(w);
    TempProject p("floatexo");
    SetupReader in(w.str(), false, "t.prp");
    CSafePtr<CElem> root(CElem::LoadFromString(xml));
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &s;
    ctx.paths = &p.paths();
    ctx.xml = root.get();
    ReadFloatingExotherm(ctx);
    return p.Log();
}

} // namespace

TEST(FloatingExotherm, SetupDefinitionForCastEntities) {
    // Both encodings have to give the same record and the same log text, so the expectations are
    // written once.
    for (bool binary : {false, true}) {
        InputState s = Model();
        const std::string log = RunSection(binary, WriteEnabled, ReadFloatingExotherm, s);
        const FloatExothermRecord& r = s.Process.FloatExotherms[1];
        EXPECT_EQ(r.EntityFlags, (std::vector<int32_t>{0, 1, 0, 0, 1}));
        EXPECT_EQ(r.EntityFlagCount, 2);
        // The two given points sit between end points at -273 and 1e10 that repeat the first and
        // last value, which makes a lookup outside 15 to 25 hold 1 or 0. The log prints the inner
        // points alone.
        EXPECT_EQ(r.Heat.x, (std::vector<float>{-273, 15, 25, 1e10f}));
        EXPECT_EQ(r.Heat.y, (std::vector<float>{1, 1, 0, 0}));
        EXPECT_EQ(log, "[FLOATING EXOTHERMIC]\n\tEnabled\n\tCombustion Heat\n"
                       "\t\t\t\t\t   1.50000e+01     2.50000e+01\n\t\t\t\t\t   1.00000e+00     0.00000e+00\n"
                       "\tStart Time : 5.000000 sec.\n\tEntities :  1 4\n\n");
        // A fresh state keeps the record of the enabled run out of the disabled one. A switch of 0
        // ends the section, so no table or start time follows it.
        InputState off = Model();
        EXPECT_EQ(RunSection(binary, [](SetupBytes& w) { w.Label("[FLOATING EXOTHERMIC]").I(0); }, ReadFloatingExotherm, off),
                  "[FLOATING EXOTHERMIC]\n\tDisabled\n\n");
    }
}

TEST(FloatingExotherm, XmlDefinitionsReplaceTheSetupOne) {
    InputState s = Model();
    const std::string log = RunXml(
        s, "<TARNOVALIS><FLOAT_EXOTHERM_CONDITION ENABLE=\"TRUE\">"
           "<FLOAT_EXOTHERM ENABLE=\"TRUE\" ENTITY=\"2\" START_TIME=\"5\" TYPE=\"COMBUSTION\">"
           "<PROPERTY NAME=\"HEAT\" DEPENDENCY=\"TIME\"><TABLE>|T|Q|\n10 41870\n</TABLE></PROPERTY></FLOAT_EXOTHERM>"
           "<FLOAT_EXOTHERM ENABLE=\"FALSE\" ENTITY=\"3\"/>"
           "<FLOAT_EXOTHERM ENABLE=\"TRUE\" ENTITY=\"4\" TYPE=\"TEMPERATURE\">"
           "<PROPERTY DEPENDENCY=\"TIME\"><TABLE>|T|V|\n0 900\n</TABLE></PROPERTY></FLOAT_EXOTHERM>"
           "<FLOAT_EXOTHERM ENABLE=\"TRUE\" ENTITY=\"1\" TYPE=\"ADIABATIC\">"
           "<PROPERTY DEPENDENCY=\"TEMPERATURE\"><TABLE>|T|V|\n0 1\n</TABLE></PROPERTY></FLOAT_EXOTHERM>"
           "</FLOAT_EXOTHERM_CONDITION></TARNOVALIS>");
    // Three enabled definitions plus the unused entry 0. The disabled one for entity 3 takes no
    // slot, so entity 4 lands in record 2 and entity 1 in record 3.
    ASSERT_EQ(s.Process.FloatExotherms.size(), 4u);
    const FloatExothermRecord& a = s.Process.FloatExotherms[1];
    EXPECT_FLOAT_EQ(a.Heat.x[1], 15.0f);
    EXPECT_FLOAT_EQ(a.Heat.y[1], 1.0f);
    EXPECT_EQ(s.Process.FloatExotherms[2].Kind, 2);
    // Unlike the combustion heat, a temperature is stored as given: 900 stays 900.
    EXPECT_FLOAT_EQ(s.Process.FloatExotherms[2].Heat.y[1], 900.0f);
    // The XML names no second table for this kind, yet the reader has to supply one with the value
    // 0.1.
    EXPECT_FLOAT_EQ(s.Process.FloatExotherms[2].Second.y[1], 0.1f);
    EXPECT_EQ(s.Process.FloatExotherms[3].Heat.count, 0); // a temperature dependency reads no table
    EXPECT_EQ(log, "[FLOATING EXOTHERMIC]\n\tEnabled\n"
                   "\tCombustion Heat\n\t\t\t\t\t   1.50000e+01\n\t\t\t\t\t   1.00000e+00\n\tStart Time : 5.000000 sec.\n"
                   "\tEntities :  2\n"
                   "\tTemperature\n\t\t\t\t\t   0.00000e+00\n\t\t\t\t\t   9.00000e+02\n\tStart Time : 0.000000 sec.\n"
                   "\tEntities :  4\n"
                   "\tAdiabatic\n\tStart Time : 0.000000 sec.\n\tEntities :  1\n\n");
}

TEST(FloatingExotherm, XmlSwitchesOff) {
    // Two ways to switch off: the outer switch itself, or an enabled block whose only definition
    // is disabled. The set-up section is enabled in both, so the result shows that the XML
    // overrules it.
    for (const char* xml : {"<TARNOVALIS><FLOAT_EXOTHERM_CONDITION ENABLE=\"FALSE\"/></TARNOVALIS>",
                            "<TARNOVALIS><FLOAT_EXOTHERM_CONDITION ENABLE=\"TRUE\"><FLOAT_EXOTHERM ENABLE=\"FALSE\"/>"
                            "</FLOAT_EXOTHERM_CONDITION></TARNOVALIS>"}) {
        InputState s = Model();
        EXPECT_EQ(RunXml(s, xml), "[FLOATING EXOTHERMIC]\n\tDisabled\n\n");
        EXPECT_EQ(s.Process.FloatExothermOn, 0);
    }
    // Entity 1000 is beyond the 4 entities of the model, and the read has to end in an InputError.
    InputState bad = Model();
    EXPECT_THROW(RunXml(bad, "<TARNOVALIS><FLOAT_EXOTHERM_CONDITION ENABLE=\"TRUE\"><FLOAT_EXOTHERM ENABLE=\"TRUE\" "
                             "ENTITY=\"1000\"/></FLOAT_EXOTHERM_CONDITION></TARNOVALIS>"),
                 InputError);
}
