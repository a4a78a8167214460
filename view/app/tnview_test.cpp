// tnview as a program: started offscreen, given a result project, ended with SIGTERM.
#include "view/app/apptest.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace tn::view::test {
namespace {

struct Program : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_tnview_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "config" / "Tarnovalis");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tnview for a moment, then ends it with SIGTERM; returns its exit status.
    int RunAndEnd(const std::vector<std::string>& args) {
        tn::ProcessOptions options;
        options.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (dir / "config").string()};
        tn::Process p;
        std::string why;
        if (!p.start(TN_TNVIEW, args, options, &why)) {
            ADD_FAILURE() << why;
            return -1;
        }
        // The program is up once its window shows; give it a moment, then end it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_TRUE(p.running()) << "tnview ended by itself";
        ::kill(p.pid(), SIGTERM);
        int code = -1;
        EXPECT_EQ(p.wait(std::chrono::seconds(30), &code), tn::Process::WaitResult::Exited);
        return code;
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
