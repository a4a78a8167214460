// The set-up file and its companion saved as one pair: both new, or both as they were.
#include "setup/persist/setuppair.h"

#include "common/io/xmlelem.h"
#include "common/math/vecmath.h"
#include "platform/base/fileio.h"
#include "setup/model/channels/channel.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A folder for one test, emptied on entry and removed on exit. The name depends on the process id
// alone, so two of these must not be alive at once: the second would wipe the first.
struct Folder {
    fs::path dir;
    Folder() {
        dir = fs::temp_directory_path() / ("tn_setuppair_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() {
        // A failed ASSERT leaves the test early, so an injected fault is also cleared here and
        // cannot reach the next test.
        tn::fault::Reset();
        fs::remove_all(dir);
    }
    // Names in the folder other than the pair itself (temporaries, backups).
    std::vector<std::string> strays() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string n = e.path().filename().string();
            if (n != "P.prpx" && n != "P.pxm") out.push_back(n);
        }
        return out;
    }
};

} // namespace

TEST(SetupPair, WritesBothFilesAndLeavesNothingElse) {
    Folder t;
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    std::string error;
    ASSERT_TRUE(WriteSetupFilePair(m->prep, t.dir / "P.prpx", t.dir / "P.pxm", Float3(), &error)) << error;
    EXPECT_EQ(Slurp(t.dir / "P.prpx").substr(0, 8), std::string("010008" "1\0", 8));
    CSafePtr<CElem> root(CElem::Load(t.dir / "P.pxm"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "TARNOVALIS");
    EXPECT_TRUE(t.strays().empty());
}

// The data refuses to be written, so the failure comes before any target is touched, and its own
// reason must reach the caller unchanged.
TEST(SetupPair, EmptyMeshNameKeepsTheOldPairAndSaysWhy) {
    Folder t;
    // The unnamed stream closes at the end of the statement, so the old text is on disk before the
    // save begins.
    std::ofstream(t.dir / "P.prpx") << "old set-up";
    std::ofstream(t.dir / "P.pxm") << "old companion";
    auto m = MakeSandModel();
    m->prep.meshFileName.clear();
    std::string error;
    EXPECT_FALSE(WriteSetupFilePair(m->prep, t.dir / "P.prpx", t.dir / "P.pxm", Float3(), &error));
    EXPECT_EQ(error, "Before write data file, save msh first");
    EXPECT_EQ(Slurp(t.dir / "P.prpx"), "old set-up");
    EXPECT_EQ(Slurp(t.dir / "P.pxm"), "old companion");
    EXPECT_TRUE(t.strays().empty());
}

// Every write, flush and rename fails in turn: afterwards the folder holds the old pair or the
// new pair, never one of each, and no temporary.
TEST(SetupPair, AnyFailedFileOperationLeavesTheOldPairOrTheNewOne) {
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    std::string newSetup, newPxm;
    {
        // The inner scope removes this folder before the loop makes its own under the same name.
        // The bytes kept from it are what a successful save must give again.
        Folder t;
        ASSERT_TRUE(WriteSetupFilePair(m->prep, t.dir / "P.prpx", t.dir / "P.pxm", Float3(), nullptr));
        newSetup = Slurp(t.dir / "P.prpx");
        newPxm = Slurp(t.dir / "P.pxm");
    }
    for (auto op : {tn::fault::Op::Write, tn::fault::Op::Flush, tn::fault::Op::Rename}) {
        // The loop has no fixed end: it moves the fault one call further each time until a save
        // succeeds. For renames, call 1 is the set-up file and call 2 the companion, so the third
        // round is the one that succeeds.
        for (int nth = 1;; ++nth) {
            Folder t;
            std::ofstream(t.dir / "P.prpx") << "old set-up";
            std::ofstream(t.dir / "P.pxm") << "old companion";
            tn::fault::Inject(op, nth);
            std::string error;
            const bool ok = WriteSetupFilePair(m->prep, t.dir / "P.prpx", t.dir / "P.pxm", Float3(), &error);
            // Cleared before anything is checked, so that the fault acts on the save alone.
            tn::fault::Reset();
            const std::string s = Slurp(t.dir / "P.prpx"), x = Slurp(t.dir / "P.pxm");
            SCOPED_TRACE(testing::Message() << "operation " << int(op) << " call " << nth);
            // Holds after success and failure alike: temporaries and the backup link must be gone
            // either way.
            EXPECT_TRUE(t.strays().empty());
            if (ok) {
                EXPECT_EQ(s, newSetup);
                EXPECT_EQ(x, newPxm);
                break; // the fault came after the last call: every call has been tried
            }
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(s, "old set-up");
            EXPECT_EQ(x, "old companion");
            // Stops the test if saves keep failing for a reason other than the injected fault,
            // which would otherwise loop for ever.
            ASSERT_LT(nth, 100000);
        }
    }
}

TEST(SetupPair, NoOldPairAndAFailedCompanionRenameLeavesNoSetupFile) {
    Folder t;
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    // The second rename is the companion's. There was no old set-up file and so no backup to bring
    // back, which means the new set-up file already in place has to be deleted.
    tn::fault::Inject(tn::fault::Op::Rename, 2);
    EXPECT_FALSE(WriteSetupFilePair(m->prep, t.dir / "P.prpx", t.dir / "P.pxm", Float3(), nullptr));
    tn::fault::Reset();
    EXPECT_FALSE(fs::exists(t.dir / "P.prpx"));
    EXPECT_FALSE(fs::exists(t.dir / "P.pxm"));
    EXPECT_TRUE(t.strays().empty());
}

TEST(SetupPair, TextExportReplacesOnlyAWholeFile) {
    Folder t;
    auto m = MakeSandModel();
    m->prep.meshFileName = "P.mshx";
    const fs::path out = t.dir / "P.prpx"; // any name; the folder check knows this one
    std::ofstream(out) << "old text";
    // The fifth write falls while the text is still going into the temporary, so the old file must
    // not have been replaced yet.
    tn::fault::Inject(tn::fault::Op::Write, 5);
    std::string error;
    EXPECT_FALSE(WriteSetupTextFile(m->prep, out, Float3(), &error));
    tn::fault::Reset();
    EXPECT_EQ(Slurp(out), "old text");
    EXPECT_TRUE(t.strays().empty());
    ASSERT_TRUE(WriteSetupTextFile(m->prep, out, Float3(), &error)) << error;
    // Searching backwards from position 0 can only match at the start, so this tests the prefix of
    // the file without fixing the rest.
    EXPECT_EQ(Slurp(out).rfind("010008\n0\n[VERSION]\n[MESH_FILE]\nP.mshx\n", 0), 0u);
}

TEST(SetupPair, AChannelWithoutItsSensorStopsTheSaveAndNamesTheChannel) {
    Folder t;
    std::ofstream(t.dir / "P.prpx") << "old set-up";
    std::ofstream(t.dir / "P.pxm") << "old companion";
    std::unique_ptr<TestModel> m;
    for (const GoldenModel& g : GoldenModels())
        if (std::string(g.name) == "cyclic") m = g.make();
    // Fails here if no golden model has that name, instead of using a null model below.
    ASSERT_TRUE(m);
    for (auto& e : m->prep.simEntityPool->entities)
        if (e->channel && e->channel->controlType == 1) e->channel->refSensorId = 999;
    std::string error;
    EXPECT_FALSE(WriteSetupFilePair(m->prep, t.dir / "P.prpx", t.dir / "P.pxm", Float3(), &error));
    // Only the channel's name is looked for, which leaves the wording of the message free to
    // change.
    EXPECT_NE(error.find("Cool2"), std::string::npos) << error;
    EXPECT_EQ(Slurp(t.dir / "P.prpx"), "old set-up");
    EXPECT_EQ(Slurp(t.dir / "P.pxm"), "old companion");
    EXPECT_TRUE(t.strays().empty());
}
