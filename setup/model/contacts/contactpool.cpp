/*
 * Finds which entities share cell faces and brings the list of contacts in line with that, keeping
 * what the user set. ComputeCellContacts fills two square matrices, touch flags and areas, indexed
 * by entity number; updateContacts completes the flags, adds missing contacts, deletes or repairs
 * old ones, and sorts if asked. Contacts themselves are identified by entity stamps, so they
 * survive a renumbering. save and load carry no pair and match records to contacts by position
 * alone, which makes the order of the list part of the stored format.
 */
#include "setup/model/contacts/contactpool.h"

#include "platform/base/debuglog.h"
#include "setup/grid/orthogrid.h"
#include "setup/model/entity/entity.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/blockio.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr const char* kSeparator = "==================================\n";
}

// Visits each inner cell once and looks across its six faces. A face between two entities is met
// from both sides, so it is added once to area[e][f] and once to area[f][e]; a face between two
// cells of the same entity is added twice to the diagonal. An inconsistent mesh returns 0 with
// both arrays zeroed.
long long ComputeCellContacts(const COrthoGrid& mesh, int32_t count, uint8_t* touches, double* area) {
    const std::size_t cells = std::size_t(count) * std::size_t(count);
    std::memset(touches, 0, cells);
    std::fill(area, area + cells, 0.0);
    if (!mesh.isConsistent() || count <= 0) return 0;

    const int32_t nx = mesh.n[0], ny = mesh.n[1], nz = mesh.n[2];
    const float* dx = mesh.size[0].data();
    const float* dy = mesh.size[1].data();
    const float* dz = mesh.size[2].data();
    const int32_t* c = mesh.cells.data();
    // Strides of the cell array (border layer included): z innermost, x outermost. A
    // neighbour across a domain face is the air whatever the border holds: generation fills
    // it with the generated mould or cavity, a mesh read back from a file with 0, and the
    // contacts must not differ between the two.
    const std::ptrdiff_t sz = 1;
    const std::ptrdiff_t sy = nz + 2;
    const std::ptrdiff_t sx = std::ptrdiff_t(ny + 2) * (nz + 2);
    const uint32_t n = static_cast<uint32_t>(count);
    long long skipped = 0;

    for (int32_t i = 0; i < nx; ++i) {
        for (int32_t j = 0; j < ny; ++j) {
            // Index of the cell with k = 0, shifted by one along each axis to step over the border
            // layer. With ny = 2 and nz = 3 the strides are 1, 5 and 20, and cell (0, 0, 0) lies
            // at (1 * 4 + 1) * 5 + 1 = 26.
            std::ptrdiff_t idx = (std::ptrdiff_t(i + 1) * (ny + 2) + (j + 1)) * (nz + 2) + 1;
            for (int32_t k = 0; k < nz; ++k, ++idx) {
                const uint32_t e = static_cast<uint32_t>(c[idx]);
                if (e >= n) { // also catches negative numbers
                    ++skipped;
                    continue;
                }
                // The area of a face is the product of the two edges lying in it, taken in double
                // so that sums over many cells keep their precision. A 2 x 3 x 4 cell gives ax =
                // 12, ay = 8 and az = 6.
                const double ax = double(dy[j]) * dz[k];
                const double ay = double(dx[i]) * dz[k];
                const double az = double(dx[i]) * dy[j];
                // The three arrays share one order, low x, y, z and then high x, y, z; changing it
                // in one means changing it in all.
                const std::ptrdiff_t neighbour[6] = {idx - sx, idx - sy, idx - sz,
                                                     idx + sx, idx + sy, idx + sz};
                const bool outside[6] = {i == 0, j == 0, k == 0, i == nx - 1, j == ny - 1, k == nz - 1};
                const double faceArea[6] = {ax, ay, az, ax, ay, az};
                uint8_t* trow = touches + std::size_t(e) * n;
                double* arow = area + std::size_t(e) * n;
                for (int q = 0; q < 6; ++q) {
                    const uint32_t f = outside[q] ? 0u : static_cast<uint32_t>(c[neighbour[q]]);
                    if (f >= n) continue; // a stale neighbour is counted as its own cell
                    trow[f] = 1;
                    arow[f] += faceArea[q];
                }
            }
        }
    }
    return skipped;
}

CContactPool::~CContactPool() = default;

void CContactPool::clear() {
    contacts.clear();
}

// Scans the list and returns the first match. Both orders are compared because a contact keeps the
// order of stamps it was created with.
CBoundary* CContactPool::find(int32_t stamp1, int32_t stamp2) const {
    for (const auto& b : contacts)
        if ((b->firstStamp == stamp1 && b->secondStamp == stamp2) ||
            (b->firstStamp == stamp2 && b->secondStamp == stamp1))
            return b.get();
    return nullptr;
}

void CContactPool::updateContacts(const CSimEntityPool& simEntities, const COrthoGrid* mesh, int castingType,
                                  bool sortContacts) {
    tn::DebugOut("CContactPool::updateContacts()============ \n");
    // Follows the pointer alone, so a mesh that is passed but not read still sets it; save decides
    // by this flag whether contacts are written.
    meshFlag = mesh ? 1 : 0;

    const int32_t n = static_cast<int32_t>(simEntities.size());
    const std::size_t nn = std::size_t(n) * std::size_t(n);
    std::vector<uint8_t> touches(nn, 0);
    std::vector<double> sharedArea(nn, 0.0);
    auto at = [n](int32_t a, int32_t b) { return std::size_t(a) * std::size_t(n) + std::size_t(b); };

    // A mesh whose arrays disagree is not read, and then deletes no contact either.
    const bool meshRead = mesh && mesh->isConsistent();
    if (mesh && !meshRead)
        tn::DebugOut("CContactPool::updateContacts: the mesh is inconsistent and is not read\n");
    if (meshRead) {
        const long long skipped = ComputeCellContacts(*mesh, n, touches.data(), sharedArea.data());
        if (skipped > 0)
            tn::DebugOutF("%lld cells name no simulation entity (stale mesh); skipped\n", skipped);
    }

    // The first simulation entity of each number below n.
    std::vector<const CPrepEntity*> byNumber(std::size_t(n), nullptr);
    // Entity numbers may have gaps, so this table is not the pool's own order. A gap stays null, a
    // duplicate number keeps its first entity, and a number of n or more gets no entry: with the
    // numbers 0, 2, 3 and 5, n is 4 and entity 5 is left out.
    for (std::size_t i = 0; i < simEntities.size(); ++i) {
        const CPrepEntity* e = simEntities.at(i);
        if (e->number >= 0 && e->number < n && byNumber[std::size_t(e->number)] == nullptr)
            byNumber[std::size_t(e->number)] = e;
    }

    // Makes the flags symmetric. They can differ because a face on the domain boundary sets only
    // the entity's row towards the air, not the air's row. The areas stay one-sided.
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = a + 1; b < n; ++b)
            if (touches[at(a, b)] || touches[at(b, a)]) touches[at(a, b)] = touches[at(b, a)] = 1;
    // Only the flag is set here, so a cast part with no exposed face gets a contact with the air
    // whose area is 0.
    if (n > 0)
        for (const CPrepEntity* e : byNumber)
            if (e && e->kind == ENTITY_CAST) touches[at(0, e->number)] = touches[at(e->number, 0)] = 1;

    // Walking a < b row by row appends new contacts as (0, 1), (0, 2), (1, 2) and so on. The same
    // model and mesh therefore give a fresh pool the same order, which load depends on.
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t b = a + 1; b < n; ++b) {
            if (!touches[at(a, b)]) continue;
            const CPrepEntity* ea = byNumber[std::size_t(a)];
            const CPrepEntity* eb = byNumber[std::size_t(b)];
            // The matrices go by number but the search goes by stamp, so a pair that already has a
            // contact is found even after its numbers changed.
            if (!ea || !eb || find(ea->entityId, eb->entityId)) continue;
            auto contact =
                std::make_unique<CBoundary>(ea->entityId, eb->entityId, castingType, &simEntities);
            // Seen from the higher number's cells: for the air that includes the faces on
            // the domain boundary, which no air cell sees.
            contact->area = static_cast<float>(std::max(sharedArea[at(a, b)], sharedArea[at(b, a)]));
            contacts.push_back(std::move(contact));
        }
    }

    // A number outside the matrix counts as not touching, which keeps the index in range and, with
    // a mesh that was read, lets the contact be deleted.
    auto touching = [&](const CPrepEntity* x, const CPrepEntity* y) {
        if (x->number < 0 || x->number >= n || y->number < 0 || y->number >= n) return false;
        return touches[at(x->number, y->number)] != 0;
    };
    // Besides choosing what to delete, the predicate repairs the contacts that stay. It runs after
    // the new contacts were added, so they are checked as well.
    std::erase_if(contacts, [&](const std::unique_ptr<CBoundary>& b) {
        const CPrepEntity* x = b->getFirstEntity();
        const CPrepEntity* y = b->getSecondEntity();
        if (!x || !y || (meshRead && !touching(x, y))) return true;
        if (!b->canUseDatabaseHTC() && IsDatabaseHtcType(b->htc->type))
            b->htc->setUserConstant(x->kind == ENTITY_CAST && y->kind == ENTITY_CAST ? kCastCastHtc
                                                                                     : kFallbackHtc);
        return false;
    });

    if (sortContacts) {
        auto number = [&](int32_t stamp) {
            const CPrepEntity* e = simEntities.findByStamp(stamp);
            return e ? e->number : -1;
        };
        // Sorts by the numbers of the stamps as stored, not by the smaller number first: a pair
        // that a renumbering turned into (2, 1) is filed under 2, behind (0, 2). Being stable, the
        // sort leaves equal keys in their previous order.
        std::stable_sort(contacts.begin(), contacts.end(),
                         [&](const std::unique_ptr<CBoundary>& l, const std::unique_ptr<CBoundary>& r) {
                             const int32_t l1 = number(l->firstStamp), r1 = number(r->firstStamp);
                             if (l1 != r1) return l1 < r1;
                             return number(l->secondStamp) < number(r->secondStamp);
                         });
    }

    tn::DebugOutF("mesh=%d, sim_ent=%d, contact=%d\n", int(meshFlag), int(n), int(contacts.size()));
    tn::DebugOut(kSeparator);
}

// Overwrites whatever coefficient a contact has, database types and tables included, whereas
// updateContacts leaves user values alone.
void CContactPool::setDefaultHtcs(int castingType) {
    for (const auto& b : contacts) {
        const CPrepEntity* x = b->getFirstEntity();
        const CPrepEntity* y = b->getSecondEntity();
        if (x && y) b->htc->setUserConstant(DefaultContactHtc(castingType, x->kind, y->kind));
    }
}

int CContactPool::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    const int32_t count = meshFlag ? static_cast<int32_t>(contacts.size()) : 0;
    w.i32(count);
    // Stops at the first record that fails; w.fail() carries that failure into the result.
    for (int32_t i = 0; i < count && w.ok(); ++i)
        if (contacts[std::size_t(i)]->save(f) != 1) w.fail();
    return w.ok() ? 1 : 0;
}

long long CContactPool::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t written = r.i32();
    if (!r.ok() || written < 0) return -1;
    // Stored before the records are read, so the caller sees the count even when the list then
    // proves damaged and -1 is returned.
    storedCount = written;
    tn::DebugOutF("written=%d, contactPool->size()=%d\n", written, static_cast<int>(contacts.size()));
    // Every record is read into a scratch contact first, so a damaged list changes nothing.
    std::vector<std::unique_ptr<CBoundary>> read;
    for (int32_t i = 0; i < written && r.ok(); ++i) {
        auto b = std::make_unique<CBoundary>(0, 0, 0, nullptr);
        // The record reads from the stream itself, so its result has to be reported to the reader
        // for the byte total and for r.ok(), which ends the loop early when the count promises
        // more than the stream holds.
        r.account(b->load(f));
        // Surplus records are still read in full, because the stream must end up behind the whole
        // list for whatever follows it.
        if (i < static_cast<int32_t>(contacts.size())) read.push_back(std::move(b));
    }
    if (!r.ok()) return -1;
    // Values are copied into the existing objects, so pointers to the contacts, their pairs and
    // their areas stay valid. read never holds more entries than contacts.
    for (std::size_t i = 0; i < read.size(); ++i) {
        CBoundary& target = *contacts[i];
        *target.airGap = *read[i]->airGap;
        *target.coating = *read[i]->coating;
        *target.htc = *read[i]->htc;
        target.effectiveTable = std::move(read[i]->effectiveTable);
    }
    // Has to follow the copying, otherwise a stored value between two cast parts, say 7, would
    // replace the fixed one.
    for (const auto& b : contacts)
        b->fixCastCastHtc();
    return r.bytes();
}
