// The condition XML file beside a project (<project>.xml) and its loader.
//
// The file: root TARNOVALIS, a COPYRIGHT element (one CDATA text of ours, never read) and
// AUTO_REPORT VERSION="1" holding, in this order:
//   | #  | element                    | how many / when                                  |
//   | 1  | ENTITY                     | per model entity: ID, NAME, VOLUME2 (meshed)     |
//   | 2  | FILTER                     | per CAST filter entity: ID, UUID, ENABLE, ...     |
//   | 3  | CENTRIFUGAL_CASTING        | always                                           |
//   | 4  | SEGREGATION_MODEL          | always                                           |
//   | 5  | FAST_FLOW                  | always                                           |
//   | 6  | EXOTHERMIC                 | always                                           |
//   | 7  | FLOAT_EXOTHERM_CONDITION   | always                                           |
//   | 8  | ADDITIONAL_POURING         | always                                           |
//   | 9  | OUTLET                     | per outlet gate (read only by the air tool)      |
//   | 10 | PARTING_LINE               | ENABLE, GAP_THICKNESS                            |
//   | 11 | IC_DISTRIBUTION            | always; the referenced result is copied beside   |
//   | 12 | MOLD_EROSION               | always                                           |
//   | 13 | PIN_VENT                   | per pin vent                                     |
//   | 14 | FLOW_TRACING               | always                                           |
//   | 15 | PARTICLE_TRACING           | always                                           |
//   | 16 | ADVANCED_SHOT_SPEED        | with a die-casting shot                          |
//   | 17-23 | CAST_IRON, CORE_GAS, GAS_ENTRAPMENT, AIR_IN_CAST, EXOTHERM_MODEL,          |
//   |    | CHILL_TRACING, DIRECTIONAL_SOLIDIFICATION                                     |
//   | 24 | CYCLE_ENTITY_PRESET        | always                                           |
//   | 25 | MISRUN                     | only while the misrun model is on                |
//   | 26 | CYCLIC_CASTING             | always                                           |
//   | 27 | OUTPUT_CONDITION           | the intermediate output                          |
//   | 28 | ADVANCED_CHANNEL_INFO      | always                                           |
//   | 29 | ADV_MESH_INFO              | with a mesh                                      |
//   | 30 | ENTITY_INITIAL_CONDITION   | VERSION "1", per simulation entity ID, NAME and  |
//   |    |                            | INIT_TEMP CONSTANT="TRUE" VALUE DEPENDENCY="TIME"|
//
// Reading dispatches the children of the last AUTO_REPORT by exact name; unknown names are
// skipped; an element met twice is applied twice (the last wins; every PIN_VENT adds a
// vent). A missing attribute, or one that does not convert, leaves the value as it was.
// Results of readXml: 0 read, 1 no file or not XML, 2 wrong root or no AUTO_REPORT (nothing
// changed for 1 and 2). writeXml: 0 written, 1 not written (the old file stays).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGeomEntityPool;
class CMeshData;
class COrthoGrid;
class CTnBlock;
class CPrepData;
class CElem;
namespace pre {
class ICondition;
}

// What the loader needs of the project document. The document fills one and keeps it alive
// for the call; empty functions are skipped (no GUI: no property bar, no message boxes).
struct ConditionDocument {
    CGeomEntityPool* entityPool = nullptr;
    COrthoGrid* mesh = nullptr; // null without a mesh
    CTnBlock* blocks = nullptr;  // the mesh blocks (templates rebuild them)
    CMeshData* meshData = nullptr; // mesh settings: the domain's base position
    CPrepData* prepData = nullptr;
    std::filesystem::path projectPath; // or a file beside the project: its folder and stem name the result copy
    int compressed = 1; // the project's format flag
    std::function<void()> setModified;
    std::function<void()> setSetupComplete;
    // A message to the user (text, icon/buttons as the framework's MB_ value).
    std::function<void(const std::string&)> warn;
    // Property-bar refresh for the bits of refreshAfterRead (1 materials, 2 sensors, 4
    // gates, 8 contact coefficients, 16 pin vents).
    std::function<void(int32_t flags)> refreshPropertyBar;
};

class CConditionPoolImpl {
public:
    explicit CConditionPoolImpl(ConditionDocument* document) : document(document) {}
    ~CConditionPoolImpl();
    ConditionDocument* document;
    std::map<std::string, pre::ICondition*> conditions; // owned; nothing puts entries here yet
};

class CConditionPool {
public:
    explicit CConditionPool(ConditionDocument* document);
    ~CConditionPool();
    CConditionPool(const CConditionPool&) = delete;
    CConditionPool& operator=(const CConditionPool&) = delete;
    CConditionPoolImpl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<CConditionPoolImpl> impl_;
};

class CConditionLoader {
public:
    static constexpr const char* kRoot = "TARNOVALIS";
    static constexpr const char* kReport = "AUTO_REPORT";
    static constexpr const char* kInitWarning =
        "How to set the initial conditions have changed.\nPlease check the changed way and set related variable "
        "correctly.";

    explicit CConditionLoader(CConditionPool& pool);
    virtual ~CConditionLoader();

    int writeXml(const std::filesystem::path& path);
    int readXml(const std::filesystem::path& path);
    void refreshAfterRead(int32_t flags);

    // Condition templates (conditiontemplate.cpp). writeTemplate: 0 written, 1 not (the old
    // file stays). importTemplate: 0 applied, 1 no file or not XML, 2 wrong root or no
    // AUTO_REPORT (nothing changed for 1 and 2). Both leave what the user should hear of
    // (materials from a user database or not found) in `messages`.
    int writeTemplate(const std::filesystem::path& path);
    int importTemplate(const std::filesystem::path& path);
    // After the sensors were replaced: channels whose reference sensor is gone lose it (the
    // channel writer then refuses until the user chooses one).
    void clearStaleSensorReferences();

    // The whole tree of writeXml (the caller owns it); `copyResult` makes the result copy of
    // the initial-distribution condition beside the project.
    CElem* buildTree(bool copyResult);
    // Applies the children of an AUTO_REPORT element; returns the refresh flags met (16 for a
    // pin vent) and sets `sawInitialConditions`.
    int32_t applyReport(const CElem* report, bool& sawInitialConditions);

    // Why the last writeXml failed or what its result copy could not do (for the user).
    std::vector<std::string> messages;

private:
    ConditionDocument& doc_;
};

// Re-encodes `path` in place as a compressed (1) or plain (0) container file: a unique
// temporary file beside it, renamed over it when complete. False (the file unchanged) when
// it cannot be read or the new file cannot be written.
bool CompressFileInPlace(const std::filesystem::path& path, int compressed);
