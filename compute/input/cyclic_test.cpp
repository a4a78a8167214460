// The cyclic casting schedule, its media, returning entities, intermediate outputs and the
// contact table.
#include "compute/input/conditionreader.h"
#include "compute/input/testwriter_test.h"

#include "common/io/xmlelem.h"

#include <gtest/gtest.h>

using namespace tn::compute;
using tn::compute::test::RunSection;
using tn::compute::test::SetupBytes;
using tn::compute::test::TempProject;

namespace {

// Entities 1..n with the given material numbers, air and entity records, an HTC matrix.
InputState Model(const std::vector<int>& materials) {
    // Slot 0 comes before entity 1 in every per-entity array. Model({1, 2}) gives EntityMaterial
    // {0, 1, 2}, three entity records and a 3 × 3 HTC matrix. The list must not be empty, because
    // its largest value is read through max_element.
    InputState s;
    const int n = static_cast<int>(materials.size());
    s.Mesh.EntityCount = n;
    s.Mesh.EntityMaterial.assign(1, 0);
    for (int m : materials)
        s.Mesh.EntityMaterial.push_back(m);
    s.Materials.EntryCount = n + 1;
    s.Materials.EntityCount = n;
    // This is the largest material number, not the number of distinct ones: {1, 2, 5} gives 5. The
    // spray test relies on it when it expects the first medium of a {1, 2} model to become
    // material 3.
    s.Materials.MaterialCount = *std::max_element(materials.begin(), materials.end());
    s.Materials.Entities.resize(static_cast<std::size_t>(n) + 1);
    s.Materials.Htc.resize(static_cast<std::size_t>(n + 1) * (n + 1));
    // A non-zero air density lets EndTimesOfTwoCycles see that an air-blow medium takes its
    // density from this record.
    s.Materials.Air.Density = 0.0012f;
    return s;
}

// One schedule line. The constructor covers the usual fields; a test that needs an entity pair
// list sets pairCount and pairs afterwards, and the two must agree.
struct Event {
    Event(int k, float s, float d, std::vector<int> e = {}, float t = 25, float h = 0.01f)
        : kind(k), start(s), duration(d), entities(std::move(e)), temperature(t), htc(h) {}
    int kind;
    float start, duration;
    std::vector<int> entities;
    float temperature, htc;
    // -1 means that no pair list is given, while 0 is a list that is present but empty. The two
    // differ in the contact table: ContactTable expects 2 (exposed) for -1 and 0 (separated) for
    // 0.
    int pairCount = -1;
    std::vector<std::pair<int, int>> pairs;
};

// Writes the section in the order in which ReadCyclicCasting takes it in. The values are
// positional, so one too many or too few shifts all that follow. Both encodings go through the
// same calls, which lets a test run one schedule as text and as binary.
void WriteSchedule(SetupBytes& w, int cycles, const std::vector<Event>& events) {
    w.Label("[CYCLIC_CASTING]").I(1).I(cycles);
    // The run modes come before the event count, one per cycle. With 0 cycles none is written,
    // which the error test uses.
    for (int c = 0; c < cycles; ++c)
        w.I(5);
    w.I(static_cast<int32_t>(events.size())).NewLine();
    for (const Event& e : events) {
        w.I(e.kind);
        // Spray (4) and air blow (7) carry a medium and an entity pair list, where the other kinds
        // carry an entity list.
        if (e.kind == 4 || e.kind == 7) {
            // The 0 stands where the other kinds write their entity count, so Event::entities has
            // no effect on a medium stage.
            w.F(e.start).F(e.duration).I(0);
            if (e.kind == 4) {
                // The fixed 2.0 is the spray's flow. The reader spreads it over the sprayed area,
                // which gives the 2 / 24 expected on SmallGrid.
                w.F(e.temperature).F(2.0f).F(e.htc).NameLine("Water");
                // Seven one-row tables follow the medium's name. The first holds 1000 and the
                // other six 4187; the spray test expects both the density and the specific heat to
                // come out as 1 after unit conversion.
                for (int t = 0; t < 7; ++t)
                    w.Table(-1, {{0, t == 0 ? 1000.0f : 4187.0f}});
            } else {
                w.F(e.temperature).F(e.htc);
            }
            // The count is written even when it is -1 or 0; the pairs follow it without any
            // further mark.
            w.I(e.pairCount);
            for (const auto& p : e.pairs)
                w.I(p.first).I(p.second);
        } else if (e.kind != 0) {
            // An event of kind 0 skips both branches and is written as its kind alone, with no
            // times. It still takes up a stage number.
            w.F(e.start).F(e.duration).I(static_cast<int32_t>(e.entities.size()));
            for (int x : e.entities)
                w.I(x);
        }
        w.NewLine();
    }
}

// A 3×1×1 grid: mould, cast, mould; cells 2 cm × 3 cm × 4 cm.
void SmallGrid(InputState& s) {
    // The arrays start at index 1, so the first value of each is padding. The cast cell (entity 1)
    // has a mould cell (entity 2) on both sides along I, and each shared face measures 3 × 4 = 12
    // cm², 24 cm² in all.
    MeshEntities& m = s.Mesh;
    m.IMAX = 3;
    m.JMAX = 1;
    m.KMAX = 1;
    m.Dx = {0, 2, 2, 2};
    m.Dy = {0, 3};
    m.Dz = {0, 4};
    m.EntityOfNode = {0, 2, 1, 2};
}

} // namespace

// A section that holds just a 0 must still echo all three intermediate output headings.
TEST(CyclicCasting, DisabledSectionEchoes) {
    for (bool binary : {false, true}) {
        InputState s = Model({1, 2});
        const std::string log =
            RunSection(binary, [](SetupBytes& w) { w.Label("[CYCLIC_CASTING]").I(0); }, ReadCyclicCasting, s);
        EXPECT_EQ(s.Modules.CyclicCastingOn, 0);
        EXPECT_EQ(log, "[CYCLIC_CASTING]\n\tNo Cycle Casting\n\n"
                       "[INTERMEDIATE_OUTPUT_FILLING]\n\tNo Result will be saved as Filling \n\n"
                       "[INTERMEDIATE_OUTPUT_SOLID]\n\tNo Result will be saved as Solidification \n\n"
                       "[INTERMEDIATE_OUTPUT_TIME]\n\tNo Result will be saved as Time \n\n");
    }
}

// Checks how start times and durations become stage lengths, and how these add up over the cycles,
// along with the run settings that the reader overrides and the full echo.
TEST(CyclicCasting, EndTimesOfTwoCycles) {
    const std::vector<Event> events = {{2, 5, 0, {2}}, {7, 8, 2, {}}, {8, 10, 4, {}}};
    for (bool binary : {false, true}) {
        InputState s = Model({1, 2});
        const std::string log = RunSection(binary, [&](SetupBytes& w) { WriteSchedule(w, 2, events); },
                                           ReadCyclicCasting, s);
        const CyclicCastingState& c = s.Cyclic;
        // Index 0 is padding. Stage 1 lasts until the first event at 5 s. The die open has no
        // duration of its own, so it runs on to the next event: 8 − 5 = 3. The last two stages
        // keep their own 2 and 4, which makes a cycle of 14 s.
        EXPECT_EQ(c.EventDuration, (std::vector<float>{0, 5, 3, 2, 4}));
        // Cycle 2 adds 14 to the ends of cycle 1: 5, 8, 10, 14 become 19, 22, 24, 28. The last one
        // is also the end time of the run.
        EXPECT_EQ(c.EventEnd, (std::vector<float>{0, 5, 8, 10, 14, 19, 22, 24, 28}));
        EXPECT_FLOAT_EQ(s.End.EndTime, 28.0f);
        EXPECT_EQ(s.Control.AnalysisRunMode, 5);
        EXPECT_EQ(s.End.EndType, 0);
        EXPECT_FLOAT_EQ(s.End.SolidEndFraction, 1.0f);
        EXPECT_EQ(c.MediumEntity[3], 3); // E + 1
        // Row 0 of the HTC matrix holds the medium's own coefficient, here the 0.01 that Event
        // uses by default.
        EXPECT_FLOAT_EQ(s.Materials.HtcAt(0, 3).y[1], 0.01f);
        EXPECT_FLOAT_EQ(s.Materials.Entities[3].Density.y[1], 0.0012f);
        // The echo counts four stages but lists three, numbered from 1, since the start of the
        // cycle has no line. The die open prints no "for" part because its duration is 0. The
        // escaped bytes are the UTF-8 form of the degree Celsius sign.
        EXPECT_EQ(log, "[CYCLIC_CASTING]\n\tNumber of Cycle : 2 \n\t\tAnalysis Type of Each Cycle\n"
                       "\t\t  1 Cycle :  Flow & Solidification \n\t\t  2 Cycle :  Flow & Solidification \n\n"
                       "\t\tCycle Time : 14.000000 sec \n\t\tStage of Each Cycle : 4 \n\t\tSchedule of Each Cycle \n"
                       "\t\t  1 Stage of Each Cycle : \tDie Open               at    5.00000 sec ( Opening Entities   :  2 ) \n"
                       "\t\t  2 Stage of Each Cycle : \tAir   Blowing          at    8.00000 sec for    2.00000 sec\n"
                       "\t\t\tMedia Temperature: 25.000000 \xE2\x84\x83     \n"
                       "\t\t\tMedia HTC        : 0.010000 cal/cm^2/s/deg \n"
                       "\t\t  3 Stage of Each Cycle : \tWaiting for Next Cycle for    4.00000 sec\n\n\n"
                       "[INTERMEDIATE_OUTPUT_FILLING]\n\tNo Result will be saved as Filling \n\n"
                       "[INTERMEDIATE_OUTPUT_SOLID]\n\tNo Result will be saved as Solidification \n\n"
                       "[INTERMEDIATE_OUTPUT_TIME]\n\tNo Result will be saved as Time \n\n");
    }
}

// A die close without a duration shares the lead time that follows it.
TEST(CyclicCasting, LeadTimeAfterInstantDieClose) {
    const std::vector<Event> events = {{2, 5, 0, {2}}, {6, 10, 0, {2}}, {8, 20, 6, {}}};
    for (bool binary : {false, true}) {
        InputState s = Model({1, 2});
        const std::string log = RunSection(binary, [&](SetupBytes& w) { WriteSchedule(w, 1, events); },
                                           ReadCyclicCasting, s);
        // The close at 10 s reaches to the lead time at 20 s and also takes 3 of its 6 s, so it
        // lasts 10 + 3 = 13 and the lead time keeps 3. The cycle still ends at 26 s, and the echo
        // below still shows the full 6 s.
        EXPECT_EQ(s.Cyclic.EventDuration, (std::vector<float>{0, 5, 5, 13, 3}));
        EXPECT_NE(log.find("\tWaiting for Next Cycle for    6.00000 sec\n"), std::string::npos);
        EXPECT_NE(log.find("\tDie Closed             at   10.00000 sec ( Closing Entities  :  2 ) \n"),
                  std::string::npos);
    }
}

// A die close with an empty list must work out for itself which entities come back, and the
// removed one must be tied to that stage.
TEST(CyclicCasting, DieCloseFilledFromOpenedNonCastEntitiesAndReturnStage) {
    // Entities 1 cast, 2 mould, 3 insert, 4 cast; open 3 and 4... removal of 3, close later.
    const std::vector<Event> events = {{2, 1, 1, {3, 4}}, {3, 2, 1, {3}}, {0, 0, 0, {}}, {0, 0, 0, {}},
                                       {0, 0, 0, {}},     {6, 6, 1, {}}};
    InputState s = Model({1, 2, 3, 1});
    RunSection(false, [&](SetupBytes& w) { WriteSchedule(w, 1, events); }, ReadCyclicCasting, s);
    ASSERT_EQ(s.Cyclic.ResetEntity, (std::vector<int32_t>{3}));
    // The six events are stages 2 to 7, because the three empty ones count too. The close is
    // therefore stage 7.
    EXPECT_EQ(s.Cyclic.ReturnStage, (std::vector<int32_t>{7}));
    // The die close lists entity 3 twice (opened and removed) and never the cast entity 4.
    EXPECT_EQ(s.Cyclic.Contact(3, 2, 7), 1);
}

TEST(CyclicCasting, DieCloseAndLeadTimeNeverMarkEntitiesAwayInEitherEncoding) {
    const std::vector<Event> events = {{8, 0, 5, {2}}, {6, 5, 1, {2}}};
    for (bool binary : {false, true}) {
        InputState s = Model({1, 2});
        RunSection(binary, [&](SetupBytes& w) { WriteSchedule(w, 1, events); }, ReadCyclicCasting, s);
        // p runs over index 0 and the three stages. Both events list entity 2, yet a list on these
        // kinds must not separate it from entity 1.
        for (int p = 0; p <= 3; ++p)
            EXPECT_EQ(s.Cyclic.Contact(1, 2, p), 1) << binary << p;
    }
}

// Follows one pair of entities through open, air blow and close for the three forms of pair list.
// With four stages, p = 1..4 is cycle 1 and p = 5..8 is cycle 2.
TEST(ContactTable, OpenSprayCloseAndPairs) {
    struct Case {
        int pairCount;
        std::vector<std::pair<int, int>> pairs;
        int c12, c21;
    } cases[] = {{-1, {}, 2, 2}, {0, {}, 0, 0}, {1, {{2, 1}}, 0, 2}};
    for (const Case& k : cases)
        for (bool binary : {false, true}) {
            Event spray{7, 8, 2, {}};
            spray.pairCount = k.pairCount;
            spray.pairs = k.pairs;
            const std::vector<Event> events = {{2, 5, 1, {2}}, spray, {6, 10, 1, {2}}};
            InputState s = Model({1, 2, 5});
            RunSection(binary, [&](SetupBytes& w) { WriteSchedule(w, 2, events); }, ReadCyclicCasting, s);
            const CyclicCastingState& c = s.Cyclic;
            // Stage 2 is the die open that moves entity 2 away. Both directions drop to 0, while
            // an entity stays in contact with itself.
            EXPECT_EQ(c.Contact(1, 2, 2), 0);
            EXPECT_EQ(c.Contact(2, 1, 2), 0);
            EXPECT_EQ(c.Contact(2, 2, 2), 1);
            EXPECT_EQ(c.Contact(1, 2, 3), k.c12) << k.pairCount;
            EXPECT_EQ(c.Contact(2, 1, 3), k.c21) << k.pairCount;
            if (k.pairCount == -1) {
                // The die close at stage 4 brings the pair back into contact.
                EXPECT_EQ(c.Contact(1, 2, 4), 1);
                EXPECT_EQ(c.Contact(2, 1, 4), 1);
            }
            for (int p = 0; p <= 8; ++p) {
                EXPECT_EQ(c.Contact(1, 3, p), 1); // a channel touches everything
                EXPECT_EQ(c.Contact(2, 2, p), 1);
            }
            // Contact maps p = 6 to stage (6 − 1) % 4 + 1 = 2, so both sides read the same entry.
            EXPECT_EQ(c.Contact(1, 2, 6), c.Contact(1, 2, 2)); // cycle 2 repeats cycle 1
        }
}

// The medium's properties are stored in an ordinary entity record, placed after the two real
// entities. Some of its fields carry spray data: Solidus holds the flow per sprayed area.
TEST(CyclicCasting, SprayMediumNeedsASprayedArea) {
    const std::vector<Event> events = {{4, 8, 2, {}, 25, 0.02f}};
    for (bool binary : {false, true}) {
        InputState s = Model({1, 2});
        SmallGrid(s);
        RunSection(binary, [&](SetupBytes& w) { WriteSchedule(w, 1, events); }, ReadCyclicCasting, s);
        const EntityPropertyRecord& h = s.Materials.Entities[3];
        EXPECT_FLOAT_EQ(h.Density.y[1], 1.0f);
        EXPECT_FLOAT_EQ(h.SpecificHeat.y[1], 1.0f);
        EXPECT_FLOAT_EQ(h.LatentHeat, 1.0f);
        EXPECT_FLOAT_EQ(h.Liquidus, 100.0f);
        EXPECT_FLOAT_EQ(h.Solidus, 2.0f / 24.0f); // two faces of 3 × 4 cm²
        EXPECT_EQ(s.Mesh.EntityMaterial[3], 3);
        // Without a grid there is no sprayed area to divide the flow by, so the read must fail
        // instead of storing a quotient.
        InputState noGrid = Model({1, 2});
        EXPECT_THROW(RunSection(binary, [&](SetupBytes& w) { WriteSchedule(w, 1, events); }, ReadCyclicCasting, noGrid),
                     InputError);
    }
}

// Each case starts from a fresh model, so nothing left behind by a failed read can affect the next
// one.
TEST(CyclicCasting, TooManyMediaNoCyclesOrUnknownEntitiesAreInputErrors) {
    // Five medium stages in one cycle are more than the reader accepts.
    std::vector<Event> events(5, Event{7, 1, 1, {}});
    InputState s = Model({1, 2});
    EXPECT_THROW(RunSection(false, [&](SetupBytes& w) { WriteSchedule(w, 1, events); }, ReadCyclicCasting, s),
                 InputError);
    InputState none = Model({1, 2});
    EXPECT_THROW(RunSection(false, [&](SetupBytes& w) { WriteSchedule(w, 0, {{2, 1, 1, {2}}}); }, ReadCyclicCasting, none),
                 InputError);
    InputState bad = Model({1, 2});
    // Entity 7 does not exist in a model of two entities.
    EXPECT_THROW(RunSection(true, [&](SetupBytes& w) { WriteSchedule(w, 1, {{2, 1, 1, {7}}}); }, ReadCyclicCasting, bad),
                 InputError);
}

namespace {

// Runs the reader with an XML companion and returns the log. The text section switches cyclic
// casting on and supplies the cycle count but no events, so any event seen in the state came from
// the XML.
std::string RunXml(InputState& s, const std::string& xml, int cycles = 2) {
    SetupBytes w(false);
    WriteSchedule(w, cycles, {});
    TempProject p("cyc_xml");
    SetupReader in(w.str(), false, "t.prp");
    CSafePtr<CElem> root(CElem::LoadFromString(xml));
    EXPECT_TRUE(root);
    // The context holds plain pointers to the reader, the state, the paths and the XML tree. These
    // must all outlive the ReadCyclicCasting call; root keeps ownership of the tree.
    ConditionContext ctx;
    ctx.in = &in;
    ctx.state = &s;
    ctx.paths = &p.paths();
    ctx.xml = root.get();
    ReadCyclicCasting(ctx);
    return p.Log();
}

} // namespace

// The text section written by RunXml says 1, so this shows that the XML element has the last word.
TEST(CyclicCastingXml, DisabledElementTurnsCyclicCastingOff) {
    InputState s = Model({1, 2});
    RunXml(s, "<TARNOVALIS><CYCLIC_CASTING ENABLE=\"FALSE\"/></TARNOVALIS>");
    EXPECT_EQ(s.Cyclic.Enabled, 0);
    EXPECT_EQ(s.Modules.CyclicCastingOn, 0);
}

TEST(CyclicCastingXml, LeadTimeFirstControlsAndIntermediateOutputs) {
    InputState s = Model({1, 2, 3});
    SmallGrid(s);
    const std::string log = RunXml(
        s,
        "<TARNOVALIS><CYCLIC_CASTING ENABLE=\"TRUE\">"
        "<EVENT TIME=\"0\" DURATION=\"30\" TYPE=\"LEADTIME\"/>"
        "<EVENT TIME=\"30\" DURATION=\"2\" TYPE=\"DIE_OPEN\"><TARGET_ENTITY><TABLE>|I|\n2\n</TABLE></TARGET_ENTITY>"
        "<CONTROL TYPE=\"BY_SOLIDIFICATION\" TARGET_VALUE=\"80\"/></EVENT>"
        "<EVENT TIME=\"32\" DURATION=\"1\" TYPE=\"EJECT\"><TARGET_ENTITY><TABLE>|I|\n3\n</TABLE></TARGET_ENTITY>"
        "<RESET_TEMP_ENTITY ENABLE=\"FALSE\"/>"
        "<CONTROL TYPE=\"BY_SENSOR\" SENSOR_I=\"10\" SENSOR_J=\"4\" SENSOR_K=\"7\" TARGET_VALUE=\"350\" "
        "TARGET_CONTROL=\"BELOW_THAN\"/></EVENT>"
        "<EVENT TIME=\"33\" DURATION=\"2\" TYPE=\"SPRAY\"><TARGET_ENTITY_PAIR><TABLE>|I|J|\n2 1\n</TABLE>"
        "</TARGET_ENTITY_PAIR><SPRAY><MEDIA TYPE=\"WATER\"><PROPERTY NAME=\"DENSITY\" DEPENDENCY=\"TEMPERATURE\">"
        "<TABLE>|T|V|\n0 1000\n100 2000\n</TABLE></PROPERTY></MEDIA>"
        "<CONTROL TYPE=\"FLUX\" VOLUME_FLUX=\"0.000002\" TEMPERATURE=\"50\" HTC=\"0.05\" SPRAY_GLOBAL=\"TRUE\"/>"
        "</SPRAY></EVENT>"
        "<EVENT TIME=\"35\" DURATION=\"1\" TYPE=\"DIE_CLOSE\"><CONTROL TYPE=\"BY_SENSOR\" SENSOR_I=\"1\" "
        "SENSOR_J=\"2\" SENSOR_K=\"3\"/></EVENT>"
        "<INTERMEDIATE_CYCLE><TABLE>|C|\n0\n1\n</TABLE></INTERMEDIATE_CYCLE>"
        "</CYCLIC_CASTING>"
        "<OUTPUT_CONDITION><TABLE NAME=\"FILLING\">|F|\n20\n50\n90\n</TABLE>"
        "<TABLE NAME=\"TIME\">|T|\n1\n2\n3\n4\n5\n6\n7\n</TABLE></OUTPUT_CONDITION></TARNOVALIS>");
    const CyclicCastingState& c = s.Cyclic;
    ASSERT_EQ(c.EventCount, 6);
    // Index 0 is padding. A lead time that opens the schedule moves into stage 1, and its own
    // slot, stage 2, stays behind as kind 0. The other events keep stages 3 to 6.
    EXPECT_EQ(c.EventKind, (std::vector<int32_t>{0, 8, 0, 2, 3, 4, 6}));
    EXPECT_FLOAT_EQ(c.EventDuration[1], 30.0f);
    // The emptied stage 2 has no length, so it ends at 30 s, together with the lead time.
    EXPECT_FLOAT_EQ(c.EventEnd[2], 30.0f);
    EXPECT_EQ(c.EventControlType[3], 2);
    // The target is given in percent and stored as a fraction: 80 becomes 0.8.
    EXPECT_FLOAT_EQ(c.EventControlValue[3], 0.8f);
    EXPECT_EQ(c.EventControlType[4], 7);
    // Sensor cells are stored one higher than in the XML: 10, 4, 7 become 11, 5, 8.
    EXPECT_EQ(c.SensorI[4], 11);
    EXPECT_EQ(c.SensorJ[4], 5);
    EXPECT_EQ(c.SensorK[4], 8);
    EXPECT_EQ(c.EventControlSense[4], 1);
    EXPECT_FLOAT_EQ(c.EventControlValue[4], 350.0f);
    EXPECT_EQ(c.SensorI[6], 2); // each stage keeps its own sensor cell
    // RESET_TEMP_ENTITY FALSE: the removal falls back to its inserted entity 3; the one die close,
    // listed with nothing, takes the opened and removed entities and so returns it.
    EXPECT_EQ(c.ResetEntity, (std::vector<int32_t>{3}));
    EXPECT_EQ(c.ReturnStage, (std::vector<int32_t>{6}));
    EXPECT_EQ(c.MediumWater[5], 1);
    // The media tables are evaluated at the control's temperature, wherever CONTROL stands.
    EXPECT_FLOAT_EQ(s.Materials.Entities[c.MediumEntity[5]].Density.y[1], 1.5f);
    // The flux of 0.000002 is scaled to 2 and divided by SmallGrid's 24 cm² of contact area, the
    // same result as in the text form.
    EXPECT_FLOAT_EQ(s.Materials.Entities[c.MediumEntity[5]].Solidus, 2.0f / 24.0f);
    // SPRAY_GLOBAL: the pair list is not applied.
    EXPECT_EQ(c.Contact(1, 2, 5), 2);
    // The table has one row per cycle, used as a flag: 0 for cycle 1 and 1 for cycle 2. Index 0 is
    // padding.
    EXPECT_EQ(c.IntermediateFlag, (std::vector<int32_t>{0, 0, 1}));
    // Percentages become fractions between two guard values: 0 in front and 1.1 behind, which a
    // filled fraction of at most 1 cannot reach.
    const std::vector<float> filling = {0, 0.2f, 0.5f, 0.9f, 1.1f};
    ASSERT_EQ(c.IntermediateFilling.Values.size(), filling.size());
    for (std::size_t i = 0; i < filling.size(); ++i)
        EXPECT_FLOAT_EQ(c.IntermediateFilling.Values[i], filling[i]);
    // Seven times are given; the count also includes the closing guard value. The echo below
    // leaves the guards out and breaks the line after five entries.
    EXPECT_EQ(c.IntermediateTime.Count, 8);
    EXPECT_NE(log.find("\t\t  2 Cycle :  Intermediate Flow & Solidification \n"), std::string::npos);
    EXPECT_NE(log.find("[INTERMEDIATE_OUTPUT_FILLING]\n\tOutfile will be saved at the following Filling \n"
                       "\t  1   20.00000 %  2   50.00000 %  3   90.00000 %\n"),
              std::string::npos);
    EXPECT_NE(log.find("[INTERMEDIATE_OUTPUT_TIME]\n\tOutfile will be saved at the following Time \n"
                       "\t  1    1.00000 sec  2    2.00000 sec  3    3.00000 sec  4    4.00000 sec  5    5.00000 sec\n"
                       "\t  6    6.00000 sec  7    7.00000 sec\n"),
              std::string::npos);
    // The echo numbers the lead time 1 and the die open 2, so the emptied slot gets no line.
    EXPECT_NE(log.find("\t\t  1 Stage of Each Cycle : \tWaiting for Next Cycle for   30.00000 sec\n"
                       "\t\t  2 Stage of Each Cycle : \tDie Open "),
              std::string::npos)
        << log;
}
