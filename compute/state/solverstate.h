// The solver state store: every field and work array of a run, and how it is born and cleared.
//
// The store is sized from the model. Each area of the solver owns its arrays as plain global
// pointers and registers them here under one of the 13 clearing groups (the order in which
// clear_memory frees them); record tables sized from the model register a clear function for
// their group and a reset function. Nothing here is sized for the largest possible model.
//
// Arrays are offset-indexed: the stored pointer is the storage address minus the lower bound,
// so a[lo] is the first element. Storage is zeroed, 64-byte aligned and counted in
// MemoryCounter.
//
//   Lifecycle of one process:
//     program start  -> every registered pointer null
//     thread start   -> ResetFieldPointers: pointers null, record tables zero (nothing freed)
//     input, set-up  -> arrays allocated
//     after the run  -> clear_memory: groups 1..13 freed in order, one trace line each
//   Invariants:
//     1. A pointer is freed only when it is not null, and is null afterwards, so clear_memory
//        is safe after a half-read input and frees nothing when called twice.
//     2. Storage is always freed at its true address (pointer + lower bound).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tn::compute {

// A cell with a fluid fraction below the empty limit counts as empty, one at or above the
// full limit as full. The defaults routine of each run sets both again.
inline constexpr float kEmptyFractionLimitInitial = 1.0e-4f;
extern float EmptyFractionLimit;
extern float FullFractionLimit; // 1 - EmptyFractionLimit from program start

// Bytes held by the store's arrays now, and the most ever held in this process.
struct MemoryCounterWords {
    std::atomic<int64_t> bytes{0};
    std::atomic<int64_t> peak{0};
    std::atomic<int64_t> blocks{0};
};
extern MemoryCounterWords MemoryCounter;

// Raw storage of the store: zeroed, 64-byte aligned, counted. Null when the system has no
// memory for it (or the size overflows). StateFree(null) does nothing.
void* StateAlloc(std::size_t bytes);
void StateFree(void* storage);
// Tests: allocations that would take the counter above `bytes` fail (0: no limit).
void SetStateAllocLimit(int64_t bytes);

// A zeroed float array indexed lo..hi (hi - lo + 1 elements); null when lo >= hi. A failed
// allocation ends the run: it throws RunFault("out of memory") to the solver thread's entry.
float* AllocFloatVector(int lo, int hi);
// The same for other element types (ints, shorts, doubles, chars), same rules.
template <class T> T* AllocVector(int lo, int hi);

// Frees storage that starts at the pointer (a plain array) when not null; null afterwards.
template <class T> void FreeAndNull(T** p) {
    if (*p) {
        StateFree(*p);
        *p = nullptr;
    }
}
// Frees an offset-indexed array at pointer + lower bound when not null; null afterwards.
template <class T> void FreeOffsetVector(T** p, int lo) {
    if (*p) {
        StateFree(*p + lo);
        *p = nullptr;
    }
}
// Row table indexed firstRow..lastRow whose rows are offset-indexed from colLo. Rows are freed
// from the last down to the first, then the table. Nothing happens for a null table.
void FreeFloatMatrix(float*** m, int firstRow, int lastRow, int colLo);
void FreeShortMatrix(int16_t*** m, int firstRow, int lastRow, int colLo);
// Three levels: top lo1..hi1, middle lo2..hi2, innermost rows offset from lo3.
void FreeFloatCube(float**** c, int lo1, int hi1, int lo2, int hi2, int lo3);
// Allocators matching the free functions above (zeroed rows; null and nothing held on failure).
float** AllocFloatMatrix(int firstRow, int lastRow, int colLo, int colHi);
int16_t** AllocShortMatrix(int firstRow, int lastRow, int colLo, int colHi);

// Registration by the owners of the arrays. group is 1..13; a slot registered twice is kept
// once. Registration is meant for start-up (static initialisers) and tests, not for a run.
inline constexpr int kClearGroups = 13;
namespace detail {
void RegisterSlot(int group, void* slot, int lo, void (*nullify)(void*), void (*release)(void*, int));
template <class T> void NullSlot(void* s) { *static_cast<T**>(s) = nullptr; }
template <class T> void ReleaseSlot(void* s, int lo) { FreeOffsetVector(static_cast<T**>(s), lo); }
} // namespace detail
template <class T> void RegisterStateArray(int group, T** slot, int lo = 0) {
    detail::RegisterSlot(group, slot, lo, &detail::NullSlot<T>, &detail::ReleaseSlot<T>);
}
// A function that frees the arrays a record table of the group holds (after the group's
// plain arrays), and one that zeroes record tables and their counters at thread start.
void RegisterStateClear(int group, void (*clear)());
void RegisterStateReset(void (*reset)());
// Forgets every registration (tests).
void UnregisterAllState();

// Every registered pointer null, every registered table zeroed; nothing is freed.
void ResetFieldPointers();
// Frees the 13 groups in order; after each a trace line "clear_memory : step %d" (the last
// "clear_memory : step %d, end of clear_memory") goes to the debug sink.
void clear_memory();

// Names of the run's files: the result folder ("<folder>/<name>_Res"), the project name (the
// set-up file's name without folder and extension) and its folder. UTF-8.
extern std::string ResultFolder;
extern std::string ProjectName;
extern std::string ProjectFolder;

// Deletes "<ResultFolder>/<ProjectName>.mid" and the module state "<ProjectName>.mds" beside
// it. 0 on success, else the errno of the failed deletion of the restart file (ENOENT when
// there is none); nothing else changes.
int DeleteRestartFile();

} // namespace tn::compute
