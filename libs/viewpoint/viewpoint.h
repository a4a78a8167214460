// Named viewpoints and cross sections of the 3-D views, shared by the pre- and
// post-processor.
//
// Two ways in: a manager object (Create_ViewpointManager) with a list of its own, one per
// open project; and flat functions on one process-wide viewpoint list (Viewpoint_) and one
// process-wide cross-section list (CrossSection_). They never share data.
//
// A new viewpoint list holds the six standard views "West(-x)", "East(+x)", "South(-y)",
// "North(+y)", "Backward(-z)", "Forward(+z)" (kind 1); user viewpoints (kind 2) follow in
// the order they were added or loaded. Names are unique in a list and compared by UTF-16
// code unit (case matters); a name holds at most 259 units, longer ones are cut.
// Observers attached to a list are told (IObserver::update with the list) after every
// successful add, every delete, clear and rename; a notification carries no data, the
// observer asks UpdateCheck whether it is this list and reads through GetViewpoint or an
// iteration.
//
// Every exported function returns an int status (1 done, 0 refused or nothing to read) and
// never throws. Calls come from the host's user-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#define VIEWPOINT_API __attribute__((visibility("default")))

namespace tnbase {
class IObserver;
class ISubject;
} // namespace tnbase
namespace tn {
class SettingsStore;
}
class CElem;

constexpr int kViewpointNameUnits = 260; // 259 units and the terminator

// A viewpoint as handed to callers; the byte layout is fixed (4-byte fields, UTF-16 name).
class VIEWPOINT_API VIEWPOINT {
public:
    int32_t userdefined; // 1 user viewpoint, 0 standard view
    float array[16];     // view matrix in the caller's order
    float scale_factor;
    float panoffset[2];
    int32_t hascenter;
    float center[3];
    char16_t name[kViewpointNameUnits];
    int32_t metricmode; // display mode; the hosts interpret it

    VIEWPOINT& operator=(const VIEWPOINT& other);
};

// The stored form of a viewpoint inside a list.
struct VIEWPOINTITEM {
    int32_t id;   // number read from a viewpoint file, else 0
    int32_t kind; // 1 standard view, 2 user viewpoint
    float array[16];
    float scale_factor;
    float panoffset[2];
    int32_t hascenter;
    float center[3];
    char16_t name[kViewpointNameUnits];
    int32_t metricmode;
};

struct CROSSSECTION {
    float offset_x, offset_y, offset_z;
    int32_t direction;
    int32_t flipoffset_x, flipoffset_y, flipoffset_z;
    int32_t freesection;
    int32_t flipclipfree;
    float mat[16];
    char16_t name[kViewpointNameUnits];
};

static_assert(sizeof(VIEWPOINT) == 620, "VIEWPOINT layout is fixed");
static_assert(sizeof(VIEWPOINTITEM) == 624, "VIEWPOINTITEM layout is fixed");
static_assert(sizeof(CROSSSECTION) == 620, "CROSSSECTION layout is fixed");
static_assert(offsetof(VIEWPOINT, name) == 96 && offsetof(VIEWPOINT, metricmode) == 616);
static_assert(offsetof(VIEWPOINTITEM, array) == 8 && offsetof(VIEWPOINTITEM, name) == 100);
static_assert(offsetof(CROSSSECTION, mat) == 36 && offsetof(CROSSSECTION, name) == 100);

constexpr int kViewpointStandard = 1;
constexpr int kViewpointUser = 2;

// The manager object; the slot order of its operations is part of the interface.
class VIEWPOINT_API CViewportManager {
public:
    CViewportManager();
    CViewportManager(const CViewportManager&);
    ~CViewportManager();
    CViewportManager& operator=(const CViewportManager&);

    // Appends the user viewpoints to `element` (the caller owns it), numbered from firstId;
    // `path` is not used. 1; 0 for a null element.
    virtual int WriteToElement(const char16_t* path, CElem* element, int firstId) = 0;
    // Writes a viewpoint file with the user viewpoints; 1 written, 0 when saving failed.
    virtual int SaveFile(const char16_t* path) = 0;
    // Clears the list to the standard views, then loads the file's viewpoints; 1 when the
    // file was read, 0 when it could not be (the list then holds the standard views).
    virtual int LoadFile(const char16_t* path) = 0;
    // Adds a user viewpoint; 1 added, 0 when the name is taken (the user is told).
    virtual int Add(const char16_t* name, const float* matrix, float panX, float panY, float scale) = 0;
    virtual int Add(const char16_t* name, const float* matrix, float panX, float panY, float centerX,
                    float centerY, float centerZ, float scale) = 0;
    virtual int Add(const char16_t* name, const float* matrix, float panX, float panY, float centerX,
                    float centerY, float centerZ, float scale, int metricmode) = 0;
    virtual int Del(const char16_t* name) = 0;           // deletes the record of that name; 1
    virtual int DelCurrent() = 0;                        // 0 without a current viewpoint
    virtual int Attach(tnbase::IObserver* observer) = 0; // attaches, then notifies all
    virtual int Detach(tnbase::IObserver* observer) = 0;
    virtual int UpdateCheck(tnbase::ISubject* subject) = 0; // 1 when it is this list
    virtual int GetViewpoint(VIEWPOINT* out) = 0;           // the current one; 0 without
    virtual int BeginIteration() = 0;                       // 1 when the list is not empty
    virtual int GetNext(VIEWPOINT* out) = 0;                // 0 at the end
    // Makes the record of that name current (none when no record has it); with an
    // observer, tells the list's other observers. 1.
    virtual int SelectCurrent(const char16_t* name, tnbase::IObserver* sender) = 0;
    // Renames; 0 (and the user is told) when another record bears the new name already.
    virtual int EditName(const char16_t* oldName, const char16_t* newName) = 0;
};

// Messages to the user (duplicate names, failed registry writes) go through this handler;
// without one they go to the platform's message box (logged in a run without a display).
// Text and caption are UTF-8.
using ViewpointMessageFn = void (*)(const char* text, const char* caption);

VIEWPOINT_API CViewportManager* Create_ViewpointManager();
VIEWPOINT_API void Destroy_ViewpointManager(CViewportManager* manager);
VIEWPOINT_API void Viewpoint_SetMessageHandler(ViewpointMessageFn handler);

VIEWPOINT_API int Viewpoint_Add(const char16_t* name, const float* matrix, float panX, float panY,
                                float scale);
VIEWPOINT_API int Viewpoint_Add(const char16_t* name, const float* matrix, float panX, float panY,
                                float centerX, float centerY, float centerZ, float scale);
VIEWPOINT_API int Viewpoint_Add(const char16_t* name, const float* matrix, float panX, float panY,
                                float centerX, float centerY, float centerZ, float scale, int metricmode);
VIEWPOINT_API int Viewpoint_Del(const char16_t* name);
VIEWPOINT_API int Viewpoint_DelCurrent();
VIEWPOINT_API int Viewpoint_Clear();
VIEWPOINT_API int Viewpoint_EditName(const char16_t* oldName, const char16_t* newName);
VIEWPOINT_API int Viewpoint_SelectCurrent(const char16_t* name, tnbase::IObserver* sender);
VIEWPOINT_API int Viewpoint_GetViewpoint(VIEWPOINT* out);
VIEWPOINT_API int Viewpoint_BeginIteration();
VIEWPOINT_API int Viewpoint_GetNext(VIEWPOINT* out);
VIEWPOINT_API int Viewpoint_Attach(tnbase::IObserver* observer); // no notification
VIEWPOINT_API int Viewpoint_Detach(tnbase::IObserver* observer);
VIEWPOINT_API int Viewpoint_UpdateCheck(tnbase::ISubject* subject);
// Viewpoint file with the user viewpoints and the cross sections; 0 when not written.
VIEWPOINT_API int Viewpoint_SaveFile(const char16_t* path);
// Clears the viewpoints, then reads viewpoints and cross sections (a section whose name
// is present already is skipped); 0 when the file could not be read.
VIEWPOINT_API int Viewpoint_LoadFile(const char16_t* path);
// The user viewpoints as binary values under `key` of the settings store (the registry):
// one value per viewpoint, values of viewpoints no longer in the list removed, the store
// saved. 0 when the store could not be saved (the user is told).
VIEWPOINT_API int Viewpoint_SaveReg(tn::SettingsStore* store, const char* key);
// Adds one user viewpoint per value of 80 or 92 bytes whose name is not taken; 1.
VIEWPOINT_API int Viewpoint_LoadReg(const tn::SettingsStore* store, const char* key);

// Note the argument order: direction follows the three flip flags.
VIEWPOINT_API int CrossSection_Add(const char16_t* name, const float* mat, float offset_x, float offset_y,
                                   float offset_z, int flipoffset_x, int flipoffset_y, int flipoffset_z,
                                   int direction, int freesection, int flipclipfree);
VIEWPOINT_API int CrossSection_Del(const char16_t* name);
VIEWPOINT_API int CrossSection_DelCurrent();
VIEWPOINT_API int CrossSection_SelectCurrent(const char16_t* name, tnbase::IObserver* sender);
// Every field of the current section except name; 0 without one.
VIEWPOINT_API int CrossSection_GetCrossSection(CROSSSECTION* out);
VIEWPOINT_API int CrossSection_BeginIteration();
VIEWPOINT_API int CrossSection_GetNext(CROSSSECTION* out); // including name
