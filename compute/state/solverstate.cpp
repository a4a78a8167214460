/*
 * Hands out zeroed, counted storage for the solver's arrays and keeps a registry through which
 * registered ones are released or reset together. Vectors and matrices sit on StateAlloc and are
 * handed out with their pointers shifted by the lower bound, so that bound is needed again to free
 * them. Lack of memory is a null from StateAlloc but a RunFault from the typed allocators. One
 * mutex guards the registry and stays held while registered functions run, so those must not
 * register, reset or clear state themselves.
 */
#include "compute/state/solverstate.h"

#include "compute/state/runfault.h"
#include "platform/base/debuglog.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace tn::compute {

float EmptyFractionLimit = kEmptyFractionLimitInitial;
float FullFractionLimit = 1.0f - kEmptyFractionLimitInitial;
MemoryCounterWords MemoryCounter;
std::string ResultFolder;
std::string ProjectName;
std::string ProjectFolder;

namespace {

// Each block carries its size in a 64-byte header, so the data stays 64-byte aligned and the
// counter can be lowered on free without a side table.
constexpr std::size_t kAlign = 64;
std::atomic<int64_t> allocLimit{0};

struct Slot {
    int group;
    void* slot;
    int lo;
    void (*nullify)(void*);
    void (*release)(void*, int);
};

struct Registry {
    std::mutex lock;
    std::vector<Slot> slots;
    std::vector<std::pair<int, void (*)()>> clears;
    std::vector<void (*)()> resets;
};

// Built on first use, so code that registers during static initialisation finds it ready whatever
// the order of the source files.
Registry& Reg() {
    static Registry r;
    return r;
}

} // namespace

void* StateAlloc(std::size_t bytes) {
    if (bytes > SIZE_MAX - 2 * kAlign) return nullptr;
    // Header plus data, rounded up to whole 64-byte units as aligned_alloc wants: 100 bytes give
    // 227 / 64 = 3 units, 192 bytes. The check above keeps this sum from wrapping.
    std::size_t total = (bytes + kAlign + kAlign - 1) / kAlign * kAlign;
    int64_t limit = allocLimit.load(std::memory_order_relaxed);
    // The limit and the counters work on the bytes asked for, without header or padding; a limit
    // of zero or less means none.
    if (limit > 0 && MemoryCounter.bytes.load() + static_cast<int64_t>(bytes) > limit) return nullptr;
    auto* base = static_cast<unsigned char*>(std::aligned_alloc(kAlign, total));
    if (!base) return nullptr;
    std::memset(base, 0, total);
    std::memcpy(base, &bytes, sizeof bytes);
    int64_t now = MemoryCounter.bytes.fetch_add(static_cast<int64_t>(bytes)) + static_cast<int64_t>(bytes);
    int64_t peak = MemoryCounter.peak.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has recorded one at least as high.
    while (now > peak && !MemoryCounter.peak.compare_exchange_weak(peak, now)) {
    }
    MemoryCounter.blocks.fetch_add(1);
    return base + kAlign;
}

void SetStateAllocLimit(int64_t bytes) { allocLimit.store(bytes); }

// Takes the exact address StateAlloc returned, as the size is read from the 64 bytes before it; a
// pointer still shifted by a lower bound would read a false header.
void StateFree(void* storage) {
    if (!storage) return;
    auto* base = static_cast<unsigned char*>(storage) - kAlign;
    std::size_t bytes;
    std::memcpy(&bytes, base, sizeof bytes);
    MemoryCounter.bytes.fetch_sub(static_cast<int64_t>(bytes));
    MemoryCounter.blocks.fetch_sub(1);
    std::free(base);
}

template <class T> T* AllocVector(int lo, int hi) {
    if (lo >= hi) return nullptr;
    // Widened to 64 bits before subtracting, so bounds far apart do not overflow int.
    std::size_t count = static_cast<std::size_t>(static_cast<int64_t>(hi) - lo + 1);
    if (count > SIZE_MAX / sizeof(T)) throw RunFault("out of memory");
    auto* p = static_cast<T*>(StateAlloc(count * sizeof(T)));
    if (!p) throw RunFault("out of memory");
    // Shifted so that p[lo] is the first element: for 1..10, ten elements are allocated and index
    // 1 reaches the first.
    return p - lo;
}
template float* AllocVector<float>(int, int);
template double* AllocVector<double>(int, int);
template int* AllocVector<int>(int, int);
template int16_t* AllocVector<int16_t>(int, int);
template char* AllocVector<char>(int, int);
template unsigned char* AllocVector<unsigned char>(int, int);

float* AllocFloatVector(int lo, int hi) { return AllocVector<float>(lo, hi); }

namespace {
template <class T> T** AllocMatrix(int firstRow, int lastRow, int colLo, int colHi) {
    if (firstRow > lastRow) return nullptr;
    auto rows = static_cast<std::size_t>(static_cast<int64_t>(lastRow) - firstRow + 1);
    auto* table = static_cast<T**>(StateAlloc(rows * sizeof(T*)));
    if (!table) throw RunFault("out of memory");
    table -= firstRow;
    for (int r = firstRow; r <= lastRow; ++r) {
        try {
            table[r] = AllocVector<T>(colLo, colHi);
        } catch (...) {
            // Rows already built are freed before the fault goes on, so a matrix that fails
            // halfway leaves nothing allocated.
            for (int q = r - 1; q >= firstRow; --q) FreeOffsetVector(&table[q], colLo);
            StateFree(table + firstRow);
            throw;
        }
    }
    return table;
}
template <class T> void FreeMatrix(T*** m, int firstRow, int lastRow, int colLo) {
    if (!*m) return;
    // Rows go before the table that holds their pointers; the bounds must be those of the
    // allocation, as none are stored.
    for (int r = lastRow; r >= firstRow; --r) FreeOffsetVector(&(*m)[r], colLo);
    StateFree(*m + firstRow);
    *m = nullptr;
}
} // namespace

float** AllocFloatMatrix(int firstRow, int lastRow, int colLo, int colHi) {
    return AllocMatrix<float>(firstRow, lastRow, colLo, colHi);
}
int16_t** AllocShortMatrix(int firstRow, int lastRow, int colLo, int colHi) {
    return AllocMatrix<int16_t>(firstRow, lastRow, colLo, colHi);
}
void FreeFloatMatrix(float*** m, int firstRow, int lastRow, int colLo) { FreeMatrix(m, firstRow, lastRow, colLo); }
void FreeShortMatrix(int16_t*** m, int firstRow, int lastRow, int colLo) {
    FreeMatrix(m, firstRow, lastRow, colLo);
}

void FreeFloatCube(float**** c, int lo1, int hi1, int lo2, int hi2, int lo3) {
    if (!*c) return;
    for (int i = hi1; i >= lo1; --i) FreeMatrix(&(*c)[i], lo2, hi2, lo3);
    StateFree(*c + lo1);
    *c = nullptr;
}

namespace detail {
void RegisterSlot(int group, void* slot, int lo, void (*nullify)(void*), void (*release)(void*, int)) {
    if (group < 1 || group > kClearGroups || !slot) return;
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    // An address registered again is ignored and keeps its first group, so clear_memory handles
    // each variable once.
    for (const Slot& s : r.slots)
        if (s.slot == slot) return;
    r.slots.push_back({group, slot, lo, nullify, release});
}
} // namespace detail

void RegisterStateClear(int group, void (*clear)()) {
    if (group < 1 || group > kClearGroups || !clear) return;
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    r.clears.emplace_back(group, clear);
}

void RegisterStateReset(void (*reset)()) {
    if (!reset) return;
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    r.resets.push_back(reset);
}

void UnregisterAllState() {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    r.slots.clear();
    r.clears.clear();
    r.resets.clear();
}

void ResetFieldPointers() {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    // Only the nullify functions run here, not the release ones; the reset functions follow once
    // every slot has been visited.
    for (const Slot& s : r.slots) s.nullify(s.slot);
    for (auto reset : r.resets) reset();
}

void clear_memory() {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    // Groups go in ascending order, and within a group the slots are released before its clear
    // functions run. Registrations stay, so a later call covers the same variables.
    for (int group = 1; group <= kClearGroups; ++group) {
        for (const Slot& s : r.slots)
            if (s.group == group) s.release(s.slot, s.lo);
        for (const auto& [g2, clear] : r.clears)
            if (g2 == group) clear();
        if (group < kClearGroups)
            DebugOutF("clear_memory : step %d\n", group);
        else
            DebugOutF("clear_memory : step %d, end of clear_memory\n", group);
    }
}

int DeleteRestartFile() {
    std::filesystem::path file = std::filesystem::path(ResultFolder) / (ProjectName + ".mid");
    // The module state beside it belongs to it and goes with it.
    std::error_code ec;
    // A failure here is swallowed through ec; the return value speaks for the .mid file alone, 0
    // or the errno of unlink, so a missing one gives ENOENT.
    std::filesystem::remove(std::filesystem::path(ResultFolder) / (ProjectName + ".mds"), ec);
    if (::unlink(file.c_str()) != 0) return errno;
    return 0;
}

} // namespace tn::compute
