// A result that does not fit in memory: whichever grid-sized block fails while a result loads,
// the document reports a load failure and keeps no half-built arrays, and the process goes on.
// The allocation failure is made by this test binary's own operator new, which refuses the
// n-th block of one chosen size while it is armed.
#include "view/document/doctest_util.h"
#include "view/results/gridarrays.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <tuple>

namespace {

std::atomic<long> failAt{0}; // 0: never
std::atomic<long> seen{0};
std::atomic<std::size_t> failSize{0};

} // namespace

// Not inlined: the compiler would otherwise pair these frees with the new-expressions it sees.
__attribute__((noinline)) void* operator new(std::size_t n) {
    const long at = failAt.load(std::memory_order_relaxed);
    if (at > 0 && n == failSize.load(std::memory_order_relaxed) && seen.fetch_add(1) + 1 == at)
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tn::view::test {
namespace {

using OutOfMemory = ProjectFixture;

// Arms the failure of the n-th grid block while it lives.
class FailGridBlock {
public:
    FailGridBlock(const CMesh& m, long n) {
        failSize = std::size_t(m.nx + 2) * std::size_t(m.ny + 2) * std::size_t(m.nz + 2) * sizeof(GridCell);
        seen = 0;
        failAt = n;
    }
    ~FailGridBlock() { failAt = 0; }
    FailGridBlock(const FailGridBlock&) = delete;
    FailGridBlock& operator=(const FailGridBlock&) = delete;
    bool Failed() const { return seen.load() >= failAt.load(); }
};

TEST_F(OutOfMemory, EveryFailingGridBlockIsALoadFailureAndTheDocumentStaysUsable) {
    Open();
    RecordingDoc& d = Doc();
    // A final and a progress result; each block of the grid's size, one after the other,
    // until a load passes without reaching the armed block.
    for (const auto& [type, kind, frame] : {std::tuple{0, 0, -1}, std::tuple{0, 1, 1}}) {
        bool reached = true;
        for (long n = 1; reached && n < 40; ++n) {
            d.ClearResult();
            tn::UserMessageRecorder boxes;
            int loaded;
            {
                FailGridBlock fail(*p->mesh, n);
                loaded = d.SetCurrentResult(type, kind, frame, -1);
                reached = fail.Failed();
            }
            if (!reached) {
                EXPECT_EQ(loaded, 1) << type << " " << kind << " block " << n;
                break;
            }
            EXPECT_EQ(loaded, 0) << type << " " << kind << " block " << n;
            EXPECT_EQ(d.m_nMainType, -1);
            EXPECT_EQ(d.m_pAniController, nullptr);
            EXPECT_EQ(d.m_pVOF, nullptr);
            EXPECT_EQ(d.m_pValue, nullptr);
            EXPECT_EQ(d.m_bBusy, 0);
            EXPECT_EQ(d.Title(), "Data loading is failed.");
            EXPECT_EQ(boxes.ids(), std::vector<unsigned>{59395}) << "a box: no controller existed";
        }
        EXPECT_FALSE(reached) << "a load that never passes";
        // Memory back: the same result loads.
        d.ClearResult();
        ASSERT_EQ(d.SetCurrentResult(type, kind, frame, -1), 1);
        EXPECT_NE(d.m_pVOF, nullptr);
    }
}

} // namespace
} // namespace tn::view::test
