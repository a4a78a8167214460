#include "materials/core/session.h"

#include "common/db/archive.h"
#include "materials/core/datetext.h"
#include "materials/core/displaynames.h"
#include "materials/core/query.h"
#include "platform/base/debuglog.h"
#include "platform/base/text.h"
#include "platform/base/usermsg.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

namespace tnmat {

namespace {

int g_nameSpec = 1;
uint32_t g_nextIdentity = 1;

std::vector<CMaterialSession*>& Sessions() {
    static std::vector<CMaterialSession*> sessions;
    return sessions;
}

// A damaged file could make the category tree a loop; no real tree is this deep.
constexpr int kMaxDepth = 4096;

struct CategoryRow {
    int id = 0;
    int parent = 0;
    int level = 0;
    std::string name;
};

CategoryRow ReadCategory(CArchiveRecordSet& r) {
    return {r.GetMdbId(), r.GetMdbParentId(), r.GetLvlId(), r.GetMdbName()};
}

// The category row (kind 37); none when it cannot be read.
std::optional<CategoryRow> Category(CArchiveConnection* c, int mdbId) {
    std::optional<CategoryRow> row;
    if (!ReadRows(
            c,
            [&](CArchiveRecordSet& r) {
                if (!row) row = ReadCategory(r);
            },
            37, mdbId))
        return std::nullopt;
    return row;
}

// The children of a category (kind 8); none when they cannot be read.
std::optional<std::vector<CategoryRow>> Children(CArchiveConnection* c, int parent) {
    std::vector<CategoryRow> rows;
    if (!ReadRows(
            c, [&](CArchiveRecordSet& r) { rows.push_back(ReadCategory(r)); }, 8, parent))
        return std::nullopt;
    return rows;
}

bool SiblingNamed(const std::vector<CategoryRow>& siblings, const std::string& name, int except = 0) {
    return std::any_of(siblings.begin(), siblings.end(), [&](const CategoryRow& r) {
        return r.id != except && tn::EqualsNoCase(r.name, name);
    });
}

tagMATLISTITEM ReadListRow(CArchiveRecordSet& r) {
    tagMATLISTITEM item;
    item.MAT_ID = r.GetMatId();
    item.MDB_ID = r.GetMdbId();
    item.name = r.GetNmName();
    item.alloySystem = r.GetAlsName();
    item.date = r.GetMatDate();
    item.memo = r.GetMatMemo();
    return item;
}

} // namespace

int CurrentNameSpec() {
    return g_nameSpec;
}

void SetCurrentNameSpec(int nmsId) {
    g_nameSpec = nmsId;
}

// ---- CDocBase ------------------------------------------------------------------------------

CDocBase::CDocBase() = default;

CDocBase::~CDocBase() = default;

void CDocBase::Attach(std::unique_ptr<CArchiveConnection> connection, int kind) {
    connection_ = std::move(connection);
    kind_ = kind;
    inTransaction_ = false;
}

int CDocBase::BeginTransaction() {
    if (inTransaction_) {
        tn::DebugOut("Transaction Already Exists!\n");
        return 0;
    }
    if (!connection_) return 1;
    const int rc = connection_->BeginTrans();
    if (rc != 0) {
        tn::DebugOut("Transaction Start Failure!\n");
        return rc;
    }
    inTransaction_ = true;
    return 0;
}

int CDocBase::CommitTransaction() {
    return EndTransaction(true);
}

int CDocBase::RollbackTransaction() {
    return EndTransaction(false);
}

int CDocBase::EndTransaction(bool commit) {
    if (!inTransaction_) {
        tn::DebugOut("No Transaction Exists!\n");
        return 0;
    }
    inTransaction_ = false;
    const int rc = connection_ ? (commit ? connection_->CommitTrans() : connection_->Rollback()) : 1;
    if (rc != 0) {
        tn::DebugOut(commit ? "Transaction Commit Failure!\n" : "Transaction Rollback Failure!\n");
        // A commit the engine refused leaves the transaction open: end it, so that the file is
        // as it was and the next command does not run inside this one.
        if (commit && connection_) connection_->Rollback();
    }
    TransactionEnded(commit && rc == 0);
    return rc;
}

int CDocBase::NewMaterial(int category) {
    CArchiveConnection* c = connection_.get();
    const int key = Insert(c, 41, category, 1);
    if (!key) return 0;
    if (IsUserDatabase() && !RunEdit(c, 42, key, key)) return 0;
    std::vector<int> specs;
    if (!ReadRows(
            c, [&](CArchiveRecordSet& r) { specs.push_back(r.GetNmsId()); }, 9)) {
        tn::DebugOut("Get NMS Recordset Failure!\n");
        return -1;
    }
    for (int nms : specs)
        if (!RunEdit(c, 43, key, nms)) return 0;
    if (IsUserDatabase()) {
        std::vector<int> others;
        if (!ReadRows(
                c, [&](CArchiveRecordSet& r) { others.push_back(r.GetMatId()); }, 11)) {
            tn::DebugOut("Get MAT Recordset Failure!\n");
            return -1;
        }
        const std::string today = TodayText();
        for (int other : others) {
            if (other == key) continue;
            if (!RunEdit(c, 44, std::min(key, other), std::max(key, other), today.c_str())) return 0;
        }
    }
    return key;
}

int CDocBase::DeleteMaterial(int matId) {
    CArchiveConnection* c = connection_.get();
    if (!RunEdit(c, 45, matId) || !RunEdit(c, 46, matId) || !RunEdit(c, 47, matId)) return 0;
    if (IsUserDatabase()) {
        std::vector<int> records;
        if (!ReadRows(
                c, [&](CArchiveRecordSet& r) { records.push_back(r.GetHtcId()); }, 17, matId))
            return 0;
        if (!RunEdit(c, 48, matId)) return 0;
        for (int htc : records)
            if (!RunEdit(c, 49, htc)) return 0;
    }
    Notify(nullptr, HINT_MATERIAL_DELETED, matId);
    return 1;
}

int CDocBase::NewCategory(const std::string& name, int parent, int notify) {
    CArchiveConnection* c = connection_.get();
    const std::optional<CategoryRow> parentRow = Category(c, parent);
    if (!parentRow) return 0;
    const std::optional<std::vector<CategoryRow>> siblings = Children(c, parent);
    if (!siblings || SiblingNamed(*siblings, name)) return 0;
    const int key = Insert(c, 51, parent, parentRow->level + 1, name.c_str());
    if (!key) return 0;
    if (notify == 1) Notify(nullptr, HINT_CATEGORY_ADDED, key);
    return key;
}

int CDocBase::RenameCategory(int mdbId, const std::string& name) {
    CArchiveConnection* c = connection_.get();
    const std::optional<CategoryRow> row = Category(c, mdbId);
    if (!row || row->name.empty() || tn::EqualsNoCase(row->name, name) || row->parent == 0) return 0;
    const std::optional<std::vector<CategoryRow>> siblings = Children(c, row->parent);
    if (!siblings || SiblingNamed(*siblings, name, mdbId)) return 0;
    return RunEdit(c, 50, mdbId, name.c_str()) ? 1 : 0;
}

int CDocBase::DeleteCategory(int mdbId) {
    CArchiveConnection* c = connection_.get();
    const std::optional<CategoryRow> row = Category(c, mdbId);
    if (!row || row->parent == 0) return 0;
    const std::optional<std::vector<CategoryRow>> children = Children(c, mdbId);
    int materials = 0;
    const bool read = ReadRows(
        c, [&](CArchiveRecordSet&) { ++materials; }, 23, mdbId);
    if (!children || !read) return 0;
    if (!children->empty() || materials > 0) {
        tn::ShowUserMessage(IDS_CATEGORY_NOT_EMPTY, "Category is not Empty!");
        return 0;
    }
    return RunEdit(c, 52, mdbId) ? 1 : 0;
}

std::string CDocBase::MakeNewCategoryName(int parent) {
    const std::vector<CategoryRow> siblings =
        Children(connection_.get(), parent).value_or(std::vector<CategoryRow>{});
    std::string name = "New Category";
    for (int n = 1; SiblingNamed(siblings, name); ++n)
        name = "New Category (" + std::to_string(n) + ")";
    return name;
}

std::string CDocBase::GetNameSpecName(int nmsId) {
    std::string name;
    ReadRows(
        connection_.get(),
        [&](CArchiveRecordSet& r) {
            if (name.empty() && r.GetNmsId() == nmsId) name = r.GetNmsName();
        },
        9);
    return name.empty() ? "Unknown NameSpec" : name;
}

// ---- CMaterialSession ----------------------------------------------------------------------

CMaterialSession::CMaterialSession() : identity_(g_nextIdentity++) {
    Sessions().push_back(this);
}

CMaterialSession::~CMaterialSession() {
    auto& s = Sessions();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

CMaterialSession* CMaterialSession::FindByIdentity(uint32_t identity) {
    for (CMaterialSession* s : Sessions())
        if (s->identity_ == identity) return s;
    return nullptr;
}

const std::vector<CMaterialSession*>& CMaterialSession::OpenSessions() {
    return Sessions();
}

void CMaterialSession::Broadcast(const void*, int, int) {}

int CMaterialSession::Notify(const void* sender, int hint, int value) {
    if (inTransaction_ && hint >= HINT_CATEGORY_ADDED && hint <= HINT_MATERIAL_DELETED) {
        pending_.push_back({sender, hint, value});
        return 1;
    }
    Deliver(sender, hint, value);
    return 1;
}

void CMaterialSession::Deliver(const void* sender, int hint, int value) {
    if (ListWork(hint, value)) Broadcast(sender, hint, value);
}

void CMaterialSession::TransactionEnded(bool committed) {
    std::vector<Pending> pending;
    pending.swap(pending_);
    if (!committed) return;
    for (const Pending& p : pending)
        Deliver(p.sender, p.hint, p.value);
}

bool CMaterialSession::ListWork(int hint, int value) {
    switch (hint) {
    case HINT_MATERIAL_ADDED:
        return AppendListItem(value) >= 0;
    case HINT_MATERIAL_CHANGED:
        RemoveListItem(value);
        AppendListItem(value);
        return true;
    case HINT_MATERIAL_DELETED:
        RemoveListItem(value);
        return true;
    case HINT_CATEGORY_SELECTED:
        listMode_ = 0;
        currentCategory_ = value;
        RebuildMaterialList();
        return true;
    case HINT_NAMESPEC_CHANGED:
    case HINT_SEARCH_DONE:
        RebuildMaterialList();
        return true;
    }
    return true;
}

const tagMATLISTITEM* CMaterialSession::FindListItem(int matId) const {
    for (const tagMATLISTITEM& i : list_)
        if (i.MAT_ID == matId) return &i;
    return nullptr;
}

int CMaterialSession::RebuildMaterialList() {
    std::vector<tagMATLISTITEM> rows;
    std::set<std::tuple<int, int, std::string, std::string, int64_t, std::string>> seen;
    auto take = [&](CArchiveRecordSet& r) {
        tagMATLISTITEM item = ReadListRow(r);
        // A row equal to one already listed in every field adds nothing.
        if (seen.emplace(item.MAT_ID, item.MDB_ID, item.name, item.alloySystem, item.date, item.memo).second)
            rows.push_back(std::move(item));
    };
    const bool ok = listMode_ == 1
                        ? ReadRows(connection_.get(), take, 30, searchText_.c_str(), CurrentNameSpec(),
                                   int(searchByNameSpec_), currentCategory_, int(searchByCategory_))
                        : ReadRows(connection_.get(), take, 29, currentCategory_, CurrentNameSpec(), 0, 0);
    if (!ok) return 0;
    list_ = std::move(rows);
    return 1;
}

int CMaterialSession::AppendListItem(int matId) {
    std::optional<tagMATLISTITEM> item;
    if (!ReadRows(
            connection_.get(),
            [&](CArchiveRecordSet& r) {
                if (!item) item = ReadListRow(r);
            },
            34, matId, CurrentNameSpec()))
        return -1;
    if (!item) return 0;
    list_.push_back(std::move(*item));
    return 1;
}

void CMaterialSession::RemoveListItem(int matId) {
    auto it =
        std::find_if(list_.begin(), list_.end(), [&](const tagMATLISTITEM& i) { return i.MAT_ID == matId; });
    if (it != list_.end()) list_.erase(it);
}

bool CMaterialSession::UpdateMaterialInfo(int alsId, const std::string& date, const std::string& memo,
                                          int matId) {
    if (!RunEdit(connection_.get(), 59, alsId, date.c_str(), memo.c_str(), matId)) return false;
    Notify(nullptr, HINT_MATERIAL_CHANGED, matId);
    return true;
}

int CMaterialSession::CopyOneMaterial(CMaterialSession* source, int sourceKey, int target, int notify) {
    CArchiveConnection* from = source->Connection();
    CArchiveConnection* to = connection_.get();
    struct Row {
        int als = 0;
        std::string memo;
    };
    std::optional<Row> row;
    if (!ReadRows(
            from,
            [&](CArchiveRecordSet& r) {
                if (!row) row = Row{r.GetAlsId(), r.GetMatMemo()};
            },
            18, sourceKey) ||
        !row)
        return 0;
    const std::string today = TodayText();
    const int key = Insert(to, 41, target, row->als);
    if (!key || !RunEdit(to, 66, key, row->als, today.c_str(), row->memo.c_str(), sourceKey, key)) return 0;

    // Everything of the source is read before the target is written: source and target may
    // be the same file.
    struct Name {
        int nms;
        std::string text;
    };
    std::vector<Name> names;
    if (!ReadRows(
            from,
            [&](CArchiveRecordSet& r) {
                names.push_back({r.GetNmsId(), r.GetNmName()});
            },
            16, sourceKey))
        return 0;
    for (const Name& n : names)
        if (!RunEdit(to, 65, key, n.nms, n.text.c_str())) return 0;

    struct Point {
        int kind;
        float x, y;
    };
    std::vector<Point> points;
    if (!ReadRows(
            from,
            [&](CArchiveRecordSet& r) {
                points.push_back({r.GetPrpId(), r.GetGrpX(), r.GetGrpY()});
            },
            21, sourceKey))
        return 0;
    for (const Point& p : points)
        if (!RunEdit(to, 57, key, p.kind, double(p.x), double(p.y))) return 0;

    // One heat-transfer record with every material already in the target, carrying the
    // source's points of the matching pair where the target material came from the source.
    std::vector<std::pair<int, int>> targets; // MAT_ID, MAT_ORIGIN
    if (!ReadRows(
            to, [&](CArchiveRecordSet& r) { targets.emplace_back(r.GetMatId(), r.GetMatOrigin()); }, 13)) {
        tn::DebugOut("Get MAT Recordset Failure!\n");
        return 0;
    }
    for (const auto& [other, origin] : targets) {
        if (other == key) continue;
        int sourceHtc = 0;
        if (origin != 0 && !ReadRows(
                               from,
                               [&](CArchiveRecordSet& r) {
                                   if (!sourceHtc) sourceHtc = r.GetHtcId();
                               },
                               33, sourceKey, origin))
            return 0;
        const int htc = Insert(to, 44, std::min(key, other), std::max(key, other), today.c_str());
        if (!htc) return 0;
        if (!sourceHtc) continue;
        std::vector<Point> htcPoints;
        if (!ReadRows(
                from,
                [&](CArchiveRecordSet& r) {
                    htcPoints.push_back({r.GetHprpId(), r.GetGrpX(), r.GetGrpY()});
                },
                20, sourceHtc))
            return 0;
        for (const Point& p : htcPoints)
            if (!RunEdit(to, 60, htc, p.kind, double(p.x), double(p.y))) return 0;
    }
    if (notify == 1) Notify(nullptr, HINT_MATERIAL_ADDED, key);
    return key;
}

int CMaterialSession::CopyMaterials(CMaterialSession* source, int, std::vector<int>& keys, int target,
                                    int notify) {
    if (!source || keys.empty() || !connection_) return 0;
    for (int k : keys)
        if (!CopyOneMaterial(source, k, target, notify)) return 0;
    keys.clear();
    return 1;
}

bool CMaterialSession::IsSelfOrBelow(int root, int candidate) {
    std::vector<std::pair<int, int>> stack{{root, 0}};
    std::set<int> seen;
    while (!stack.empty()) {
        const auto [id, depth] = stack.back();
        stack.pop_back();
        if (id == candidate) return true;
        if (!seen.insert(id).second || depth > kMaxDepth) continue;
        // An unreadable level counts as "below": refusing is the safe answer.
        const std::optional<std::vector<CategoryRow>> children = Children(connection_.get(), id);
        if (!children) return true;
        for (const CategoryRow& c : *children)
            stack.emplace_back(c.id, depth + 1);
    }
    return false;
}

bool CMaterialSession::CopyCategoryAllowed(int sourceCategory, int targetParent) {
    const std::optional<CategoryRow> row = Category(connection_.get(), sourceCategory);
    return row && row->parent != targetParent && !IsSelfOrBelow(sourceCategory, targetParent);
}

int CMaterialSession::CopyCategory(CMaterialSession* source, int sourceCategory, int targetParent,
                                   int notify) {
    if (!source || !connection_) return 0;
    CArchiveConnection* from = source->Connection();
    if (source == this && !CopyCategoryAllowed(sourceCategory, targetParent)) return 0;
    // The categories to copy, read whole first (depth-first, parents before children): the
    // copies must not be walked again when source and target are one file.
    struct Node {
        int id;
        std::string name;
        int parentIndex; // -1: the copy goes below targetParent
    };
    std::vector<Node> nodes;
    std::vector<std::pair<int, int>> stack; // category, index of its parent's node
    const std::optional<CategoryRow> top = Category(from, sourceCategory);
    if (!top) return 0;
    nodes.push_back({top->id, top->name, -1});
    stack.emplace_back(top->id, 0);
    std::set<int> seen{top->id};
    while (!stack.empty()) {
        const auto [id, index] = stack.back();
        stack.pop_back();
        const std::optional<std::vector<CategoryRow>> children = Children(from, id);
        if (!children) return 0;
        for (const CategoryRow& c : *children) {
            if (!seen.insert(c.id).second || nodes.size() > size_t(kMaxDepth)) return 0; // a loop
            nodes.push_back({c.id, c.name, index});
            stack.emplace_back(c.id, int(nodes.size()) - 1);
        }
    }
    std::vector<int> made(nodes.size(), 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int parent = nodes[i].parentIndex < 0 ? targetParent : made[size_t(nodes[i].parentIndex)];
        made[i] = NewCategory(nodes[i].name, parent, notify);
        if (!made[i]) return 0;
        std::vector<int> keys;
        if (!ReadRows(
                from, [&](CArchiveRecordSet& r) { keys.push_back(r.GetMatId()); }, 39, nodes[i].id))
            return 0;
        if (!keys.empty() && !CopyMaterials(source, nodes[i].id, keys, made[i], notify)) return 0;
    }
    return 1;
}

std::string CMaterialSession::GetCategoryPath(int mdbId) {
    std::vector<std::string> names;
    std::set<int> seen;
    int id = mdbId;
    while (seen.insert(id).second) {
        const std::optional<CategoryRow> row = Category(connection_.get(), id);
        if (!row) break;
        names.push_back(GetCategoryDisplayName(row->name));
        if (row->parent == 0) break;
        id = row->parent;
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += (path.empty() ? "" : " > ") + *it;
    return path;
}

void CMaterialSession::Search(const std::string& text, bool byNameSpec, bool byCategory) {
    searchText_ = text;
    searchByNameSpec_ = byNameSpec;
    searchByCategory_ = byCategory;
    listMode_ = 1;
    Notify(nullptr, HINT_SEARCH_DONE, 0);
}

std::string CMaterialSession::DatabaseKindText() const {
    switch (kind_) {
    case kGeneralDatabase:
        return "General DataBase";
    case kUserDatabase:
        return "User DataBase";
    }
    return "Unknown";
}

} // namespace tnmat
