// CTQGeomApp: tnsetup's application object.
//
// Start-up (InitInstance), in this order:
//   1 command line ("ignore_update", "autostart" (no effect), a project file);
//   2 the updater hand-off unless "ignore_update": when the updater was started the program
//     ends; a missing or refused updater does not stop the start;
//   3 the settings store ("tnsetup") and the recent files (4);
//   4 the language chooser (its choice "Settings"/"Language", the main frame's command 33141);
//   6 the default heat-transfer table "default_htc.xml" beside the program (missing: go on);
//   7 the current folder as "Settings"/"Folder";
//   10 the preferences (fifteen values of "Preference");
//   12 the two project templates: 1 ".gscx" (compressed), 2 ".gsc" (plain), menu 122;
//   13 the main frame; 14 the project of the command line, or a new project;
//   15 the window placement, shown; the switch bar's simulation folders; the temperature
//      letters of the unit labels; the CAD-import layer.
// ExitInstance: the preferences written in their order, the key "UserViewport" deleted with
// everything below it, the recent files, the selection managers emptied, the language chooser
// and the CAD-import layer released.
#pragma once

#include "platform/tnlangsel/mlinterface.h"
#include "platform/ui/application.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/recentfiles.h"

#include <QPixmap>

#include <memory>
#include <string>

namespace tn {
class SettingsStore;
}

namespace tn::ui {
class CDocTemplate;
}

namespace tn::setup {

class CGeomDocument;
class CMainFrame;

class CTQGeomApp : public tn::ui::Application, public tn::ui::CCmdTarget {
public:
    CTQGeomApp(int& argc, char** argv);
    ~CTQGeomApp() override;

    static CTQGeomApp* Instance();

    // Opens a project into the template of its format (".gsc" plain, else compressed); null
    // when it could not be opened.
    CGeomDocument* OpenDocumentFile(const std::string& path);
    // File New: a new project of the compressed template.
    CGeomDocument* OnFileNew();
    void OnHelpContents();
    void OnFileSaveAll();
    // About: the suite's about box with the program's picture, file and name.
    void OnAppAbout();

    void LoadPreferences();
    void SavePreferences();

    CMainFrame* MainFrame() const { return frame_.get(); }
    tn::ui::CDocTemplate* Template(int index) const { return index == 0 ? compressed_.get() : plain_.get(); }
    tn::SettingsStore& Settings() { return *settings_; }
    tn::ui::CRecentFileList& RecentFiles() { return recent_; }
    bool UpdaterStarted() const { return updaterStarted_; }

    bool InitInstance() override;
    int ExitInstance(int loopResult) override;

private:
    tn::CMLInterface language_;
    std::unique_ptr<tn::SettingsStore> settings_;
    tn::ui::CRecentFileList recent_{4};
    std::unique_ptr<tn::ui::CDocTemplate> compressed_, plain_;
    std::unique_ptr<CMainFrame> frame_;
    bool updaterStarted_ = false;
    QPixmap about_;
};

} // namespace tn::setup
