/*
 * Pins down the casting-device code by exact output: which device a part creates, the set-up
 * sections in text and binary form, the versioned project block and the filter XML. Devices makes
 * a holder through setPart, and the section tests list holders with entity ids as CastDeviceRef
 * and compare the captured text literally. The block tests write with ZifTemp, load into a second
 * holder and check both the values and the byte count returned. Everything fills a holder
 * directly, because setPart leaves at most one device in place. The expected strings are the file
 * format itself, so changing one changes what a reader of the set-up file gets.
 */
#include "setup/model/gates/castdevice.h"

#include "common/io/xmlelem.h"
#include "setup/model/entity/entity.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using testsupport::SameValues;
using testsupport::Text;
using testsupport::ZifTemp;

namespace {

// Text without its label line, to compare with the binary form.
std::string Body(const std::string& text) {
    // Without a line break find gives npos, and npos + 1 wraps to 0, so the whole text comes back
    // unchanged.
    return text.substr(text.find('\n') + 1);
}

// The id defaults to 1 for each holder, while the section tests give other ids in their
// CastDeviceRef lists. The ids seen in the records therefore come from the list and not from the
// holder.
CCastPartDevices Devices(int32_t part, int32_t id = 1, const std::string& name = "E") {
    CCastPartDevices d;
    d.setPart(ENTITY_CAST, part, id, name);
    return d;
}

} // namespace

// Every case starts with a basin, so the two rows expecting "" show that a part without a device,
// or an entity that is not CAST, removes the old one. The names found are joined, so a leftover
// basin beside a stopper would read "basinstopper" and fail.
TEST(CastDevice, PartDecidesTheDevice) {
    struct Case {
        int32_t type, part;
        const char* device;
    };
    const Case cases[] = {{ENTITY_CAST, PART_SLEEVE, "plunger"},  {ENTITY_CAST, PART_BASIN, "basin"},
                          {ENTITY_CAST, PART_STOPPER, "stopper"}, {ENTITY_CAST, PART_STALK, "stalk"},
                          {ENTITY_CAST, PART_GATE, "gate"},       {ENTITY_CAST, PART_FILTER, "filter"},
                          {ENTITY_CAST, PART_RUNNER, ""},         {ENTITY_MOLD, PART_BASIN, ""}};
    for (const Case& c : cases) {
        CCastPartDevices d;
        d.setPart(ENTITY_CAST, PART_BASIN, 3, "old"); // a change deletes the old device first
        d.setPart(c.type, c.part, 3, "Ingate");
        std::string have;
        if (d.plunger) have += "plunger";
        if (d.basin) have += "basin";
        if (d.stopper) have += "stopper";
        if (d.stalk) have += "stalk";
        if (d.insideGate) have += "gate";
        if (d.filter) have += "filter";
        EXPECT_EQ(have, c.device) << c.part;
    }
    // The inside gate takes both its name and its entity id from setPart. The filter below ignores
    // the name passed in ("E") and is called "Filter".
    CCastPartDevices g = Devices(PART_GATE, 9, "Ingate 2");
    EXPECT_EQ(g.insideGate->name, "Ingate 2");
    EXPECT_EQ(g.insideGate->getEntityIds(), std::vector<int32_t>{9});
    CCastPartDevices f = Devices(PART_FILTER);
    EXPECT_EQ(f.filter->name, "Filter");
    EXPECT_EQ(f.filter->enable, 1);
    CCastPartDevices p = Devices(PART_SLEEVE);
    EXPECT_EQ(p.plunger->velocity.quantity, 16);
}

TEST(CastDevice, PouringBasinRecords) {
    // No basin: the line 0. Two basins: only the first one's record.
    std::vector<CastDeviceRef> none;
    EXPECT_EQ(Text([&](CSetupFile& f) { WritePouringBasinSection(none, f, false); }), "[POURING_BASIN]\n0\n");

    // The runner has no basin and is passed over, so the basin of entity 4 is the first one found.
    CCastPartDevices a = Devices(PART_BASIN), b = Devices(PART_BASIN), runner = Devices(PART_RUNNER);
    a.basin->feedingKind = 2;
    a.basin->meltAmount = 80.0f;
    b.basin->meltAmount = 10.0f;
    std::vector<CastDeviceRef> refs{{1, &runner}, {4, &a}, {5, &b}};
    // Feeding kind 2 is written one-based as 3, followed by the melt amount 80. The amount 10 of
    // the second basin must not appear, and the last 0 says that no added pressure follows.
    EXPECT_EQ(Text([&](CSetupFile& f) { WritePouringBasinSection(refs, f, false); }),
              "[POURING_BASIN]\n3 8.000000e+01\n0\n");

    struct Case {
        int mode;
        const char* tail;
    };
    // Only modes 1 and 3 of these write a pressure; mode 0 and the unknown 7 end in a plain 0
    // although an input is set. Pressures come out ten times larger than stored: 5e4 becomes
    // 5.000000e+05 and the table's 1e5 becomes 1.000000e+06.
    const Case cases[] = {{0, "0\n"},
                          {1, "1 0 1 1e+10 5.000000e+05\n"},
                          {3, "1 1 2 0.000000e+00 0.000000e+00 1.000000e+00 1.000000e+06\n"},
                          {7, "0\n"}};
    for (const Case& c : cases) {
        CPourBasin basin;
        basin.pressureMode = c.mode;
        if (c.mode == 3)
            basin.addPressure.setTable(1, 18, {{0.0f, 0.0f}, {1.0f, 1e5f}});
        else
            basin.addPressure.setConstant(5e4f);
        const std::string text = Text([&](CSetupFile& f) { basin.writeText(f); });
        EXPECT_EQ(text, std::string("1 0.000000e+00\n") + c.tail) << c.mode;
        // The binary writer is run on the same basin, so a field added to only one of the two
        // forms shows up here.
        EXPECT_TRUE(SameValues(text, Text([&](CSetupFile& f) { basin.writeBinary(f); }))) << c.mode;
    }
}

TEST(CastDevice, StopperStalkAndFilterSections) {
    // s1 keeps the default mode 1, so the three stoppers cover modes 1, 2 and 0.
    CCastPartDevices s1 = Devices(PART_STOPPER), s2 = Devices(PART_STOPPER), s0 = Devices(PART_STOPPER);
    s2.stopper->mode = 2;
    s2.stopper->volumeFraction = 40.0f;
    s2.stopper->targets = {3, 5};
    s0.stopper->mode = 0;
    s0.stopper->holdingTime = 9.0f;
    CCastPartDevices st = Devices(PART_STALK);
    CCastPartDevices on = Devices(PART_FILTER), off = Devices(PART_FILTER);
    on.filter->permeability = 1e-9f;
    off.filter->enable = 0;
    // One list serves all three sections; each writer has to pick out its own devices and skip the
    // rest.
    std::vector<CastDeviceRef> refs{{2, &s1}, {3, &s2}, {4, &s0}, {6, &st}, {7, &on}, {8, &off}};

    const std::string stopper = Text([&](CSetupFile& f) { WriteStopperSection(refs, f, false); });
    // Only mode 2 is written as 1, with its volume fraction, target count and targets: "3 1
    // 4.000000e+01 2 3 5" is entity 3, 40, two targets, 3 and 5. Modes 0 and 1 are both written as
    // 0, and the holding time 9 of the mode 0 stopper is replaced by 0.
    EXPECT_EQ(stopper, "[STOPPER]\n3\n2 0 0.000000e+00\n3 1 4.000000e+01 2 3 5\n4 0 0.000000e+00\n");
    const std::string stalk = Text([&](CSetupFile& f) { WriteStalkSection(refs, f, false); });
    EXPECT_EQ(stalk, "[STALK]\n1\n6 0.000000e+00 5.000000e-01 0.000000e+00\n0\n");
    const std::string filter = Text([&](CSetupFile& f) { WriteFilterSection(refs, f, false); });
    // The disabled filter is left out of the count as well as the records. The single permeability
    // is repeated for three components.
    EXPECT_EQ(filter, "[FILTER]\n1\n7 1.000000e-09 1.000000e-09 1.000000e-09\n0\n");

    // The binary form carries no label, so the label line is cut from the text before the values
    // are compared.
    EXPECT_TRUE(SameValues(Body(stopper), Text([&](CSetupFile& f) { WriteStopperSection(refs, f, true); })));
    EXPECT_TRUE(SameValues(Body(stalk), Text([&](CSetupFile& f) { WriteStalkSection(refs, f, true); })));
    EXPECT_TRUE(SameValues(Body(filter), Text([&](CSetupFile& f) { WriteFilterSection(refs, f, true); })));

    std::vector<CastDeviceRef> empty;
    // An empty filter section still has its closing 0 after the count 0, whereas the stopper
    // section is the count alone.
    EXPECT_EQ(Text([&](CSetupFile& f) { WriteFilterSection(empty, f, false); }), "[FILTER]\n0\n0\n");
    EXPECT_EQ(Text([&](CSetupFile& f) { WriteStopperSection(empty, f, false); }), "[STOPPER]\n0\n");

    // assign copies the mode and targets but leaves the receiver's own reservedA, here 5, in
    // place.
    CStopper copy;
    copy.reservedA = 5;
    copy.assign(*s2.stopper);
    EXPECT_EQ(copy.mode, 2);
    EXPECT_EQ(copy.targets, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(copy.reservedA, 5);
}

TEST(CastDevice, InsideGatesComeFromTheGateEntities) {
    CCastPartDevices g = Devices(PART_GATE, 11, "Ingate");
    g.insideGate->tempDuring.setConstant(700.0f);
    CCastPartDevices runner = Devices(PART_RUNNER);
    std::vector<CastDeviceRef> refs{{3, &runner}, {11, &g}};
    const std::string text = Text([&](CSetupFile& f) { WriteInsideGateSection(refs, f, false, 0, 0.0f); });
    // After the count come entity 11 with flow kind 0, the default direction (1, 0, 0), the
    // constant velocity 0 and the temperature 700. The runner in the list has no inside gate and
    // does not count.
    EXPECT_EQ(text, "[INSIDE_GATE]\n1\n11 0\n"
                    "1.000000e+00 0.000000e+00 0.000000e+00\n"
                    "0 1 1e+10 0.000000e+00\n"
                    "0 1 1e+10 7.000000e+02\n");
}

namespace {

// Most values are chosen to be distinctive, so a field that is dropped or swapped on the way
// through the block is noticed. The filter stays null, which lets the round trip check that an
// absent device is not invented.
CCastPartDevices Everything() {
    CCastPartDevices d;
    d.basin = std::make_unique<CPourBasin>();
    d.basin->feedingKind = 1;
    d.basin->meltAmount = 55.0f;
    d.basin->pressureMode = 2;
    d.basin->reserved = 3;
    d.basin->addPressure.setTable(0, 18, {{0.0f, 1.0f}, {2.0f, 3.0f}});
    d.stopper = std::make_unique<CStopper>();
    d.stopper->mode = 2;
    d.stopper->reservedA = 4;
    d.stopper->reservedB = 6;
    d.stopper->holdingTime = 2.5f;
    d.stopper->volumeFraction = 60.0f;
    d.stopper->targets = {7, 8, 9};
    d.stalk = std::make_unique<CFeeder>();
    d.stalk->stalkOutTime = 12.0f;
    d.stalk->solidFraction = 0.7f;
    d.stalk->airTemperature = 30.0f;
    d.stalk->reservedB = 2;
    d.insideGate = std::make_unique<CXGate>(5);
    d.insideGate->dialogStatus = 1;
    d.insideGate->area = 8.0f;
    d.plunger = std::make_unique<CPlunger>();
    return d;
}

} // namespace

TEST(CastDeviceBlock, RoundTripAndVersionGates) {
    const CCastPartDevices d = Everything();
    ZifTemp file("castdevices");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return d.save(f, 1.02f) == 1; }));
    CCastPartDevices back;
    ASSERT_GT(file.read([&](ZIF_FILE* f) { return back.load(f, 1.02f, 5, "G"); }), 0);
    ASSERT_TRUE(back.basin && back.stopper && back.stalk && back.insideGate && back.plunger);
    EXPECT_EQ(back.basin->feedingKind, 1);
    EXPECT_EQ(back.basin->meltAmount, 55.0f);
    EXPECT_EQ(back.basin->pressureMode, 2);
    EXPECT_EQ(back.basin->reserved, 3);
    EXPECT_EQ(back.basin->addPressure.points.size(), 2u);
    EXPECT_EQ(back.stopper->reservedA, 4);
    EXPECT_EQ(back.stopper->reservedB, 6);
    EXPECT_EQ(back.stopper->targets, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(back.stalk->solidFraction, 0.7f);
    EXPECT_EQ(back.stalk->reservedB, 2);
    EXPECT_EQ(back.insideGate->dialogStatus, 1);
    EXPECT_EQ(back.insideGate->area, 8.0f);
    EXPECT_FALSE(back.filter);

    // A version 1.004 block has only the basin flag (and a basin block without its input).
    ZifTemp old("castdevices_1004");
    // The flag and the four basin fields take 4 + 16 = 20 bytes, the count expected from load
    // below. The 0x55 after them is read back to prove that load stopped exactly at the end of its
    // own block.
    ASSERT_TRUE(old.write([&](ZIF_FILE* f) {
        BlockWriter w(f);
        w.i32(1);
        w.i32(0), w.f32(20.0f), w.i32(0), w.i32(0); // basin without the pressure block
        w.i32(0x55);                                // the next block of the prep entity
        return w.ok();
    }));
    // The holder already has a stopper from its part. Since a 1.004 block says nothing about
    // stoppers, loading must add the basin without dropping it.
    CCastPartDevices stopperEntity = Devices(PART_STOPPER);
    int32_t next = 0;
    const long long n = old.read([&](ZIF_FILE* f) {
        const long long r = stopperEntity.load(f, 1.004f, 1, "S");
        BlockReader rd(f);
        next = rd.i32();
        return r;
    });
    EXPECT_EQ(n, 20);
    EXPECT_EQ(next, 0x55);
    ASSERT_TRUE(stopperEntity.basin);
    EXPECT_EQ(stopperEntity.basin->meltAmount, 20.0f);
    EXPECT_TRUE(stopperEntity.stopper); // kept from its part

    // A version 1.002 block has no flags at all.
    CCastPartDevices none;
    // The file begins with a 1 that would pass for a basin flag, so a result of 0 bytes and no
    // basin proves that nothing was read.
    EXPECT_EQ(old.read([&](ZIF_FILE* f) { return none.load(f, 1.002f, 1, "S"); }), 0);
    EXPECT_FALSE(none.basin);

    // Each device's flag joins at its own version: a block of absent devices holds one flag
    // per device the version knows. The exact versions and the ones before them.
    const struct {
        // Loading compares float versions, so both sides of each step are listed: 1.004 still has
        // one flag, 1.005 has two. A comparison that is off by one step or by rounding reads the
        // wrong number of flags.
        float version;
        int flags;
    } versions[] = {{1.002f, 0}, {1.003f, 1}, {1.004f, 1}, {1.005f, 2}, {1.006f, 3},
                    {1.007f, 4}, {1.008f, 4}, {1.009f, 5}, {1.02f, 5}};
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version);
        ZifTemp flags("castdevices_flags");
        ASSERT_TRUE(flags.write(
            [&](ZIF_FILE* f) {
                BlockWriter w(f);
                for (int i = 0; i < v.flags; ++i)
                    w.i32(0);
                w.i32(0x55); // the next block
                return w.ok();
            },
            0));
        CCastPartDevices plain;
        int32_t after = 0;
        // For version 1.006 three flags make 12 bytes. Reading one too few leaves a 0 as the next
        // value, and reading one too many swallows the 0x55.
        EXPECT_EQ(flags.read([&](ZIF_FILE* f) {
            const long long r = plain.load(f, v.version, 1, "S");
            BlockReader rd(f);
            after = rd.i32();
            return r;
        }),
                  4 * v.flags);
        EXPECT_EQ(after, 0x55);
    }
}

TEST(CastDeviceBlock, DamagedBlocksChangeNothing) {
    const CCastPartDevices d = Everything();
    ZifTemp file("castdevices_damaged");
    ASSERT_TRUE(file.write([&](ZIF_FILE* f) { return d.save(f, 1.02f) == 1; }, 0));
    const auto full = std::filesystem::file_size(file.path());
    // The cuts fall at the last four bytes, further inside the block and at half its length, so
    // the failure happens after different amounts have already been read.
    for (std::uintmax_t cut : {full - 4, full - 60, full / 2}) {
        ZifTemp copy("castdevices_cut");
        std::filesystem::copy_file(file.path(), copy.path(),
                                   std::filesystem::copy_options::overwrite_existing);
        copy.truncate(cut);
        CCastPartDevices target = Devices(PART_STALK);
        target.stalk->stalkOutTime = 99.0f;
        // The loader has to read the whole block before it changes the holder. Were devices taken
        // over one by one, a cut block could leave a basin behind or replace the stalk time 99 by
        // the file's 12.
        EXPECT_EQ(copy.read([&](ZIF_FILE* f) { return target.load(f, 1.02f, 1, "x"); }), -1) << cut;
        EXPECT_FALSE(target.basin);
        EXPECT_EQ(target.stalk->stalkOutTime, 99.0f);
    }
    // A flag other than 0 or 1, and a negative target count, are damage too.
    ZifTemp bad("castdevices_badflag");
    ASSERT_TRUE(bad.write([&](ZIF_FILE* f) {
        BlockWriter w(f);
        w.i32(7);
        return w.ok();
    }));
    CCastPartDevices target;
    EXPECT_EQ(bad.read([&](ZIF_FILE* f) { return target.load(f, 1.02f, 1, "x"); }), -1);
    // The same file is rewritten as a bare stopper block: three integers, two floats, then the
    // target count -3. Mode 1 and the target list {1} must survive although the fields before the
    // count were readable.
    ASSERT_TRUE(bad.write([&](ZIF_FILE* f) {
        BlockWriter w(f);
        for (int v : {0, 1, 2})
            w.i32(v);
        w.f32(0.0f), w.f32(0.0f);
        w.i32(-3);
        return w.ok();
    }));
    CStopper s;
    s.targets = {1};
    EXPECT_EQ(bad.read([&](ZIF_FILE* f) { return s.load(f); }), -1);
    EXPECT_EQ(s.targets, std::vector<int32_t>{1});
    EXPECT_EQ(s.mode, 1);
}

TEST(CastDeviceXml, FilterElementsReadBack) {
    CCastPartDevices a = Devices(PART_FILTER), b = Devices(PART_FILTER), runner = Devices(PART_RUNNER);
    a.filter->permeability = 2.5e-9f;
    a.filter->name = "Foam 20 ppi";
    b.filter->enable = 0;
    std::vector<CastDeviceRef> refs{{3, &a}, {4, &runner}, {9, &b}};
    CElem root("CONDITION");
    // The disabled filter is written here, with ENABLE set to FALSE, unlike in the "[FILTER]"
    // section, which leaves it out. Only the runner is skipped, hence 2.
    EXPECT_EQ(WriteFilterXml(&root, refs), 2);
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const auto path =
        std::filesystem::temp_directory_path() / ("tn_filters_" + std::to_string(::getpid()) + ".xml");
    ASSERT_TRUE(root.Save(path));
    CSafePtr<CElem> back(CElem::Load(path));
    std::filesystem::remove(path);
    ASSERT_TRUE(back.get() != nullptr);
    ASSERT_EQ(back->GetChildren().size(), 2u);
    const CElem* first = back->GetChildren()[0];
    std::string s;
    VariantGetText(first->GetAttribute("PERMEABILITY"), s);
    EXPECT_EQ(s, "2.500000E-09 2.500000E-09 2.500000E-09");
    VariantGetText(first->GetAttribute("TYPE"), s);
    EXPECT_EQ(s, "CERAMIC_FOAM");
    VariantGetText(back->GetChildren()[1]->GetAttribute("ENABLE"), s);
    EXPECT_EQ(s, "FALSE");

    // Reading finds the filters by UUID; an unknown UUID is ignored.
    std::map<int32_t, CFilter> filters{{3, CFilter()}, {9, CFilter()}};
    // The reader gets its target through this lookup; null means the id is unknown, and the
    // element is then reported as 0.
    auto find = [&](int32_t id) {
        auto it = filters.find(id);
        return it == filters.end() ? nullptr : &it->second;
    };
    for (const CElem* e : back->GetChildren())
        EXPECT_EQ(ReadFilterXml(e, find), 1);
    EXPECT_EQ(filters[3].name, "Foam 20 ppi");
    EXPECT_FLOAT_EQ(filters[3].permeability, 2.5e-9f);
    EXPECT_EQ(filters[9].enable, 0);

    // The first element is a filter with an id missing from the map. The second has the known id 3
    // but is an OUTLET, so it has to be refused by its tag.
    CSafePtr<CElem> other(
        CElem::LoadFromString("<R><FILTER UUID=\"5\" NAME=\"x\"/><OUTLET UUID=\"3\"/></R>"));
    EXPECT_EQ(ReadFilterXml(other->GetChildren()[0], find), 0);
    EXPECT_EQ(ReadFilterXml(other->GetChildren()[1], find), 0);
    CSafePtr<CElem> partial(CElem::LoadFromString("<FILTER UUID=\"3\"/>"));
    EXPECT_EQ(ReadFilterXml(partial.get(), find), 1);
    EXPECT_EQ(filters[3].name, "Foam 20 ppi"); // absent attributes keep the values
}
