// A started tnview for the shell's tests: its own settings folder and program folder, a
// message recorder and scripted common dialogs; ended and cleaned up with the fixture.
#pragma once

#include "platform/base/process.h"
#include "platform/base/settings.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "view/app/mainframe.h"
#include "view/app/postapp.h"
#include "view/document/preference.h"
#include "view/results/resultproject.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tn::view::test {

namespace fs = std::filesystem;

// A copy of a generated result project in a folder of its own (so that its model folder may
// hold a viewpoint file): <dir>/model/cast_Res/cast.rltx.
inline std::string CopyProject(const fs::path& dir, const char* generated = "v2") {
    const fs::path from = fs::path(TN_GENERATED_DIR) / generated;
    const fs::path to = dir / "model";
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& e : fs::directory_iterator(to / "cast_Res"))
        if (e.path().extension() == ".rltx" || e.path().extension() == ".rlt") return e.path().string();
    return {};
}

struct AppFixture : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tn_viewapp_" + std::to_string(::getpid()));
    tn::ui::MessageRecorder messages;
    tn::ui::CommonDialogRecorder dialogs;
    std::unique_ptr<tn::ui::ScopedMessageService> useMessages;
    std::unique_ptr<tn::ui::ScopedCommonDialogService> useDialogs;
    std::unique_ptr<CTQPostApp> app;
    static constexpr const char* kXdgFolders[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    std::vector<std::pair<std::string, std::string>> savedXdg;
    std::vector<std::string> args{"tnview"};
    std::vector<char*> argv;
    int argc = 0;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "config");
        // The program's settings go to this test's folder; the folders the tests point
        // elsewhere are given back in TearDown.
        for (const char* name : kXdgFolders)
            if (const char* value = std::getenv(name)) savedXdg.emplace_back(name, value);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        tn::SetProgramDirForTests(dir / "bin");
        useMessages = std::make_unique<tn::ui::ScopedMessageService>(&messages);
        useDialogs = std::make_unique<tn::ui::ScopedCommonDialogService>(&dialogs);
    }
    // Starts the program with `extra` on its command line; false when start-up failed.
    bool Start(std::vector<std::string> extra = {}) {
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("-ignore_update");
        argv.clear();
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        argc = int(args.size());
        app = std::make_unique<CTQPostApp>(argc, argv.data());
        app->SetInteractive(false);
        // The message recorder answers, not the log the non-interactive run installs.
        tn::ui::SetMessageService(&messages);
        return app->InitInstance();
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    void End() {
        if (!app) return;
        if (app->MainFrame()) app->MainFrame()->close();
        app->ExitInstance(0);
        app.reset();
        CloseResultProject();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void TearDown() override {
        End();
        useDialogs.reset();
        useMessages.reset();
        tn::SetProgramDirForTests({});
        CPreference::Instance() = CPreference();
        for (const char* name : kXdgFolders)
            unsetenv(name);
        for (const auto& [name, value] : savedXdg)
            setenv(name.c_str(), value.c_str(), 1);
        fs::remove_all(dir);
    }
    tn::SettingsStore Store() {
        tn::SettingsStore s(tn::SettingsStore::DefaultPath("tnview"));
        s.load();
        return s;
    }
};

} // namespace tn::view::test
