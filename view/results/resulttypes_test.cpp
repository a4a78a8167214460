// The result vocabulary: result types with names and units, the property table and the
// entity set with its display texts.
#include <gtest/gtest.h>

#include "view/results/entityset.h"
#include "view/results/property.h"
#include "view/results/resulttypes.h"
#include "view/results/viewstrings.h"

#include <typeinfo>

TEST(ResultTypes, TablesAfterInitialize) {
    CResultTypeHelper& t = CResultTypeHelper::GetInstance();
    ASSERT_TRUE(t.Initialize());
    EXPECT_EQ(t.GetTypeCount(0), 65);
    EXPECT_EQ(t.GetTypeCount(1), 100);
    EXPECT_EQ(t.GetTypeCount(2), 100);
    EXPECT_EQ(t.GetTypeCount(3), 0);
    struct Case {
        int group, id;
        const char* name;
        const char* unit;
    } cases[] = {
        {0, 0, "Filling Time", "sec"},
        {0, 2, "Empting Time", "sec"},
        {0, 4, "Reciprocal Interface Moving Velocity", "sec/cm"},
        {0, 11, "Final Volume Fraction", ""},
        {0, 33, "Reserved", "g/cm^3"},
        {0, 37, "Air Pressure", "dyne/cm^2"},
        {0, 45, "Solidification Time (CSF 1)", "sec"},
        {0, 53, "Solidification Time (CSF 9)", "sec"},
        {0, 60, "Yield Strenth", "MPa"},
        {0, 64, "Shirinkage Pressure", ""},
        {0, 65, "", ""},
        {1, 0, "Temperature", "C"},
        {1, 2, "Velocity", "cm/sec"},
        {1, 11, "Viscosity", "P(g/cm*s)"},
        {1, 12, "Unknown", ""},
        {1, 50, "Gas Entrapment", "cc/100g"},
        {1, 99, "Unknown", ""},
        {1, 100, "", ""},
        {2, 0, "Volume of Fluid", ""},
        {2, 6, "Velocity W", "cm/sec"},
        {2, 7, "Sensor-Unknown", ""},
    };
    for (const Case& c : cases) {
        const std::string name = c.group == 0   ? t.GetFinalResultName(c.id)
                                 : c.group == 1 ? t.GetProgressResultName(c.id)
                                                : t.GetSensorTypeName(c.id);
        const std::string unit = c.group == 0   ? t.GetFinalResultUnit(c.id)
                                 : c.group == 1 ? t.GetProgressResultUnit(c.id)
                                                : t.GetSensorTypeUnit(c.id);
        EXPECT_EQ(name, c.name) << c.group << "/" << c.id;
        EXPECT_EQ(unit, c.unit) << c.group << "/" << c.id;
    }
}

TEST(ResultTypes, RenamedSoluteLastsUntilTheNextInitialize) {
    CResultTypeHelper& t = CResultTypeHelper::GetInstance();
    t.Initialize();
    t.SetProgressResultName(51, "Si content");
    EXPECT_EQ(t.GetProgressResultName(51), "Si content");
    EXPECT_EQ(t.GetSensorTypeName(51), "Si content");
    EXPECT_EQ(t.GetProgressResultUnit(51), "cc/100g");
    t.Initialize();
    EXPECT_EQ(t.GetProgressResultName(51), "Gas Pocket");
    EXPECT_EQ(t.GetSensorTypeName(51), "Sensor-Unknown");
}

TEST(ResultTypes, FindFinalResultTypeMatchesWholeNamesByCase) {
    CResultTypeHelper& t = CResultTypeHelper::GetInstance();
    t.Initialize();
    EXPECT_EQ(t.FindFinalResultType("Elongation"), 21);
    EXPECT_EQ(t.FindFinalResultType("elongation"), -1);
    EXPECT_EQ(t.FindFinalResultType("Reserved"), 32);
    EXPECT_EQ(t.FindFinalResultType("Filling"), -1);
}

TEST(ResultTypes, TheProgramsStringTableRenamesTypes) {
    tn::view::SetViewStringLookup([](unsigned id, std::string& text) {
        if (id != 59453) return false;
        text = "Fuellzeit";
        return true;
    });
    CResultTypeHelper& t = CResultTypeHelper::GetInstance();
    t.Initialize();
    EXPECT_EQ(t.GetFinalResultName(0), "Fuellzeit");
    EXPECT_EQ(t.GetFinalResultName(1), "Solidification Time");
    tn::view::SetViewStringLookup(nullptr);
    t.Initialize();
    EXPECT_EQ(t.GetFinalResultName(0), "Filling Time");
}

TEST(PropertyTable, FirstValueWinsAndKeysKeepTheirCase) {
    CProperty p;
    p.SetFloat("TIME_STEP", 0.01f);
    p.SetFloat("TIME_STEP", 0.02f);
    p.SetFloat("time_step", 0.5f);
    float v = -1.0f;
    EXPECT_TRUE(p.GetFloat("TIME_STEP", v));
    EXPECT_EQ(v, 0.01f);
    EXPECT_TRUE(p.GetFloat("time_step", v));
    EXPECT_EQ(v, 0.5f);
    v = 7.0f;
    EXPECT_FALSE(p.GetFloat("CYCLE_TIME", v));
    EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(p.FloatOr("CYCLE_TIME"), 0.0f);
}

TEST(PropertyTable, AnIntegerIsNotReadAsFloat) {
    CProperty p;
    p.SetInt("CYCLE_COUNT", 3);
    p.SetFloat("CYCLE_COUNT", 9.0f);
    float f = 0;
    EXPECT_THROW(p.GetFloat("CYCLE_COUNT", f), std::bad_cast);
    int32_t n = 0;
    EXPECT_TRUE(p.GetInt("CYCLE_COUNT", n));
    EXPECT_EQ(n, 3);
}

TEST(EntitySet, DefaultsAndTypeTexts) {
    CEntitySet none(0);
    EXPECT_EQ(none.GetCount(), 0);
    ASSERT_NE(none.Get(0), nullptr);
    EXPECT_EQ(none.Get(1), nullptr);
    CEntitySet set(3);
    const CEntity* e = set.Get(2);
    EXPECT_EQ(e->type, 0);
    EXPECT_EQ(e->kind, -1);
    EXPECT_EQ(e->name, "default");
    EXPECT_EQ(e->colour, 0xFFFFFF);
    EXPECT_EQ(GetEntityTypeName(e->type, e->kind), "AIR");
    EXPECT_EQ(set.TypeOf(42), 0); // no record: air
    CEntitySet air(2);
    air.Resize(4);
    EXPECT_EQ(air.Get(4)->type, -1);

    struct Case {
        int type, kind;
        const char* text;
    } cases[] = {{1, 1, "CAST(CAVITY)"},
                 {1, 4, "CAST(SLEEVE)"},
                 {1, 8, "CAST"},
                 {1, 16, "CAST(GATE)"},
                 {0, 5, "AIR"},
                 {2, 1, "MOLD"},
                 {6, -1, "EXOTHERMIC"},
                 {7, 0, "FILTER"},
                 {9, 1, ""},
                 {-1, 1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(GetEntityTypeName(c.type, c.kind), c.text) << c.type << "/" << c.kind;
}
