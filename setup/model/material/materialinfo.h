// CMaterialInfo: the material of an entity (or of a spray medium): its identity in the
// materials database and a copy of its eleven property curves, so a project can be saved,
// written for the solver and shown without the database.
//
// | field           | meaning                                                   | default |
// | databasePath    | materials database file the material belongs to           | empty   |
// | dependency[11]  | quantity on each curve's x axis (3 = temperature)         | 3       |
// | userSet[11]     | 1 once the user replaced the database curve               | 0       |
// | assigned        | 1 when the record holds a material                        | 0       |
// | name            | material name                                             | "None"  |
// | materialId      | id in the database                                        | -1      |
// | specName        | naming system it was chosen under ("Commercial Name")     | "None"  |
// | alloySystemName | alloy system ("Coating" for coatings)                     | "None"  |
// | curves[11]      | property curves (x, y), ascending x from the database     | empty   |
// | userDatabase    | 1 when databasePath names a user database                 | 0       |
// | projectFolder   | folder of the project file last loaded from               | empty   |
// | permeability    | permeability curve, filled by database loads only         | empty   |
//
// A curve of one point is a constant (its y); an empty curve is "no value". The property
// table has 35 slots: 0..10 are the curves ("Density" ... "Surface Tension"), 32 is
// "Permeability"; the other slots have no name and are skipped. No file record carries the
// permeability curve.
//
// Set-up file record (properties 0..count-1; 11 for an entity, 7 for the spray medium):
//   text    name line, then per property "%d %d " dep, n and n "%e %e" pairs; a constant
//           as "%d 1 1e+10 %e", an empty curve as "%d 1 1e+10 0e+00". An unassigned record
//           writes the same placeholder the binary form has (name "None", empty curves),
//           so the solver's reader always finds a name line and its property lines.
//   binary  256-byte name, per property int32 dep, int32 n, n float32 pairs; empty and
//           one-point curves as one point at x = 1e10.
// Project-file record: int32 assigned (0 ends it), int32 id, 256-byte name, alloy system,
// naming standard, 11 curves (int32 n + pairs, single points keep their x), from version
// 1.003 11 int32 user-set flags, from 1.005 11 int32 dependencies and the 256-byte path.
//
// Database loads bind every id and name as a statement parameter (the access layer holds the
// statements). A load that fails leaves the record as it was and says so on the debug
// output; a record is never left half-filled.
#pragma once

#include "common/math/vecmath.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CArchiveConnection;
class CElem;
class CProperty;
class CSetupFile;
class CTextXML;
struct ZIF_FILE;

class CMaterialInfo {
public:
    static constexpr int kCurveCount = 11;
    static constexpr int kSlotCount = 35;
    static constexpr int kPermeabilitySlot = 32;
    static constexpr int kDensityCurve = 0;
    static constexpr int kConductivityCurve = 2;
    static constexpr int kLiquidusCurve = 3;
    static constexpr int kSolidusCurve = 4;
    static constexpr int kDependencyTemperature = 3;

    CMaterialInfo();
    // A deep copy of every field, the permeability curve included.
    CMaterialInfo(const CMaterialInfo& other);
    // A deep copy of every field except the permeability curve, which keeps its content.
    CMaterialInfo& operator=(const CMaterialInfo& other);
    CMaterialInfo(CMaterialInfo&&) = default;
    CMaterialInfo& operator=(CMaterialInfo&& other);
    virtual ~CMaterialInfo();

    std::string databasePath;
    std::array<int32_t, kCurveCount> dependency;
    std::array<int32_t, kCurveCount> userSet{};
    int32_t assigned = 0;
    std::string name;
    int32_t materialId = -1;
    std::string specName;
    std::string alloySystemName;
    std::array<std::vector<Float2>, kCurveCount> curves;
    int32_t userDatabase = 0;
    std::string projectFolder;
    std::vector<Float2> permeability;

    // The database property name of a slot, or null for a slot without one.
    static const char* slotName(int slot);

    // Set-up file record for properties 0..count-1 (count clipped to 0..11). writeText
    // returns 1 when the record is assigned, 0 when it wrote the placeholder.
    int writeText(CSetupFile& f, int count) const;
    void writeBinary(CSetupFile& f, int count) const;

    // Project-file record. save: 1, or 0 for an unassigned record (only the flag is written)
    // and for a failed stream. load: the bytes of the flag, the id, the curve counts and the
    // points; -1 for a damaged record (a flag other than 0 or 1, a negative count, a short
    // read), with the record unchanged and the reason on the debug output. `projectFolder` is
    // set from the path of the file being read first.
    int save(ZIF_FILE* f) const;
    long long load(ZIF_FILE* f, float version);

    // Appends the "Material" summary item under `parent` (lines only when assigned).
    void writeSummary(CElem* parent) const;
    // One PROPERTY element per curve 0..10 that has points.
    void writePropertiesXml(CElem* parent) const;
    // A property of the model from curve `index`: 1, or 0 for an index without a quantity
    // name or an empty curve (the output is then unchanged).
    int toProperty(CProperty& out, int index) const;

    // Loads material `id` under the naming standard with a connection of its own (the path's
    // database, or the general database, borrowed when one is open). True when a material
    // was loaded; false (record unchanged) when no connection, no record set or no row.
    bool MIAI_GetConnection(int32_t id, std::string_view spec, const std::filesystem::path& path);
    // 1 when the query ran (with or without rows), 0 when it yielded no record set. The
    // record changes only when a row was found and every curve query ran.
    int loadFromDatabase(int32_t id, std::string_view spec, CArchiveConnection* connection);
    // Reloads one slot's curve (slot 32: permeability); nothing for a slot without a name.
    // False when the curve query yielded no record set (the curve is then empty).
    bool loadPropertyCurve(int slot, CArchiveConnection* connection);
    // 0 on success, -2 for a user database's material or without a connection.
    int reloadProperty(int slot);
    // Sets databasePath and userDatabase: a file named "tqmat2" (exact) is the general
    // database of this installation; another path is a user database, looked for in
    // projectFolder when it does not exist where it was.
    void setDatabasePath(const std::filesystem::path& path);
    // -1 unassigned; user-set 3 (one point) or 4; else 0 (one point) or 1.
    int getPropertyStatus(int slot) const;
    void setConstantProperty(int index, float value);
    void setPropertyCurve(int index, const std::vector<Float2>& points);
    // 0 when property `index` is the same in both records (points exactly, dependency), -1
    // otherwise.
    int compareProperty(int index, const CMaterialInfo& other) const;

private:
    // The outcome of a database load: no record set, no row, or loaded.
    enum class LoadResult { NoRecordSet, NoRow, Loaded };
    LoadResult loadRows(int32_t id, std::string_view spec, CArchiveConnection* connection);
};

// The density (curve 0) at x: a constant's y, the end values outside the table, linear in
// between. An empty curve is an invalid argument: the result is 0 and the debug output says so.
float PropertyCurve_Evaluate(const CMaterialInfo& record, float x);

// Where the materials database comes from (installed by the shell; Qt-free defaults here).
// The general database path: "tqmat2.tdb" beside the program, empty when it is missing (the
// shell's source also shows its message then).
using GeneralDatabasePathSource = std::function<std::filesystem::path()>;
void SetGeneralDatabasePathSource(GeneralDatabasePathSource source);
std::filesystem::path GeneralDatabasePath();
// The connection to borrow for the general database: the active document's, or the one the
// document being opened publishes. Null when there is none. A borrowed one stays open.
using BorrowedConnectionSource = std::function<CArchiveConnection*()>;
void SetBorrowedConnectionSource(BorrowedConnectionSource source);
CArchiveConnection* BorrowMaterialConnection();
// The connection a document being opened publishes: while it lives and no other source is
// installed, borrowed connections are one connection to the general database, opened at the
// first request (null when it cannot be opened, so each caller opens or fails on its own as
// without a source). An open sets up a default material per entity and would otherwise open
// the database for each. The source is removed again when it goes.
class GeneralConnectionScope {
public:
    GeneralConnectionScope();
    ~GeneralConnectionScope();
    GeneralConnectionScope(const GeneralConnectionScope&) = delete;
    GeneralConnectionScope& operator=(const GeneralConnectionScope&) = delete;

private:
    bool installed_ = false;
    bool tried_ = false;
    std::unique_ptr<CArchiveConnection> connection_;
};

// The material-selection dialog: runs modally with the database path and user flag; returns
// the dialog result (1 for OK) and, after OK, the chosen id (negative: none) and
// naming standard.
using MaterialSelectionDialog =
    std::function<int(const std::filesystem::path& path, int userDatabase, int32_t& id, std::string& spec)>;
void SetMaterialSelectionDialog(MaterialSelectionDialog dialog);
// Lets the user choose a material and loads it: the dialog's result when it does not end with
// OK (or 0 without a dialog); 0 when nothing was chosen or the material could not be loaded
// (the record then unchanged); 1 when it was loaded.
int SelectMaterialFromDatabase(CMaterialInfo& record, const std::filesystem::path& path, int userDatabase);
