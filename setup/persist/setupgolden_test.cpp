// The golden set-up files: the models in testmodels.h written again must give the committed
// files byte for byte. Run with TN_UPDATE_GOLDEN=1 to write them into the source tree (after
// a deliberate change of the format; the solver reader's golden tests then say whether it
// still reads them).
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads the bytes untranslated. A file that cannot be opened gives an empty string, which the
// check for a missing golden file relies on.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const fs::path kGoldenDir = TN_GOLDEN_DIR;

} // namespace

TEST(SetupGolden, ModelsWrittenAgainGiveTheGoldenFilesByteForByte) {
    const bool update = std::getenv("TN_UPDATE_GOLDEN") != nullptr;
    // The process id keeps test runs going on at the same time out of each other's folder;
    // removing it first clears what an earlier process with the same id left.
    const fs::path tmp = fs::temp_directory_path() / ("tn_golden_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    if (update) fs::create_directories(kGoldenDir);
    for (const GoldenModel& g : GoldenModels()) {
        SCOPED_TRACE(g.name);
        std::string error;
        ASSERT_TRUE(WriteGoldenFiles(g, update ? kGoldenDir : tmp, &error)) << error;
        // In update mode the files have just gone into the golden folder, so there is nothing to
        // compare them with.
        if (update) continue;
        for (const char* ext : {".prpx", ".prp", ".pxm"}) {
            const std::string name = std::string(g.name) + ext;
            const std::string written = Slurp(tmp / name), golden = Slurp(kGoldenDir / name);
            ASSERT_FALSE(golden.empty()) << name << " is missing from " << kGoldenDir;
            // Compared as a bool so that a mismatch prints the file name and not two binary files.
            EXPECT_TRUE(written == golden) << name << " differs from the golden file";
        }
        const std::string bin = Slurp(tmp / (std::string(g.name) + ".prpx"));
        // The explicit length keeps the closing zero byte, at which a plain C string would end:
        // seven characters and the zero make 8.
        EXPECT_EQ(bin.substr(0, 8), std::string("010008" "1\0", 8));
        const std::string cmd = "xmllint --noout '" + (tmp / (std::string(g.name) + ".pxm")).string() + "'";
        // xmllint exits with 0 only when it can parse the companion, so it has to be installed
        // where the test runs.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    fs::remove_all(tmp);
}

// Both rounds run in one process, so state left over from the first, such as a running counter,
// would show up as a difference in the second.
TEST(SetupGolden, WritingTwiceInOneProcessGivesTheSameBytes) {
    const fs::path a = fs::temp_directory_path() / ("tn_golden_a_" + std::to_string(::getpid()));
    const fs::path b = fs::temp_directory_path() / ("tn_golden_b_" + std::to_string(::getpid()));
    for (const fs::path& p : {a, b}) {
        fs::remove_all(p);
        fs::create_directories(p);
        for (const GoldenModel& g : GoldenModels())
            ASSERT_TRUE(WriteGoldenFiles(g, p, nullptr)) << g.name;
    }
    for (const GoldenModel& g : GoldenModels())
        for (const char* ext : {".prpx", ".prp", ".pxm"}) {
            const std::string name = std::string(g.name) + ext;
            EXPECT_EQ(Slurp(a / name), Slurp(b / name)) << name;
        }
    fs::remove_all(a);
    fs::remove_all(b);
}
