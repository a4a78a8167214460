/*
 * Divides stretches of an axis into cells and keeps the stretches of all three axes as sorted
 * lists of blocks that do not overlap. Building a block first settles a cell count, then evaluates
 * a size curve and scales it to the block's exact length. When the start size is smaller than the
 * end size, the cells and nodes are stored from the end back to the start, and collectCellSizes
 * turns them round again. The container owns its blocks, fills the gaps between them, checks the
 * result and saves or loads everything as binary records.
 */
#include "setup/mesh/meshblock.h"

#include "common/io/filezif.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CMeshBlock::~CMeshBlock() = default;

// Gives equal cells, at least one. The last node is overwritten with the exact end because
// repeated addition of the cell size gathers rounding error.
void CMeshBlock::divideUniformly() {
    if (cellCount < 1) cellCount = 1;
    const float h = std::fabs(end - start) / float(cellCount);
    cellSizes.assign(size_t(cellCount), h);
    nodes.assign(size_t(cellCount) + 1, 0.0f);
    nodes[0] = start;
    for (int32_t i = 1; i <= cellCount; ++i)
        nodes[size_t(i)] = nodes[size_t(i) - 1] + h;
    nodes[size_t(cellCount)] = end;
}

// Returns 0 when the sizes cannot be met and the block became one cell with state 0, 1 when
// uniform cells are already in place, and 2 when just cellCount is settled and buildCells must
// still compute the sizes. It may also change maxRatio or one of the end sizes, so a second call
// can start from other values.
int CMeshBlock::chooseCellCount(bool smooth) {
    const float s0 = startCellSize, s1 = endCellSize;
    const float lo = std::min(s0, s1), hi = std::max(s0, s1);
    const float L = end - start, R = maxRatio, G = growthFactor;
    const float m = (s0 + s1) / 2.0f, D = std::fabs(s1 - s0);
    auto fail = [this]() {
        cellCount = 1;
        divideUniformly();
        state = 0;
        return 0;
    };
    // An end size of 0 (a new block) would divide by zero below; it cannot be met either.
    if (hi > R * lo || !(lo > 0.0f)) return fail();
    if (smooth) {
        // P is the peak cell size in the middle of the block. The smooth curve averages (s0 + s1 +
        // 2P) / 4, which gives the count: with ends of 1, a ratio of 3 and a length of 20, 80 / 8
        // = 10 cells.
        float P = R * lo;
        int32_t n = int32_t(4.0f * L / (s0 + s1 + 2.0f * P));
        if (n < 5) {
            // Under five cells there is no room for a hump. If the end sizes are close enough,
            // uniform cells of the mean size do instead: growth 1.2 and ends 1 and 1.3 pass, as
            // 0.4 > 0.3, and a length of 3 then gets int(3 / 1.15) = 2 cells.
            if ((G - 1.0f) * 2.0f > hi / lo - 1.0f) {
                cellCount = std::max(1, int32_t(L / m));
                divideUniformly();
                state = 1;
                return 1;
            }
            return fail();
        }
        // Each turn adds a cell and lowers the peak so that the total length still fits, until the
        // estimated growth q is within the limit. If the peak would drop below the smaller end
        // size, the added cell is taken back and maxRatio keeps the last accepted peak.
        for (;;) {
            const float nf = float(n);
            const float q = 1.0f + std::max(-D / nf - kBlockPi * (P - m) / nf, -D / nf + kBlockPi * (P - m) / nf);
            if (q <= G) break;
            ++n;
            P = (4.0f * L / float(n) - s0 - s1) / 2.0f;
            if (P < lo) {
                --n;
                break;
            }
            maxRatio = P / lo;
        }
        cellCount = n;
        return 2;
    }
    // A block shorter than its mean end size would get no cell at all: it keeps one.
    int32_t n = std::max(1, int32_t(2.0f * L / (s0 + s1)));
    // q estimates the steepest growth along the sine ramp. Each further cell shrinks the larger
    // end size to keep the mean times the count equal to the length. Ends 1 and 3 over 20 start at
    // 10 cells with q about 1.31; for a growth of 1.2 the loop stops at 12 cells with the end size
    // cut to 2.33.
    float q = 1.0f + kBlockPi * D / (2.0f * float(n));
    while (q > G) {
        ++n;
        if (s0 > s1)
            startCellSize = 2.0f * L / float(n) - endCellSize;
        else
            endCellSize = 2.0f * L / float(n) - startCellSize;
        if (std::min(startCellSize, endCellSize) < lo) break;
        q = 1.0f + kBlockPi * std::fabs(endCellSize - startCellSize) / (2.0f * float(n));
    }
    cellCount = n;
    return 2;
}

// Size of cell i before scaling, where cell 0 lies at the larger end. Without smooth it is a sine
// ramp between the end sizes; with it, a straight ramp plus a cosine hump that peaks at maxRatio
// times the smaller size.
float CMeshBlock::cellSize(int32_t i, bool smooth) const {
    const int32_t N = cellCount;
    const float s0 = startCellSize, s1 = endCellSize;
    const float m = (s0 + s1) / 2.0f, D = std::fabs(s1 - s0), lo = std::min(s0, s1);
    // Centres the index on the middle of the block: for 10 cells, i = 0 gives g = -5 and t = -0.5,
    // where both curves yield the larger end size.
    const int32_t g = int32_t(float(i) - 0.5f - float(N / 2));
    const float t = float(g) / float(N);
    if (!smooth) return m - (D / 2.0f) * std::sin(kBlockPi * t);
    return m - D * t + ((1.0f + std::cos(2.0f * kBlockPi * t)) / 2.0f) * (maxRatio * lo - m);
}

int CMeshBlock::buildCells(bool smooth) {
    if (fixed != 0) {
        divideUniformly();
        return 1;
    }
    const int r = chooseCellCount(smooth);
    if (r != 2) return r;
    const float L = end - start;
    // Read after chooseCellCount, which may have changed the end sizes. collectCellSizes repeats
    // this comparison, so changing the end sizes later without rebuilding would flip the order it
    // assumes.
    const bool downward = startCellSize < endCellSize;
    cellSizes.assign(size_t(cellCount), 0.0f);
    nodes.assign(size_t(cellCount) + 1, 0.0f);
    float sum = 0.0f;
    for (int32_t i = 0; i < cellCount; ++i) {
        cellSizes[size_t(i)] = cellSize(i, smooth);
        sum += cellSizes[size_t(i)];
    }
    // The count was rounded to a whole number, so the raw sizes miss the length slightly; scaling
    // closes the block exactly but shifts the end sizes a little from those asked for.
    const float scale = sum != 0.0f ? L / sum : 1.0f;
    nodes[0] = downward ? end : start;
    for (int32_t i = 0; i < cellCount; ++i) {
        cellSizes[size_t(i)] *= scale;
        nodes[size_t(i) + 1] = downward ? nodes[size_t(i)] - cellSizes[size_t(i)] : nodes[size_t(i)] + cellSizes[size_t(i)];
    }
    nodes[size_t(cellCount)] = downward ? start : end;
    return 2;
}

// Writes a 44-byte head, the sizes, the nodes and the picked points: 8n + 80 bytes, or 160 for 10
// cells. The end is stored before the start, and load depends on this field order.
int CMeshBlock::save(ZIF_FILE* f) const {
    uint8_t head[44];
    const int32_t fx = fixed;
    std::memcpy(head, &fx, 4);
    const float fl[4] = {end, startCellSize, endCellSize, start};
    std::memcpy(head + 4, fl, 16);
    const int32_t in[4] = {axis, cellCount, index, state};
    std::memcpy(head + 20, in, 16);
    const float gr[2] = {growthFactor, maxRatio};
    std::memcpy(head + 36, gr, 8);
    bool ok = ZifWrite(head, 1, 44, f) == 44;
    // A block that was never divided still writes the counts it claims.
    std::vector<float> sizes = cellSizes, nd = nodes;
    sizes.resize(size_t(std::max(cellCount, 0)), 0.0f);
    nd.resize(size_t(std::max(cellCount, 0)) + 1, 0.0f);
    ok = ok && ZifWrite(sizes.data(), 4, sizes.size(), f) == sizes.size();
    ok = ok && ZifWrite(nd.data(), 4, nd.size(), f) == nd.size();
    ok = ok && ZifWrite(pickedPoints, 4, 8, f) == 8;
    return ok ? 1 : 0;
}

namespace {
// Bytes left in a read stream; -1 when unknown.
int64_t Remaining(ZIF_FILE* f) {
    int64_t pos = 0;
    if (ZifGetPos(f, &pos) != 0) return -1;
    const int64_t len = ZifGetLength(f);
    return len >= pos ? len - pos : -1;
}
} // namespace

// Returns the bytes consumed, or -1 on a short or damaged record. Everything is read into locals
// first, so a failure leaves the block's fields untouched. Records before 1.001 have no factors,
// and the block keeps its own; those before 1.004 have no picked points, which become zero.
long long CMeshBlock::load(ZIF_FILE* f, float version) {
    const bool hasFactors = version >= 1.001f;
    const bool hasPicked = version >= 1.004f;
    uint8_t head[44];
    const size_t headLen = hasFactors ? 44 : 36;
    if (ZifRead(head, 1, headLen, f) != headLen) return -1;
    int32_t fx, in[4];
    float fl[4];
    std::memcpy(&fx, head, 4);
    std::memcpy(fl, head + 4, 16);
    std::memcpy(in, head + 20, 16);
    const int32_t n = in[1];
    // Computed in 64 bits and compared with the rest of the stream before anything is allocated,
    // so a damaged count cannot ask for a huge buffer. A stream of unknown length gives -1 and is
    // refused too.
    const int64_t need = 8 * int64_t(n) + 4 + (hasPicked ? 32 : 0);
    const int64_t left = Remaining(f);
    if (n < 0 || left < need) return -1;
    std::vector<float> sizes(static_cast<size_t>(n)), nd(static_cast<size_t>(n) + 1);
    if (ZifRead(sizes.data(), 4, sizes.size(), f) != sizes.size()) return -1;
    if (ZifRead(nd.data(), 4, nd.size(), f) != nd.size()) return -1;
    float picked[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    if (hasPicked && ZifRead(picked, 4, 8, f) != 8) return -1;
    fixed = uint8_t(fx != 0 ? 1 : 0);
    end = fl[0];
    startCellSize = fl[1];
    endCellSize = fl[2];
    start = fl[3];
    axis = in[0];
    cellCount = n;
    index = in[2];
    state = in[3];
    if (hasFactors) {
        float gr[2];
        std::memcpy(gr, head + 36, 8);
        growthFactor = gr[0];
        maxRatio = gr[1];
    }
    cellSizes.swap(sizes);
    nodes.swap(nd);
    std::memcpy(pickedPoints, picked, sizeof(picked));
    return (long long)headLen + 8LL * n + 4 + (hasPicked ? 32 : 0);
}

// ---- CTnBlock ----------------------------------------------------------------------------

CTnBlock::~CTnBlock() = default;

void CTnBlock::sortAndRenumber(int axis) {
    auto& list = axisBlocks[axis];
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->index = int32_t(i);
}

// Takes ownership when it returns 1; on 0 the caller still owns the block. Blocks may touch but
// not overlap: 0 to 2 beside 2 to 5 is accepted, 1 to 3 is not. A successful add also makes the
// block current.
int CTnBlock::addBlock(CMeshBlock* block) {
    if (block == nullptr || block->axis < 0 || block->axis > 2) return 0;
    auto& list = axisBlocks[block->axis];
    const float a0 = std::min(block->start, block->end), a1 = std::max(block->start, block->end);
    for (const auto& o : list) {
        const float b0 = std::min(o->start, o->end), b1 = std::max(o->start, o->end);
        if (a0 < b1 && b0 < a1) return 0;
        if (a0 == a1 && b0 == b1 && a0 == b0) return 0; // two empty blocks at one place
    }
    list.emplace_back(block);
    currentBlock[block->axis] = block;
    sortAndRenumber(block->axis);
    return 1;
}

int CTnBlock::removeBlock(CMeshBlock* block) {
    if (block == nullptr || block->axis < 0 || block->axis > 2) return 0;
    // Copied because erasing the entry destroys the block, after which the caller's pointer is
    // dangling as well.
    const int axis = block->axis;
    auto& list = axisBlocks[axis];
    auto it = std::find_if(list.begin(), list.end(), [block](const auto& p) { return p.get() == block; });
    if (it == list.end()) return 0;
    const size_t pos = size_t(it - list.begin());
    list.erase(it);
    if (list.empty())
        currentBlock[axis] = nullptr;
    else
        currentBlock[axis] = list[std::min(pos, list.size() - 1)].get();
    sortAndRenumber(axis);
    return 1;
}

void CTnBlock::clearAxis(int axis) {
    axisBlocks[axis].clear();
    // Cleared with the list, since it would otherwise point to a destroyed block.
    currentBlock[axis] = nullptr;
}

int CTnBlock::removeUnfixedBlocks(int axis) {
    auto& list = axisBlocks[axis];
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& b) { return b->fixed == 0; }), list.end());
    currentBlock[axis] = list.empty() ? nullptr : list.front().get();
    sortAndRenumber(axis);
    return 1;
}

// Returns 0 for an empty axis or when an outer block cannot be added. A 1 does not promise full
// coverage, because an outer block whose cells cannot be built is removed again.
int CTnBlock::fillGaps(int axis, float maxRatioIn, float growthFactorIn) {
    auto& list = axisBlocks[axis];
    if (list.empty()) return 0;
    auto lastSize = [](const CMeshBlock& b) { return b.cellSizes.empty() ? -1.0f : b.cellSizes.back(); };
    auto firstSize = [](const CMeshBlock& b) { return b.cellSizes.empty() ? -1.0f : b.cellSizes.front(); };
    auto make = [&](float s, float e, float s0, float s1) {
        auto* b = new CMeshBlock(axis);
        b->start = s;
        b->end = e;
        b->startCellSize = s0;
        b->endCellSize = s1;
        b->maxRatio = maxRatioIn;
        b->growthFactor = growthFactorIn;
        return b;
    };
    // Gaps are gathered first because addBlock inserts into and sorts the very list being walked.
    std::vector<CMeshBlock*> gaps;
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i]->end != list[i + 1]->start)
            gaps.push_back(make(list[i]->end, list[i + 1]->start, lastSize(*list[i]), firstSize(*list[i + 1])));
    for (CMeshBlock* b : gaps) {
        if (addBlock(b) == 1)
            b->buildCells(true);
        else
            delete b;
    }
    const float E = axisExtent(axis);
    if (list.front()->start != 0.0f) {
        const float s = firstSize(*list.front());
        // The outer size stays just under the permitted ratio: a neighbour of 1 and a ratio of 3
        // give 2.97, so rounding cannot trip the ratio test in chooseCellCount.
        CMeshBlock* b = make(0.0f, list.front()->start, s * maxRatioIn * 0.99f, s);
        if (addBlock(b) == 0) {
            delete b;
            return 0;
        }
        if (b->buildCells(false) == 0) removeBlock(b);
    }
    if (list.back()->end != E) {
        const float s = lastSize(*list.back());
        CMeshBlock* b = make(list.back()->end, E, s, s * maxRatioIn * 0.99f);
        if (addBlock(b) == 0) {
            delete b;
            return 0;
        }
        if (b->buildCells(false) == 0) removeBlock(b);
    }
    return 1;
}

// Returns a member list that the next call for the same axis overwrites.
const std::vector<float>& CTnBlock::collectCellSizes(int axis) {
    auto& out = axisCellSizes[axis];
    out.clear();
    out.reserve(size_t(std::max(1, axisCellCount(axis))));
    for (const auto& b : axisBlocks[axis]) {
        if (b->startCellSize < b->endCellSize)
            out.insert(out.end(), b->cellSizes.rbegin(), b->cellSizes.rend());
        else
            out.insert(out.end(), b->cellSizes.begin(), b->cellSizes.end());
    }
    if (out.empty()) out.push_back(0.0f); // at least one element, as the generator expects
    return out;
}

int32_t CTnBlock::axisCellCount(int axis) const {
    int64_t s = 0;
    for (const auto& b : axisBlocks[axis])
        s += b->cellCount;
    return int32_t(std::min<int64_t>(s, INT32_MAX));
}

int64_t CTnBlock::getCellCount() const {
    int64_t total = 1;
    for (int a = 0; a < 3; ++a) {
        int64_t s = 0;
        for (const auto& b : axisBlocks[a])
            s += b->cellCount;
        // An axis without cells counts as 1, so an empty container yields 1, and save takes a
        // total of 1 to mean that there is nothing to store.
        total *= s == 0 ? 1 : s;
    }
    return total;
}

// Code 2 names a block outside the domain, and code 4 means the lengths add up to less than the
// extent. Comparing sums is enough to find a gap because addBlock refuses overlaps.
void CTnBlock::checkCoverage(BlockCheckResult& r) const {
    r.code = 0;
    r.block = nullptr;
    for (int a = 0; a < 3; ++a) {
        const float E = axisExtent(a);
        float S = 0.0f;
        for (const auto& b : axisBlocks[a]) {
            if (b->start < 0.0f || b->end > E) {
                r.code = 2;
                r.block = b.get();
                return;
            }
            S += b->end - b->start;
        }
        if (!(std::fabs(S - E) < 1e-4f * S) && E > S) {
            r.code = 4;
            r.block = nullptr;
            return;
        }
    }
}

// Does not reset the result, so the caller must clear it first, as checkCoverage does. Code 5
// marks a failed block on the current axis and is replaced by code 3 if a tiny cell turns up on
// any axis.
void CTnBlock::checkQuality(BlockCheckResult& r) const {
    for (const auto& b : axisBlocks[currentAxis])
        if (b->fixed == 0 && b->state == 0) {
            r.code = 5;
            r.block = b.get();
        }
    for (int a = 0; a < 3; ++a) {
        float len = 0.0f;
        int64_t cnt = 0;
        for (const auto& b : axisBlocks[a]) {
            len += b->end - b->start;
            cnt += b->cellCount;
        }
        if (cnt == 0) continue;
        // The plain mean serves to drop cells under a tenth of it, so that slivers do not pull
        // down the mean that sets the limit. With 99 cells of 1 and one of 0.0005, the second mean
        // is 1, the limit 0.001, and the sliver is reported.
        const float M = len / float(cnt);
        double sum = 0.0;
        int64_t used = 0;
        for (const auto& b : axisBlocks[a])
            for (size_t i = 0; i + 1 < b->nodes.size(); ++i) {
                const float d = std::fabs(b->nodes[i + 1] - b->nodes[i]);
                if (d != 0.0f && d >= 0.1f * M) {
                    sum += d;
                    ++used;
                }
            }
        if (used == 0) continue;
        const float threshold = float(sum / double(used)) / 1000.0f;
        for (const auto& b : axisBlocks[a])
            for (float s : b->cellSizes)
                if (s < threshold) {
                    r.code = 3;
                    r.block = b.get();
                    return;
                }
    }
}

int CTnBlock::save(ZIF_FILE* f) const {
    const int32_t present = getCellCount() > 1 ? 1 : 0;
    if (ZifWrite(&present, 4, 1, f) != 1) return 0;
    if (present == 0) return 1;
    for (int a = 0; a < 3; ++a) {
        const int32_t count = int32_t(axisBlocks[a].size());
        if (ZifWrite(&count, 4, 1, f) != 1) return 0;
        for (const auto& b : axisBlocks[a])
            if (b->save(f) == 0) return 0;
    }
    return 1;
}

// Starts at the first axis count, so the caller must already have read the presence flag that save
// writes. Existing blocks stay and can block loaded ones, and a failure part way keeps the blocks
// added so far. Returns running advanced by the bytes read, or -1.
long long CTnBlock::load(ZIF_FILE* f, float version, long long running) {
    for (int a = 0; a < 3; ++a) {
        int32_t count = 0;
        if (ZifRead(&count, 4, 1, f) != 1) return -1;
        running += 4;
        // Every record holds at least 36 bytes: a count beyond the stream is damage.
        if (count < 0 || int64_t(count) * 36 > Remaining(f)) return -1;
        for (int32_t i = 0; i < count; ++i) {
            auto b = std::make_unique<CMeshBlock>(a);
            const long long got = b->load(f, version);
            if (got < 0) return -1;
            running += got;
            // The record brings its own axis, which replaces the loop's and decides the list the
            // block joins.
            if (b->axis < 0 || b->axis > 2) return -1;
            // A refused block is freed by its unique_ptr and loading goes on, with its bytes still
            // counted.
            if (addBlock(b.get()) == 1) b.release();
        }
    }
    return running;
}
