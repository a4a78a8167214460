// tnview as a program: started offscreen, given a result project, ended with SIGTERM.
#include "view/app/apptest.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace tn::view::test {
namespace {

struct Program : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_tnview_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "config" / "Tarnovalis");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tnview until its result view is up (its debug output says so), then ends it with
    // SIGTERM; returns its exit status.
    int RunAndEnd(const std::vector<std::string>& args) {
        tn::ProcessOptions options;
        options.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                            "TARNOVALIS_DEBUG=1"};
        options.pipeStderr = true;
        tn::Process p;
        std::string why;
        if (!p.start(TN_TNVIEW, args, options, &why)) {
            ADD_FAILURE() << why;
            return -1;
        }
        const std::string seen = ReadUntil(p.stderrFd(), "OnActivateView(1)\n", std::chrono::seconds(60));
        EXPECT_NE(seen.find("OnActivateView(1)\n"), std::string::npos) << "no result view came up:\n" << seen;
        EXPECT_TRUE(p.running()) << "tnview ended by itself";
        ::kill(p.pid(), SIGTERM);
        // Whatever else it writes is read, so that it never waits on a full pipe.
        ReadUntil(p.stderrFd(), {}, std::chrono::seconds(30));
        int code = -1;
        EXPECT_EQ(p.wait(std::chrono::seconds(30), &code), tn::Process::WaitResult::Exited);
        return code;
    }
    // Reads `fd` until `text` has come (empty: until the end), the writer closes it or `limit`
    // passes; what was read.
    static std::string ReadUntil(int fd, const std::string& text, std::chrono::milliseconds limit) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (text.empty() || got.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, size_t(n));
        }
        return got;
    }
    tn::SettingsStore Store() {
        tn::SettingsStore s(dir / "config" / "Tarnovalis" / "tnview.xml");
        s.load();
        return s;
    }
};

TEST_F(Program, StartsWithAProjectAndStoresItsPreferencesOnExit) {
    const std::string project = CopyProject(dir);
    {
        tn::SettingsStore s = Store();
        s.setDword("Colors", "Gradient", 2); // not exactly 1: false
        s.save();
    }
    EXPECT_EQ(RunAndEnd({project, "-ignore_update"}), 0);
    tn::SettingsStore s = Store();
    uint32_t gradient = 9, background = 0;
    EXPECT_TRUE(s.getDword("Colors", "Gradient", gradient));
    EXPECT_EQ(gradient, 0u);
    EXPECT_TRUE(s.getDword("Colors", "Background", background));
    EXPECT_EQ(background, 0x996666u);
    std::string recent;
    EXPECT_TRUE(s.getString("Recent File List", "File1", recent));
    EXPECT_EQ(recent, project);
    std::vector<uint8_t> layout;
    EXPECT_TRUE(s.getBinary("Settings", "tnview DockingPane", layout));
}

TEST_F(Program, AProjectThatDoesNotOpenEndsTheProgram) {
    tn::ProcessOptions options;
    options.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir / "config").string()};
    tn::Process p;
    ASSERT_TRUE(p.start(TN_TNVIEW, {(dir / "missing.rltx").string(), "-ignore_update"}, options));
    int code = -1;
    ASSERT_EQ(p.wait(std::chrono::seconds(60), &code), tn::Process::WaitResult::Exited);
    EXPECT_EQ(code, 1);
}

} // namespace
} // namespace tn::view::test
