// The parts of a contact between two simulation entities: the heat-transfer coefficient
// definition (CHeatTransCoeff), the coating layer (CCoating) and the air-gap record
// (CAirGap), and the lookup of a coefficient table in the materials database.
//
// Coefficient types:
//   | type | name               | table of the contact                  | dependency |
//   | 0    | "DB,Gravity"       | materials database, property 1        | 3          |
//   | 1    | "DB,Low Pressure"  | materials database, property 2        | 3          |
//   | 2    | "DB,High Pressure" | materials database, property 3        | 3          |
//   | 3    | "User,Constant"    | the single pair (1e10, constantValue) | 3          |
//   | 4    | "User,Time"        | the user table                        | 0 (time)   |
//   | 5    | "User,Fs"          | the user table                        | 2 (Fs)     |
//   | 6    | "User,Temperature" | the user table                        | 3          |
// A pair (1e10, v) in a table stands for the constant v. Coefficients are W/(m^2 K).
//
// CHeatTransCoeff
//   | member        | meaning                                                  | default    |
//   | input         | exchange form of condition templates (quantity 11)       | constant 0 |
//   | isConstant    | 1: constantValue applies, 0: the table                   | 1          |
//   | constantValue | the constant coefficient                                 | 1e10       |
//   | table         | "Heat Transfer Coefficient", quantity 11                 | empty      |
//   | type          | the type above                                           | 0          |
// CCoating: enabled [0], name ["User defined"], conductivity [0] W/(m K), thickness [0] um.
// CAirGap: gapValue1..4 [0], gapKind [0], table (stored only for gapKind 2). Nothing in the
// program interprets the air gap; it is kept and stored as read.
//
// Project-file records (little-endian, 4 bytes a value):
//   coefficient  int32 isConstant, float32 constantValue, int32 type,
//                when isConstant is 0: int32 dependency, int32 count, count (x, y) pairs
//   coating      int32 enabled, float32 conductivity, float32 thickness, 256-byte name
//                (at most 255 bytes of text, cut at a character boundary)
//   air gap      gapValue2, gapValue3, gapValue1, gapValue4, int32 gapKind,
//                when gapKind is 2: the table's record as above
// save returns 1, or 0 when the stream failed; load returns the bytes read, or -1 for a
// short or damaged record, in which case the object is left unchanged.
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/values/input.h"
#include "setup/model/values/polydata.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CArchiveConnection;
class CMaterialInfo;
class CElem;
struct ZIF_FILE;

enum HtcType : int32_t {
    HTC_DB_GRAVITY = 0,
    HTC_DB_LOW_PRESSURE = 1,
    HTC_DB_HIGH_PRESSURE = 2,
    HTC_USER_CONSTANT = 3,
    HTC_USER_TIME = 4,
    HTC_USER_FS = 5,
    HTC_USER_TEMPERATURE = 6,
};
constexpr int kHtcTypeCount = 7;

// The coefficient of two CAST entities: no resistance between them.
inline constexpr float kCastCastHtc = 1e10f;

// "DB,Gravity" ... "User,Temperature"; "" outside 0..6.
const char* HtcTypeName(int type);
inline bool IsDatabaseHtcType(int type) {
    return type >= HTC_DB_GRAVITY && type <= HTC_DB_HIGH_PRESSURE;
}

class CHeatTransCoeff {
public:
    // Type 0, constant flag 1, constant unset (1e10).
    CHeatTransCoeff();
    // A user constant (type 3) of `value`.
    explicit CHeatTransCoeff(float value);
    CHeatTransCoeff(const CHeatTransCoeff& other);
    // Copies type, constant flag, constant value, table and input.
    CHeatTransCoeff& operator=(const CHeatTransCoeff& other);
    virtual ~CHeatTransCoeff();

    CInput input;
    int32_t isConstant = 1;
    float constantValue = 1e10f;
    CPolyData table;
    int32_t type = HTC_DB_GRAVITY;

    // Makes this a user constant (type 3, constant flag 1).
    void setUserConstant(float value);

    // toTable true (after a template was read into `input`): one point makes the coefficient
    // constant with that point's y; two or more make it variable with the points and the
    // input's dependency; none changes nothing. toTable false (before a template is written):
    // the input gets the constant (types 0-3) or the table with the type's dependency (4 time,
    // 5 solid fraction, 6 temperature).
    void syncData(bool toTable);

    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);
    // "Heat Transfer Coeff" under `parent`: Constant, Constant HTC Value, Status and, for a
    // variable coefficient, the table's items.
    void writeSummary(CElem* parent) const;
};

class CCoating {
public:
    CCoating() = default;
    CCoating(const CCoating&) = default;
    CCoating& operator=(const CCoating&) = default;
    virtual ~CCoating();

    int32_t enabled = 0;
    std::string name = "User defined";
    float conductivity = 0.0f; // W/(m K)
    float thickness = 0.0f;    // micrometres

    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);
    // "Coating" under `parent`: Enable, Conductivity, Thickness, Name.
    void writeSummary(CElem* parent) const;

    // The coefficient of the coating in series with a contact coefficient `htc`; `htc`
    // unchanged when the layer is disabled, when htc is 1e10 (the constant marker) or when
    // the product of the coating's coefficient and htc is not positive.
    float inSeries(float htc) const;
};

class CAirGap {
public:
    CAirGap();
    CAirGap(const CAirGap&) = default;
    CAirGap& operator=(const CAirGap&) = default;
    virtual ~CAirGap();

    float gapValue1 = 0.0f;
    float gapValue2 = 0.0f;
    float gapValue3 = 0.0f;
    float gapValue4 = 0.0f;
    CPolyData table;
    int32_t gapKind = 0;
    // The cast material's solidus (C), set by the set-up data; in no record.
    float solidusTemperature = 0.0f;

    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f);
};

// Result codes of the database lookup.
enum HtcLookupResult : int32_t {
    HTC_LOOKUP_OK = 0,
    HTC_LOOKUP_NOT_DATABASE = -1,  // a user type (CBoundary::lookupDatabaseHTC)
    HTC_LOOKUP_SAME_MATERIAL = -2, // (1e10, 0) appended
    HTC_LOOKUP_NO_RECORD = -3,     // the table is (1e10, 0)
    HTC_LOOKUP_OTHER_DATABASE = -4,
    HTC_LOOKUP_CANNOT_OPEN = -5, // table unchanged
};

// The general materials database and the connection open on it come from the material
// record's sources (setup/model/material/materialinfo.h: GeneralDatabasePath, BorrowMaterialConnection).

// One side of a contact for the lookup: its entity type and its material (the model
// entity's material, or the simulation entity's own).
struct HtcSide {
    int32_t entityType = 0;
    const CMaterialInfo* material = nullptr;
};

// The coefficient table of a database type (0-2) for two sides:
//   both CAST                               table = (1e10, 1e10)                        -1
//   database kinds differ or are not 0/1    table = (1e10, 1e10)                        -4
//   same database index                     (1e10, 0) appended                          -2
//   checkOnly                               nothing more                                 0
//   database cannot be opened               table unchanged                             -5
//   no record, or one without points        table = (1e10, 0)                           -3
//   otherwise the record's points are appended in the order stored                       0
// The general database (kind 0) is read through `connection` when one is given, else opened
// at GeneralDatabasePath(); a user database (kind 1) is opened at the second material's path
// and closed again. A side without a material counts as an unassigned general material.
int LookupDefaultHTC(std::vector<Float2>& table, int type, const HtcSide& first, const HtcSide& second,
                     CArchiveConnection* connection, bool checkOnly);
