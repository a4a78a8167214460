/*
 * Checks the pool's contract: how add, set and get answer for present and missing names, how
 * stored values convert when read as another type, and what assignment carries over. Each test
 * builds its own pools, so the tests share no entries and can run in any order. Within a test the
 * steps do build on one another, since later checks rely on entries left by earlier calls. Where a
 * get is expected to fail, its output is preset to a marker value, which shows that nothing was
 * written.
 */
#include "setup/model/fluid/namedvalue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Another implementation of the interface: assigning from it is refused.
class OtherPool : public INamedValuePool {
public:
    bool setString(std::string_view, std::string_view) override { return true; }
    bool setFloat(std::string_view, float) override { return true; }
    bool setInt(std::string_view, int32_t) override { return true; }
    // The getters succeed for any name with a fixed value, yet the interface has no way to list
    // names, so assign could not discover entries to copy from this class.
    bool getString(std::string_view, std::string& v) const override { return v = "x", true; }
    bool getFloat(std::string_view, float& v) const override { return v = 1, true; }
    bool getInt(std::string_view, int32_t& v) const override { return v = 1, true; }
    bool addString(std::string_view, std::string_view) override { return true; }
    bool addFloat(std::string_view, float) override { return true; }
    bool addInt(std::string_view, int32_t) override { return true; }
    void clear() override {}
    void assign(const INamedValuePool&) override {}
};

} // namespace

TEST(NamedValuePool, AddKeepsTheFirstValueAndSetNeedsTheName) {
    std::unique_ptr<INamedValuePool> owner = std::make_unique<CNamedValuePool>();
    INamedValuePool& pool = *owner;
    EXPECT_TRUE(pool.addFloat("C", 3.5f));
    // Both repeats fail whatever their type: neither 9.0 nor the integer 1 displaces the stored
    // 3.5.
    EXPECT_FALSE(pool.addFloat("C", 9.0f));
    EXPECT_FALSE(pool.addInt("C", 1));
    float f = 0;
    EXPECT_TRUE(pool.getFloat("C", f));
    EXPECT_EQ(f, 3.5f);

    CNamedValuePool empty;
    EXPECT_FALSE(empty.setInt("SI", 2));
    EXPECT_FALSE(empty.setString("SI", "2"));
    EXPECT_FALSE(empty.setFloat("SI", 2));
    EXPECT_EQ(empty.size(), 0u);
    // 42 must survive the failed read; writing a default for a missing name would change it.
    int32_t i = 42;
    EXPECT_FALSE(empty.getInt("SI", i));
    EXPECT_EQ(i, 42);

    // A set replaces the value and its type.
    EXPECT_TRUE(pool.setString("C", "high"));
    // typeOf is not part of INamedValuePool. The cast is valid because owner was created as a
    // CNamedValuePool.
    auto& concrete = static_cast<CNamedValuePool&>(pool);
    CNamedValuePool::Type type{};
    ASSERT_TRUE(concrete.typeOf("C", type));
    EXPECT_EQ(type, CNamedValuePool::Type::BSTR);
    std::string s;
    EXPECT_TRUE(pool.getString("C", s));
    EXPECT_EQ(s, "high");
}

TEST(NamedValuePool, NamesAreCaseSensitive) {
    CNamedValuePool pool;
    EXPECT_TRUE(pool.addFloat("MN", 0.3f));
    EXPECT_TRUE(pool.addFloat("Mn", 0.4f));
    EXPECT_TRUE(pool.addFloat("mn", 0.5f));
    // In byte order 'M' (0x4D) comes before 'm' (0x6D) and 'N' (0x4E) before 'n' (0x6E), which
    // gives MN, Mn, mn.
    EXPECT_EQ(pool.names(), (std::vector<std::string>{"MN", "Mn", "mn"}));
    float f = 0;
    EXPECT_TRUE(pool.getFloat("Mn", f));
    EXPECT_EQ(f, 0.4f);
    EXPECT_FALSE(pool.has("mN"));
}

// Every stored type read as every requested type.
TEST(NamedValuePool, GetConvertsTheStoredValue) {
    CNamedValuePool pool;
    pool.addInt("int", 7);
    pool.addInt("negative", -5);
    pool.addFloat("half", 2.5f);
    pool.addFloat("threehalves", 3.5f);
    pool.addFloat("tenth", 0.1f);
    pool.addFloat("huge", 1e20f);
    pool.addString("number", " 2.5 ");
    pool.addString("word", "eutectic");
    pool.addString("empty", "");
    struct Case {
        const char* name;
        bool floatOk;
        float f;
        bool intOk;
        int32_t i;
        std::string s;
    } const cases[] = {
        {"int", true, 7.0f, true, 7, "7"},           {"negative", true, -5.0f, true, -5, "-5"},
        {"half", true, 2.5f, true, 2, "2.5"}, // half to even
        {"threehalves", true, 3.5f, true, 4, "3.5"}, {"tenth", true, 0.1f, true, 0, "0.1"},
        {"huge", true, 1e20f, false, 0, "1E+20"},    {"number", true, 2.5f, true, 2, " 2.5 "},
        {"word", false, 0, false, 0, "eutectic"},    {"empty", false, 0, false, 0, ""},
    };
    const INamedValuePool& read = pool;
    for (const Case& c : cases) {
        // -1 is no expected result in the table, so it reveals a write by a failed get. The 0 in a
        // failing row is only a filler.
        float f = -1;
        int32_t i = -1;
        std::string s = "untouched";
        EXPECT_EQ(read.getFloat(c.name, f), c.floatOk) << c.name;
        EXPECT_EQ(f, c.floatOk ? c.f : -1.0f) << c.name;
        EXPECT_EQ(read.getInt(c.name, i), c.intOk) << c.name;
        EXPECT_EQ(i, c.intOk ? c.i : -1) << c.name;
        EXPECT_TRUE(read.getString(c.name, s)) << c.name;
        EXPECT_EQ(s, c.s) << c.name;
    }
    // A failed conversion leaves the entry as it was.
    CNamedValuePool::Type type{};
    ASSERT_TRUE(pool.typeOf("word", type));
    EXPECT_EQ(type, CNamedValuePool::Type::BSTR);
    EXPECT_EQ(pool.size(), 9u);
}

TEST(NamedValuePool, AssignCopiesEntriesWithTheirTypes) {
    CNamedValuePool source;
    source.addFloat("C", 3.4f);
    source.addInt("NR", 12);
    source.addString("NOTE", "grey iron");
    CNamedValuePool pool;
    pool.addFloat("OLD", 1);

    // The entry must survive: clearing the target before copying would empty the source too, as
    // both are the same object.
    pool.assign(pool);
    EXPECT_EQ(pool.names(), std::vector<std::string>{"OLD"});

    pool.assign(source);
    EXPECT_EQ(pool.names(), (std::vector<std::string>{"C", "NOTE", "NR"}));
    CNamedValuePool::Type type{};
    ASSERT_TRUE(pool.typeOf("NR", type));
    EXPECT_EQ(type, CNamedValuePool::Type::INT);
    // Copies, not shared entries.
    source.setFloat("C", 9);
    float f = 0;
    EXPECT_TRUE(pool.getFloat("C", f));
    EXPECT_EQ(f, 3.4f);

    // Taken before the next step empties pool, so copy still holds three entries for clear to
    // remove.
    CNamedValuePool copy(pool);
    EXPECT_EQ(copy.names(), pool.names());

    OtherPool other;
    pool.assign(other);
    EXPECT_EQ(pool.size(), 0u);

    copy.clear();
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_TRUE(copy.addInt("C", 1)); // a cleared pool takes the names again
}
