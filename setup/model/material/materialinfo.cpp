#include "setup/model/material/materialinfo.h"

#include "common/db/archive.h"
#include "common/io/filezif.h"
#include "common/io/textxml.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/base/process.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/property.h"
#include "setup/model/values/setupfile.h"

#include <unistd.h>

#include <memory>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr float kUnset = 1e10f;
constexpr const char* kNone = "None";

const char* const kSlotNames[CMaterialInfo::kSlotCount] = {
    "Density",
    "Specific Heat",
    "Thermal Conductivity",
    "Liquidus Temperature",
    "Solidus Temperature",
    "Latent Heat",
    "Dynamic Viscosity",
    "Coefficient of Thermal Expansion",
    "Volume Change of Solidification Shrinkage",
    "Critical Solid Fraction",
    "Surface Tension",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 11-20
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, // 21-30
    nullptr,                                                                                   // 31
    "Permeability",
    nullptr, nullptr,
};

GeneralDatabasePathSource& PathSource() {
    static GeneralDatabasePathSource source;
    return source;
}

BorrowedConnectionSource& ConnectionSource() {
    static BorrowedConnectionSource source;
    return source;
}

MaterialSelectionDialog& SelectionDialog() {
    static MaterialSelectionDialog dialog;
    return dialog;
}

// The path of the file behind a container stream, empty when it cannot be told.
fs::path StreamPath(ZIF_FILE* f) {
    if (f == nullptr || f->file == nullptr) return {};
    const int fd = fileno(f->file);
    if (fd < 0) return {};
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
    return ec ? fs::path() : p;
}

// A connection either borrowed (left open) or opened here (closed with this object).
struct Connection {
    CArchiveConnection* conn = nullptr;
    std::unique_ptr<CArchiveConnection> owned;
    explicit operator bool() const { return conn != nullptr; }
    void open(const fs::path& path) {
        owned.reset(OpenArchiveConnection(path));
        conn = owned.get();
    }
};

bool IsOnePoint(const std::vector<Float2>& c) {
    return c.size() == 1;
}

template <class Sink> void WriteProperties(const CMaterialInfo& m, Sink& s, int count) {
    for (int i = 0; i < count; ++i) {
        const std::vector<Float2>& c = m.curves[size_t(i)];
        s.dep(m.dependency[size_t(i)]);
        if (c.size() <= 1) {
            s.count(1);
            s.point(kUnset, c.empty() ? 0.0f : c.front().y, c.empty());
        } else {
            s.count(int32_t(c.size()));
            for (size_t k = 0; k < c.size(); ++k)
                s.pair(c[k], k == 0);
        }
        s.end();
    }
}

struct TextProps {
    CSetupFile& f;
    void dep(int32_t d) { f.text("%d ", d); }
    void count(int32_t n) { f.text("%d ", n); }
    void point(float x, float y, bool empty) {
        if (empty)
            f.text("%.0e %.0e", double(x), double(y));
        else
            f.text("%.0e %e", double(x), double(y));
    }
    void pair(const Float2& p, bool first) { f.text(first ? "%e %e" : " %e %e", double(p.x), double(p.y)); }
    void end() { f.text("\n"); }
};

struct BinaryProps {
    CSetupFile& f;
    void dep(int32_t d) { f.putInt(d); }
    void count(int32_t n) { f.putInt(n); }
    void point(float x, float y, bool) {
        f.putFloat(x);
        f.putFloat(y);
    }
    void pair(const Float2& p, bool) {
        f.putFloat(p.x);
        f.putFloat(p.y);
    }
    void end() {}
};

int ClipCount(int count) {
    return count < 0 ? 0 : count > CMaterialInfo::kCurveCount ? CMaterialInfo::kCurveCount : count;
}

} // namespace

// ---- construction -------------------------------------------------------------------------

CMaterialInfo::CMaterialInfo() : name(kNone), specName(kNone), alloySystemName(kNone) {
    dependency.fill(kDependencyTemperature);
}

CMaterialInfo::CMaterialInfo(const CMaterialInfo& other) = default;

CMaterialInfo& CMaterialInfo::operator=(const CMaterialInfo& other) {
    if (this == &other) return *this;
    // The permeability curve stays: only database loads fill it.
    std::vector<Float2> keep = std::move(permeability);
    databasePath = other.databasePath;
    dependency = other.dependency;
    userSet = other.userSet;
    assigned = other.assigned;
    name = other.name;
    materialId = other.materialId;
    specName = other.specName;
    alloySystemName = other.alloySystemName;
    curves = other.curves;
    userDatabase = other.userDatabase;
    projectFolder = other.projectFolder;
    permeability = std::move(keep);
    return *this;
}

CMaterialInfo& CMaterialInfo::operator=(CMaterialInfo&& other) {
    if (this == &other) return *this;
    std::vector<Float2> keep = std::move(permeability);
    databasePath = std::move(other.databasePath);
    dependency = other.dependency;
    userSet = other.userSet;
    assigned = other.assigned;
    name = std::move(other.name);
    materialId = other.materialId;
    specName = std::move(other.specName);
    alloySystemName = std::move(other.alloySystemName);
    curves = std::move(other.curves);
    userDatabase = other.userDatabase;
    projectFolder = std::move(other.projectFolder);
    permeability = std::move(keep);
    return *this;
}

CMaterialInfo::~CMaterialInfo() = default;

const char* CMaterialInfo::slotName(int slot) {
    return slot >= 0 && slot < kSlotCount ? kSlotNames[slot] : nullptr;
}

// ---- set-up file record -------------------------------------------------------------------

int CMaterialInfo::writeText(CSetupFile& f, int count) const {
    count = ClipCount(count);
    if (assigned == 0) {
        // The reader always takes a name line and the property lines: write the placeholder
        // the binary form has.
        CMaterialInfo none;
        none.dependency = dependency;
        f.text("%s\n", kNone);
        TextProps s{f};
        WriteProperties(none, s, count);
        return 0;
    }
    f.text("%s\n", name.c_str());
    TextProps s{f};
    WriteProperties(*this, s, count);
    return 1;
}

void CMaterialInfo::writeBinary(CSetupFile& f, int count) const {
    count = ClipCount(count);
    if (assigned == 0) {
        CMaterialInfo none;
        none.dependency = dependency;
        f.putName(kNone, kEntityNameField);
        BinaryProps s{f};
        WriteProperties(none, s, count);
        return;
    }
    f.putName(name, kEntityNameField);
    BinaryProps s{f};
    WriteProperties(*this, s, count);
}

// ---- project-file record ------------------------------------------------------------------

int CMaterialInfo::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(assigned);
    if (assigned != 0) {
        w.i32(materialId);
        w.name(name);
        w.name(alloySystemName);
        w.name(specName);
        for (const auto& c : curves) {
            w.i32(static_cast<int32_t>(c.size()));
            for (const Float2& p : c) {
                w.f32(p.x);
                w.f32(p.y);
            }
        }
        for (int32_t v : userSet)
            w.i32(v);
        for (int32_t v : dependency)
            w.i32(v);
        w.name(databasePath);
    }
    return w.ok() && assigned != 0 ? 1 : 0;
}

long long CMaterialInfo::load(ZIF_FILE* f, float version) {
    const fs::path source = StreamPath(f);
    if (!source.empty()) projectFolder = source.parent_path().string();
    BlockReader r(f);
    const int32_t flag = r.i32();
    if (!r.ok()) {
        tn::DebugOut("CMaterialInfo::load(): the project file ends inside a material record\n");
        return -1;
    }
    if (flag != 0 && flag != 1) {
        tn::DebugOutF("CMaterialInfo::load(): damaged material record (assigned flag %d)\n", flag);
        return -1;
    }
    long long counted = 4;
    if (flag == 0) return counted;

    // Read into a copy: a damaged record leaves this one as it was.
    CMaterialInfo m(*this);
    m.assigned = 1;
    m.materialId = r.i32();
    m.name = r.name();
    m.alloySystemName = r.name();
    m.specName = r.name();
    counted += 4;
    for (auto& c : m.curves) {
        const int32_t n = r.i32();
        c.clear();
        if (!r.ok() || !r.pairs(n, c)) {
            tn::DebugOutF("CMaterialInfo::load(): damaged material curve (count %d)\n", n);
            return -1;
        }
        counted += 4 + 8LL * n;
    }
    if (version >= 1.003f)
        for (int32_t& v : m.userSet)
            v = r.i32();
    std::string path;
    if (version >= 1.005f) {
        for (int32_t& v : m.dependency)
            v = r.i32();
        path = r.name();
    }
    if (!r.ok()) {
        tn::DebugOut("CMaterialInfo::load(): the project file ends inside a material record\n");
        return -1;
    }
    if (version >= 1.005f) m.setDatabasePath(path);
    *this = m;
    return counted;
}

// ---- summary and XML ----------------------------------------------------------------------

void CMaterialInfo::writeSummary(CElem* parent) const {
    if (parent == nullptr) return;
    CTextXML* item = CTextXML::AddSection(parent, "Material");
    if (assigned == 0) return;
    item->AddTextItem(tn::FormatC("%s : %d", "Material ID", materialId));
    item->AddTextItem(tn::FormatC("%s : %s", "Material Name", name.c_str()));
    item->AddTextItem(tn::FormatC("%s : %s", "Alloy System Name", alloySystemName.c_str()));
    item->AddTextItem(tn::FormatC("%s : %s", "Spec Name", specName.c_str()));
    item->AddTextItem(tn::FormatC("%s : %s", "Material DB", fs::path(databasePath).filename().string().c_str()));
}

int CMaterialInfo::toProperty(CProperty& out, int index) const {
    std::string quantity;
    if (index < 0 || index >= kCurveCount || !GetQuantityName(index, quantity)) return 0;
    const std::vector<Float2>& c = curves[size_t(index)];
    if (c.empty()) return 0;
    CProperty p;
    p.name = quantity;
    p.ID = index;
    p.dependency = dependency[size_t(index)] == kDependencyTemperature ? kDependencyTemperature : -1;
    p.values.clear();
    if (c.size() == 1)
        p.values.emplace_back(PropertyPair(0.0f, c.front().y));
    else
        for (const Float2& pt : c)
            p.values.emplace_back(PropertyPair(pt.x, pt.y));
    out.name = p.name;
    out.ID = p.ID;
    out.values = p.values;
    out.dependency = p.dependency;
    return 1;
}

void CMaterialInfo::writePropertiesXml(CElem* parent) const {
    if (parent == nullptr) return;
    for (int i = 0; i < kCurveCount; ++i) {
        CProperty p;
        if (toProperty(p, i) != 0) WritePropertyXml(parent, p);
    }
}

// ---- database -----------------------------------------------------------------------------

namespace {

// One read transaction over a material's rows and its curves: the file is locked and checked
// for changes once instead of at each of the dozens of queries, and the curves come from one
// state of the file. Inside a transaction of the caller's the begin fails and nothing is done.
class ReadTransaction {
public:
    explicit ReadTransaction(CArchiveConnection& c) : c_(c), own_(c.BeginTrans() == 0) {}
    ~ReadTransaction() {
        if (own_) c_.CommitTrans();
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    CArchiveConnection& c_;
    bool own_;
};

} // namespace

CMaterialInfo::LoadResult CMaterialInfo::loadRows(int32_t id, std::string_view spec, CArchiveConnection* connection) {
    if (connection == nullptr) return LoadResult::NoRecordSet;
    const ReadTransaction transaction(*connection);
    const std::string specText(spec);
    CArchiveQuery query;
    if (query.Format(2, int(id), specText.c_str()) != 1) return LoadResult::NoRecordSet;
    std::unique_ptr<CArchiveRecordSet> rows(connection->OpenRecordSet(&query));
    if (!rows) {
        tn::DebugOutF("CMaterialInfo: the material query for %d failed\n", id);
        return LoadResult::NoRecordSet;
    }
    if (rows->GetRecordCount() == 0 || rows->IsEOF()) {
        tn::DebugOutF("CMaterialInfo: material %d has no row under \"%s\"\n", id, specText.c_str());
        return LoadResult::NoRow;
    }
    // Filled into a copy and taken over only when every curve query ran.
    CMaterialInfo m(*this);
    while (!rows->IsEOF()) {
        m.name = rows->GetNmName();
        m.alloySystemName = rows->GetAlsName();
        if (rows->MoveNext() != 100) break;
    }
    rows.reset();
    m.materialId = id;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slotName(slot) == nullptr) continue;
        if (!m.loadPropertyCurve(slot, connection)) {
            tn::DebugOutF("CMaterialInfo: the curve \"%s\" of material %d could not be read; not loaded\n",
                          slotName(slot), id);
            return LoadResult::NoRecordSet;
        }
    }
    m.specName = specText;
    m.assigned = 1;
    std::vector<Float2> perm = std::move(m.permeability);
    *this = std::move(m);
    permeability = std::move(perm);
    return LoadResult::Loaded;
}

int CMaterialInfo::loadFromDatabase(int32_t id, std::string_view spec, CArchiveConnection* connection) {
    return loadRows(id, spec, connection) == LoadResult::NoRecordSet ? 0 : 1;
}

bool CMaterialInfo::loadPropertyCurve(int slot, CArchiveConnection* connection) {
    const char* prop = slotName(slot);
    if (prop == nullptr) return true;
    std::vector<Float2>& curve = slot == kPermeabilitySlot ? permeability : curves[size_t(slot)];
    curve.clear();
    if (connection == nullptr) return false;
    CArchiveQuery query;
    if (query.Format(3, int(materialId), prop) != 1) return false;
    std::unique_ptr<CArchiveRecordSet> rows(connection->OpenRecordSet(&query));
    if (!rows) return false;
    while (!rows->IsEOF()) {
        curve.emplace_back(rows->GetGrpX(), rows->GetGrpY());
        if (rows->MoveNext() != 100) break;
    }
    return true;
}

bool CMaterialInfo::MIAI_GetConnection(int32_t id, std::string_view spec, const fs::path& path) {
    Connection c;
    fs::path used = path;
    if (!path.empty()) {
        c.open(path);
        tn::DebugOutF("MIAI_GetConnection()5-2 end - %s\n", path.string().c_str());
    } else {
        used = GeneralDatabasePath();
        c.conn = BorrowMaterialConnection();
        if (!c && !used.empty()) {
            c.open(used);
            tn::DebugOutF("MIAI_GetConnection()5-1 end - %s\n", used.string().c_str());
        }
    }
    if (!c) {
        tn::DebugOutF("CMaterialInfo: no materials database for material %d\n", id);
        return false;
    }
    // No row is a material the database does not hold: not a success for the caller, who
    // would otherwise keep an unassigned record believing it loaded.
    if (loadRows(id, spec, c.conn) != LoadResult::Loaded) return false;
    setDatabasePath(used);
    return true;
}

int CMaterialInfo::reloadProperty(int slot) {
    if (userDatabase != 0) return -2;
    CArchiveConnection* conn = BorrowMaterialConnection();
    if (conn == nullptr) return -2;
    loadPropertyCurve(slot, conn);
    return 0;
}

void CMaterialInfo::setDatabasePath(const fs::path& path) {
    if (path.stem() == "tqmat2") {
        userDatabase = 0;
        databasePath = GeneralDatabasePath().string();
        return;
    }
    userDatabase = 1;
    databasePath = path.string();
    std::error_code ec;
    if (!fs::exists(path, ec) && !projectFolder.empty()) {
        const fs::path beside = fs::path(projectFolder) / path.filename();
        if (!path.filename().empty() && fs::exists(beside, ec)) databasePath = beside.string();
    }
}

// ---- user edits and queries ---------------------------------------------------------------

int CMaterialInfo::getPropertyStatus(int slot) const {
    if (assigned == 0) return -1;
    bool user = false;
    bool one = false;
    if (slot == kPermeabilitySlot) {
        one = IsOnePoint(permeability);
    } else if (slot >= 0 && slot < kCurveCount) {
        user = userSet[size_t(slot)] == 1;
        one = IsOnePoint(curves[size_t(slot)]);
    }
    if (user) return one ? 3 : 4;
    return one ? 0 : 1;
}

void CMaterialInfo::setConstantProperty(int index, float value) {
    if (index < 0 || index >= kCurveCount) return;
    userSet[size_t(index)] = 1;
    curves[size_t(index)] = {Float2(0.0f, value)};
}

void CMaterialInfo::setPropertyCurve(int index, const std::vector<Float2>& points) {
    if (index < 0 || index >= kCurveCount) return;
    userSet[size_t(index)] = 1;
    curves[size_t(index)] = points;
}

int CMaterialInfo::compareProperty(int index, const CMaterialInfo& other) const {
    if (index < 0 || index >= kCurveCount) return -1;
    const std::vector<Float2>& a = curves[size_t(index)];
    const std::vector<Float2>& b = other.curves[size_t(index)];
    if (IsOnePoint(a) != IsOnePoint(b) || a.size() != b.size()) return -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i].x == b[i].x) || !(a[i].y == b[i].y)) return -1;
    return dependency[size_t(index)] == other.dependency[size_t(index)] ? 0 : -1;
}

float PropertyCurve_Evaluate(const CMaterialInfo& record, float x) {
    const std::vector<Float2>& c = record.curves[CMaterialInfo::kDensityCurve];
    if (c.empty()) {
        tn::DebugOut("PropertyCurve_Evaluate(): the density curve is empty\n");
        return 0.0f;
    }
    if (c.size() == 1 || x <= c.front().x) return c.front().y;
    if (x >= c.back().x) return c.back().y;
    for (size_t i = 1; i < c.size(); ++i) {
        if (x > c[i].x) continue;
        if (x == c[i].x) return c[i].y;
        const Float2& a = c[i - 1];
        const Float2& b = c[i];
        return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return c.back().y;
}

// ---- sources installed by the shell -------------------------------------------------------

void SetGeneralDatabasePathSource(GeneralDatabasePathSource source) {
    PathSource() = std::move(source);
}

fs::path GeneralDatabasePath() {
    if (PathSource()) return PathSource()();
    const fs::path candidate = tn::ProgramDir() / "tqmat2.tdb";
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
    tn::DebugOut("General Database file could not be found.\n");
    return {};
}

void SetBorrowedConnectionSource(BorrowedConnectionSource source) {
    ConnectionSource() = std::move(source);
}

CArchiveConnection* BorrowMaterialConnection() {
    return ConnectionSource() ? ConnectionSource()() : nullptr;
}

GeneralConnectionScope::GeneralConnectionScope() {
    if (ConnectionSource()) return;
    ConnectionSource() = [this]() -> CArchiveConnection* {
        if (!tried_) {
            tried_ = true;
            const fs::path path = GeneralDatabasePath();
            if (!path.empty()) connection_.reset(OpenArchiveConnection(path));
        }
        return connection_.get();
    };
    installed_ = true;
}

GeneralConnectionScope::~GeneralConnectionScope() {
    if (installed_) ConnectionSource() = nullptr;
}

void SetMaterialSelectionDialog(MaterialSelectionDialog dialog) {
    SelectionDialog() = std::move(dialog);
}

int SelectMaterialFromDatabase(CMaterialInfo& record, const fs::path& path, int userDatabase) {
    if (!SelectionDialog()) return 0;
    int32_t id = -1;
    std::string spec;
    const int result = SelectionDialog()(path, userDatabase, id, spec);
    if (result != 1) return result;
    if (id < 0) return 0;
    Connection c;
    if (userDatabase != 0)
        c.open(path);
    else
        c.conn = BorrowMaterialConnection();
    if (!c) {
        tn::DebugOutF("SelectMaterialFromDatabase(): no connection for material %d\n", id);
        return 0;
    }
    // The chosen id and naming standard are taken only with the material they name.
    CMaterialInfo loaded(record);
    loaded.assigned = 0;
    if (loaded.loadFromDatabase(id, spec, c.conn) == 0 || loaded.assigned == 0) {
        tn::DebugOutF("SelectMaterialFromDatabase(): material %d could not be loaded\n", id);
        return 0;
    }
    loaded.setDatabasePath(path);
    record = loaded;
    record.permeability = std::move(loaded.permeability);
    return 1;
}
