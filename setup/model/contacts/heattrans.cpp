/*
 * Holds the run-time side of a contact's heat-transfer data: conversion to and from the template
 * input, the project-file records, the summary text, the coating formula and the table lookup in a
 * materials database. Records are written and read through BlockWriter and BlockReader, which
 * remember a failure, so a method runs through its fields and checks the outcome once at the end.
 * Each load gathers into locals and assigns the members only after that check. LookupDefaultHTC
 * settles what it can from the two sides alone and opens a database only when those rules leave
 * the answer open.
 */
#include "setup/model/contacts/heattrans.h"

#include "common/db/archive.h"
#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/base/process.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/values/blockio.h"

#include <memory>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kHtcLabel = "Heat Transfer Coefficient";

// Shared by the coefficient and the air gap, so both tables carry the same label and quantity.
void InitTable(CPolyData& table) {
    table.label = kHtcLabel;
    table.quantity = QTY_HTC;
}

// Reads a table record (int32 dependency, int32 count, pairs) into `table`; false on damage.
bool ReadTable(BlockReader& r, CPolyData& table) {
    // After a failed head the stream position means nothing, so no table is read from it.
    if (!r.ok()) return false;
    const long long n = table.load(r.stream());
    // A negative count puts the reader in its failed state. That is why the load methods can
    // ignore the bool returned here and test r.ok() instead.
    r.account(n);
    return n >= 0;
}

} // namespace

const char* HtcTypeName(int type) {
    // Indexed by HtcType, so the order must follow the enum values.
    static const char* const kNames[kHtcTypeCount] = {
        "DB,Gravity", "DB,Low Pressure", "DB,High Pressure", "User,Constant",
        "User,Time",  "User,Fs",         "User,Temperature"};
    return type >= 0 && type < kHtcTypeCount ? kNames[type] : "";
}

// ---- CHeatTransCoeff ----

CHeatTransCoeff::CHeatTransCoeff() {
    input.quantity = QTY_HTC;
    input.dependency = -1;
    input.setConstant(0.0f);
    InitTable(table);
}

CHeatTransCoeff::CHeatTransCoeff(float value) : CHeatTransCoeff() {
    setUserConstant(value);
}

// Delegates to the default constructor first, so the assignment works on a fully set-up object.
CHeatTransCoeff::CHeatTransCoeff(const CHeatTransCoeff& other) : CHeatTransCoeff() {
    *this = other;
}

CHeatTransCoeff& CHeatTransCoeff::operator=(const CHeatTransCoeff& other) {
    if (this != &other) {
        type = other.type;
        isConstant = other.isConstant;
        constantValue = other.constantValue;
        table = other.table;
        input = other.input;
    }
    return *this;
}

CHeatTransCoeff::~CHeatTransCoeff() = default;

// Leaves table and input as they are. With isConstant at 1 the old table stays in memory but out
// of the saved record.
void CHeatTransCoeff::setUserConstant(float value) {
    type = HTC_USER_CONSTANT;
    isConstant = 1;
    constantValue = value;
}

// Neither direction changes `type`; after reading a template the caller has to set it to match the
// new constant or table.
void CHeatTransCoeff::syncData(bool toTable) {
    if (toTable) {
        if (input.points.size() == 1) {
            isConstant = 1;
            constantValue = input.points.front().y;
        } else if (input.points.size() >= 2) {
            // constantValue keeps its old number here; the cleared flag alone makes the table
            // count.
            isConstant = 0;
            table.dependency = input.dependency;
            table.setPoints(input.points);
        }
        return;
    }
    // Points are appended below, so leftovers of an earlier call must go first.
    input.clearPoints();
    switch (type) {
    case HTC_USER_TIME:
        input.dependency = 0;
        break;
    case HTC_USER_FS:
        input.dependency = 2;
        break;
    case HTC_USER_TEMPERATURE:
        input.dependency = 3;
        break;
    default:
        // A constant (or database) coefficient travels as its constant alone: a table left
        // over from an earlier variable type would turn it into a curve on the way back.
        input.setConstant(constantValue);
        input.dependency = -1;
        return;
    }
    for (const Float2& p : table.getPoints())
        input.appendPoint(p.x, p.y);
}

int CHeatTransCoeff::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(isConstant);
    w.f32(constantValue);
    w.i32(type);
    // A failed table is passed on to the writer, so the single w.ok() test below covers head and
    // table alike.
    if (isConstant == 0 && w.ok() && table.save(f) != 1) w.fail();
    return w.ok() ? 1 : 0;
}

long long CHeatTransCoeff::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t constant = r.i32();
    const float value = r.f32();
    const int32_t t = r.i32();
    // The table is read into a copy: a record cut in the middle of its points must not leave half
    // a table in the object.
    CPolyData t2 = table;
    if (r.ok() && constant == 0) ReadTable(r, t2);
    if (!r.ok()) return -1;
    isConstant = constant;
    constantValue = value;
    type = t;
    // A constant record holds no table, so the one already in the object stays.
    if (constant == 0) table = t2;
    return r.bytes();
}

void CHeatTransCoeff::writeSummary(CElem* parent) const {
    CTextXML* item = CTextXML::AddSection(parent, "Heat Transfer Coeff");
    item->AddBoolItem("Constant", isConstant);
    item->AddFloatItem("Constant HTC Value", constantValue);
    item->AddIntItem("Status", type);
    if (isConstant != 1) table.addSummary(item);
}

// ---- CCoating ----

CCoating::~CCoating() = default;

int CCoating::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enabled);
    w.f32(conductivity);
    w.f32(thickness);
    // The name fills a fixed 256-byte field, so a coating record takes 12 + 256 = 268 bytes
    // whatever the text length.
    w.name(name);
    return w.ok() ? 1 : 0;
}

long long CCoating::load(ZIF_FILE* f) {
    BlockReader r(f);
    const int32_t e = r.i32();
    const float k = r.f32();
    const float t = r.f32();
    std::string n = r.name();
    if (!r.ok()) return -1;
    enabled = e;
    conductivity = k;
    thickness = t;
    name = std::move(n);
    return r.bytes();
}

void CCoating::writeSummary(CElem* parent) const {
    CTextXML* item = CTextXML::AddSection(parent, "Coating");
    item->AddBoolItem("Enable", enabled);
    item->AddFloatItem("Conductivity", conductivity);
    item->AddFloatItem("Thickness", thickness);
    item->AddTextItem(tn::FormatC("%s : %s", "Name", name.c_str()));
}

float CCoating::inSeries(float htc) const {
    if (!enabled) return htc;
    // Thickness in micrometres: conductivity / thickness * 1e6 is W/(m^2 K). A zero thickness
    // gives an infinite (or undefined) layer coefficient, which leaves htc as it is anyway.
    if (thickness == 0.0f) return htc;
    const float c = conductivity / thickness * 1000000.0f;
    // The negated comparison also catches NaN, which a plain `<= 0` test would let through to the
    // division.
    if (!(c * htc > 0.0f) || htc == 1e10f) return htc;
    // Resistances add up: a layer of 10000 on a contact of 5000 gives 1 / (0.0001 + 0.0002), about
    // 3333.
    return 1.0f / (1.0f / c + 1.0f / htc);
}

// ---- CAirGap ----

CAirGap::CAirGap() {
    InitTable(table);
}

CAirGap::~CAirGap() = default;

int CAirGap::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    // The stored order is 2, 3, 1, 4, and load must read it the same way. solidusTemperature is
    // not written, so load leaves it alone.
    w.f32(gapValue2);
    w.f32(gapValue3);
    w.f32(gapValue1);
    w.f32(gapValue4);
    w.i32(gapKind);
    if (gapKind == 2 && w.ok() && table.save(f) != 1) w.fail();
    return w.ok() ? 1 : 0;
}

long long CAirGap::load(ZIF_FILE* f) {
    BlockReader r(f);
    const float v2 = r.f32();
    const float v3 = r.f32();
    const float v1 = r.f32();
    const float v4 = r.f32();
    const int32_t kind = r.i32();
    CPolyData t = table;
    if (r.ok() && kind == 2) ReadTable(r, t);
    if (!r.ok()) return -1;
    gapValue1 = v1;
    gapValue2 = v2;
    gapValue3 = v3;
    gapValue4 = v4;
    gapKind = kind;
    if (kind == 2) table = t;
    return r.bytes();
}

// ---- database lookup ----


int LookupDefaultHTC(std::vector<Float2>& table, int type, const HtcSide& first, const HtcSide& second,
                     CArchiveConnection* connection, bool checkOnly) {
    if (first.entityType == ENTITY_CAST && second.entityType == ENTITY_CAST) {
        table.assign(1, Float2(1e10f, 1e10f));
        return HTC_LOOKUP_NOT_DATABASE;
    }
    // Stands in for a missing material, so the comparisons below need no null checks. It must
    // outlive m1 and m2, which may refer to it.
    const CMaterialInfo none;
    const CMaterialInfo& m1 = first.material ? *first.material : none;
    const CMaterialInfo& m2 = second.material ? *second.material : none;
    if (m1.userDatabase != m2.userDatabase || (m1.userDatabase != 0 && m1.userDatabase != 1)) {
        table.assign(1, Float2(1e10f, 1e10f));
        return HTC_LOOKUP_OTHER_DATABASE;
    }
    const bool general = m1.userDatabase == 0;
    // Ids are compared only once the kinds agree, since the same number in a general and a user
    // database names different materials.
    if (m1.materialId == m2.materialId) {
        table.emplace_back(1e10f, 0.0f);
        return HTC_LOOKUP_SAME_MATERIAL;
    }
    if (checkOnly) return HTC_LOOKUP_OK;

    // Owns only a connection opened here; one handed in by the caller is used through the plain
    // pointer and stays open.
    std::unique_ptr<CArchiveConnection> opened;
    CArchiveConnection* db = general ? connection : nullptr;
    if (db == nullptr) {
        // Asked only when a file must be opened: the program's source may tell the user that
        // the general database is missing.
        const std::filesystem::path path =
            general ? GeneralDatabasePath() : std::filesystem::path(m2.databasePath);
        if (!path.empty()) opened.reset(OpenArchiveConnection(path));
        if (!opened) {
            tn::DebugOut("LookupDefaultHTC: cannot open the materials database " + path.string() + "\n");
            return HTC_LOOKUP_CANNOT_OPEN;
        }
        db = opened.get();
    }

    // A separate flag is needed because `table` may arrive with rows in it, so its size does not
    // tell whether the database gave any.
    bool appended = false;
    CArchiveQuery pairQuery;
    pairQuery.Format(4, m1.materialId, m2.materialId);
    std::unique_ptr<CArchiveRecordSet> pairs(db->OpenRecordSet(&pairQuery));
    if (pairs && !pairs->IsEOF()) {
        // Only the first matching pair record is used.
        const int htcId = pairs->GetHtcId();
        CArchiveQuery pointQuery;
        // Kind 5 takes the zero-based property index: the coefficient type of the process.
        pointQuery.Format(5, htcId, type);
        std::unique_ptr<CArchiveRecordSet> points(db->OpenRecordSet(&pointQuery));
        for (; points && !points->IsEOF(); points->MoveNext()) {
            table.emplace_back(points->GetGrpX(), points->GetGrpY());
            appended = true;
        }
    }
    pairs.reset(); // record sets go before the connection
    opened.reset();

    // Reached both when the pair has no record and when its record has no points for this type;
    // any rows the caller passed in are replaced.
    if (!appended) {
        table.assign(1, Float2(1e10f, 0.0f));
        return HTC_LOOKUP_NO_RECORD;
    }
    return HTC_LOOKUP_OK;
}
