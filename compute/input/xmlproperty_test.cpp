#include "compute/input/xmlproperty.h"

#include "common/io/xmlelem.h"
#include "compute/input/setupreader.h"

#include <gtest/gtest.h>

using namespace tn::compute;

namespace {

PropertyTable Read(const char* xml) {
    CSafePtr<CElem> e(CElem::LoadFromString(xml));
    PropertyTable t;
    ReadXmlPropertyTable(e.get(), t);
    return t;
}

} // namespace

TEST(XmlProperty, ConstantsAndTables) {
    PropertyTable t = Read("<PROPERTY CONST=\"0\"><TABLE>|T|V|\n100 2\n200 3\n</TABLE></PROPERTY>");
    EXPECT_EQ(t.dependency, 3);
    EXPECT_EQ(t.x, (std::vector<float>{-273, 100, 200, 1e10f}));
    EXPECT_EQ(t.y, (std::vector<float>{2, 2, 3, 3}));
    t = Read("<PROPERTY VALUE=\"7.5\"/>");
    EXPECT_EQ(t.dependency, -1);
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.x, (std::vector<float>{-273, 0, 1e10f}));
    EXPECT_EQ(t.y, (std::vector<float>{7.5f, 7.5f, 7.5f}));
    t = Read("<PROPERTY DEPENDENCY=\"FILLING\"><TABLE>|F|V|\n50 1\n</TABLE></PROPERTY>");
    EXPECT_FLOAT_EQ(t.x[1], 0.5f);
    // The pre-processor writes the ratios' full names.
    t = Read("<PROPERTY DEPENDENCY=\"FILLING_RATIO\"><TABLE>|F|V|\n50 1\n</TABLE></PROPERTY>");
    EXPECT_EQ(t.dependency, 1);
    EXPECT_FLOAT_EQ(t.x[1], 0.5f);
    EXPECT_EQ(DependencyCode("SOLIDIFICATION_RATIO"), 2);
    t = Read("<PROPERTY DEPENDENCY=\"time\" VALUE=\"3\"/>");
    EXPECT_EQ(t.dependency, -1);
    EXPECT_FLOAT_EQ(t.y[1], 3.0f);
    t = Read("<PROPERTY DEPENDENCY=\"TIME\"><TABLE>|T|V|\n</TABLE></PROPERTY>");
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.x, (std::vector<float>{-273, 1e10f}));
}

TEST(XmlProperty, UnitsDependenciesAndAttributes) {
    EXPECT_FLOAT_EQ(ConvertToSolverUnits(11, 41870), 1.0f);
    EXPECT_FLOAT_EQ(ConvertToSolverUnits(3, 600), 600.0f);
    EXPECT_FLOAT_EQ(ConvertToSolverUnits(18, 2), 20.0f);
    EXPECT_FLOAT_EQ(ConvertToSolverUnits(32, 2), 20000.0f);
    EXPECT_EQ(DependencyCode("SENSOR"), 7);
    EXPECT_EQ(DependencyCode(""), -1);
    CSafePtr<CElem> e(CElem::LoadFromString("<E V=\"1.5 2.5 3.5\" I=\"TRUE\" N=\"x\" F=\"2.5\"/>"));
    float v[3];
    ASSERT_TRUE(GetVectorAttribute(e.get(), "V", v));
    EXPECT_FLOAT_EQ(v[2], 3.5f);
    EXPECT_FALSE(GetVectorAttribute(e.get(), "MISSING", v));
    bool b = false;
    EXPECT_TRUE(GetBoolAttribute(e.get(), "I", &b));
    EXPECT_TRUE(b);
    int32_t i = 4;
    EXPECT_FALSE(GetIntAttribute(e.get(), "MISSING", &i));
    EXPECT_EQ(i, 4);
    EXPECT_FLOAT_EQ(GetFloatValue(e.get(), "F"), 2.5f);
    EXPECT_FLOAT_EQ(GetFloatValue(e.get(), "MISSING"), 0.0f);
    EXPECT_THROW(GetIntAttribute(e.get(), "N", &i), InputError);
    EXPECT_THROW(GetVectorAttribute(e.get(), "N", v), InputError);
}
