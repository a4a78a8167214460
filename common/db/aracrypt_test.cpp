#include "common/db/aracrypt.h"
#include "common/db/archivesettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace tn::db;

namespace {

std::vector<uint8_t> Cipher(std::string_view keyText, std::string_view input) {
    std::vector<uint8_t> out(input.size(), 0);
    ARACrypt crypt;
    crypt.CipherString(keyText, reinterpret_cast<const uint8_t*>(input.data()), input.size(), out.data());
    return out;
}

std::string AsText(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

} // namespace

TEST(ARACrypt, CipherTwiceGivesInputBack) {
    for (std::string_view key : {"Kelvra*Cast2026", "a", "", "\xC3\xA9t\xC3\xA9-phrase"}) {
        for (std::string_view text : {"Tq7#mat-DB!x29Lkw", "x", "the same text, longer than twelve"}) {
            const std::vector<uint8_t> once = Cipher(key, text);
            EXPECT_NE(AsText(once), text) << key;
            for (uint8_t b : once)
                EXPECT_NE(b, 0) << "a non-zero byte never becomes zero";
            EXPECT_EQ(AsText(Cipher(key, AsText(once))), text) << key;
        }
    }
}

TEST(ARACrypt, CipherStopsAtFirstZeroByteOfInput) {
    const std::string input("abc\0def", 7);
    std::vector<uint8_t> out(7, 0x55);
    ARACrypt crypt;
    crypt.CipherString("phrase", reinterpret_cast<const uint8_t*>(input.data()), input.size(), out.data());
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(out[i], 0x55) << "index " << i << " must not be written";
}

TEST(ARACrypt, SeedRepeatsShortKeyTextToTwelveCharacters) {
    ARACrypt shortKey, longKey;
    shortKey.SeedRegisters("abcde");
    longKey.SeedRegisters("abcdeabcdeab");
    EXPECT_EQ(shortKey.registerA(), longKey.registerA());
    EXPECT_EQ(shortKey.registerB(), longKey.registerB());
    EXPECT_EQ(shortKey.registerC(), longKey.registerC());
    EXPECT_EQ(shortKey.registerA(), 0x61626364u); // big-endian packing of "abcd"
    EXPECT_EQ(shortKey.registerB(), 0x65616263u); // "eabc"
}

TEST(ARACrypt, SeedSignExtendsCharactersAboveAscii) {
    ARACrypt crypt;
    crypt.SeedRegisters("A\x80"
                        "CDEFGHIJKL");
    // 0x80 counts as -128: its sign bits cover the 'A' already shifted in.
    EXPECT_EQ(crypt.registerA(), 0xFF804344u);
}

TEST(ARACrypt, EmptyKeyTextSeedsFromDefaultSeed) {
    ARACrypt a, b;
    a.SeedRegisters("");
    b.SeedRegisters("other");
    EXPECT_NE(a.registerA(), 0u);
    EXPECT_NE(a.registerA(), b.registerA());
    EXPECT_EQ(AsText(Cipher("", AsText(Cipher("", "secret")))), "secret");
}

TEST(HexDecodeKeyString, PairsOfDigitsHighFirstAndOddDigitIgnored) {
    EXPECT_EQ(HexDecodeKeyString("0aFF7"), (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_TRUE(HexDecodeKeyString("zz").empty());
}

TEST(GetDatabaseKey, ShippedInstallationDataGivesTheKeyText) {
    std::size_t length = 0;
    ASSERT_EQ(GetDatabaseKey(nullptr, length), 1);
    EXPECT_EQ(length, 17u); // 18 enciphered bytes, the last one cleared
    std::string buffer(length + 1, '#');
    ASSERT_EQ(GetDatabaseKey(buffer.data(), length), 1);
    EXPECT_EQ(buffer.back(), '\0');
    EXPECT_EQ(buffer.find('\0'), length);

    std::string tooShort(length, '#');
    std::size_t shortLength = length - 1;
    EXPECT_EQ(GetDatabaseKey(tooShort.data(), shortLength), 0);
    EXPECT_EQ(tooShort, std::string(length, '#')) << "a short buffer stays unchanged";
}

TEST(InstallationData, DamagedFilesAreRejectedWithoutShowingValues) {
    const auto shipped = InstallationDataFile();
    InstallationData good;
    std::string error;
    ASSERT_TRUE(LoadInstallationData(shipped, good, &error)) << error;

    const auto dir =
        std::filesystem::temp_directory_path() / ("tn_db_settings_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        std::string replace, with;
    } cases[] = {
        {"lower-case salt", "Salt7 = " + good.salts[7],
         "Salt7 = " + std::string(good.salts[7]).replace(0, 1, "a")},
        {"missing salt", "Salt31 = " + good.salts[31], ""},
        {"key digit that is not hex", "KeyString = " + good.keyString, "KeyString = " + good.keyString + "G"},
        {"unknown name", "PassPhrase", "Passphrase"},
    };
    std::ifstream in(shipped);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Case& c : cases) {
        std::string changed = text;
        const auto at = changed.find(c.replace);
        ASSERT_NE(at, std::string::npos) << c.what;
        changed.replace(at, c.replace.size(), c.with);
        const auto file = dir / "tnmatdb.conf";
        std::ofstream(file, std::ios::binary) << changed;
        InstallationData data;
        error.clear();
        EXPECT_FALSE(LoadInstallationData(file, data, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.find(good.passPhrase), std::string::npos) << c.what;
        EXPECT_EQ(error.find(good.keyString), std::string::npos) << c.what;
    }
    // CRLF line ends are read as well.
    std::string crlf;
    for (char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::ofstream(dir / "crlf.conf", std::ios::binary) << crlf;
    InstallationData data;
    EXPECT_TRUE(LoadInstallationData(dir / "crlf.conf", data, &error)) << error;
    EXPECT_EQ(data.passPhrase, good.passPhrase);
    EXPECT_EQ(data.salts, good.salts);
    std::filesystem::remove_all(dir);
}

TEST(InstallationData, OddLastKeyDigitIsIgnored) {
    std::size_t length = 0;
    ASSERT_EQ(GetDatabaseKey(nullptr, length), 1);
    const std::string key = DecipherStoredKey();
    InstallationData good;
    ASSERT_TRUE(LoadInstallationData(InstallationDataFile(), good, nullptr));
    std::ifstream in(InstallationDataFile());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line = "KeyString = " + good.keyString;
    const auto at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + line.size(), "7");
    const auto file =
        std::filesystem::temp_directory_path() / ("tn_db_settings_odd_" + std::to_string(getpid()) + ".conf");
    std::ofstream(file, std::ios::binary) << text;

    setenv("TARNOVALIS_MATDB_CONFIG", file.c_str(), 1);
    ReloadInstallationData();
    EXPECT_EQ(DecipherStoredKey(), key);
    unsetenv("TARNOVALIS_MATDB_CONFIG");
    ReloadInstallationData();
    std::filesystem::remove(file);
}

TEST(InstallationData, EnvironmentNamesAnotherFileAndNoKeyWithoutIt) {
    setenv("TARNOVALIS_MATDB_CONFIG", "/nonexistent/tnmatdb.conf", 1);
    ReloadInstallationData();
    std::size_t length = 0;
    EXPECT_EQ(GetDatabaseKey(nullptr, length), 0);
    EXPECT_TRUE(DecipherStoredKey().empty());
    unsetenv("TARNOVALIS_MATDB_CONFIG");
    ReloadInstallationData();
    EXPECT_EQ(GetDatabaseKey(nullptr, length), 1);
}
