// Curve points as the graph dialog writes them: shown units in, SI stored, keys from the
// insert, failures reported.
#include "materials/core/curvepoints.h"

#include "materials/core/matunits.h"
#include "materials/core/testdb.h"

#include <gtest/gtest.h>

namespace tnmat {
namespace {

using namespace tnmat::test;

struct British {
    British() { CUnit::GetInstance().SetSystem(kSystemBritish); }
    ~British() { CUnit::GetInstance().SetSystem(kSystemSI); }
};

TEST(CurvePoints, BritishPointsAreStoredInSIAndReadBackAsShown) {
    TempFolder tmp;
    const fs::path file = CopyDelivered("tqmat2.tdb", tmp.dir / "g.tdb");
    std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(file));
    British british;
    CCurvePoints liquidus(c.get(), kMaterialCurve, 1, 4, 3);
    ASSERT_TRUE(liquidus.ReplaceByConstant(1220.0f));
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, round(GRP_Y, 2) FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 4;"),
              "0.0|660.0\n");

    CCurvePoints density(c.get(), kMaterialCurve, 1, 1, 0);
    std::vector<tagGRPITEM> points;
    ASSERT_TRUE(density.Load(points));
    ASSERT_FALSE(points.empty());
    tagGRPITEM fresh;
    ASSERT_TRUE(density.Store(fresh, 212.0f, 100.0f)); // 100 C, 100 lb/ft^3
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, round(GRP_Y, 1) FROM TB_DAT WHERE DAT_ID = " +
                               std::to_string(fresh.id) + ";"),
              "100.0|1601.8\n");
    ASSERT_TRUE(density.Store(fresh, 32.0f, 100.0f));
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X FROM TB_DAT WHERE DAT_ID = " + std::to_string(fresh.id) + ";"),
              "0.0\n");
    std::vector<tagGRPITEM> again;
    ASSERT_TRUE(density.Load(again));
    ASSERT_EQ(again.size(), points.size() + 1);
    EXPECT_EQ(again.front().id, fresh.id) << "ascending x";
    EXPECT_NEAR(again.front().x, 32.0f, 1e-3);
    EXPECT_NEAR(again.front().y, 100.0f, 1e-2);
    ASSERT_TRUE(density.Delete(fresh));
    ASSERT_TRUE(density.Load(again));
    EXPECT_EQ(again.size(), points.size());
}

TEST(CurvePoints, AWriteTheEngineRefusesIsReported) {
    TempFolder tmp;
    const fs::path file = CopyDelivered("tqmat2.tdb", tmp.dir / "g.tdb");
    RawSql(file, "CREATE TRIGGER refuse BEFORE UPDATE ON TB_HDAT BEGIN SELECT RAISE(ABORT, 'no'); END;");
    std::unique_ptr<CArchiveConnection> c(OpenArchiveConnection(file));
    CCurvePoints htc(c.get(), kHtcCurve, 3, 1, kHtcQuantity);
    std::vector<tagGRPITEM> points;
    ASSERT_TRUE(htc.Load(points));
    ASSERT_EQ(points.size(), 4u);
    tagGRPITEM p = points[0];
    EXPECT_FALSE(htc.Store(p, 300.0f, 900.0f));
    EXPECT_EQ(p.x, points[0].x) << "the point keeps what is stored";
    tagGRPITEM added;
    EXPECT_TRUE(htc.Store(added, 900.0f, 900.0f)) << "inserts still run";
    EXPECT_GT(added.id, 288);
}

} // namespace
} // namespace tnmat
