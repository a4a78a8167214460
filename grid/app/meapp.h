// CMEApp: tngrid's application object. Start-up: the command line (a mesh file, "-ignore_update"),
// the updater hand-off, the settings ("Preference" and "Settings"/"Work Folder"), the
// language chooser, the logo, the splash window for a user, the main frame with the one
// document and view, and the mesh named on the command line; a mesh that cannot be opened
// ends the program with exit status 1. Exit keeps the preferences, the recent files (four)
// and the layout.
//
//   | command     | id    | effect                                              |
//   |-------------|-------|-----------------------------------------------------|
//   | New, Open   | 57600, 57601 | an empty document / a mesh chosen in the open dialog |
//   | Recent file | 57616.. | that mesh                                        |
//   | Exit        | 57665 | closes the main window                              |
//   | About       | 57664 | the about box                                       |
//   | Contents    | 32794 | "../help/eng/tngrid.pdf" (Korean: kor) beside the program |
#pragma once

#include "platform/tnlangsel/mlinterface.h"
#include "platform/ui/application.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/recentfiles.h"

#include <QPixmap>

#include <functional>
#include <memory>
#include <string>

namespace tn {
class SettingsStore;
}
namespace tn::ui {
class CDocTemplate;
}

namespace tn::grid {

class CMainFrame;

class CMEApp : public tn::ui::Application, public tn::ui::CCmdTarget {
public:
    CMEApp(int& argc, char** argv);
    ~CMEApp() override;

    // Opens a mesh into the document (after asking to save a modified one); false when it was
    // not opened.
    bool OpenDocumentFile(const std::string& path);
    CMainFrame* Frame() const { return frame_.get(); }
    // Called once the program is up (the test script starts then).
    std::function<void()> onStarted;

protected:
    bool InitInstance() override;
    int ExitInstance(int loopResult) override;

private:
    void OnFileNew();
    void OnFileOpen();
    void OnHelpContents();

    std::unique_ptr<tn::SettingsStore> settings_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<tn::ui::CDocTemplate> template_;
    tn::ui::CRecentFileList recent_{4};
    tn::CMLInterface language_;
    QPixmap about_, splash_;
    bool updaterStarted_ = false;
};

} // namespace tn::grid
