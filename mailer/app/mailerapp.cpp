#include "mailer/app/mailerapp.h"

#include "mailer/app/mailerdlgs.h"
#include "mailer/app/strings.h"
#include "mailer/core/package.h"
#include "platform/base/process.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace tn::mailer {

bool HasUser() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("QT_QPA_PLATFORM")) {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        return std::strncmp(platform, "offscreen", 9) != 0 && std::strncmp(platform, "minimal", 7) != 0;
    }
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

CTnmailerApp::CTnmailerApp(int& argc, char** argv) : tn::ui::Application(argc, argv, "tnmailer") {
    for (int i = 1; i < argc; ++i)
        args_.emplace_back(argv[i]);
}

void CTnmailerApp::LoadSettings() {
    std::string relativePath;
    const std::filesystem::path file = SettingsFileFor(std::filesystem::read_symlink("/proc/self/exe"));
    const SettingsResult r = LoadMailerSettings(file, settings_, relativePath);
    const QString name = QString::fromStdString(file.string()), why = QString::fromStdString(r.why);
    if (r.load == SettingsLoad::NoFile) tn::ui::AfxMessageBox(kNoInitialFile);
    if (r.load == SettingsLoad::Unreadable)
        tn::ui::AfxMessageBox(tn::ui::FormatString(tn::ui::LoadString(IDS_SETTINGS_UNREADABLE), {name, why}));
    if (r.load == SettingsLoad::Damaged)
        tn::ui::AfxMessageBox(tn::ui::FormatString(tn::ui::LoadString(IDS_SETTINGS_DAMAGED), {name, why}));
    if (r.credentialsRefused)
        tn::ui::AfxMessageBox(tn::ui::FormatString(tn::ui::LoadString(IDS_SECRETS_NOT_PRIVATE), {QString::fromStdString(file.string())}));
    for (const std::string& element : r.badPorts)
        tn::ui::AfxMessageBox(tn::ui::FormatString(tn::ui::LoadString(IDS_BAD_PORT), {QString::fromStdString(element)}));
    settings_.dumpFolder = MakeDumpFolder(relativePath);
}

bool CTnmailerApp::InitInstance() {
    InstallMailerStrings();
    LoadSettings();
    // Dumps hold a program's memory and command line: their folder is the user's alone.
    if (!MakePrivateFolder(settings_.dumpFolder)) tn::ui::AfxMessageBox(kNoTargetDirectory);

    // Case-sensitive and exactly two words: a path split at its blanks is not a dump.
    if (args_.size() == 2 && args_[0] == "-Desc") {
        CDumpInfoDlg dlg;
        dlg.SetSettings(settings_);
        dlg.dumpFile = args_[1];
        dlg.DoModal();
        return false;
    }
    CTnmailerDlg dlg;
    dlg.SetSettings(settings_);
    tn::ui::SetMainWindow(&dlg);
    dlg.DoModal();
    tn::ui::SetMainWindow(nullptr);
    return false;
}

} // namespace tn::mailer
