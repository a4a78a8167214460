// The sections the set-up data assembles from its pools: the heat-transfer matrix, gates and
// outlets, the pouring basin. Text and binary carry the same values in the same order.
#include "setup/persist/prepdata.h"

#include "common/io/xmlelem.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/largecasting.h"
#include "setup/model/conditions/condition.h"
#include "setup/model/conditions/coregas.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/devices/particletrace.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/castiron.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/testsupport.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/pinvent.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

namespace {

using testsupport::Capture;

// Runs the section writers of the set-up data into in-memory captures and compares the result with
// literal text. Both calls one writer twice, for text and then binary. Values drops the label
// lines from the text, which the binary form does not have, and SameValues walks the remaining
// tokens against the binary bytes in step. Each test builds its own model and changes it before
// writing, so the expected text depends on those changes alone.
struct Forms {
    std::string text, binary;
};

// The callback runs twice on the same objects, with false for text and true for binary, so it must
// not change the model between the two calls. A failed file is reported, but the strings are still
// returned for the caller's own checks.
Forms Both(const std::function<void(CSetupFile&, bool)>& write) {
    Capture t, b;
    write(t.file(), false);
    write(b.file(), true);
    EXPECT_TRUE(t.file().ok() && b.file().ok());
    return {t.str(), b.str()};
}

// Text and binary carry the same values: integer tokens as int32, the others as float32
// within the printed precision.
::testing::AssertionResult SameValues(const std::string& text, const std::string& binary) {
    std::istringstream in(text);
    std::string tok;
    std::size_t pos = 0;
    // Integers and floats both take four bytes in the binary form, so one token always moves the
    // position by four.
    for (; in >> tok; pos += 4) {
        // Checked before either memcpy, so a short binary ends the comparison rather than being
        // read past its end.
        if (pos + 4 > binary.size()) return ::testing::AssertionFailure() << "binary too short at " << tok;
        // The type is taken from the spelling: "1e+10" and "0.023883" are compared as float32, "3"
        // as int32. A float printed with neither point nor exponent would be taken for an integer.
        const bool real = tok.find_first_of(".eE") != std::string::npos;
        if (real) {
            float b;
            std::memcpy(&b, binary.data() + pos, 4);
            const double t = std::strtod(tok.c_str(), nullptr);
            // The fixed part is just over half a unit of the sixth decimal, which %f rounds away;
            // the relative part covers large values. For 0.02388345 printed as 0.023883 the
            // difference is about 4.5e-7, within the limit of about 5.3e-7.
            if (std::fabs(b - t) > 5.1e-7 + 1e-6 * std::fabs(t))
                return ::testing::AssertionFailure() << "text " << tok << " binary " << b;
        } else {
            int32_t b;
            std::memcpy(&b, binary.data() + pos, 4);
            if (b != std::stoi(tok)) return ::testing::AssertionFailure() << "text " << tok << " binary " << b;
        }
    }
    // Without this a binary form with extra values at the end would pass, since the loop stops
    // with the text.
    if (pos != binary.size()) return ::testing::AssertionFailure() << "binary has more values";
    return ::testing::AssertionSuccess();
}

// The text without its label lines, for the value comparison.
std::string Values(const std::string& text) {
    std::string out, line;
    std::istringstream in(text);
    while (std::getline(in, line))
        if (line.empty() || line[0] != '[') out += line + "\n";
    return out;
}

} // namespace

// Each row starts with its entity number, then has one line per column: column number, dependency,
// point count, and the x y pairs. "1 0 1 1e+10 0e+00" is column 1, dependency 0, one point with
// coefficient 0.
TEST(SetupSections, HeatTransferMatrix) {
    struct Case {
        const char* what;
        // A function rather than a finished model, so that the model is built inside the loop,
        // under the trace that names its case.
        std::function<std::unique_ptr<TestModel>()> make;
        std::string text;
    };
    const Case cases[] = {
        {"the air alone: one row, its infinite diagonal",
         [] {
             auto m = std::make_unique<TestModel>();
             m->update(false);
             return m;
         },
         "[HEAT_TRANSFER_COEFFICIENT]\n0\n0 0 1 1e+10 1e+10\n"},
        {"no contact: 1e10 / 0 off the diagonal",
         [] {
             auto m = MakeSandModel();
             m->prep.contactPool->contacts.clear();
             return m;
         },
         "[HEAT_TRANSFER_COEFFICIENT]\n"
         "0\n0 0 1 1e+10 1e+10\n1 0 1 1e+10 0e+00\n2 0 1 1e+10 0e+00\n"
         "1\n0 0 1 1e+10 0e+00\n1 0 1 1e+10 1e+10\n2 0 1 1e+10 0e+00\n"
         "2\n0 0 1 1e+10 0e+00\n1 0 1 1e+10 0e+00\n2 0 1 1e+10 1e+10\n"},
        {"1000 W/(m2 K) becomes cal/(cm2 s K); the 1e10 x stays, both ways round",
         [] {
             auto m = MakeSandModel();
             auto& contacts = m->prep.contactPool->contacts;
             // Keep the cast-mould contact only.
             for (auto it = contacts.begin(); it != contacts.end();) {
                 // A contact refers to its entities by stamp, while the matrix is indexed by
                 // number, so both stamps are looked up first.
                 const CPrepEntity* a = m->prep.simEntityPool->findByStamp((*it)->firstStamp);
                 const CPrepEntity* b = m->prep.simEntityPool->findByStamp((*it)->secondStamp);
                 // With the entities numbered 0, 1 and 2, only the pair 1 and 2 adds up to 3; the
                 // air pairs give 1 and 2.
                 const bool castMold = a && b && a->number + b->number == 3;
                 // erase returns the iterator after the removed contact, which is why the loop
                 // header has no increment.
                 it = castMold ? std::next(it) : contacts.erase(it);
             }
             EXPECT_EQ(contacts.size(), 1u);
             // 1000 * 2.388345e-5 = 0.02388345, printed as 0.023883. The one contact fills cells
             // (1,2) and (2,1), so the value is expected in two rows.
             contacts.front()->htc->setUserConstant(1000.0f);
             return m;
         },
         "[HEAT_TRANSFER_COEFFICIENT]\n"
         "0\n0 0 1 1e+10 1e+10\n1 0 1 1e+10 0e+00\n2 0 1 1e+10 0e+00\n"
         "1\n0 0 1 1e+10 0e+00\n1 0 1 1e+10 1e+10\n2 3 1 10000000000.000000 0.023883\n"
         "2\n0 0 1 1e+10 0e+00\n1 3 1 10000000000.000000 0.023883\n2 0 1 1e+10 1e+10\n"},
        {"an unset coefficient (1e10) is not converted",
         [] {
             auto m = MakeSandModel();
             // The writer converts only coefficients below 1e10. This value is on the limit and
             // must come out as it went in.
             for (auto& c : m->prep.contactPool->contacts)
                 c->htc->setUserConstant(1e10f);
             return m;
         },
         "[HEAT_TRANSFER_COEFFICIENT]\n"
         "0\n0 0 1 1e+10 1e+10\n1 3 1 10000000000.000000 10000000000.000000\n"
         "2 3 1 10000000000.000000 10000000000.000000\n"
         "1\n0 3 1 10000000000.000000 10000000000.000000\n1 0 1 1e+10 1e+10\n"
         "2 3 1 10000000000.000000 10000000000.000000\n"
         "2\n0 3 1 10000000000.000000 10000000000.000000\n1 3 1 10000000000.000000 10000000000.000000\n"
         "2 0 1 1e+10 1e+10\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto m = k.make();
        const Forms f = Both([&](CSetupFile& file, bool binary) {
            // The text writer returns an int and the binary one nothing; the cast gives both
            // branches of the conditional the type void.
            binary ? m->prep.writeHtcBinary(file) : (void)m->prep.writeHtcText(file);
        });
        EXPECT_EQ(f.text, k.text);
        EXPECT_TRUE(SameValues(Values(f.text), f.binary));
    }
}

// One gate takes the status under test and the others are unused, so each expected count is 0 or
// 1. The picked statuses must count just like the plain ones.
TEST(SetupSections, InletsOutletsAndTheirParticleRecords) {
    struct Case {
        int32_t status;
        int gates, outlets, particleRecords;
    };
    const Case cases[] = {{kGateInlet, 1, 0, 1}, {kGateInletPicked, 1, 0, 1}, {kGateOutlet, 0, 1, 0},
                          {kGateOutletPicked, 0, 1, 0}, {kGateUnused, 0, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        auto m = MakeSandModel();
        m->prep.meshFileName = "P.mshx";
        ASSERT_GE(m->prep.gatePool->size(), 1);
        // Gates that keep a status from the model would add to the counts.
        for (int i = 0; i < m->prep.gatePool->size(); ++i)
            m->prep.gatePool->at(i)->status = kGateUnused;
        m->prep.gatePool->at(0)->status = k.status;
        const Forms gates = Both([&](CSetupFile& f, bool b) {
            b ? m->prep.writeGateBinary(f, Float3()) : (void)m->prep.writeGateText(f, Float3());
        });
        const Forms outlets = Both([&](CSetupFile& f, bool b) {
            b ? m->prep.writeOutletBinary(f, Float3()) : m->prep.writeOutletText(f, Float3());
        });
        // rfind with position 0 is a prefix test: it checks the label and the count and leaves the
        // gate's own record open.
        EXPECT_EQ(gates.text.rfind("[GATE]\n" + std::to_string(k.gates) + "\n", 0), 0u);
        EXPECT_EQ(outlets.text.rfind("[OUTLET]\n" + std::to_string(k.outlets) + "\n", 0), 0u);
        // The binary form has no label, so the count is its first int32. The start value -1
        // matches no expected count.
        int32_t count = -1;
        std::memcpy(&count, gates.binary.data(), 4);
        EXPECT_EQ(count, k.gates);
        std::memcpy(&count, outlets.binary.data(), 4);
        EXPECT_EQ(count, k.outlets);
        if (k.outlets == 0) {
            EXPECT_EQ(outlets.text, "[OUTLET]\n0\n");
        }
        // Particle tracing is off: one line 0 per inlet record, then the body's 0.
        Capture rest;
        ASSERT_TRUE(m->prep.writeRestText(rest.file(), Float3())) << m->prep.setupWriteError;
        // The next section's label closes the expected text and so fixes the number of zero lines:
        // an inlet gives "0\n0\n" before it, an outlet or unused gate only "0\n".
        const std::string want =
            "[PARTICLE_TRACING]\n" + std::string(k.particleRecords == 1 ? "0\n" : "") + "0\n[POURING_BASIN]\n";
        EXPECT_EQ(rest.str().rfind(want, 0), 0u) << rest.str().substr(0, 80);
    }
}

TEST(SetupSections, OnlyTheFirstPouringBasinIsWritten) {
    auto m = MakeSandModel();
    Capture none;
    m->prep.writePouringBasinText(none.file());
    EXPECT_EQ(none.str(), "[POURING_BASIN]\n0\n");
    // Cast (number 1) and mould (number 2) both become basins; the mould's melt amount differs.
    for (auto& e : m->prep.simEntityPool->entities) {
        // Number 0 is the air, which keeps its kind.
        if (e->number == 0) continue;
        // The kind is set before the sub-kind; after both, the entity must hold the basin device
        // that the amount below is written to.
        e->setKind(ENTITY_CAST, &m->prep.links);
        e->setSubKind(PART_BASIN);
        ASSERT_TRUE(e->devices.basin);
        e->devices.basin->meltAmount = e->number == 1 ? 11.0f : 22.0f;
    }
    // Collected in pool order, the order in which the section writer lists the devices, so
    // basins[0] is the one it should pick.
    std::vector<const CPrepEntity*> basins;
    for (const auto& e : m->prep.simEntityPool->entities)
        if (e->devices.basin) basins.push_back(e.get());
    ASSERT_EQ(basins.size(), 2u);
    Capture written, firstRecord, secondRecord;
    m->prep.writePouringBasinText(written.file());
    basins[0]->devices.basin->writeText(firstRecord.file());
    basins[1]->devices.basin->writeText(secondRecord.file());
    // If the two records were equal, the last comparison could not tell which basin was written.
    EXPECT_NE(firstRecord.str(), secondRecord.str());
    EXPECT_EQ(written.str(), "[POURING_BASIN]\n" + firstRecord.str());
}

namespace {

// A condition of no particular class that carries a given key.
class Impostor : public CCondition {
public:
    explicit Impostor(std::string key) : CCondition(std::move(key)) {}
};

} // namespace

TEST(SetupSections, ConditionSectionsDispatchByExactKeyAndClass) {
    auto m = MakeSandModel();
    CPrepData& d = m->prep;
    // Shared by all the cases. Its contents are not looked at here; only whether a companion is
    // passed matters.
    CSafePtr<CElem> root(XmlAddElement("TARNOVALIS", nullptr));
    struct Case {
        const pre::ICondition* condition;
        bool companion;
        bool result;
        const char* text; // the start of the text form; null: nothing written
    };
    // The first two carry the key of a real section but not its class, the third differs from a
    // real key in case only, and "ROLL" is a label of the file that no condition answers to.
    const Impostor segregationKey("SEGREGATION_MODEL"), castIronKey("CAST_IRON"), lowerCase("flow_tracing"),
        unknown("ROLL");
    // Particle tracing gives only "0\n" because its label is written by the caller, ahead of the
    // gate records. Cast iron and core gas succeed with empty text when there is a companion, and
    // are refused without one.
    const Case cases[] = {
        {d.centrifugal.get(), true, true, "[CENTRIFUGAL_CASTING]\n0\n"},
        {d.largeCasting.get(), true, true, "[FAST_FLOW]\n0\n[EXOTHERMIC]\n0\n"},
        {d.segregation.get(), true, true, "[SEGREGATION_MODEL]\n0\n"},
        {d.icDistribution.get(), true, true, "[IC_DISTRIBUTION]\n0\n"},
        {d.moldErosion.get(), true, true, "[MOLD_EROSION]\n0\n"},
        {d.flowTracing.get(), true, true, "[FLOW_TRACING]\n0\n"},
        {d.particleTracing.get(), true, true, "0\n"},
        {d.pinVents.get(), true, true, "[PIN_VENT]\n0\n0\n"},
        {d.castIron.get(), true, true, ""},
        {d.coreGas.get(), true, true, ""},
        {d.castIron.get(), false, false, nullptr},
        {d.coreGas.get(), false, false, nullptr},
        {&segregationKey, true, false, nullptr},
        {&castIronKey, true, false, nullptr},
        {&lowerCase, true, false, nullptr},
        {&unknown, true, false, nullptr},
        {nullptr, true, false, nullptr},
    };
    for (const Case& k : cases) {
        // The null case has no object to ask for a name, so it gets a fixed one.
        SCOPED_TRACE(k.condition ? k.condition->getName() : std::string("null"));
        Capture t, b;
        EXPECT_EQ(d.writeConditionSection(k.condition, t.file(), 0, k.companion ? root.get() : nullptr), k.result);
        EXPECT_EQ(d.writeConditionSection(k.condition, b.file(), 1, k.companion ? root.get() : nullptr), k.result);
        // Null means refused, with nothing written in either encoding; an empty string means
        // accepted with empty text.
        if (k.text == nullptr) {
            EXPECT_EQ(t.str(), "");
            EXPECT_EQ(b.str(), "");
        } else {
            EXPECT_EQ(t.str(), k.text);
        }
    }
}

TEST(SetupSections, PinVentsFollowTheBackPressureFlag) {
    auto m = MakeSandModel();
    CPrepData& d = m->prep;
    // Writes afresh on each call, so the second result shows the flag as it stands then.
    auto binary = [&] {
        Capture b;
        d.writeConditionSection(d.pinVents.get(), b.file(), 1, nullptr);
        return b.str();
    };
    const std::string off = binary();
    ASSERT_EQ(off.size(), 4u);
    // The length is given because the string would otherwise end at its first NUL and be empty.
    EXPECT_EQ(off, std::string("\0\0\0\0", 4));
    // Back pressure on and no vents: int32 1, int32 0.
    d.fluid->backPressure.enable = 1;
    // The flag belongs to the fluid set, not to the pin vents, so the section has to look there.
    // The int32 1 is stored low byte first, as 1 0 0 0.
    EXPECT_EQ(binary(), std::string("\1\0\0\0\0\0\0\0", 8));
}
