// The contract between the FEM transformation wizard and a FEM module: a shared object in the
// program's "Plugins" folder, listed by the plug-in manager as kind 2, that reads a
// finite-element model and writes the mapped values back in its own file format.
//
// A module exports, besides TQPlugin_Describe,
//   extern "C" FemPluginParam* TQPlugin_FemParam(void);
// returning its one parameter block. The block's layout is fixed (64-bit, byte offsets below)
// and shared by every module; the entry points take no arguments (a module holds its own
// state) except where shown.
//
// | offset | content                                      | written by |
// |--------|----------------------------------------------|------------|
// | 0      | module's own context, not used by the program | module     |
// | 8      | the wizard's window (owner), opaque           | program    |
// | 16     | the plug-in item's value, passed unchanged    | program    |
// | 24     | the wizard's message target                   | program    |
// | 32     | result type shown in the document (int32)     | program    |
// | 36     | mapping mode: 0 to nodes, 1 to elements       | program    |
// | 40     | import file-choice text (4096 chars)          | module     |
// | 4136   | export file-choice text (4096 chars)          | module     |
// | 8232.. | entry points                                  | module     |
//
// File-choice texts: "[SINGLE]<filter>", "[MULTIPLE]<filter>", "[SEQUENCE]label|pattern|...",
// "[DIR]" or "[NONE]" (see femmodule.h).
//
// Messages to the wizard, through the target at offset 24 (call target->send with the target):
//   18931 progress: wparam a zero-terminated status text or 0, lparam the position 0-100;
//   18932 finished: wparam 0 success, non-zero failure.
// A module whose IsAsync answers non-zero works on its own thread and must send 18932 when its
// import or export ends; the call returns once the wizard has taken the message.
#ifndef TN_FEMPLUGIN_H
#define TN_FEMPLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { FEM_MSG_PROGRESS = 18931, FEM_MSG_FINISHED = 18932, FEM_SPEC_CHARS = 4096, FEM_MAX_ELEMENT_NODES = 12 };

// One node: its number (not used by the program) and its coordinates in the model's units.
typedef struct FemNode {
    int32_t number;
    float x, y, z;
} FemNode;

// One element: `nodeCount` (1 to 12) 0-based positions in the node array at `nodes`.
typedef struct FemElement {
    uint8_t unused[6];
    int16_t nodeCount;
    const int32_t* nodes;
} FemElement;

// The mapped values, owned by the program: values[0] one per node in node order, values[1]
// one per element in element order; -1 where no cell value reached. Valid until the wizard
// closes or maps again.
typedef struct FemResultBlock {
    int32_t count;
    int32_t padding;
    float* values[255];
} FemResultBlock;

typedef struct FemMessageTarget FemMessageTarget;
struct FemMessageTarget {
    intptr_t (*send)(FemMessageTarget* target, uint32_t message, uintptr_t wparam, intptr_t lparam);
};

typedef struct FemPluginParam {
    void* context;
    void* ownerWindow;
    intptr_t itemValue;
    FemMessageTarget* target;
    int32_t resultType;
    int32_t mappingMode;
    char importSpec[FEM_SPEC_CHARS];
    char exportSpec[FEM_SPEC_CHARS];
    int (*Init)(void);
    void (*Release)(void);
    int (*Import)(void); // 0 success
    void* reserved1;
    int (*Export)(void); // 0 success
    void* reserved2[2];
    int (*IsAsync)(void);
    int32_t (*GetNodeCount)(void);
    int32_t (*GetElementCount)(void);
    void* reserved3;
    const FemNode* (*GetNodes)(void);
    const FemElement* (*GetElements)(void);
    void* reserved4;
    void (*SetResults)(const FemResultBlock* results);
    void (*SetImportFile)(const char* text);
    void (*SetExportFile)(const char* text);
    void (*GetDefaultFileName)(char* buffer); // FEM_SPEC_CHARS bytes
} FemPluginParam;

typedef FemPluginParam* (*FemParamFn)(void);

#ifdef __cplusplus
} // extern "C"

static_assert(sizeof(FemNode) == 16 && sizeof(FemElement) == 16);
static_assert(offsetof(FemElement, nodeCount) == 6 && offsetof(FemElement, nodes) == 8);
static_assert(offsetof(FemResultBlock, values) == 8);
static_assert(offsetof(FemPluginParam, ownerWindow) == 8 && offsetof(FemPluginParam, itemValue) == 16 &&
              offsetof(FemPluginParam, target) == 24 && offsetof(FemPluginParam, resultType) == 32 &&
              offsetof(FemPluginParam, mappingMode) == 36 && offsetof(FemPluginParam, importSpec) == 40 &&
              offsetof(FemPluginParam, exportSpec) == 4136 && offsetof(FemPluginParam, Init) == 8232 &&
              offsetof(FemPluginParam, Release) == 8240 && offsetof(FemPluginParam, Import) == 8248 &&
              offsetof(FemPluginParam, Export) == 8264 && offsetof(FemPluginParam, IsAsync) == 8288 &&
              offsetof(FemPluginParam, GetNodeCount) == 8296 && offsetof(FemPluginParam, GetElementCount) == 8304 &&
              offsetof(FemPluginParam, GetNodes) == 8320 && offsetof(FemPluginParam, GetElements) == 8328 &&
              offsetof(FemPluginParam, SetResults) == 8344 && offsetof(FemPluginParam, SetImportFile) == 8352 &&
              offsetof(FemPluginParam, SetExportFile) == 8360 &&
              offsetof(FemPluginParam, GetDefaultFileName) == 8368);
#endif

#endif
