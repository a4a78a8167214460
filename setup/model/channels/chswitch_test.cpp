/*
 * Checks both switch kinds, the factory, the ordered list and the CHL_SWITCH reading and writing.
 * Time and Sensor build switches through the factory, and Order turns a list into short strings so
 * that a whole order is compared in one expectation. The round trip writes both kinds under one
 * parent, passes it through ThroughFile and reads the result into new switches. The refusal test
 * starts from known values and expects them back untouched.
 */
#include "setup/model/channels/chswitch.h"

#include "platform/base/numfmt.h"
#include "setup/model/channels/chmediumtest.h"

using chltest::Attr;
using chltest::Parse;
using chltest::ThroughFile;

namespace {

class SwitchTest : public chltest::MediaTest {};

// The default flux 1e-4 prints as 0.0001 in the Order strings; fields not set here keep what the
// factory gave them.
std::unique_ptr<CChlSwitch> Time(float on, float off, float flux = 1e-4f) {
    auto s = CChlSwitchFactory::instance().create(CChlSwitch::kKindTime);
    s->setTimeOn(on);
    s->setTimeOff(off);
    s->setFlux(flux);
    return s;
}

// Leaves the flux at 0, which is why sensors end in ":0" in the Order strings.
std::unique_ptr<CChlSwitch> Sensor(float working, float range) {
    auto s = CChlSwitchFactory::instance().create(CChlSwitch::kKindSensor);
    s->setTimeOn(working);
    s->setRange(range);
    return s;
}

// "kind:getTimeOn:flux" of each switch in list order.
std::vector<std::string> Order(const CChlController& c) {
    std::vector<std::string> out;
    for (const auto& s : c.switches())
        out.push_back(std::to_string(s->getKind()) + ":" +
                      tn::FormatC("%g:%g", double(s->getTimeOn()), double(s->getFlux())));
    return out;
}

using Strings = std::vector<std::string>;

} // namespace

TEST_F(SwitchTest, FactoryMakesTheRegisteredKindsOnly) {
    auto t = CChlSwitchFactory::instance().create(0);
    auto s = CChlSwitchFactory::instance().create(1);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(t->getKind(), 0);
    EXPECT_EQ(s->getKind(), 1);
    EXPECT_EQ(t->getFlux(), 0.0f);
    EXPECT_EQ(t->medium.type, CChlMedia::kTypeWater);
    EXPECT_EQ(CChlSwitchFactory::instance().create(7), nullptr);
    EXPECT_EQ(CChlSwitchFactory::instance().create(-1), nullptr);
}

TEST_F(SwitchTest, KindsAnswerTheCommonInterface) {
    auto s = Sensor(300.0f, 50.0f);
    EXPECT_EQ(s->getTimeOff(), 250.0f);
    EXPECT_EQ(s->getRange(), 50.0f);
    s->setTimeOff(10.0f); // no off time of its own
    s->setSpare(3.0f);
    EXPECT_EQ(s->getTimeOff(), 250.0f);
    EXPECT_EQ(s->getSpare(), 0.0f);

    auto t = Time(10.0f, 30.0f);
    t->setRange(99.0f);
    t->setSpare(3.0f);
    EXPECT_EQ(t->getRange(), 20.0f);
    EXPECT_EQ(t->getSpare(), 3.0f);

    // Copies go through the getters: a sensor switch takes a time switch's window as
    // working temperature and range; a time switch takes a sensor's band.
    s->assign(*t);
    EXPECT_EQ(s->getTimeOn(), 10.0f);
    // The length 30 - 10 becomes the range, so the sensor's band now runs from -10 to 10: times
    // are taken as temperatures without conversion.
    EXPECT_EQ(s->getRange(), 20.0f);
    auto band = Sensor(300.0f, 50.0f);
    band->setInletTemperature(20.0f);
    band->medium.setType(CChlMedia::kTypeConstantHtc);
    band->medium.constantHtc = 900.0f;
    t->assign(*band);
    EXPECT_EQ(t->getTimeOn(), 300.0f);
    EXPECT_EQ(t->getTimeOff(), 250.0f);
    // The 3 set above is overwritten, because a sensor switch answers 0 for the spare value.
    EXPECT_EQ(t->getSpare(), 0.0f);
    EXPECT_EQ(t->getInletTemperature(), 20.0f);
    EXPECT_EQ(t->medium.type, CChlMedia::kTypeConstantHtc);
    EXPECT_EQ(t->medium.constantHtc, 900.0f);
    EXPECT_EQ(&t->assign(*t), t.get());
}

TEST_F(SwitchTest, ListKeepsKindThenOnTimeOrderStably) {
    CChlController c;
    c.addSwitch(Time(30, 40));
    c.addSwitch(Time(10, 15));
    c.addSwitch(Time(20, 25));
    c.addSwitch(Sensor(300, 50));
    // Added as 30, 10, 20, and sorted on each insertion. The sensor comes last because its kind is
    // 1, not because 300 is the largest number.
    EXPECT_EQ(Order(c), (Strings{"0:10:0.0001", "0:20:0.0001", "0:30:0.0001", "1:300:0"}));
    c.addSwitch(Sensor(200, 50));
    c.addSwitch(Time(5, 8));
    // The time switch at 5 is added after both sensors yet goes to the front, while 200 moves
    // ahead of 300 among the sensors.
    EXPECT_EQ(Order(c),
              (Strings{"0:5:0.0001", "0:10:0.0001", "0:20:0.0001", "0:30:0.0001", "1:200:0", "1:300:0"}));

    // Equal on times keep their insertion order, also across later sorts.
    CChlController ties;
    // The fluxes 1 to 4 serve as labels for the insertion order, since Order prints them and
    // sorting ignores them. Label 3 goes first with on time 0; labels 1, 2 and 4 stay in sequence
    // although their off times are 20, 30 and 12.
    ties.addSwitch(Time(10, 20, 1.0f));
    ties.addSwitch(Time(10, 30, 2.0f));
    ties.addSwitch(Time(0, 5, 3.0f));
    ties.addSwitch(Time(10, 12, 4.0f));
    EXPECT_EQ(Order(ties), (Strings{"0:0:3", "0:10:1", "0:10:2", "0:10:4"}));
    ties.addSwitch(nullptr);
    EXPECT_EQ(ties.size(), 4u);

    EXPECT_EQ(c.countOfKind(0), 4);
    EXPECT_EQ(c.countOfKind(1), 2);
    EXPECT_EQ(c.countOfKind(2), 0);
    EXPECT_EQ(c.first()->getTimeOn(), 5.0f);
    EXPECT_EQ(c.last()->getTimeOn(), 300.0f);
}

TEST_F(SwitchTest, RemoveAndClear) {
    CChlController c;
    c.addSwitch(Time(10, 20));
    c.addSwitch(Time(30, 40));
    CChlSwitch* first = c.first();
    // Has the same values as the first switch, but removal goes by address, so nothing may be
    // removed for it.
    auto stranger = Time(10, 20);
    EXPECT_EQ(c.removeSwitch(stranger.get()), 0);
    EXPECT_EQ(c.removeSwitch(nullptr), 0);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(c.removeSwitch(first), 1);
    EXPECT_EQ(Order(c), (Strings{"0:30:0.0001"}));
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.first(), nullptr);
    EXPECT_EQ(c.last(), nullptr);
}

TEST_F(SwitchTest, OverlapSearchIgnoresTouchingWindowsAndSensors) {
    CChlController c;
    c.addSwitch(Sensor(15, 100)); // never found, whatever its band
    c.addSwitch(Time(20, 30));
    auto reversed = Time(60, 50); // an entered window may run backwards
    CChlSwitch* back = reversed.get();
    c.addSwitch(std::move(reversed));
    // The query 0 to 100 overlaps both windows and returns the one at 20, which is first in the
    // list. 45 to 55 overlaps the reversed window, whose ends are ordered to 50 and 60, and is
    // expected under its on time 60. 12 to 18 overlaps only the sensor's band, -85 to 15, and
    // finds nothing. 25 to 25 lies inside 20 to 30 and counts, while 20 to 20 only touches its
    // edge.
    struct Case {
        float a, b;
        float expectedOn; // -1: nothing found
    } cases[] = {
        {10, 20, -1}, {30, 40, -1}, {15, 25, 20}, {25, 15, 20}, {21, 22, 20}, {0, 100, 20},
        {45, 55, 60}, {55, 45, 60}, {40, 50, -1}, {12, 18, -1}, {25, 25, 20}, {20, 20, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(tn::FormatC("[%g, %g]", double(k.a), double(k.b)));
        CChlSwitch* found = c.findOverlappingTimeSwitch(k.a, k.b);
        if (k.expectedOn < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getTimeOn(), k.expectedOn);
            EXPECT_EQ(found->getKind(), 0);
        }
    }
    EXPECT_EQ(c.findOverlappingTimeSwitch(45, 55), back);
}

TEST_F(SwitchTest, ControllerCopyKeepsAnOutOfOrderList) {
    CChlController c;
    c.addSwitch(Time(10, 20));
    c.addSwitch(Time(30, 40));
    c.addSwitch(Sensor(300, 50));
    c.first()->setTimeOn(35); // an in-place edit does not re-sort
    c.first()->medium.setType(CChlMedia::kTypeConstantHtc);
    c.first()->setSpare(7.0f);

    CChlController copy;
    // Gives the target an entry of its own, so the copy must replace the list and not append to
    // it.
    copy.addSwitch(Time(1, 2));
    copy.assign(c);
    EXPECT_EQ(Order(copy), (Strings{"0:35:0.0001", "0:30:0.0001", "1:300:0"}));
    EXPECT_EQ(copy.first()->medium.type, CChlMedia::kTypeConstantHtc);
    EXPECT_EQ(copy.first()->getSpare(), 7.0f);
    EXPECT_EQ(copy.last()->getRange(), 50.0f);
    EXPECT_NE(copy.first(), c.first()); // deep copies

    CChlController constructed(c);
    EXPECT_EQ(Order(constructed), Order(c));
    // Self-assignment has to return before the list is cleared, or the size would drop to 0.
    constructed.assign(constructed);
    EXPECT_EQ(constructed.size(), 3u);
    // The next insertion restores the order.
    copy.addSwitch(Time(0, 1));
    // The new switch at 0 goes first, and the same sort also puts 30 before 35, undoing the
    // disorder left by the edit.
    EXPECT_EQ(Order(copy), (Strings{"0:0:0.0001", "0:30:0.0001", "0:35:0.0001", "1:300:0"}));
}

TEST_F(SwitchTest, BothKindsRoundTripThroughAFile) {
    auto t = Time(10.5f, 30.25f, 1.5e-4f);
    t->setInletTemperature(20.0f);
    t->setOutletTemperature(25.5f);
    t->setSpare(9.0f); // project file only
    t->medium.setType(CChlMedia::kTypeVariableHtc);
    t->medium.htcTable = {{0.0f, 100.0f}, {10.0f, 200.0f}};
    auto s = Sensor(300.0f, 50.0f);
    s->setFlux(2e-4f);
    s->setInletTemperature(18.0f);
    s->setOutletTemperature(-3.5f);
    s->medium.setType(CChlMedia::kTypeConstantHtc);
    s->medium.constantHtc = 777.0f;

    CElem root("CHANNEL");
    ASSERT_EQ(t->writeXml(&root), 1);
    ASSERT_EQ(s->writeXml(&root), 1);
    EXPECT_EQ(t->writeXml(nullptr), 0);
    auto back = ThroughFile(root);
    ASSERT_EQ(back->GetChildren().size(), 2u);
    const CElem* te = back->GetChildren()[0];
    const CElem* se = back->GetChildren()[1];
    std::vector<std::string> names;
    for (const CElemAttr* a : te->GetAttributes())
        names.push_back(a->GetName());
    // The sequence of names is compared, not just the set, so moving a call in writeXml breaks
    // this. No spare attribute appears although t holds 9.
    EXPECT_EQ(names, (Strings{"TYPE", "TIME_ON", "TIME_OFF", "FLUX", "TEMP_INLET", "TEMP_OUTLET"}));
    names.clear();
    for (const CElemAttr* a : se->GetAttributes())
        names.push_back(a->GetName());
    EXPECT_EQ(names, (Strings{"TYPE", "TIME_ON", "RANGE", "FLUX", "TEMP_INLET", "TEMP_OUTLET"}));
    EXPECT_EQ(Attr(te, "FLUX"), "0.00015");
    ASSERT_NE(te->FindChild("CHL_MEDIA"), nullptr);

    // The kind is given by hand because readXml fills an existing switch and does not create one.
    auto rt = CChlSwitchFactory::instance().create(0);
    ASSERT_EQ(rt->readXml(te), 1);
    EXPECT_EQ(rt->getTimeOn(), 10.5f);
    EXPECT_EQ(rt->getTimeOff(), 30.25f);
    EXPECT_EQ(rt->getFlux(), 1.5e-4f);
    EXPECT_EQ(rt->getInletTemperature(), 20.0f);
    EXPECT_EQ(rt->getOutletTemperature(), 25.5f);
    EXPECT_EQ(rt->getSpare(), 0.0f);
    EXPECT_EQ(rt->medium.type, CChlMedia::kTypeVariableHtc);
    EXPECT_EQ(rt->medium.htcTable.size(), 2u);

    auto rs = CChlSwitchFactory::instance().create(1);
    ASSERT_EQ(rs->readXml(se), 1);
    EXPECT_EQ(rs->getTimeOn(), 300.0f);
    EXPECT_EQ(rs->getRange(), 50.0f);
    EXPECT_EQ(rs->getFlux(), 2e-4f);
    EXPECT_EQ(rs->getOutletTemperature(), -3.5f);
    EXPECT_EQ(rs->medium.type, CChlMedia::kTypeConstantHtc);
    EXPECT_EQ(rs->medium.constantHtc, 777.0f);
}

TEST_F(SwitchTest, IncompleteSwitchElementsAreRefusedAndChangeNothing) {
    // Each row breaks one rule, in this order: no CHL_MEDIA child, no FLUX, no TIME_OFF, TYPE 1
    // without RANGE, an unknown TYPE, no TYPE, a FLUX that is not a number, and a wrong element
    // name.
    const char* cases[] = {
        R"(<CHL_SWITCH TYPE="0" TIME_ON="1" TIME_OFF="2" FLUX="3" TEMP_INLET="4" TEMP_OUTLET="5"/>)",
        R"(<CHL_SWITCH TYPE="0" TIME_ON="1" TIME_OFF="2" TEMP_INLET="4" TEMP_OUTLET="5"><CHL_MEDIA TYPE="4" CONST_HTC="1"/></CHL_SWITCH>)",
        R"(<CHL_SWITCH TYPE="0" TIME_ON="1" FLUX="3" TEMP_INLET="4" TEMP_OUTLET="5"><CHL_MEDIA TYPE="4" CONST_HTC="1"/></CHL_SWITCH>)",
        R"(<CHL_SWITCH TYPE="1" TIME_ON="1" TIME_OFF="2" FLUX="3" TEMP_INLET="4" TEMP_OUTLET="5"><CHL_MEDIA TYPE="4" CONST_HTC="1"/></CHL_SWITCH>)",
        R"(<CHL_SWITCH TYPE="2" TIME_ON="1" TIME_OFF="2" FLUX="3" TEMP_INLET="4" TEMP_OUTLET="5"><CHL_MEDIA TYPE="4" CONST_HTC="1"/></CHL_SWITCH>)",
        R"(<CHL_SWITCH TIME_ON="1" TIME_OFF="2" FLUX="3" TEMP_INLET="4" TEMP_OUTLET="5"><CHL_MEDIA TYPE="4" CONST_HTC="1"/></CHL_SWITCH>)",
        R"(<CHL_SWITCH TYPE="0" TIME_ON="1" TIME_OFF="2" FLUX="fast" TEMP_INLET="4" TEMP_OUTLET="5"><CHL_MEDIA TYPE="4" CONST_HTC="1"/></CHL_SWITCH>)",
        R"(<SWITCH TYPE="0" TIME_ON="1" TIME_OFF="2" FLUX="3" TEMP_INLET="4" TEMP_OUTLET="5"><CHL_MEDIA TYPE="4" CONST_HTC="1"/></SWITCH>)",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        // The starting values differ from every number in the rows, so a single setter called too
        // early would show up below.
        auto t = Time(10.0f, 20.0f, 0.5f);
        t->setInletTemperature(11.0f);
        t->setOutletTemperature(12.0f);
        auto e = Parse(xml);
        EXPECT_EQ(t->readXml(e.get()), 0);
        EXPECT_EQ(t->getTimeOn(), 10.0f);
        EXPECT_EQ(t->getTimeOff(), 20.0f);
        EXPECT_EQ(t->getFlux(), 0.5f);
        EXPECT_EQ(t->getInletTemperature(), 11.0f);
        EXPECT_EQ(t->getOutletTemperature(), 12.0f);
        EXPECT_EQ(t->medium.type, CChlMedia::kTypeWater);
    }
}

TEST_F(SwitchTest, UnreadableMediumGivesTheDefaultMedium) {
    auto t = Time(1.0f, 2.0f);
    // Starts from a non-default medium, so that keeping the old one can be told from taking a new
    // default one.
    t->medium.setType(CChlMedia::kTypeConstantHtc);
    t->medium.constantHtc = 5.0f;
    // Lower and mixed case names must match. The second CHL_MEDIA, with its 8, must not be tried
    // after the first one fails.
    auto e = Parse(R"(<chl_switch TYPE="0" TIME_ON="3" TIME_OFF="4" FLUX="5" TEMP_INLET="6" TEMP_OUTLET="7">
        <Chl_Media TYPE="9"/><CHL_MEDIA TYPE="4" CONST_HTC="8"/></chl_switch>)");
    ASSERT_EQ(t->readXml(e.get()), 1);
    EXPECT_EQ(t->getTimeOn(), 3.0f);
    EXPECT_EQ(t->getOutletTemperature(), 7.0f);
    // The first CHL_MEDIA counts; it does not read, so the switch takes a new water medium.
    EXPECT_EQ(t->medium.type, CChlMedia::kTypeWater);
    EXPECT_EQ(t->medium.constantHtc, CChlMedia().constantHtc);
    EXPECT_EQ(t->medium.density.value, 998.2f);
}
