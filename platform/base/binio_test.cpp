#include "platform/base/binio.h"

#include "platform/base/fileio.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void WriteRecord(auto& w) {
    w.u8(0xAB);
    w.u16(0x1234);
    w.u32(0xDEADBEEF);
    w.u64(0x0102030405060708ull);
    w.i16(-2);
    w.i32(-100000);
    w.i64(-5000000000ll);
    w.f32(1.5f);
    w.f64(-0.125);
    w.nameField("Gie\xC3\x9F"
                "form",
                16);
    w.nameField16("Gu\xC3\x9F \xF0\x9D\x84\x9E", 10);
}

void CheckRecord(auto& r) {
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0xDEADBEEFu);
    EXPECT_EQ(r.u64(), 0x0102030405060708ull);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.i32(), -100000);
    EXPECT_EQ(r.i64(), -5000000000ll);
    EXPECT_EQ(r.f32(), 1.5f);
    EXPECT_EQ(r.f64(), -0.125);
    EXPECT_EQ(r.nameField(16), "Gie\xC3\x9F"
                               "form");
    EXPECT_EQ(r.nameField16(10), "Gu\xC3\x9F \xF0\x9D\x84\x9E");
    EXPECT_TRUE(r.ok());
}

constexpr std::size_t kRecordSize = 1 + 2 + 4 + 8 + 2 + 4 + 8 + 4 + 8 + 16 + 20;

TEST(BinIo, BufferRoundTripIsLittleEndian) {
    tn::ByteWriter w;
    WriteRecord(w);
    ASSERT_EQ(w.size(), kRecordSize);
    const uint8_t head[] = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0x08, 0x07};
    EXPECT_EQ(std::memcmp(w.data().data(), head, sizeof head), 0);
    tn::ByteReader r(w.data().data(), w.size());
    CheckRecord(r);
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(BinIo, FileRoundTripAndCleanEnd) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    tn::FileWriter w(f);
    WriteRecord(w);
    WriteRecord(w);
    ASSERT_TRUE(w.ok());
    std::rewind(f);
    tn::FileReader r(f);
    int records = 0;
    while (!r.eof()) {
        CheckRecord(r);
        ++records;
    }
    EXPECT_EQ(records, 2);
    EXPECT_TRUE(r.ok());
    std::fclose(f);
}

TEST(BinIo, ShortReadIsStickyAndGivesZeros) {
    const uint8_t data[] = {1, 2, 3};
    tn::ByteReader r(data, sizeof data);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u); // only one byte left: zeros, not a half value
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.u8(), 0); // the remaining byte is not handed out after a failure
    EXPECT_FALSE(r.ok());

    tn::ByteReader s(data, sizeof data);
    EXPECT_FALSE(s.seek(4));
    EXPECT_FALSE(s.ok());
    tn::ByteReader t(data, sizeof data);
    EXPECT_TRUE(t.seek(3));
    EXPECT_FALSE(t.skip(1));
    EXPECT_EQ(t.nameField(2), "");
}

TEST(BinIo, ShortRecordInFileIsNotAnEnd) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    const uint8_t bytes[] = {7, 0, 0};
    ASSERT_EQ(std::fwrite(bytes, 1, 3, f), 3u);
    std::rewind(f);
    tn::FileReader r(f);
    EXPECT_FALSE(r.eof());
    EXPECT_EQ(r.u64(), 0u);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.eof());
    std::fclose(f);
}

TEST(BinIo, NameFieldsCutAtCharacterBoundaries) {
    tn::ByteWriter w;
    w.nameField("ab\xC3\xA9", 4);           // é does not fit in 3 bytes: "ab" + NULs
    w.nameField16("ab\xF0\x9D\x84\x9E", 4); // the pair does not fit in 3 units: "ab"
    const uint8_t want[] = {'a', 'b', 0, 0, 'a', 0, 'b', 0, 0, 0, 0, 0};
    ASSERT_EQ(w.size(), sizeof want);
    EXPECT_EQ(std::memcmp(w.data().data(), want, sizeof want), 0);
}

TEST(BinIo, FileWriterStopsAtFirstFailedWrite) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    tn::FileWriter w(f);
    tn::fault::Inject(tn::fault::Op::Write, 2);
    w.u32(1);
    w.u32(2); // fails
    w.u32(3); // ignored although the fault was one-shot
    tn::fault::Reset();
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(std::ftell(f), 4);
    std::fclose(f);
}

} // namespace
