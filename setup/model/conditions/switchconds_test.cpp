/*
 * Runs the switch conditions through one table of write and read callbacks, so that each gets the
 * same round trip and refusal checks. Each row hides its concrete class behind std::function,
 * which lets the shared loop work on elements alone. Separate tests then cover what the table
 * cannot show: fixed attribute values, partly filled elements and the set-up section of mould
 * erosion.
 */
#include "setup/model/conditions/switchconds.h"

#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/setupfile.h"

#include <functional>

using condtest::Attr;
using condtest::AttrNames;
using Names = std::vector<std::string>;

namespace {

// One row per switch condition: set non-default values on one instance, write its element,
// read it into a fresh instance (from memory and through a file) and compare.
struct SwitchCase {
    const char* element;
    Names attributes;
    std::function<int(CElem*, bool changed)> write; // writes a changed or a default instance
    std::function<bool(const CElem*)> readBackMatches;
    std::function<int(const CElem*)> readFresh;
};

// Rows check against values that differ from the defaults, because a reader that did nothing would
// otherwise pass. Each callback builds its own instance, so no state leaks from the write to the
// read.
std::vector<SwitchCase> Cases() {
    return {
        {"AIR_IN_CAST",
         {"VERSION", "ENABLE", "CALCULATE_TEMPERATURE", "AIR_TEMPERATURE"},
         [](CElem* p, bool changed) {
             CAirCondition c;
             if (changed) {
                 c.version = 3;
                 c.enable = 0;
                 c.calculateTemperature = 0;
                 c.airTemperature = 41.25f;
             }
             return c.writeXml(p);
         },
         [](const CElem* e) {
             CAirCondition c;
             // The return code is tested along with the members, so a refused element fails the
             // row as well.
             return c.readXml(e) == 1 && c.version == 3 && c.enable == 0 && c.calculateTemperature == 0 &&
                    c.airTemperature == 41.25f;
         },
         [](const CElem* e) { return CAirCondition().readXml(e); }},
        {"CHILL_TRACING",
         {"VERSION", "ENABLE", "CRITICAL_GAP", "SOLIDIFICATION_TO_FILM"},
         [](CElem* p, bool changed) {
             CChillTracingCondition c;
             if (changed) {
                 c.enable = 1;
                 // 0.15 and 0.45 have no exact binary form, so the equality test on reading back
                 // also demands that the attribute text carries enough digits to restore the same
                 // float.
                 c.criticalGap = 0.15f;
                 c.solidificationToFilm = 0.45f;
             }
             return c.writeXml(p);
         },
         [](const CElem* e) {
             CChillTracingCondition c;
             return c.readXml(e) == 1 && c.enable == 1 && c.criticalGap == 0.15f &&
                    c.solidificationToFilm == 0.45f;
         },
         [](const CElem* e) { return CChillTracingCondition().readXml(e); }},
        {"GAS_ENTRAPMENT",
         {"VERSION", "ENABLE", "C0", "CRITICAL_PRESSURE"},
         [](CElem* p, bool changed) {
             CGasEntrapment c;
             if (changed) {
                 c.enable = 1;
                 c.c0 = 0.55f;
                 c.criticalPressure = 12345.5f;
             }
             return c.writeXml(p);
         },
         [](const CElem* e) {
             CGasEntrapment c;
             return c.readXml(e) == 1 && c.enable == 1 && c.c0 == 0.55f && c.criticalPressure == 12345.5f;
         },
         [](const CElem* e) { return CGasEntrapment().readXml(e); }},
        {"MISRUN",
         {"ENABLE", "TYPE"},
         [](CElem* p, bool changed) {
             CMisrun c;
             c.enable = true; // a disabled misrun writes nothing at all
             (void)changed;
             return c.writeXml(p);
         },
         [](const CElem* e) {
             CMisrun c;
             return c.readXml(e) == 1 && c.enable;
         },
         [](const CElem* e) { return CMisrun().readXml(e); }},
        {"MOLD_EROSION",
         {"ENABLE"},
         [](CElem* p, bool changed) {
             CMoldErosion c;
             // The default is off, so only an element holding "TRUE" can make the matching reader
             // succeed.
             c.enable = changed;
             return c.writeXml(p);
         },
         [](const CElem* e) {
             CMoldErosion c;
             return c.readXml(e) == 1 && c.enable;
         },
         [](const CElem* e) { return CMoldErosion().readXml(e); }},
    };
}

} // namespace

TEST(SwitchConditions, XmlRoundTripInMemoryAndThroughFile) {
    for (const SwitchCase& k : Cases()) {
        SCOPED_TRACE(k.element);
        CElem root("ROOT");
        EXPECT_EQ(k.write(&root, true), 1);
        EXPECT_EQ(k.write(nullptr, true), 0); // no parent: nothing
        // The count also proves that the call with a null parent added nothing. It is an ASSERT
        // because front() on the next line needs a child.
        ASSERT_EQ(root.GetChildren().size(), 1u);
        const CElem* e = root.GetChildren().front();
        EXPECT_EQ(e->GetName(), k.element);
        // The list is compared in order, so swapping two attributes in a writer fails here even
        // though the readers look them up by name.
        EXPECT_EQ(AttrNames(e), k.attributes);
        EXPECT_TRUE(k.readBackMatches(e));
        // The returned object owns the reloaded tree and has to outlive the element pointer taken
        // from it.
        auto back = condtest::ThroughFile(root);
        EXPECT_TRUE(k.readBackMatches(back->GetChildren().front()));
        // Another element name is refused; the reader returns 0.
        CElem other("OTHER");
        EXPECT_EQ(k.readFresh(&other), 0);
        EXPECT_EQ(k.readFresh(nullptr), 0);
    }
}

TEST(SwitchConditions, FixedAttributeValues) {
    CElem root("ROOT");
    CGasEntrapment g;
    g.writeXml(&root);
    CMisrun m;
    // This first call must leave no trace: the child list below holds a single MISRUN, the one
    // from the enabled write.
    EXPECT_EQ(m.writeXml(&root), 0);
    m.enable = true;
    m.writeXml(&root);
    CMoldErosion er;
    er.writeXml(&root);
    // Children appear in the order in which the writers ran.
    EXPECT_EQ(condtest::ChildNames(&root), (Names{"GAS_ENTRAPMENT", "MISRUN", "MOLD_EROSION"}));
    EXPECT_EQ(Attr(root.FindChild("GAS_ENTRAPMENT"), "VERSION"), "1");
    // The default 40000.0f appears as plain digits, with no exponent or trailing decimals.
    EXPECT_EQ(Attr(root.FindChild("GAS_ENTRAPMENT"), "CRITICAL_PRESSURE"), "40000");
    EXPECT_EQ(Attr(root.FindChild("MISRUN"), "ENABLE"), "TRUE");
    EXPECT_EQ(Attr(root.FindChild("MISRUN"), "TYPE"), "2");
    EXPECT_EQ(Attr(root.FindChild("MOLD_EROSION"), "ENABLE"), "FALSE");
}

TEST(SwitchConditions, MissingOrBadAttributesKeepValues) {
    // Four elements, read by position below: one with a malformed number and missing attributes,
    // one with a foreign version, and two misruns without and with ENABLE.
    auto root = std::unique_ptr<CElem>(CElem::LoadFromString(
        "<R><AIR_IN_CAST ENABLE=\"0\" AIR_TEMPERATURE=\"warm\"/><GAS_ENTRAPMENT VERSION=\"9\" C0=\"0.5\"/>"
        "<MISRUN TYPE=\"3\"/><MISRUN ENABLE=\"false\"/></R>"));
    ASSERT_NE(root, nullptr);
    const auto& ch = root->GetChildren();
    CAirCondition air;
    EXPECT_EQ(air.readXml(ch[0]), 1);
    // The good ENABLE is applied although AIR_TEMPERATURE in the same element cannot be parsed; a
    // bad attribute does not undo its neighbours.
    EXPECT_EQ(air.enable, 0);
    EXPECT_EQ(air.version, 1);
    EXPECT_EQ(air.calculateTemperature, 1);
    EXPECT_EQ(air.airTemperature, 25.0f);
    CGasEntrapment g;
    // Preset to the opposite of the default, so that a reader resetting the missing ENABLE to 0
    // would be caught.
    g.enable = 1;
    // VERSION 9 does not cause a refusal, since the reader never looks at it.
    EXPECT_EQ(g.readXml(ch[1]), 1);
    EXPECT_EQ(g.enable, 1);
    EXPECT_EQ(g.c0, 0.5f);
    EXPECT_EQ(g.criticalPressure, 40000.0f);
    CMisrun m;
    m.enable = true;
    EXPECT_EQ(m.readXml(ch[2]), 1);
    EXPECT_TRUE(m.enable); // no ENABLE: unchanged
    // Lower-case "false" is accepted although the writers use upper case, and the stray TYPE in
    // the previous element had no effect.
    EXPECT_EQ(m.readXml(ch[3]), 1);
    EXPECT_FALSE(m.enable);
}

TEST(SwitchConditions, MoldErosionSectionBothForms) {
    CMoldErosion off, on;
    on.enable = true;
    auto [offText, offBin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? off.writeBinary(f) : off.writeText(f); });
    // Off is one value in either form: "0\n" as text, four bytes as binary.
    EXPECT_EQ(offText, "0\n");
    EXPECT_EQ(offBin, condtest::Int32(0));
    auto [text, bin] =
        condtest::BothForms([&](CSetupFile& f, bool b) { b ? on.writeBinary(f) : on.writeText(f); });
    // The third coefficient is zero and still gets its own line, because a positional reader would
    // otherwise shift all that follows.
    EXPECT_EQ(text, "1\n1.230000e+02 -5.900000e-01\n0.000000e+00\n2.370000e+00 1.170000e-08\n"
                    "7.600000e+00 -1.220000e+01 7.600000e+00 -1.690000e+00\n0\n");
    // 4 bytes for the switch, 9 × 4 for the coefficients and 4 for the closing 0 make 44.
    EXPECT_EQ(bin.size(), 44u);
    // No label filter is needed here, since the section body holds numbers only.
    EXPECT_TRUE(testsupport::SameValues(text, bin));
}
