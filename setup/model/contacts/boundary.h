// CBoundary: one contact, the interface between two simulation entities across which heat
// passes, with its coefficient definition, coating and air gap (heattrans.h).
//
// A contact names its two entities by the stamps of their model entities (the simulation
// entities' model links; the air's is 0), which survive renumbering. It looks them up in the
// simulation entity pool it was made with; that pool must outlive the contact.
//
// | member         | meaning                                                    | default  |
// | airGap         | air-gap record (stored only)                               | new      |
// | coating        | coating layer in series with the contact                   | disabled |
// | htc            | the user's coefficient definition                          | see ctor |
// | effectiveTable | the coefficient table the solver gets, as last computed    | empty    |
// | firstStamp, secondStamp | model links of the two simulation entities        | ctor     |
// | area           | shared cell-face area found when the contact was created   | 0        |
//
// Project-file record (set-up block, one per contact in the contact pool's order; the pair
// itself is not stored, so the pool must be rebuilt in the same order before reading):
//   air-gap record, coating record, coefficient record (heattrans.h),
//   int32 n, n x (float32 x, float32 y) of the effective table.
// load returns the bytes read, or -1 for a short or damaged record (the contact unchanged).
//
// Solver set-up record of the pair's coefficient: the effective table recomputed, as a table
// record (dependency, count, pairs; coefficients in CGS with calories, the 1e10 marker
// unchanged), text "%d %d " then "%e %e " per pair, binary the same values.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/contacts/heattrans.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchiveConnection;
class CElem;
class CPrepEntity;
class CSetupFile;
class CSimEntityPool;
struct ZIF_FILE;

// The material a contact uses for an entity: its model entity's when it has one, else its own.
const CMaterialInfo& ContactMaterial(const CPrepEntity& entity);

// LookupDefaultHTC (heattrans.h) for two simulation entities; a missing entity has no
// database material: (1e10, 1e10) and -4.
int LookupDefaultHTC(std::vector<Float2>& table, int type, const CPrepEntity* first,
                     const CPrepEntity* second, CArchiveConnection* connection, bool checkOnly);

// The starting coefficient of a contact between entities of these types: kCastCastHtc
// between two CAST entities, else the default table's value (GetTaskHtc).
float DefaultContactHtc(int castingType, int kind1, int kind2);

class CBoundary {
public:
    // When both entities exist the coefficient is a user constant of DefaultContactHtc;
    // otherwise a default coefficient.
    CBoundary(int32_t firstStamp, int32_t secondStamp, int castingType, const CSimEntityPool* simEntities);
    virtual ~CBoundary();
    CBoundary(const CBoundary&) = delete;
    CBoundary& operator=(const CBoundary&) = delete;

    std::unique_ptr<CAirGap> airGap;
    std::unique_ptr<CCoating> coating;
    std::unique_ptr<CHeatTransCoeff> htc;
    const CSimEntityPool* simEntities = nullptr;
    std::vector<Float2> effectiveTable;
    int32_t firstStamp = 0;
    int32_t secondStamp = 0;
    float area = 0.0f;

    // Recomputes and returns the effective table; `dependency` gets its dependency code (0
    // time, 2 solid fraction, 3 temperature). A database type whose database cannot be
    // opened leaves the table empty.
    const std::vector<Float2>& getHTCTable(int& dependency);
    // For types 0-2 the database lookup for the two entities through the program's
    // connection (BorrowMaterialConnection), into `table` or, without one, into a scratch table (only
    // the code counts); -1 for the user types.
    int lookupDatabaseHTC(std::vector<Float2>* table) const;
    // True when both entities exist, their materials come from the same database (both the
    // general one, or both the same existing user database file) and are different materials.
    bool canUseDatabaseHTC() const;

    // "<first name>-<second name>" and the same with the entity type names; "" for a
    // missing entity's part.
    std::string getPairName() const;
    std::string getPairTypeName() const;
    CPrepEntity* getFirstEntity() const;
    CPrepEntity* getSecondEntity() const;

    // After the set-up block was read: between two CAST entities the coefficient is the user
    // constant 1e10.
    void fixCastCastHtc();

    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);
    // "Boundary" under `parent` with the coating's and the coefficient's items.
    void writeSummary(CElem* parent) const;

    void writeText(CSetupFile& f);
    void writeBinary(CSetupFile& f);
};
