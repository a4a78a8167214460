// The framework's document over one project: it owns the project's CTQGeomDoc (the headless
// document of setup/document/) and puts the project's commands on the menus with their
// update rules. Its services show the document's messages in message boxes and refresh the
// panes after a change of the model.
#pragma once

#include "common/gl/measure.h"
#include "platform/ui/document.h"
#include "setup/document/tqgeomdoc.h"

#include <functional>
#include <memory>
#include <span>

class COrigin;
class CViewportManager;

namespace tn::setup {

class CGeomDocument;

// What the documents need of the program around them, set by the application and the main
// frame (empty: nothing happens).
struct GeomDocHooks {
    tn::SettingsStore* settings = nullptr;
    std::function<void(const std::string& path)> addRecentFile;
    std::function<void(const std::string& path)> removeRecentFile;
    // The model of a document changed (its lists are refilled); a document goes away.
    std::function<void(CGeomDocument*)> modelChanged;
    std::function<void(CGeomDocument*)> going;
};
GeomDocHooks& DocumentHooks();

// What one project keeps for its display, measuring and transformation commands
// (displaycmds.cpp; all off at first).
struct DocumentDisplay {
    bool displaySwitch = false;       // 32907
    bool showFilterPositions = false; // 32943
    bool transformDisplay = false;    // while an entity is moved or rotated; 32904 ticked by it
    bool undoAvailable = false;       // 33137 enabled by it
    bool measuring = false;
    bool vertexPicking = false;
    bool promptShown = false;
    std::string prompt;
    CMeasure measure;
};
class CGeomDocument : public tn::ui::CDocument {
    Q_OBJECT
public:
    CGeomDocument();
    ~CGeomDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    void OnCloseDocument() override;

    CTQGeomDoc& Doc() { return *doc_; }
    const CTQGeomDoc& Doc() const { return *doc_; }
    // The project's viewpoints (the viewpoint library's manager, read from and written to
    // the project's ".vpx" file); observed by the viewport pane and the views.
    CViewportManager* Viewpoints() const { return viewpoints_.get(); }

    // Display flags of the project's views: the world axis (33045, drawn with the project's
    // origin) and the model summary text (33162).
    bool showWorldAxis = false;
    bool showText = true;
    // The auxiliary axis (32906), the logo (32944) and the scale bar (33184).
    bool showAuxAxis = false;
    bool showLogo = true;
    bool showScale = false;
    COrigin* WorldAxis() const { return worldAxis_.get(); }
    DocumentDisplay display;

    // Set while a worker job runs (every progress dialog's worker, which may rebuild the
    // model): refreshes of the views and panes leave the model alone meanwhile. Jobs count:
    // each SetWorkerBusy(true) is ended by one SetWorkerBusy(false).
    static bool WorkerBusy();
    static void SetWorkerBusy(bool busy);

    // The condition commands' tabbed dialog over the main window: for each index the page of
    // kinds[i] (TabPageRegistry) titled with string titleIds[i]; its OK marks this document
    // modified. IDOK (1) or IDCANCEL. (dialogframe.cpp)
    int ShowTabbedDialog(const QString& title, std::span<const unsigned> titleIds, std::span<const int> kinds);
    // One flag with the project's own, which running the solver and Save All read: a dialog's
    // write marks both, a save clears both. (dialogframe.cpp)
    bool IsModified() const override;
    void SetModifiedFlag(bool modified = true) override;

    // Save As: the file dialog, the save, the project's new name on its tab and title.
    void SaveAs();

private:
    void RegisterFileCommands();
    // The framework's path and the title (tab, main window) follow the project's file.
    void TitleFromPath();
    class Services;
    void RegisterCommands();
    void WarnAfterSave();
    std::unique_ptr<Services> services_;
    struct ManagerDeleter {
        void operator()(CViewportManager* m) const;
    };
    std::unique_ptr<CViewportManager, ManagerDeleter> viewpoints_;
    std::unique_ptr<COrigin> worldAxis_;
    std::unique_ptr<CTQGeomDoc> doc_;
};

// The project document of the main frame's active child frame, or null.
CGeomDocument* ActiveGeomDocument();

// The commands of the dialogs over the project's entities as a whole (entitylistcmds.cpp).
void RegisterEntityListCommands(CGeomDocument& doc);
// The commands on the model and the context menus' selections (entitycmds.cpp).
void RegisterModelCommands(CGeomDocument& doc);
// Every project view of `doc` back in the geometry mode and fitted to the model, as its first
// update left it: after entities came in or changed shape (a new project's views were fitted to
// nothing). With the views (geomview.cpp).
void ResetGeomViews(CGeomDocument& doc);

} // namespace tn::setup
