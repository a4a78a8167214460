// CContactPool: one contact (CBoundary) for every pair of simulation entities that share at
// least one cell face of the orthogonal mesh, the air (entity number 0) included.
//
// updateContacts (simEntities, mesh, castingType, sortContacts) rebuilds the pool after the
// mesh or the model changed:
//   1. the touching pairs are found from the mesh cells, with their shared face areas (a face
//      on the domain boundary touches the air); every CAST entity also touches the air;
//   2. a pair without a contact gets a new one (coefficient from the default table of the
//      casting type), appended in pair order; an existing contact of the same two stamps, in
//      either order, is kept unchanged with everything the user set on it;
//   3. a contact whose entities vanished, or that no longer touch (with a mesh), is deleted;
//      a database coefficient that the pair can no longer use becomes a user constant (1e10
//      between two CAST entities, else the fallback 25122.002);
//   4. with sortContacts the pool is ordered by the first, then the second entity number.
// Without a mesh only contacts whose entities vanished are deleted.
//
// A new contact's area is the shared face area seen from its entities' cells; for a contact
// with the air that includes the entity's faces on the domain boundary.
//
// Mesh cells whose entity number has no simulation entity (a mesh older than the last entity
// deletion) are skipped, and the debug output counts them; the mesh should be rebuilt. A mesh
// whose arrays disagree is not read at all and then deletes no contact.
//
// The set-up block stores one contact record per contact in pool order, without the pair, so
// the pool must be rebuilt in the same order before that block is read.
#pragma once

#include "setup/model/contacts/boundary.h"

#include <cstdint>
#include <memory>
#include <vector>

class COrthoGrid;
class CSimEntityPool;
struct ZIF_FILE;

class CContactPool {
public:
    CContactPool() = default;
    virtual ~CContactPool();
    CContactPool(const CContactPool&) = delete;
    CContactPool& operator=(const CContactPool&) = delete;

    // See the file comment. `mesh` may be null (no mesh yet); `castingType` is the task's
    // process type. The simulation entity pool must outlive the contacts.
    void updateContacts(const CSimEntityPool& simEntities, const COrthoGrid* mesh, int castingType,
                        bool sortContacts);
    // Every contact whose two entities exist gets the default coefficient of the casting type
    // as a user constant (when the task's casting type changes).
    void setDefaultHtcs(int castingType);
    void clear();

    // The contact list of the project's set-up block: int32 count (0 while meshFlag is 0, as
    // contacts found without a mesh are not kept), then one contact record per contact in
    // pool order (boundary.h). 1, or 0 when the stream failed.
    int save(ZIF_FILE* f) const;
    // Reads the list into the contacts already in the pool, in order (the pool must have been
    // rebuilt as it was when saved); records beyond the pool's size are read and dropped,
    // contacts beyond the stored count keep their values. Then every contact between two CAST
    // entities gets the coefficient 1e10. Returns the bytes read, or -1 for a short or damaged
    // list, in which case no contact is changed.
    long long load(ZIF_FILE* f);

    // The contact of two stamps in either order, or null.
    CBoundary* find(int32_t stamp1, int32_t stamp2) const;
    std::size_t size() const { return contacts.size(); }
    CBoundary* at(std::size_t i) const { return contacts[i].get(); }

    std::vector<std::unique_ptr<CBoundary>> contacts;
    uint8_t meshFlag = 0;
    // The count the last load found in the file (-1 before any), for the caller's warning
    // when it differs from the pool.
    int32_t storedCount = -1;
};

// The face-sharing of the mesh cells for `count` entity numbers (0 .. count-1): touches[e*count
// + f] is 1 when a cell of e has a face on a cell of f (f 0 also for a face on the domain
// boundary, whatever the border layer holds), area[e*count + f] the sum of those faces'
// areas seen from e's cells. Cells whose number lies outside 0 .. count-1 are skipped; the
// result is the number of such cells.
// Both arrays must hold count*count entries and are zeroed first.
long long ComputeCellContacts(const COrthoGrid& mesh, int32_t count, uint8_t* touches, double* area);
