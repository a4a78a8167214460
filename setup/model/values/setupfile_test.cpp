/*
 * Checks the set-up sink against streams held in memory: the bytes of both record forms,
 * independence from the process locale, the lasting effect of a failed write, and the one-word
 * form of names. Mem supplies the stream, and a CSetupFile borrows it. The locale and the injected
 * write fault are process-wide, so the tests that set them also put them back.
 */
#include "setup/model/values/setupfile.h"

#include "platform/base/fileio.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Owns the stream and its buffer. f must stay declared last: open_memstream takes the addresses of
// buf and len, which have to be initialized before it. The buffer is freed only after fclose,
// which may still write to it.
struct Mem {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    ~Mem() {
        std::fclose(f);
        std::free(buf);
    }
    std::string str() {
        // buf and len are brought up to date only by a flush or a close.
        std::fflush(f);
        return std::string(buf, len);
    }
};

} // namespace

TEST(SetupFile, ConstantRecordsInBothForms) {
    Mem m;
    CSetupFile f(m.f);
    f.constantText(25.0f);
    f.constantText(-1.5e-7f);
    EXPECT_EQ(m.str(), "0 1 1e+10 2.500000e+01\n0 1 1e+10 -1.500000e-07\n");

    Mem b;
    CSetupFile g(b.f);
    g.constantBinary(25.0f);
    g.putName("entity", 256);
    const std::string bytes = b.str();
    // Four 4-byte values make 16 bytes, then comes the name field at its full width.
    ASSERT_EQ(bytes.size(), 16u + 256u);
    const unsigned char head[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 8), 0);
    float v[2];
    std::memcpy(v, bytes.data() + 8, 8);
    EXPECT_EQ(v[0], 1e10f);
    EXPECT_EQ(v[1], 25.0f);
    EXPECT_EQ(std::string(bytes.data() + 16), "entity");
    EXPECT_EQ(bytes.back(), '\0');
}

// The pre-processor runs with the user's locale; a decimal comma must never reach the file.
TEST(SetupFile, TextIgnoresTheUsersLocale) {
    // Copied into a string because a later setlocale call may overwrite the returned text.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "de_DE.UTF-8 not installed";
    Mem m;
    CSetupFile f(m.f);
    f.text("%f %e\n", 1.5, 2.5);
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_EQ(m.str(), "1.500000 2.500000e+00\n");
}

TEST(SetupFile, FirstFailedWriteSticks) {
    Mem m;
    CSetupFile f(m.f);
    tn::fault::Inject(tn::fault::Op::Write, 2);
    f.putInt(1);
    f.putInt(2); // fails
    f.putInt(3); // skipped
    tn::fault::Reset();
    EXPECT_FALSE(f.ok());
    // Only the first putInt arrived; had the third one been written after the failure, there would
    // be 8 bytes.
    EXPECT_EQ(m.str().size(), 4u);
    // Constructing on a null stream is allowed and leaves ok() true until something is written.
    CSetupFile none(nullptr);
    none.text("x");
    EXPECT_FALSE(none.ok());
}

TEST(SetupFile, TextWordKeepsANameOneToken) {
    const struct {
        std::string name, word;
    } cases[] = {{"Sensor01", "Sensor01"},
                 {"Top Sensor", "Top_Sensor"},
                 {"a\tb\r\nc", "a_b__c"},
                 {"", "_"},
                 {std::string(300, 'x'), std::string(255, 'x')}};
    for (const auto& k : cases)
        EXPECT_EQ(SetupTextWord(k.name), k.word) << k.name;
}
