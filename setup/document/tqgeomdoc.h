// CTQGeomDoc: the project document of the pre-processor, without any window.
//
// It owns one project's model from open to close: the mesh settings, the entity pool over
// them, the set-up data, the mesh blocks and, once generated or read, the orthogonal mesh.
// It reads and writes the project file (projectfile.cpp), keeps the project file locked while
// it is open (projectlock.cpp), brings the set-up up to date after every change
// (modelstate.cpp), corrects database heat-transfer definitions on open (htccorrect.cpp),
// saves the project with its companion files (projectsave.cpp) and starts the solver and the
// mesh editor (launch.cpp). The frame, the views and the panes come in through DocServices.
//
// Project file (little-endian int32 and float32), version text "1.020":
//   | # | field              | content                                                     |
//   | 1 | version text       | 256 bytes: "%.3f" of the version, zero bytes to 256          |
//   | 2-4 | entity section   | count, highest number, per entity class word and record      |
//   | 5 | mesh settings      | CMeshData record                                             |
//   | 6 | mesh flag          | 1 when a grid block follows                                   |
//   | 7 | grid block         | COrthoMesh::save                                             |
//   | 8 | mesh blocks        | CTnBlock: int32 present flag, then the three lists           |
//   | 9 | set-up block       | CPrepData's block (through setupBlock.save / .load)          |
//   | 10-12 | state words    | m_setupFlags, m_modelFlags, m_reservedWord (from 1.001)       |
//   | 13 | advanced mesh     | "_ADVMSH_" and one int32 per cell, only with a mesh          |
// Versions up to 1.009 have no class words; versions below 1.001 no state words.
//
// Document states:
//   new (empty, compressed, no lock) -OnOpenDocument-> open (locked)
//   open -edit-> modified -SaveProject-> open (the new file locked)
//   Invariants: 1. a failed open leaves the document as it was (no half-loaded model);
//   2. the project file on disk is replaced only by a completely written one (write beside
//   and rename); 3. while the document holds its lock, no writer of the suite replaces the file.
#pragma once

#include "platform/base/projectlock.h"
#include "setup/document/meshbeside.h"
#include "setup/mesh/meshgen.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/gatefinder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGeomEntityPool;
class CMeshData;
class CPrepData;
class CTnBlock;
class COrthoMesh;
class IProgressDlg;
class CArchiveConnection;
class CEntity;
class CElem;
class CTQGeomDoc;
class CEntityNumberTracker;
namespace tn {
class Process;
class SettingsStore;
}
struct ZIF_FILE;

// Message-box answers and button sets (the framework's values).
enum DocAnswer { DOC_IDOK = 1, DOC_IDCANCEL = 2, DOC_IDYES = 6, DOC_IDNO = 7 };
enum DocButtons { DOC_MB_OK = 0, DOC_MB_YESNOCANCEL = 3, DOC_MB_YESNO = 4 };

// What the document needs of the application's frame. The default is headless: messages are
// recorded and answered with the scripted answers, else the default button (Yes for Yes/No
// questions, OK otherwise), as a run without a user does.
class DocServices {
public:
    virtual ~DocServices();
    virtual int MessageBox(const std::string& text, int buttons);
    virtual void AddRecentFile(const std::filesystem::path& path);
    virtual void RemoveRecentFile(const std::filesystem::path& path);
    // Views switch to display mode 2 (mesh) or 1 (geometry) and redraw; the property bar and
    // the open dialogs refill their lists.
    virtual void RefreshAfterModelChange(int displayMode);
    // The property bar shows the conditions read into the model (the bits of the condition
    // loader's refresh: 1 materials, 2 sensors, 4 gates, 8 contacts, 16 pin vents).
    virtual void RefreshPropertyBar(int32_t flags);
    // Runs a long operation, a worker reporting to the progress it is handed, under the
    // application's progress display; 1 (IDOK) when the worker finished with success. The
    // default is the headless runner, on the calling thread when `shortWork`.
    virtual int RunWithProgress(const std::function<unsigned(IProgressDlg*)>& worker, bool shortWork);

    std::vector<std::string> messages;
    std::vector<int> scriptedAnswers;
    std::vector<std::filesystem::path> recentFiles;
    int refreshCount = 0;
    int propertyBarRefreshes = 0;
};

// Hooks to the set-up persistence that other modules deliver. Empty hooks mean "not
// available": the document then refuses what needs them (see each).
struct SetupHooks {
    // Field 9 of the project file. save: 1 written, 0 failed. load (into the set-up data of
    // the model being read): the running count plus the bytes read, -1 damaged.
    std::function<int(ZIF_FILE*, float version, const float box[6])> saveBlock;
    std::function<long long(CPrepData& target, ZIF_FILE*, float version, IProgressDlg*, long long running,
                            const float box[6])>
        loadBlock;
    // The condition XML (".xml"): read on open (a result the loader reports; the open goes
    // on), written on save into the file given, for the project given (true when written).
    std::function<int(const std::filesystem::path&)> readConditionXml;
    // into the file given, for the project given (true when written).
    std::function<bool(const std::filesystem::path& file, const std::filesystem::path& project)> writeConditionXml;
    // The viewpoint file (".vpx").
    std::function<bool(const std::filesystem::path&)> loadViewpoints;
    std::function<bool(const std::filesystem::path&)> saveViewpoints;
    // The solver set-up file (binary, for ".prpx" and ".prp" alike) and its XML copy ".pxm"
    // in one call, each written beside and renamed: true when both were written.
    std::function<bool(const std::filesystem::path& setup, const std::filesystem::path& pxm, const float domainMin[3])>
        writeSetupFiles;
    // The text encoding of the set-up file (Export Ascii PRP).
    std::function<bool(const std::filesystem::path&, const float domainMin[3])> writeTextSetup;
    // The cycle-event validation run on open.
    std::function<void()> validateCycleEvents;
    // The set-up data's part of the text summary, under the root.
    std::function<void(CElem* root, float version, const float box[6])> writeSummary;
};

constexpr int32_t SETUP_COMPLETE = 4;
constexpr int32_t MODEL_HAS_CHANNEL = 0x100;
constexpr float kProjectVersion = 1.02f;
constexpr float kNewestReadableVersion = 1.0301f;

// Fills the hooks of the set-up block, its summary and the condition XML with the set-up
// persistence (setuphooks.cpp); the document's constructor calls it.
void InstallSetupPersistence(CTQGeomDoc& doc);

// The version number of a project's version text (see projectfile.cpp).
float GetProjectVersion(const std::string& versionText);

// The objects of one project; the reader fills a fresh one and hands it over only whole.
struct ProjectModel {
    // An empty model; without `withSetup` prepData stays null, for a reader that builds the
    // set-up data only once the file has come as far as its set-up block.
    explicit ProjectModel(bool withSetup = true);
    ~ProjectModel();
    std::unique_ptr<CMeshData> meshData;
    std::unique_ptr<CGeomEntityPool> entityPool;
    std::unique_ptr<CPrepData> prepData;
    std::unique_ptr<CTnBlock> blocks;
    std::unique_ptr<COrthoMesh> mesh;
    int32_t setupFlags = 0;
    int32_t modelFlags = 0;
    int32_t reservedWord = 0;
    // The model changed since meshing.
    bool meshOutdated = true;
};

// Removes the temporaries a killed save left beside `project`'s files ("<file>.tmpXXXXXX",
// temporaries of those, the set-up pair's "<file>.bakXXXXXX"). Only for a project whose lock
// the caller holds: then no save of it is under way.
void RemoveStaleSaveTemporaries(const std::filesystem::path& project);
// Completes a save of `project` that was killed (or failed) after it began to commit its files:
// the renames and removals its marker lists are done and the marker goes. True when one was
// completed. Only for a project that no other program holds (then no save of it is under way).
bool CompleteInterruptedSave(const std::filesystem::path& project);

class CTQGeomDoc : public IEntityPoolDocument {
public:
    explicit CTQGeomDoc(DocServices* services = nullptr);
    ~CTQGeomDoc() override;

    // What the entity pool tells its document: renumbered entities move the set-up's records
    // that refer to them by number.
    void onEntitiesRenumbered(const std::map<int32_t, int32_t>& oldToNew) override;
    void onEntitiesMerged(const std::vector<int32_t>& merged, int32_t target) override;
    CTQGeomDoc(const CTQGeomDoc&) = delete;
    CTQGeomDoc& operator=(const CTQGeomDoc&) = delete;

    // ---- files (projectfile.cpp) -----------------------------------------------------------
    // True when the project was read, locked and its companions loaded; on false the
    // document is unchanged.
    bool OnOpenDocument(const std::filesystem::path& path);
    bool OnSaveDocument(const std::filesystem::path& path) { return SaveProject(path); }
    // Reads the version and then the body; true when the whole project was taken.
    bool ReadHeader(const std::filesystem::path& path);
    // The body into a fresh model that replaces the document's only when complete.
    bool ReadBody(IProgressDlg* progress, const std::filesystem::path& path);
    // 1 written (beside, then renamed over `path`), 0 when it cannot be written; the old file
    // then survives and the document stays modified.
    int WriteProject(const std::filesystem::path& path, float version);
    // WriteProject in two steps, so a save can put its other files in place between them: the
    // project written into its temporary (null, with the message shown, when it cannot be), then
    // renamed over `target` (1) or abandoned when another program holds the target (0).
    ZIF_FILE* BeginProjectWrite(const std::filesystem::path& target, float version);
    int FinishProjectWrite(ZIF_FILE* f, const std::filesystem::path& target);
    // The project stream for `target` (with the save's stamp, its cut-cell side file to
    // `cutCellFile`) written complete into `file`; false with the message shown.
    bool WriteProjectFile(const std::filesystem::path& file, const std::filesystem::path& target, float version,
                          const std::string& stamp, const std::filesystem::path& cutCellFile);
    float GetProjectVersion() const { return ::GetProjectVersion(m_strVersionText); }

    // ---- lock (projectlock.cpp) -----------------------------------------------------------
    void ReleaseLock();
    bool IsLocked() const { return m_lockFd >= 0; }

    // ---- format (projectfile.cpp) ---------------------------------------------------------
    int SetCompressedFormat(int flag);
    int ConvertFormat(int target);
    // TRUE when closing may go on.
    bool SaveModified();

    // ---- names ----------------------------------------------------------------------------
    std::filesystem::path GetMeshFileName() const;
    std::filesystem::path GetCutCellFileName() const;
    std::filesystem::path GetSetupFileName() const;
    std::filesystem::path GetSetupXmlFileName() const;
    std::filesystem::path CompanionName(const char* extension) const;
    const std::filesystem::path& GetPathName() const { return m_path; }
    void SetPathName(const std::filesystem::path& path, bool addToRecent = true);

    // ---- model ----------------------------------------------------------------------------
    void GetModelExtent(float mn[3], float mx[3]) const;
    void deleteMesh();
    // Mesh generation over the document (the mesh module's driver).
    int generateMesh(int gridMode, int threeDirections, int advancedMesh, float thresholdRatio, int subdivision);

    // ---- model state (modelstate.cpp) -----------------------------------------------------
    void updateAfterModelChange(uint8_t flag);
    std::string getModelInfoText() const;
    bool CheckMeshSize();
    void UpdateGateEditMode();
    void UpdateSensorEditMode();
    bool IsGatePickingActive() const { return m_bGateEditing && m_nGatePickMode != 1; }
    int LoadConditionXml(const std::filesystem::path& path);
    float GetSleeveMeshVolume() const;
    // Recomputes SETUP_COMPLETE (set or clear) and MODEL_HAS_CHANNEL from the model.
    void RecomputeStateFlags();

    // ---- heat-transfer correction (htccorrect.cpp) ----------------------------------------
    int CorrectHeatTransfer();

    // ---- the mesh file beside the project (launch.cpp, meshbeside.h) ----------------------
    // Compares the mesh file with the project's mesh and acts as meshbeside.h's table says:
    // takes edited cells (telling the user), says when it is missing or damaged. `editorSaved`:
    // the mesh editor has just saved it. True when the document's mesh changed.
    bool CheckMeshBeside(bool editorSaved);
    // While a mesh editor this document started runs (and once after it ended): a new save of
    // the mesh file is checked at once. True when the document's mesh changed (views redraw).
    bool PollMeshEditor();
    // Before a save or a mesh generation would replace cells the project did not make (a mesh
    // file of another save or damaged, or cells taken from the mesh editor): asks; false when
    // the user declines. `what`: "save" or "generate".
    bool ConfirmMeshReplacement(const char* what);

    // ---- save and companions (projectsave.cpp) --------------------------------------------
    bool SaveProject(const std::filesystem::path& path);
    // Files of the caller's that belong to every save of the project, in the project's folder:
    // written with the save's stamp and committed with the other files of the save.
    struct SaveSideFile {
        std::string name;                                          // e.g. "demo.json"
        std::function<std::string(const std::string& stamp)> text; // the file's content
    };
    std::vector<SaveSideFile> sideFiles;
    // A save carries the cast materials' catalogue solid-fraction curve to the solver as
    // "<project>.fsr" (setup/model/material/solidfraction.h); false: never (the even release).
    bool carrySolidFraction = true;
    // The last reason a save gave for leaving the curve out (told to the user once).
    std::string solidFractionNoteShown;
    // The summary of the model; `name` heads it, a non-empty `stamp` follows the version.
    // 1 written, 0 not.
    int WriteSummary(const std::filesystem::path& path, float version);
    int WriteSummary(const std::filesystem::path& path, float version, const std::string& name,
                     const std::string& stamp);
    // The mesh file of the project's format, or uncompressed when `plain` ("Ascii Mesh File").
    bool WriteMeshFile(const std::filesystem::path& path, bool plain = false);

    // ---- condition templates (setuphooks.cpp) ---------------------------------------------
    // Command 32988 with the path the user chose: nothing (-1) without a mesh; else the
    // template is written: 0 written, 1 not (the reason shown).
    int ExportConditionTemplate(const std::filesystem::path& path);
    // Command 32818 with the ".gst" file the user chose: nothing (-1) without a mesh or
    // without entities; asks 59828 and does nothing (-1) on No; else imports, shows 59829
    // when the result is 0 and marks the document modified whatever the result. The file's
    // folder is kept as "Settings"/"ImportDir" in `settings` when given.
    int ImportConditionTemplate(const std::filesystem::path& path, tn::SettingsStore* settings);

    // ---- geometry import and export, cycle events (geomcommands.cpp) ----------------------
    // Import with the files the user chose: without a mesh every file becomes an entity (STEP
    // through the converter) and the last one's folder is kept as "Settings"/"ImportDir";
    // with a mesh the first file is a condition template. False when a missing converter
    // ended the command.
    bool OnImport(const std::vector<std::filesystem::path>& files, tn::SettingsStore* settings);
    // One geometry file as a new entity (also files dropped on the frame): 0 done or
    // declined, 1 unreadable.
    int ImportGeometryFile(const std::filesystem::path& path);
    // Import Mesh: only with a mesh and after 61671 is answered Yes. 0 read, else non-zero.
    int OnImportMesh(const std::filesystem::path& path);
    // Export: the selected entities must be exactly one with a shape. 0 written, 1 failed
    // (the reason shown), -1 disabled.
    int OnExportStl(const std::vector<CEntity*>& selection, const std::filesystem::path& path);
    int OnConditionTemplate(const std::filesystem::path& path) { return ExportConditionTemplate(path); }
    // Cycle events against the entity types (message 61662 when events were deleted), and the
    // events moved with a renumbering (every number once, from the value it held before).
    void ValidateCycleEvents();
    // coversAll: the map names every entity that existed before, so other numbers are dropped.
    void RemapCycleEventEntities(const std::map<int32_t, int32_t>& oldToNew, bool coversAll = false);
    bool IsEntityNameTaken(const std::string& name) const;

    // ---- other programs (launch.cpp) ------------------------------------------------------
    // 1 when the solver was started; 0 otherwise (the reason shown).
    int Run();
    int OnMeshEditor();
    int ExportAsciiPrp(const std::filesystem::path& path);

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // Owned model.
    ProjectModel model;
    CGeomEntityPool& entityPool() { return *model.entityPool; }
    CPrepData& prepData() { return *model.prepData; }
    CMeshData& meshData() { return *model.meshData; }
    CTnBlock& blocks() { return *model.blocks; }
    COrthoMesh* mesh() const { return model.mesh.get(); }

    SetupHooks setup;
    DocServices* services;
    MeshSchemeSettings scheme;
    CArchiveConnection* materialConnection = nullptr;
    // The pre-processor's settings ("Settings"/"OpenDir" after every open); null headless.
    tn::SettingsStore* settings = nullptr;
    // The preferences' unit system (0 MKS, 1 CGS, 2 BTU), written into the mesh file.
    int unitSystem = 1;
    // Programs started by Run and the mesh editor (not waited for; reaped when the document goes).
    std::vector<std::unique_ptr<tn::Process>> children;
    // The mesh editor started last (one of `children`); null when none is watched.
    tn::Process* meshEditor = nullptr;
    // The mesh file as this document last read or wrote it, and what it held then.
    MeshFileSignature meshSeen;
    MeshBeside::State meshBesideState = MeshBeside::State::kSame;
    std::string meshBesideWhy;
    // The project's cells came from the mesh editor (a generation would replace them).
    bool meshFromEditor = false;

    int m_bCompressed = 1;
    std::string m_strVersionText;
    std::string m_title;
    bool m_reading = false;
    bool m_bGateEditing = false;
    bool m_bSensorEditing = false;
    int m_nGatePickMode = 0;
    // Whether the frame's gate / sensor dialog is open and the property bar's tab (Part of
    // the frame; the headless shell sets them).
    bool gateDialogOpen = false;
    bool sensorDialogOpen = false;
    int propertyBarTab = -1;
    float variableMeshValues[2] = {1.0f, 2.0f};

    // The inlets and outlets of the mesh being replaced (or undone), put back on the gates of
    // the next mesh by updateAfterModelChange.
    std::vector<KeptGate> keptGates;

    // Entity numbers as the cycle events last saw them (after open, import and every
    // renumbering), so a renumbering can tell moved entities from deleted ones.
    std::unique_ptr<CEntityNumberTracker> numberTracker;

private:
    // The body after the version text that `f` was read to; closes `f`.
    bool readBodyAfterVersion(IProgressDlg* progress, const std::filesystem::path& path, ZIF_FILE* f,
                              const std::string& versionText, float version);
    bool readFailed(IProgressDlg* progress, ZIF_FILE* f, const char* why);
    // Why the last read of a project file's body failed: which part, for its message.
    std::string m_openFault;
    void adoptModel(ProjectModel&& fresh);
    // After the project file was put in place at `target`: the document's path, lock and
    // settings follow it.
    void AdoptSavedPath(const std::filesystem::path& target);
    // Says which files beside the project are of another save than the project file.
    void ReportFilesOfAnotherSave();
    void takeLock();
    void updateModel(ProjectModel& m, uint8_t flag, bool warnEmpty);

    std::filesystem::path m_path;
    bool m_modified = false;
    int m_lockFd = -1;
    DocServices defaultServices_;
};

// ---- lock helpers: platform/base/projectlock.h ------------------------------------------------

// Builds the whole project-file stream of a document in memory order (the writer's core):
// 1 written, 0 when a record or the stream failed.
// A non-empty `stamp` ends the stream (common/io/savestamp.h). The cut-cell side file goes to
// `cutCellFile` when given, else beside `finalPath` (an earlier one removed when none is written).
int WriteProjectStream(ZIF_FILE* f, CTQGeomDoc& doc, float version, const std::filesystem::path& finalPath,
                       const std::string& stamp = {}, const std::filesystem::path& cutCellFile = {});
