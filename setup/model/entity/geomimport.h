// The geometry import and export operations of the project document, without windows: the
// document's commands show the dialogs and call these with the chosen files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tn {
class SettingsStore;
}

class CEntity;
class CGeomEntityPool;
class IShapeProgress;

// File-dialog filters of the commands (the framework's form, entries separated by "|").
constexpr const char* kImportGeometryFilter = "STL File, STEP File (*.stl, *.stp)|*.stl;*.stp||";
constexpr const char* kImportGeometryDefExt = "*.stl";
constexpr const char* kImportTemplateFilter = "tnsetup template files(*.gst)|*.gst|All files(*.*)|*.*||";
constexpr const char* kImportTemplateDefExt = "*.gst";
constexpr const char* kImportMeshFilter =
    "Advanced mesh file(*.mshx)|*.mshx|Old mesh file(*.msh)|*.msh|All files(*.*)|*.*||";
constexpr const char* kImportMeshDefExt = "mshx";
constexpr const char* kExportStlFilter = "STL Files(*.STL)|*.stl||";
constexpr const char* kExportStlDefExt = "*.stl";
constexpr const char* kConditionTemplateFilter = "tnsetup template file(*.gst)|*.gst|All files(*.*)|*.*||";
constexpr const char* kConditionTemplateDefExt = "gst";
constexpr int kImportNameBuffer = 4159;

// Strings of the import.
constexpr int IDS_FAIL_OPEN_FILE = 59399; // "Fail to open file"
constexpr int IDS_ENTITY_NAME_TAKEN = 409;
constexpr const char* kFailOpenFileText = "Fail to open file";
constexpr const char* kEntityNameTakenText =
    "There is already an entity with the same name in this project.\nDo you want to rename?";
// What the STL read found, told after the file's name: "part.stl: <line>" (several lines at
// once). Refused files: the read's reason under kFailOpenFileText.
std::string ImportFindingsText(const std::string& fileName, const std::vector<std::string>& lines);
constexpr const char* kConverterNotStartedText = "tnsolid2tri.exe 모듈이 지정된 위치에 없습니다.";

// What the import needs of the shell: its message boxes and the document's reaction.
class IImportHost {
public:
    virtual ~IImportHost() = default;
    // An exclamation message box with OK.
    virtual void ShowMessage(int id, const std::string& text) = 0;
    // Yes/No with the exclamation icon; true for Yes.
    virtual bool AskYesNo(int id, const std::string& text) = 0;
    // The progress dialog the reads report through (may be null).
    virtual IShapeProgress* Progress() { return nullptr; }
    // After an entity was added: views to the geometry mode and redrawn, the model marked
    // changed since meshing, the entity lists refreshed, the document marked modified.
    virtual void OnEntityImported(CEntity& /*entity*/) {}
};

// True when an entity of the pool has exactly this name.
bool IsEntityNameTaken(const CGeomEntityPool& pool, const std::string& name);

// The rule that renames an imported entity whose name is taken: "<name>_rename_1", or the
// number after the first "_rename_" raised by one.
std::string MakeRenamedName(const std::string& name);

// TRUE when the extension without its dot is "stp" (case-blind).
bool IsStepFile(const std::filesystem::path& path);
// The path with the extension "stl" (same folder and base name).
std::filesystem::path MakeStlPath(const std::filesystem::path& path);

// Imports one geometry file (STL, or STEP/IGES through the converter) as a new entity named
// after the file: 0 when done or declined, 1 when the file cannot be read.
int ImportGeometryFile(CGeomEntityPool& pool, IImportHost& host, const std::filesystem::path& path,
                       const std::string& entityName = {});

// The Import command's loop over the chosen files, in order. Existing files only; a STEP file
// is converted first (into a private folder, imported under its own base name, the folder
// removed after). Returns false when a missing or unstartable converter ended the command (the
// rest is not imported); `importDir` receives the folder of the last imported file, with a
// trailing '/', or stays empty.
bool ImportGeometryFiles(CGeomEntityPool& pool, IImportHost& host,
                         const std::vector<std::filesystem::path>& files, std::string& importDir);

// The folder of the last import: "Settings" / "ImportDir" of the pre-processor's settings (the
// import dialog's initial folder). Written only for a non-empty folder.
constexpr const char* kSettingsKey = "Settings";
constexpr const char* kImportDirValue = "ImportDir";
void WriteImportDir(tn::SettingsStore& store, const std::string& importDir);
std::string ReadImportDir(const tn::SettingsStore& store);

// Export: the update rule (exactly one selected entity with at least one shape).
bool CanExportStl(const std::vector<CEntity*>& selection);
// Writes the entity's meshes as one binary STL (80-byte header, count, 50-byte facets),
// through a temporary file renamed over the target. true, or false with the error's text.
bool ExportEntityStl(const CEntity& entity, const std::filesystem::path& path, std::string* error = nullptr);
