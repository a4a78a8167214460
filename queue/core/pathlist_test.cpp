// The older list form: framework archive strings of both widths and every length prefix, and
// lists that lie about their sizes.
#include "queue/core/queuetest.h"

#include "queue/core/pathlist.h"

namespace tn::queue::test {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    return std::vector<uint8_t>(b.begin(), b.end());
}

TEST(PathList, ReadsBothCharacterWidthsByteExact) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> paths;
    } cases[] = {
        {"none", Bytes({0, 0, 0, 0}), {}},
        {"8-bit, code page 1252 with backslashes",
         Bytes({1, 0, 0, 0, 8, 'C', ':', '\\', 'a', 0x80, 0xE9, '.', 'p'}),
         {"C:/a\xE2\x82\xAC\xC3\xA9.p"}},
        {"16-bit with a surrogate pair",
         Bytes({1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 4, '/', 0, 0x3D, 0xD8, 0x00, 0xDE, 'x', 0}),
         {"/\xF0\x9F\x98\x80x"}},
        {"two-byte length", [] {
             std::vector<uint8_t> v{1, 0, 0, 0, 0xFF, 0x2C, 0x01};
             v.insert(v.end(), 300, 'a');
             return v;
         }(),
         {std::string(300, 'a')}},
        {"four-byte length", [] {
             std::vector<uint8_t> v{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00};
             v.insert(v.end(), 65536, 'b');
             return v;
         }(),
         {std::string(65536, 'b')}},
        {"empty path and a second one", Bytes({2, 0, 0, 0, 0, 1, 'z'}), {"", "z"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> paths;
        std::string why;
        EXPECT_TRUE(ReadPathList(c.bytes.data(), c.bytes.size(), paths, &why)) << c.what << ": " << why;
        EXPECT_EQ(paths, c.paths) << c.what;
    }
    // What the writer makes reads back the same.
    const std::vector<std::string> mixed{"/data/a.prpx", "/daten/\xC3\xBC" "ber.prpx", std::string(70000, 'c')};
    const std::vector<uint8_t> written = WritePathList(mixed);
    std::vector<std::string> back;
    EXPECT_TRUE(ReadPathList(written.data(), written.size(), back));
    EXPECT_EQ(back, mixed);
}

TEST(PathList, ListsThatLieAboutTheirSizeAreRefusedWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no count", Bytes({1, 0})},
        {"a count of four billion", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 'a'})},
        {"a count beyond the paths", Bytes({3, 0, 0, 0, 1, 'a', 1, 'b'})},
        {"a length beyond the list", Bytes({1, 0, 0, 0, 9, 'a', 'b'})},
        {"a prefix cut short", Bytes({1, 0, 0, 0, 0xFF, 0xFF})},
        {"16-bit characters cut in half", Bytes({1, 0, 0, 0, 0xFF, 0xFE, 0xFF, 2, 'a', 0, 'b'})},
        {"an eight-byte length", Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8})},
    };
    for (const Case& c : cases) {
        std::vector<std::string> paths{"left over"};
        std::string why;
        EXPECT_FALSE(ReadPathList(c.bytes.data(), c.bytes.size(), paths, &why)) << c.what;
        EXPECT_TRUE(paths.empty()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    std::vector<std::string> paths;
    EXPECT_FALSE(ReadPathList(nullptr, 10, paths));
}

// A queue document that is no XML is read as the older list form; its set-up files are added.
TEST(PathList, TheQueueAddsTheListedSetupFiles) {
    ResetOptions();
    TempFolder dir;
    LogText log;
    TestQueue q;
    const std::string a = MakeSetup(dir.path, "off", "a");
    const std::vector<uint8_t> list = WritePathList({a, (dir.path / "gone.prpx").string()});
    EXPECT_EQ(q.LoadPathList(list.data(), list.size()), 1);
    ASSERT_EQ(q.tasks.size(), 1u);
    EXPECT_EQ(q.tasks[0]->GetPath(), a);
    const std::vector<uint8_t> damaged = Bytes({5, 0, 0, 0, 1, 'x'});
    EXPECT_EQ(q.LoadPathList(damaged.data(), damaged.size()), 0);
    EXPECT_TRUE(q.tasks.empty());
}

} // namespace
} // namespace tn::queue::test
