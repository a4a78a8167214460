// tnview's application object: start-up, the result project given on the command line, from
// the recent-file list or dropped on the window, the about box, and the preferences kept in
// the settings store from one run to the next.
//
// Start-up (InitInstance), in this order:
//   1 fonts; 2 command line ("ignore_update", "autostart" (no effect), a result project);
//   3 the updater hand-off unless "ignore_update" (the program ends when it was started);
//   4 the settings store ("tnview") and the recent files (4); 5 the language chooser;
//   6 the processor list; 7 the user colour maps (colormap.xml beside the program; missing
//   is not an error); 8 the result-type table; 10 the about and splash pictures;
//   11 the splash window (closes itself after 2 s); 12 the result-window template;
//   13 the plug-ins of the "Plugins" folder beside the program; 14 the main frame;
//   15 the preferences; 16 the project of the command line (none: no result window);
//   17 the window placement, shown, accepting dropped files.
// A project named on the command line that cannot be opened ends the program (exit 1).
// ExitInstance: plug-ins removed, preferences saved, language chooser released.
#pragma once

#include "platform/tnlangsel/mlinterface.h"
#include "platform/tnplugins/pluginmgr.h"
#include "platform/ui/application.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/recentfiles.h"
#include "platform/ui/usermsgbridge.h"
#include "view/app/progress.h"

#include <QPixmap>
#include <QPrinter>

#include <memory>
#include <string>

namespace tn {
class SettingsStore;
}

namespace tn::ui {
class CDocTemplate;
class CDocument;
} // namespace tn::ui

namespace tn::view {

class CMainFrame;

class CTQPostApp : public tn::ui::Application, public tn::ui::CCmdTarget {
public:
    CTQPostApp(int& argc, char** argv);
    ~CTQPostApp() override;

    static CTQPostApp* Instance();

    // Opens a result project (recent entry, drop, command line): the project, then the model
    // project's viewpoints from the folder above the result folder. Null on failure.
    tn::ui::CDocument* OpenDocumentFile(const std::string& path);
    // The viewpoint part of opening a project (after the project opened).
    void LoadProjectViewpoints(const std::string& path);

    int LoadPreferences();
    int SavePreferences();

    CMainFrame* MainFrame() const { return frame_.get(); }
    tn::ui::CDocTemplate* DocTemplate() const { return template_.get(); }
    tn::SettingsStore& Settings() { return *settings_; }
    tn::ui::CRecentFileList& RecentFiles() { return recent_; }
    CTQPluginMgr& Plugins() { return plugins_; }
    tn::CMLInterface& Language() { return language_; }
    bool UpdaterStarted() const { return updaterStarted_; }
    // The page set-up ("Print Set&up...") that printing and the preview start from.
    const QPrinter& PrinterSettings() const { return printer_; }

    // Public so that tests can start and end the program without its event loop.
    bool InitInstance() override;
    int ExitInstance(int loopResult) override;

private:
    void OnAppAbout();
    bool eventFilterInstalled_ = false;

    tn::CMLInterface language_;
    QPixmap about_, splash_;
    CTQPluginMgr plugins_;
    std::unique_ptr<tn::SettingsStore> settings_;
    tn::ui::CRecentFileList recent_{4};
    std::unique_ptr<tn::ui::CDocTemplate> template_;
    std::unique_ptr<CMainFrame> frame_;
    tn::ui::UiUserMessages userMessages_;
    CStatusProgressSink progressSink_;
    bool updaterStarted_ = false;
    QPrinter printer_;
};

// A message box for the user; a run without a user (the headless batch and report) also
// writes the text to stderr, where whoever started it looks.
void TellUser(const std::string& text);

} // namespace tn::view
