// The program's side of a FEM module: loading its parameter block through the plug-in
// manager, the file-choice texts, and the module's model read back with every count and
// index checked (a module is outside code: nothing it hands over is trusted).
#pragma once

#include "view/analysis/fem/femplugin.h"

#include <string>
#include <vector>

class CTQPluginItem;

namespace tn::view::fem {

enum class FemSpecMode { Single, Multiple, Sequence, Dir, None, Unknown };

// A file-choice text: its mode and data. For "[SINGLE]" and "[MULTIPLE]" the data is a file
// dialog filter ("description|pattern|..."); for "[SEQUENCE]" up to five label and pattern
// pairs.
struct FemFileSpec {
    FemSpecMode mode = FemSpecMode::Unknown;
    std::string data;
    std::vector<std::pair<std::string, std::string>> pairs; // "[SEQUENCE]" only
    std::string defaultExtension;                           // "[MULTIPLE]": the filter's second field
};

// The mode is the text up to and including the last "]" when it begins with "["; otherwise
// its first character, which matches no mode. A text without its terminating zero within
// `capacity` characters is Unknown.
FemFileSpec ParseFileSpec(const char* text, std::size_t capacity = FEM_SPEC_CHARS);
// The text handed to the module for the user's choice: "[SINGLE]" the path; "[MULTIPLE]" each
// path followed by "|"; "[SEQUENCE]" one entry per pair, the path or "[NONE]", each followed by
// "|"; "[DIR]" the module's default unchanged; "[NONE]" and Unknown nothing.
std::string SelectionText(const FemFileSpec& spec, const std::vector<std::string>& paths,
                          const std::string& moduleDefault);
// The module's default selection split into paths ("[NONE]" entries become empty).
std::vector<std::string> SplitSelection(const FemFileSpec& spec, const std::string& text);

// The module's model: nodes, then per element its node positions (flattened; element e's are
// indices[offsets[e]] to indices[offsets[e + 1] - 1]).
struct FemModel {
    const FemNode* nodes = nullptr;
    int32_t nodeCount = 0;
    int32_t elementCount = 0;
    std::vector<int32_t> offsets; // elementCount + 1
    std::vector<int32_t> indices;
};

class CFemModule {
public:
    CFemModule() = default;
    ~CFemModule();
    CFemModule(const CFemModule&) = delete;
    CFemModule& operator=(const CFemModule&) = delete;

    // The item's parameter block: the program's fields written, then Init. False, `error`
    // "Failed to load the plug-in module.", when the item has no block, an entry point the
    // program calls is missing, or Init answers 0.
    bool Load(CTQPluginItem* item, FemMessageTarget* target, void* owner, int resultType, int mappingMode,
              std::string* error = nullptr);
    // The same for a parameter block in hand; `itemValue` is passed to the module unchanged.
    bool LoadParam(FemPluginParam* param, intptr_t itemValue, FemMessageTarget* target, void* owner, int resultType,
                   int mappingMode, std::string* error = nullptr);
    // Release, once; the library stays with the plug-in manager.
    void Unload();
    bool IsLoaded() const { return param_ != nullptr; }
    FemPluginParam* Param() const { return param_; }

    FemFileSpec ImportSpec() const;
    FemFileSpec ExportSpec() const;
    // The module's default file text for a step (a zero-terminated copy).
    std::string DefaultFileName() const;

    // The model after a successful import, checked: counts not negative, node and element
    // arrays present when counted, 1 to 12 nodes per element, every index a node. False and
    // `error` naming the first fault otherwise.
    bool ReadModel(FemModel& out, std::string* error = nullptr) const;

private:
    FemPluginParam* param_ = nullptr;
};

} // namespace tn::view::fem
