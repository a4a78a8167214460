/*
 * Checks the tracing condition and its gate records from defaults to stored bytes: copies, the
 * set-up section in both forms, XML, project blocks and the summary. Expected texts and byte
 * strings are spelled out in full, so a changed order, separator or scale shows up as a mismatch.
 * The section cases also compare text and binary output value by value, which needs the text label
 * removed first. In the XML reading rules and the copy test one object passes through several
 * steps, so later checks depend on the earlier ones.
 */
#include "setup/model/devices/particletrace.h"

#include "common/io/textxml.h"
#include "platform/base/fileio.h"
#include "setup/model/testkit/conditiontest.h"
#include "setup/model/values/property.h"
#include "setup/model/values/setupfile.h"

using condtest::Attr;
using condtest::AttrNames;
using condtest::Int32;
using Names = std::vector<std::string>;

namespace {

// The four bytes of the float as held in memory. Comparing them is stricter than comparing printed
// text: 60 and 60.000004 give different strings.
std::string Float32(float v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}

// The section without its label line, for comparing the forms value by value.
std::string Body(const std::string& text) {
    // Without a line break, find() gives npos, npos + 1 wraps to 0, and the whole text comes back.
    return text.substr(text.find('\n') + 1);
}

} // namespace

// Covers the default range, the independence of copies made by construction and by assignment, and
// the fallback when the property has been emptied.
TEST(ParticleTrace, DefaultsAndCopies) {
    CParticleTrace c;
    EXPECT_EQ(c.getName(), "PARTICLE_TRACING");
    EXPECT_EQ(c.enable, 0);
    EXPECT_EQ(c.sourceDensity, 2);
    EXPECT_EQ(c.writePeriod, 2);
    EXPECT_EQ(c.totalGenerationStep, 50);
    EXPECT_EQ(c.generationControl().name, "PARTICLE_GENERATION_CONTROL");
    EXPECT_EQ(c.generationControl().ID, 1);
    EXPECT_EQ(c.generationControl().values.size(), 1u);
    EXPECT_EQ(c.rangeType(), 1);
    EXPECT_EQ(c.rangeBegin(), 0.0f);
    EXPECT_EQ(c.rangeEnd(), 0.6f);

    // Copies own their property.
    CParticleTrace copy(c);
    // Changing the copy must not reach c, which still ends at 0.6.
    copy.setRange(0, 2, 8);
    EXPECT_EQ(c.rangeEnd(), 0.6f);
    // Now c takes type 0 and 2 to 8. The next change to copy would show through in c if assignment
    // shared the property instead of copying its contents.
    c = copy;
    copy.setRange(1, 0, 1);
    EXPECT_EQ(c.rangeType(), 0);
    EXPECT_EQ(c.rangeEnd(), 8.0f);

    // A property without a pair reads as the default range.
    c.generationControl().values.clear();
    // Only the span falls back when the list is empty; the type is held separately in the
    // property's dependency.
    EXPECT_EQ(c.rangeBegin(), 0.0f);
    EXPECT_EQ(c.rangeEnd(), 0.6f);

    CParticle p(3);
    EXPECT_EQ(p.direction, 3);
    EXPECT_EQ(p.enable, 0);
    EXPECT_EQ(p.calcStep, 2);
    EXPECT_EQ(p.skipCount, 2);
}

// The whole "[PARTICLE_TRACING]" section over the inlet gates, in both forms.
TEST(ParticleTrace, SectionBothForms) {
    struct Case {
        const char* what;
        int32_t enable;
        int32_t rangeType;
        float begin, end;
        int32_t density, period;
        // One gate per entry. A negative code stands for a null pointer in the inlet list.
        std::vector<int32_t> directions;
        std::string text;
    };
    // Skip count follows density, so density 2 gives 4 particles per face axis and density 1 gives
    // 3. The filling case scales 0.6 to 60 and period 2 to 200, while the time cases print span
    // and period unscaled.
    const Case cases[] = {
        {"off: one line 0 per gate and for the condition",
         0,
         1,
         0,
         0.6f,
         2,
         2,
         {0, 4},
         "[PARTICLE_TRACING]\n0\n0\n0\n"},
        {"filling span in percent; code 4 gives 4 4 1",
         1,
         1,
         0,
         0.6f,
         2,
         2,
         {4},
         "[PARTICLE_TRACING]\n"
         "1 4 4 1 1 3 0.000000 -1.000000 60.000000 200.000000 1e+10 -1.000000\n"
         "1\n2 50 2\n1 1 0.000000 60.000000\n"},
        {"time span unscaled; per-axis counts by direction",
         1,
         0,
         1.5f,
         4,
         1,
         3,
         {0, 3, 5},
         "[PARTICLE_TRACING]\n"
         "1 1 3 3 0 3 1.500000 -1.000000 4.000000 3.000000 1e+10 -1.000000\n"
         "1 3 1 3 0 3 1.500000 -1.000000 4.000000 3.000000 1e+10 -1.000000\n"
         "1 3 3 1 0 3 1.500000 -1.000000 4.000000 3.000000 1e+10 -1.000000\n"
         "1\n1 50 3\n0 1 1.500000 4.000000\n"},
        {"a direction outside 0-5 still writes three counts",
         1,
         0,
         0,
         10,
         1,
         2,
         {7},
         "[PARTICLE_TRACING]\n"
         "1 3 3 3 0 3 0.000000 -1.000000 10.000000 2.000000 1e+10 -1.000000\n"
         "1\n1 50 2\n0 1 0.000000 10.000000\n"},
        {"no inlet gates", 1, 0, 0, 10, 2, 2, {}, "[PARTICLE_TRACING]\n1\n2 50 2\n0 1 0.000000 10.000000\n"},
        {"a missing gate record is written switched off",
         1,
         0,
         0,
         10,
         2,
         2,
         {-1},
         "[PARTICLE_TRACING]\n0\n1\n2 50 2\n0 1 0.000000 10.000000\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CParticleTrace c;
        c.enable = k.enable;
        c.setRange(k.rangeType, k.begin, k.end);
        c.sourceDensity = k.density;
        c.writePeriod = k.period;
        std::vector<CParticle> gates;
        for (int32_t d : k.directions)
            gates.emplace_back(d);
        // Pointers are taken only after gates is complete, because growing the vector would move
        // its elements and leave earlier pointers dangling.
        std::vector<CParticle*> inlets;
        for (CParticle& g : gates)
            inlets.push_back(g.direction < 0 ? nullptr : &g);
        // Both forms are written from the same gate objects. Taking the condition again sets the
        // same values, so the second pass starts from an equal state.
        auto [text, bin] = condtest::BothForms(
            [&](CSetupFile& f, bool binary) { WriteParticleTracingSection(c, inlets, f, binary); });
        EXPECT_EQ(text, k.text);
        // The binary form has no label, so only the text after the first line is compared with it.
        EXPECT_TRUE(testsupport::SameValues(Body(text), bin));
        // The records took the condition's values.
        for (const CParticle& g : gates) {
            // These gates went into the list as null, so the writer never touched them and they
            // still hold their defaults.
            if (g.direction < 0) continue;
            EXPECT_EQ(g.enable, k.enable);
            EXPECT_EQ(g.skipCount, k.density);
            EXPECT_EQ(g.calcStep, k.period);
            // The end is compared with the unscaled input: scaling to percent affects the output,
            // not the record.
            EXPECT_EQ(g.end, k.end);
        }
    }
}

// Calls the record writer directly, without a condition. Direction 4 and skip count 2 give 4 4 1,
// and type 1 turns 0.25, 0.6 and step 2 into 25, 60 and 200, while -1 and 1e10 stay as they are.
// The byte comparison also fixes each value at four bytes.
TEST(ParticleTrace, BinaryGateRecordBytes) {
    CParticle p(4);
    p.enable = 1;
    p.type = 1;
    p.start = 0.25f;
    p.end = 0.6f;
    p.calcStep = 2;
    p.skipCount = 2;
    testsupport::Capture c;
    p.writeBinary(c.file());
    const std::string want = Int32(1) + Int32(4) + Int32(4) + Int32(1) + Int32(1) + Int32(3) + Float32(25) +
                             Float32(-1) + Float32(60) + Float32(200) + Float32(1e10f) + Float32(-1);
    EXPECT_EQ(c.str(), want);
}

// Each value set here differs from its default, so a field lost in writing or reading cannot pass
// by chance. The spans 1.25 and 6.5 are exact in binary, which allows plain equality after the
// trip through text.
TEST(ParticleTrace, XmlThroughFile) {
    CParticleTrace c;
    c.enable = 1;
    c.writePeriod = 7;
    c.sourceDensity = 3;
    c.totalGenerationStep = 40;
    c.setRange(0, 1.25f, 6.5f);
    CElem root("ROOT");
    // A null parent is refused with 0, and root is still empty for the real call.
    EXPECT_EQ(c.writeXml(nullptr), 0);
    ASSERT_EQ(c.writeXml(&root), 1);
    auto back = condtest::ThroughFile(root);
    const CElem* e = back->FindChild("PARTICLE_TRACING");
    ASSERT_NE(e, nullptr);
    // The name lists are compared in order, so they pin the sequence in which writeXml() adds the
    // attributes.
    EXPECT_EQ(AttrNames(e), (Names{"ENABLE", "WRITE_PERIOD"}));
    EXPECT_EQ(Attr(e, "ENABLE"), "TRUE");
    const CElem* g = e->FindChild("PARTICLE_GENERATION");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(AttrNames(g), (Names{"ID", "TYPE", "SOURCE_DENSITY", "RANGE_TYPE", "RANGE_BEGIN", "RANGE_END",
                                   "TOTAL_GENERATION_STEP"}));
    EXPECT_EQ(Attr(g, "TYPE"), "GLOBAL");
    EXPECT_EQ(Attr(g, "RANGE_TYPE"), "TIME");

    CParticleTrace r;
    ASSERT_EQ(r.readXml(e), 1);
    EXPECT_EQ(r.enable, 1);
    EXPECT_EQ(r.writePeriod, 7);
    EXPECT_EQ(r.sourceDensity, 3);
    EXPECT_EQ(r.totalGenerationStep, 40);
    EXPECT_EQ(r.rangeType(), 0);
    EXPECT_EQ(r.rangeBegin(), 1.25f);
    EXPECT_EQ(r.rangeEnd(), 6.5f);
}

TEST(ParticleTrace, XmlReadingRules) {
    // The children are, in order: a condition without its own attributes, one with two generation
    // children, one with none, and an element of another name.
    std::unique_ptr<CElem> doc(CElem::LoadFromString(
        "<R><PARTICLE_TRACING><PARTICLE_GENERATION ID=\"9\" SOURCE_DENSITY=\"5\"/></PARTICLE_TRACING>"
        "<PARTICLE_TRACING ENABLE=\"FALSE\"><PARTICLE_GENERATION RANGE_TYPE=\"ANGLE\" RANGE_END=\"2\"/>"
        "<PARTICLE_GENERATION SOURCE_DENSITY=\"8\"/></PARTICLE_TRACING>"
        "<PARTICLE_TRACING ENABLE=\"TRUE\"/>"
        "<FLOW_TRACING ENABLE=\"TRUE\"/></R>"));
    ASSERT_NE(doc, nullptr);
    const auto& ch = doc->GetChildren();
    CParticleTrace c;
    c.enable = 1;
    c.setRange(0, 3, 4);
    // Missing attributes keep their values; a missing range type reads -1 and the range its
    // defaults.
    ASSERT_EQ(c.readXml(ch[0]), 1);
    // The first element has no ENABLE, so the 1 set above survives, and WRITE_PERIOD stays at its
    // default of 2. Only the density is taken, as 5.
    EXPECT_EQ(c.enable, 1);
    EXPECT_EQ(c.writePeriod, 2);
    EXPECT_EQ(c.sourceDensity, 5);
    EXPECT_EQ(c.rangeType(), -1);
    EXPECT_EQ(c.rangeBegin(), 0.0f);
    EXPECT_EQ(c.rangeEnd(), 0.6f);
    // Only the first PARTICLE_GENERATION counts; a name without an XML code reads -1.
    ASSERT_EQ(c.readXml(ch[1]), 1);
    EXPECT_EQ(c.enable, 0);
    // The density of 8 sits in the second generation child, so the 5 from the previous read
    // remains.
    EXPECT_EQ(c.sourceDensity, 5);
    EXPECT_EQ(c.rangeEnd(), 2.0f);
    EXPECT_EQ(c.rangeType(), -1);
    // Without a generation child the range stays.
    ASSERT_EQ(c.readXml(ch[2]), 1);
    EXPECT_EQ(c.enable, 1);
    EXPECT_EQ(c.rangeEnd(), 2.0f);
    EXPECT_EQ(c.readXml(ch[3]), 0);
    EXPECT_EQ(c.enable, 1);
}

// Stores the two block types back to back, checks the raw bytes, and then reads them whole,
// compressed and cut short. The blocks carry no tag or length, so a reader can only tell a short
// block by running out of bytes.
TEST(ParticleRecord, ProjectBlocksThroughContainer) {
    testsupport::ZifTemp file("particle");
    CParticle p(5);
    p.enable = 1;
    p.end = 0.75f;
    p.calcStep = 6;
    p.start = 0.125f;
    p.skipCount = 3;
    p.type = 1;
    CParticleSurf s;
    for (int i = 0; i < 5; ++i)
        s.values[i] = 10 + i;
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return p.save(f) == 1 && s.save(f) == 1; }, 0));

    // Stored order: enable, end, step, start, direction, skip, type; then 1st, 4th, 3rd, 2nd, 5th.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tn::ReadFileBytes(file.path(), bytes));
    const std::string want = Int32(1) + Float32(0.75f) + Int32(6) + Float32(0.125f) + Int32(5) + Int32(3) +
                             Int32(1) + Int32(10) + Int32(13) + Int32(12) + Int32(11) + Int32(14);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), want);

    CParticle q(0);
    CParticleSurf t;
    // 28 bytes for the gate record and 20 for the surface values make 48.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return q.load(f) + t.load(f); }), 48);
    EXPECT_EQ(q.enable, 1);
    EXPECT_EQ(q.end, 0.75f);
    EXPECT_EQ(q.calcStep, 6);
    EXPECT_EQ(q.start, 0.125f);
    EXPECT_EQ(q.direction, 5);
    EXPECT_EQ(q.skipCount, 3);
    EXPECT_EQ(q.type, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.values[i], 10 + i);

    // Compressed round trip, then a block cut short: -1 and the records unchanged.
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return p.save(f) == 1; }, 1));
    // Starts with direction 2, so the 5 seen after loading must come from the file.
    CParticle r(2);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return r.load(f); }), 28);
    EXPECT_EQ(r.direction, 5);
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return p.save(f) == 1 && s.save(f) == 1; }, 0));
    // Leaves the 28-byte record whole and only 12 of the 20 surface bytes, so loading the first
    // block still succeeds.
    file.truncate(28 + 12);
    CParticle u(2);
    CParticleSurf v;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return u.load(f); }), 28);
    EXPECT_EQ(u.direction, 5);
    // 20 bytes are too few for the 28-byte record, although its first five fields could be read.
    // The direction must therefore stay 2 and enable 0.
    file.truncate(20);
    CParticle x(2);
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return x.load(f); }), -1);
    EXPECT_EQ(x.direction, 2);
    EXPECT_EQ(x.enable, 0);
    // The same 20 bytes are exactly one surface block, so this load succeeds even though they were
    // written as part of a gate record.
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return v.load(f); }), 20);
    file.truncate(12);
    CParticleSurf w;
    EXPECT_EQ(file.read([&](ZIF_FILE* f) { return w.load(f); }), -1);
    EXPECT_EQ(w.values[0], 0);
}

// Step, skip count and type are left at their defaults, so the text shows 2, 2 and 0 for them.
// Floats appear in short decimal form, 0.6 and 0.05, and the section text begins with a line
// break.
TEST(ParticleRecord, Summary) {
    CParticle p(4);
    p.enable = 1;
    p.end = 0.6f;
    p.start = 0.05f;
    CTextXML root("casting");
    p.addSummary(&root);
    std::string out;
    CTextXML::WriteText(root.GetChildren()[0], 0, out);
    EXPECT_EQ(out, "\n[Particle]\nEnable : TRUE\nEnd : 0.6\nCalc Step : 2\nStart : 0.05\nDirection : 4\n"
                   "Num Skip Cell : 2\nType : 0\n");
}
