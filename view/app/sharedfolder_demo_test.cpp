// A copy of the demo's result in a folder shared with another user (uid 65534 when the test
// runs as root), who plants links and leaves report and state files of their own; tnview is
// started as a process on it, its headless switches with DISPLAY set (an Xvfb of the test's).
// No save goes through a planted link, no private file of the user's reaches a presentation,
// and without a home folder the program does not start.
#include "platform/base/otheruser_testutil.h"
#include "platform/base/process.h"
#include "platform/base/xvfb_testutil.h"
#include "view/analysis/report/reportdoc.h"
#include "view/document/state.h"
#include "view/app/demotest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace tn::view::test {
namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct SharedFolder : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_shared_" + std::to_string(::getpid()));
    fs::path home = dir / "home"; // the user's own, private files
    std::string project;
    tn::Process xvfb;
    // The variables the fixture points elsewhere, given back in TearDown for the tests after it.
    static constexpr const char* kSetVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "DISPLAY"};
    std::vector<std::pair<std::string, std::string>> saved;

    void SetUp() override {
        for (const char* name : kSetVariables)
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        fs::remove_all(dir);
        project = CopyDemoResult(dir / "demo");
        ASSERT_FALSE(project.empty()) << "no demo result under " << TN_DEMO_RUN;
        fs::create_directories(home);
        // The program's own settings stay in the test's folder.
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        // The other user may pass through the test's folder to the shared ones.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const std::string display = tn::test::StartXvfb(xvfb);
        ASSERT_FALSE(display.empty()) << "Xvfb gave no display";
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    void TearDown() override {
        xvfb.kill();
        for (const char* name : kSetVariables)
            ::unsetenv(name);
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
        fs::remove_all(dir);
    }
    // A private file of the user's (mode 0600).
    fs::path Private(const std::string& name, const std::string& bytes) {
        const fs::path p = home / name;
        std::ofstream(p, std::ios::binary) << bytes;
        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
        return p;
    }
    // What the other user does; the test itself when it cannot become another user.
    static bool AsThem(const std::function<bool()>& action) {
        return tn::test::CanActAsOtherUser() ? tn::test::AsOtherUser(action) : action();
    }
    static void GiveAway(const fs::path& p) {
        if (tn::test::CanActAsOtherUser()) {
            ASSERT_EQ(::lchown(p.c_str(), tn::test::kOtherUid, tn::test::kOtherUid), 0) << p;
        }
    }
    tn::RunResult Tnview(const std::vector<std::string>& args) {
        return tn::RunProcess(TN_TNVIEW, args, std::chrono::minutes(4));
    }
};

// The other user links the report picture the batch writes next to the user's shell start-up
// file: the batch makes its movie, writes nothing through the link and says so (exit 1).
TEST_F(SharedFolder, StateBatchNeverWritesThroughALinkPlantedInTheReportFolder) {
    const fs::path victim = Private(".bashrc", "export PATH=/usr/bin\n");
    const fs::path report = fs::path(project).parent_path() / "report";
    fs::create_directories(report);
    fs::permissions(report, fs::perms::all); // the project's folders are shared
    const fs::path planted = report / "image001.jpg";
    ASSERT_TRUE(AsThem([&] { return ::symlink(victim.c_str(), planted.c_str()) == 0; }));
    const fs::path state = dir / "fill.sta";
    ASSERT_TRUE(SaveDemoState(state, project, 0));

    const tn::RunResult run = Tnview({project, "-statebatch", state.string()});
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(planted.string() + "\": it is a symbolic link"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(victim), "export PATH=/usr/bin\n");
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_TRUE(fs::exists(dir / "fill.avi")) << "the batch still makes the state's movie";
}

// Two real users: the victim (an unprivileged uid, never root) lets the team write the result
// folder; the other user swaps its "report" folder for a link to the victim's private folder.
// The victim's state batch writes nothing into the private folder, names the link and ends
// with exit status 1.
TEST_F(SharedFolder, StateBatchNeverFollowsALinkedFolderOnThePath) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to run the victim and the other user";
    const uid_t victim = tn::test::VictimUid();
    const fs::path res = fs::path(project).parent_path(), secret = home / "private", work = dir / "work";
    const fs::path config = dir / "vconfig", data = dir / "vdata";
    for (const fs::path& d : {res / "report", secret, work, config, data})
        fs::create_directories(d);
    const fs::path state = work / "fill.sta";
    ASSERT_TRUE(SaveDemoState(state, project, 0));
    for (const fs::path& top : {dir / "demo", home, work, config, data}) {
        ASSERT_EQ(::lchown(top.c_str(), victim, victim), 0) << top;
        for (const auto& e : fs::recursive_directory_iterator(top))
            ASSERT_EQ(::lchown(e.path().c_str(), victim, victim), 0) << e.path();
    }
    fs::permissions(secret, fs::perms::owner_all);
    fs::permissions(res, fs::perms::all); // the victim shares the results with the team
    ASSERT_TRUE(tn::test::AsOtherUser([&] {
        return ::rename((res / "report").c_str(), (res / "report.old").c_str()) == 0 &&
               ::symlink(secret.c_str(), (res / "report").c_str()) == 0;
    }));
    std::string err;
    const int code = tn::test::RunAs(victim, TN_TNVIEW, {project, "-statebatch", state.string()},
                                     {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "HOME=" + home.string(),
                                      "XDG_CONFIG_HOME=" + config.string(), "XDG_DATA_HOME=" + data.string(),
                                      std::string("DISPLAY=") + std::getenv("DISPLAY")},
                                     work, err, 240);
    EXPECT_EQ(code, 1) << err;
    EXPECT_NE(err.find("symbolic link in a folder other users may write"), std::string::npos) << err;
    EXPECT_TRUE(fs::is_empty(secret)) << "the batch wrote into the victim's private folder";
    EXPECT_TRUE(fs::exists(work / "fill.avi")) << err << "the batch still makes the state's movie";
}

// The other user's report names a state of theirs whose picture and movie are the user's
// private files (by absolute paths), and a state of the user's own outside the report's folder;
// a title page is all that may be made. Neither private file reaches the presentation.
TEST_F(SharedFolder, ReportOfAnotherUserNeverPullsPrivateFilesIntoThePresentation) {
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "the user's private picture";
    const std::string mp4 = std::string("\0\0\0\x18", 4) + "ftypisom the user's private movie";
    const fs::path secretJpg = Private("secret.jpg", jpeg), secretMp4 = Private("secret.mp4", mp4);
    // A state of the user's own with its media beside it: private, but inside its folder.
    const fs::path mine = home / "mine.sta";
    ASSERT_TRUE(SaveDemoState(mine, project, 1));
    Private("mine.jpg", jpeg + " (mine)");
    Private("mine.avi", "RIFF\x24\x01\x02\x03"
                        "AVI LIST the user's own movie");
    {
        CState s;
        ASSERT_EQ(s.LoadFile(mine.string()), 1);
        s.SetMediaPath((home / "mine.avi").string(), 2);
        s.SetMediaPath((home / "mine.jpg").string(), 1);
        ASSERT_EQ(s.SaveFile(mine.string()), 1);
    }

    // Theirs: a state naming the user's files by absolute paths, and the report.
    const fs::path theirs = dir / "theirs";
    const fs::path evil = theirs / "states" / "evil.sta";
    ASSERT_TRUE(SaveDemoState(evil, project, 0));
    std::string text = Slurp(evil);
    const std::string at = "<PostState preState=\"false\"";
    ASSERT_NE(text.find(at), std::string::npos) << text.substr(0, 400);
    text.insert(text.find(at) + at.size(),
                " imagePath=\"" + secretJpg.string() + "\" videoPath=\"" + secretMp4.string() + "\"");
    std::ofstream(evil, std::ios::binary) << text;
    CReportDoc doc;
    auto page = [&](int type, const std::string& title, const std::string& state) {
        CLayoutPage p;
        p.SetLayoutType(type);
        p.m_title.m_text = title;
        p.m_page1.m_text = state;
        p.m_media1.m_int = 1;
        doc.Add(doc.CloneItem(p));
    };
    page(0, "Overview", "");
    page(3, "Pulled in by absolute paths", evil.string());
    // Only a report that is another user's is kept to its folder.
    const bool foreign = tn::test::CanActAsOtherUser();
    if (foreign) page(3, "The user's own state", mine.string());
    const fs::path arf = theirs / "theirs.arf";
    ASSERT_EQ(doc.SaveFile(arf.string()), 1);
    for (const auto& e : fs::recursive_directory_iterator(theirs))
        GiveAway(e.path());
    GiveAway(theirs);

    const tn::RunResult run = Tnview({"-report", arf.string(), project});
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("The state " + evil.string() + " is refused: its picture " + secretJpg.string() +
                           " lies outside the state's folder."),
              std::string::npos)
        << run.err;
    if (foreign) {
        EXPECT_NE(run.err.find("The state " + mine.string() + " is refused: the report " + arf.string() +
                               " belongs to another user"),
                  std::string::npos)
            << run.err;
    }
    const fs::path pptx = fs::path(project).parent_path() / "OverviewReport_000" / "overview.pptx";
    ASSERT_TRUE(fs::exists(pptx)) << run.out << run.err;
    // Every part of the presentation, unpacked by an independent reader, against the private files.
    const std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "private = [open(p, 'rb').read() for p in sys.argv[2:]]\n"
        "print('slides', sum(n.startswith('ppt/slides/slide') for n in z.namelist()))\n"
        "for n in z.namelist():\n"
        "    if any(p in z.read(n) for p in private): print('private in', n)\n";
    std::vector<std::string> args = {"-c", script, pptx.string()};
    for (const char* f : {"secret.jpg", "secret.mp4", "mine.jpg", "mine.avi"})
        args.push_back((home / f).string());
    const tn::RunResult read = tn::RunProcess("/usr/bin/python3", args, std::chrono::seconds(60));
    EXPECT_EQ(read.out, "slides 1\n") << read.out << read.err;
}

// Without HOME and without an entry in the user database the program has no home folder: it
// does not start, and keeps nothing in a folder others share.
TEST_F(SharedFolder, WithoutAHomeFolderTheProgramDoesNotStart) {
    if (!tn::test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to run as a user without an entry";
    const fs::path shared = fs::temp_directory_path() / ".config" / "Tarnovalis" / "tnview.xml";
    const bool existed = fs::exists(shared);
    std::string err;
    // Off screen nobody could answer the message box: its text goes to stderr alone.
    EXPECT_EQ(tn::test::RunAsStranger(TN_TNVIEW, {"-ignore_update"},
                                      {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen"},
                                      fs::temp_directory_path(), err),
              1)
        << err;
    EXPECT_NE(err.find("tnview cannot start: the user has no home folder"), std::string::npos) << err;
    EXPECT_EQ(fs::exists(shared), existed);
}

} // namespace
} // namespace tn::view::test
