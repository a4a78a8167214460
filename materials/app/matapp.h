// The application object of tnmaterials. At start it opens the general database
// "tqmat2.tdb" beside the program, read-only; the user opens user databases (after the
// password check; an old ".mdb" is converted first) and creates new ones from the template
// "STDB.tdb". Every open database is one document; nothing is saved at exit, as every change
// was written when it was made.
#pragma once

#include "platform/tnlangsel/mlinterface.h"
#include "platform/ui/application.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/usermsgbridge.h"

#include <QPixmap>

#include <filesystem>
#include <functional>
#include <memory>

class CArchiveConnection;

namespace tn {
class SettingsStore;
} // namespace tn
namespace tn::ui {
class CDocTemplate;
} // namespace tn::ui

namespace tnmat {

class CMainFrame;
class CTQDBaseDoc;

class CTQDBaseApp : public tn::ui::Application, public tn::ui::CCmdTarget {
public:
    CTQDBaseApp(int& argc, char** argv);
    ~CTQDBaseApp() override;
    static CTQDBaseApp* Instance();

    // The general database's path when the file exists beside the program.
    bool GetGeneralDatabasePath(std::filesystem::path& path) const;
    CTQDBaseDoc* OpenGeneralDatabase();
    void OpenUserDatabase();
    void CreateUserDatabase();
    void OnAppAbout();

    bool GeneralDatabaseOpen() const { return generalOpen_; }
    // Called once start-up is over (a test's script begins then).
    std::function<void()> onStarted;
    CMainFrame* Frame() const { return frame_.get(); }

protected:
    bool InitInstance() override;
    int ExitInstance(int loopResult) override;

private:
    // A document for an opened connection: title, path, kind, then hint 1024.
    CTQDBaseDoc* NewDocument(std::unique_ptr<CArchiveConnection> connection, int kind, const QString& title,
                             const std::filesystem::path& file);
    std::vector<std::filesystem::path> OpenFiles() const;
    // The file a chosen path may be opened as or made into; false (with the message shown)
    // when it is open already or reserved.
    bool PathAllowed(const std::filesystem::path& file, unsigned openMessage);

    std::unique_ptr<tn::SettingsStore> settings_;
    std::unique_ptr<tn::ui::CDocTemplate> template_;
    std::unique_ptr<CMainFrame> frame_;
    tn::CMLInterface language_;
    tn::ui::UiUserMessages userMessages_; // the session's messages ("Category is not Empty!")
    QPixmap about_, splash_;
    bool generalOpen_ = false;
    bool updaterStarted_ = false; // the run ended at start to let the updater work
};

} // namespace tnmat
