/*
 * Resolves a contact's two stamps through the simulation entity pool at every use and turns the
 * coefficient definition into the table the solver gets. getHTCTable is the centre: it picks the
 * points by type, lays the coating over them and keeps the result in effectiveTable, which save
 * stores and the set-up writers recompute. Database types go through lookupDatabaseHTC to the
 * LookupDefaultHTC overload for entities. load replaces the contact's state in one go after the
 * whole record has been read.
 */
#include "setup/model/contacts/boundary.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "setup/model/entity/entity.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/blockio.h"

#include <filesystem>
#include <system_error>

const CMaterialInfo& ContactMaterial(const CPrepEntity& entity) {
    return entity.getMaterialInfo();
}

int LookupDefaultHTC(std::vector<Float2>& table, int type, const CPrepEntity* first,
                     const CPrepEntity* second, CArchiveConnection* connection, bool checkOnly) {
    if (first == nullptr || second == nullptr) {
        // assign replaces what the caller's table held, so an earlier result cannot survive next
        // to the marker pair.
        table.assign(1, Float2(1e10f, 1e10f));
        return HTC_LOOKUP_OTHER_DATABASE;
    }
    return LookupDefaultHTC(table, type, HtcSide{first->kind, &ContactMaterial(*first)},
                            HtcSide{second->kind, &ContactMaterial(*second)}, connection, checkOnly);
}

// The pool is set before the body runs because both lookups below need it. With either entity
// missing, the coefficient keeps the default constructor's values.
CBoundary::CBoundary(int32_t first, int32_t second, int castingType, const CSimEntityPool* pool)
    : airGap(std::make_unique<CAirGap>()), coating(std::make_unique<CCoating>()), simEntities(pool),
      firstStamp(first), secondStamp(second) {
    const CPrepEntity* a = getFirstEntity();
    const CPrepEntity* b = getSecondEntity();
    if (a && b)
        htc = std::make_unique<CHeatTransCoeff>(DefaultContactHtc(castingType, a->kind, b->kind));
    else
        htc = std::make_unique<CHeatTransCoeff>();
}

float DefaultContactHtc(int castingType, int kind1, int kind2) {
    // Two cast parts are one melt: no resistance, the same value a reopened project and the
    // database lookup give them (the default table has no such pair and fell back to 25122).
    if (kind1 == ENTITY_CAST && kind2 == ENTITY_CAST) return kCastCastHtc;
    return GetTaskHtc(castingType, kind1, kind2);
}

CBoundary::~CBoundary() = default;

// Null when there is no pool or the pool has no such stamp. The pointer is looked up afresh on
// each call, so callers test it and do not keep it over a change of the pool.
CPrepEntity* CBoundary::getFirstEntity() const {
    return simEntities ? simEntities->findByStamp(firstStamp) : nullptr;
}

CPrepEntity* CBoundary::getSecondEntity() const {
    return simEntities ? simEntities->findByStamp(secondStamp) : nullptr;
}

// The returned reference is to the member, so the next call overwrites what an earlier caller
// still holds.
const std::vector<Float2>& CBoundary::getHTCTable(int& dependency) {
    // 3 stands for the constant, temperature, database and unknown types; only time and solid
    // fraction replace it.
    dependency = 3;
    effectiveTable.clear();
    switch (htc->type) {
    case HTC_USER_CONSTANT:
        // A constant is a single pair with 1e10 in place of an x value: 500 gives (1e10, 500).
        effectiveTable.emplace_back(1e10f, htc->constantValue);
        break;
    case HTC_USER_TIME:
        dependency = 0;
        effectiveTable = htc->table.getPoints();
        break;
    case HTC_USER_FS:
        dependency = 2;
        effectiveTable = htc->table.getPoints();
        break;
    case HTC_USER_TEMPERATURE:
        effectiveTable = htc->table.getPoints();
        break;
    case HTC_DB_GRAVITY:
    case HTC_DB_LOW_PRESSURE:
    case HTC_DB_HIGH_PRESSURE:
        lookupDatabaseHTC(&effectiveTable);
        break;
    default:
        break;
    }
    // The layer changes the copy in effectiveTable, not htc->table, so repeated calls do not add
    // its resistance twice. Database values get it too.
    if (coating->enabled)
        for (Float2& p : effectiveTable)
            p.y = coating->inSeries(p.y);
    return effectiveTable;
}

int CBoundary::lookupDatabaseHTC(std::vector<Float2>* table) const {
    // For a user type the caller's table is left as it was.
    if (!IsDatabaseHtcType(htc->type)) return HTC_LOOKUP_NOT_DATABASE;
    // Without a table the lookup still runs in full, into a scratch table: the caller asks
    // whether a record exists (-3) and whether the database opens (-5), not only whether
    // the materials could pair.
    std::vector<Float2> scratch;
    return LookupDefaultHTC(table ? *table : scratch, htc->type, getFirstEntity(), getSecondEntity(),
                            BorrowMaterialConnection(), false);
}

bool CBoundary::canUseDatabaseHTC() const {
    const CPrepEntity* a = getFirstEntity();
    const CPrepEntity* b = getSecondEntity();
    if (!a || !b) return false;
    const CMaterialInfo& m1 = ContactMaterial(*a);
    const CMaterialInfo& m2 = ContactMaterial(*b);
    // A side without a material has no database record to pair.
    if (!m1.assigned || !m2.assigned) return false;
    if (m1.userDatabase != m2.userDatabase) return false;
    if (m1.userDatabase == 1) {
        std::error_code ec;
        // The paths matter only for user databases. Different spellings of one file still match
        // through equivalent, and the error_code overloads report a file system failure as false
        // instead of throwing.
        const std::filesystem::path p1(m1.databasePath), p2(m2.databasePath);
        if (m1.databasePath.empty() || !std::filesystem::exists(p1, ec)) return false;
        if (p1 != p2 && !std::filesystem::equivalent(p1, p2, ec)) return false;
    } else if (m1.userDatabase != 0) {
        return false;
    }
    // Ids are comparable only here, after both sides are known to use the same database.
    return m1.materialId != m2.materialId;
}

std::string CBoundary::getPairName() const {
    const CPrepEntity* a = getFirstEntity();
    const CPrepEntity* b = getSecondEntity();
    return (a ? a->name : std::string()) + "-" + (b ? b->name : std::string());
}

std::string CBoundary::getPairTypeName() const {
    const CPrepEntity* a = getFirstEntity();
    const CPrepEntity* b = getSecondEntity();
    const CEntityTypeNames& names = CEntityTypeNames::instance();
    return (a ? names.typeAt(a->kind) : std::string()) + "-" + (b ? names.typeAt(b->kind) : std::string());
}

void CBoundary::fixCastCastHtc() {
    const CPrepEntity* a = getFirstEntity();
    const CPrepEntity* b = getSecondEntity();
    if (a && b && a->kind == ENTITY_CAST && b->kind == ENTITY_CAST) htc->setUserConstant(kCastCastHtc);
}

int CBoundary::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    if (airGap->save(f) != 1 || coating->save(f) != 1 || htc->save(f) != 1) return 0;
    // The count and pairs come from the last getHTCTable or load; nothing is recomputed here, so a
    // contact whose table was never computed stores 0 pairs.
    w.i32(static_cast<int32_t>(effectiveTable.size()));
    w.pairs(effectiveTable);
    return w.ok() ? 1 : 0;
}

long long CBoundary::load(ZIF_FILE* f) {
    // Reading goes into copies. A record that fails at its last pair would otherwise leave a new
    // coating beside an old table.
    CAirGap gap(*airGap);
    CCoating layer(*coating);
    CHeatTransCoeff coeff(*htc);
    BlockReader r(f);
    // The reader adds up the nested records' results, and each later record is read only while the
    // earlier ones succeeded, since its position depends on them.
    r.account(gap.load(f));
    if (r.ok()) r.account(layer.load(f));
    if (r.ok()) r.account(coeff.load(f));
    std::vector<Float2> table;
    if (r.ok()) {
        const int32_t n = r.i32();
        if (r.ok() && n != 0) r.pairs(n, table); // fails for a negative count
    }
    if (!r.ok()) return -1;
    *airGap = gap;
    *coating = layer;
    *htc = coeff;
    effectiveTable = std::move(table);
    return r.bytes();
}

void CBoundary::writeSummary(CElem* parent) const {
    CTextXML* item = CTextXML::AddSection(parent, "Boundary");
    coating->writeSummary(item);
    htc->writeSummary(item);
}

namespace {
// Recomputes effectiveTable as a side effect, which is why both writers are non-const. The
// dependency is copied after getHTCTable has filled it in.
CPolyData SetupTable(CBoundary& b) {
    int dependency = 3;
    CPolyData t;
    t.quantity = QTY_HTC;
    t.setPoints(b.getHTCTable(dependency));
    t.dependency = dependency;
    return t;
}
} // namespace

void CBoundary::writeText(CSetupFile& f) {
    SetupTable(*this).writeText(f);
}

void CBoundary::writeBinary(CSetupFile& f) {
    SetupTable(*this).writeBinary(f);
}
