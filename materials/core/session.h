// One open materials database: its connection, its kind (the general database is only read,
// a user database is edited), the one-level transaction every editing command runs in, the
// operations that change categories and materials, and the material list the list view
// mirrors. The Qt document derives from CMaterialSession and passes hints to its views.
//
// States of a session:
//   Detached (kind -1) -Attach-> Idle -BeginTransaction-> InCommand -Commit-> Idle
//                                                        InCommand -Rollback-> Idle
//   1. The general database (kind 0) is never written: every editing command checks the kind
//      before it begins.
//   2. A command writes only between BeginTransaction and Commit/Rollback; a failed statement
//      ends the command with 0 and its caller rolls back, so the file is as it was.
//   3. Hints of changed data (1025 to 1030) raised inside a transaction are held back and
//      reach the list and the views only after the commit; a rollback drops them, so no view
//      shows a row the file does not hold.
//   4. New keys come from the insert itself (CArchiveConnection::LastInsertId), never from
//      the largest key of a table.
//
// Hints (the value travels with the hint):
//   1024 database attached | 1025 category added (MDB_ID) | 1026 category renamed (MDB_ID)
//   1027 category deleted (MDB_ID) | 1028 material added (MAT_ID) | 1029 material changed
//   (MAT_ID) | 1030 material deleted (MAT_ID) | 1031 category selected (MDB_ID) | 1032 naming
//   standard changed | 1033 search done
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CArchiveConnection;

namespace tnmat {

enum Hint : int {
    HINT_DB_ATTACHED = 1024,
    HINT_CATEGORY_ADDED = 1025,
    HINT_CATEGORY_RENAMED = 1026,
    HINT_CATEGORY_DELETED = 1027,
    HINT_MATERIAL_ADDED = 1028,
    HINT_MATERIAL_CHANGED = 1029,
    HINT_MATERIAL_DELETED = 1030,
    HINT_CATEGORY_SELECTED = 1031,
    HINT_NAMESPEC_CHANGED = 1032,
    HINT_SEARCH_DONE = 1033,
};

enum DatabaseKind : int { kNoDatabase = -1, kGeneralDatabase = 0, kUserDatabase = 1 };

// String numbers of the texts the session shows.
enum : unsigned { IDS_CATEGORY_NOT_EMPTY = 61546 };

// One row of the material list.
struct tagMATLISTITEM {
    int MAT_ID = 0;
    int MDB_ID = 0;
    int spare = 0; // always 0
    std::string name;
    std::string alloySystem;
    int64_t date = 0; // seconds since 1970; 0: no date
    std::string memo;
    bool operator==(const tagMATLISTITEM&) const = default;
};

// One picked material (the HTC picker's slots, the two materials of a heat-transfer record).
struct tagMATPICKITEM {
    int MAT_ID = 0; // 0: no material
    int NMS_ID = 0; // the naming standard its name was taken in
    int spare = 0;
    std::string name;
    std::string nameSpecName;
    std::string alloySystem;
};

// The naming standard every listing uses (NMS_ID), one value for the whole program.
int CurrentNameSpec();
void SetCurrentNameSpec(int nmsId);

class CDocBase {
public:
    CDocBase();
    virtual ~CDocBase();
    CDocBase(const CDocBase&) = delete;
    CDocBase& operator=(const CDocBase&) = delete;

    // Passes a hint to the list and the views; 1.
    virtual int Notify(const void* sender, int hint, int value) = 0;

    // Takes the connection and the kind (0 general, 1 user).
    void Attach(std::unique_ptr<CArchiveConnection> connection, int kind);
    CArchiveConnection* Connection() const { return connection_.get(); }
    int GetDatabaseKind() const { return kind_; }
    bool IsUserDatabase() const { return kind_ == kUserDatabase; }

    // The engine's status (0 success). A begin while a transaction is open writes
    // "Transaction Already Exists!\n" and answers 0: the caller goes on inside the open one.
    // A commit or rollback without one writes "No Transaction Exists!\n" and answers 0. A
    // commit that fails is rolled back, so the file stays as it was before the begin.
    int BeginTransaction();
    int CommitTransaction();
    int RollbackTransaction();
    bool InTransaction() const { return inTransaction_; }

    // A new material in `category` with the name "-" under every naming standard and, in
    // a user database, its own HPRT_ID and one heat-transfer record with every other
    // material (smaller key first, dated today). The new MAT_ID; 0 when a statement failed;
    // -1 when the naming standards or the material keys could not be read. The caller
    // holds the transaction and rolls back on anything but a key.
    int NewMaterial(int category);
    // Deletes a material, its points and names and, in a user database, every heat-transfer
    // record that names it with their points; sends 1030. 1, or 0 when a statement failed.
    int DeleteMaterial(int matId);
    // A child of `parent` named `name` (refused when a sibling has that name regardless of
    // case, or the parent cannot be read); with notify 1 sends 1025. The new MDB_ID or 0.
    int NewCategory(const std::string& name, int parent, int notify);
    // Nonzero when renamed; refused for a top-level category, an empty stored name, the same
    // name regardless of case, or a sibling's name.
    int RenameCategory(int mdbId, const std::string& name);
    // 1 when deleted; 0 for a top-level or unreadable category, and with the message
    // "Category is not Empty!" for one that holds categories or materials.
    int DeleteCategory(int mdbId);
    // "New Category", else "New Category (n)" with the first n from 1 no child of `parent`
    // carries (regardless of case).
    std::string MakeNewCategoryName(int parent);
    // NMS_NAME of a naming standard, or "Unknown NameSpec".
    std::string GetNameSpecName(int nmsId);

protected:
    int EndTransaction(bool commit);
    // A transaction ended: committed (true) or rolled back.
    virtual void TransactionEnded(bool committed) { (void)committed; }

    std::unique_ptr<CArchiveConnection> connection_;
    int kind_ = kNoDatabase;
    bool inTransaction_ = false;
};

class CMaterialSession : public CDocBase {
public:
    CMaterialSession();
    ~CMaterialSession() override;

    // The number that names this session in a copy block (never an address).
    uint32_t Identity() const { return identity_; }
    // The open session of this process with that identity; null when none.
    static CMaterialSession* FindByIdentity(uint32_t identity);
    // Every open session, oldest first.
    static const std::vector<CMaterialSession*>& OpenSessions();

    // List work of the hint (held back inside a transaction for 1025 to 1030), then
    // Broadcast; 1.
    int Notify(const void* sender, int hint, int value) override;
    // What the views hear: the document overrides it.
    virtual void Broadcast(const void* sender, int hint, int value);

    // ---- list model ----
    int GetCurrentCategory() const { return currentCategory_; }
    int GetListMode() const { return listMode_; }
    const std::vector<tagMATLISTITEM>& GetMaterialList() const { return list_; }
    const tagMATLISTITEM* FindListItem(int matId) const;
    // 1, or 0 when the statement gave no record set (the list is then left as it was).
    int RebuildMaterialList();
    // Appends the row of `matId` under the current naming standard: 1 appended, 0 the
    // material has no such row, -1 no record set.
    int AppendListItem(int matId);
    void RemoveListItem(int matId);

    // Sets alloy system, date text and memo of a material and sends 1029; false when the
    // statement failed (no hint then).
    bool UpdateMaterialInfo(int alsId, const std::string& date, const std::string& memo, int matId);
    // Copies materials of `source` (this one or another open session) into `target`: rows,
    // names, points and, for each material already in the target, the heat-transfer record of
    // the pair with the source's points of the matching pair. With notify 1 sends 1028 per new
    // material. 1, with `keys` emptied; 0 at the first statement that fails (the caller rolls
    // back) or for an empty key list.
    int CopyMaterials(CMaterialSession* source, int sourceCategory, std::vector<int>& keys, int target,
                      int notify);
    // Copies a category of `source` with its materials and sub-categories below
    // `targetParent`. 0 when refused (within one session: into itself, into its own parent,
    // below itself) or a step failed.
    int CopyCategory(CMaterialSession* source, int sourceCategory, int targetParent, int notify);
    // Within this session: false for a copy into the category itself, into its own parent or
    // below itself (or when that cannot be read).
    bool CopyCategoryAllowed(int sourceCategory, int targetParent);
    // The category's display path, root first, " > " between the names.
    std::string GetCategoryPath(int mdbId);

    // ---- search ----
    const std::string& GetSearchText() const { return searchText_; }
    bool SearchesCurrentCategory() const { return searchByCategory_; }
    bool SearchesCurrentNameSpec() const { return searchByNameSpec_; }
    // Stores the search, switches the list to the search result and sends 1033.
    void Search(const std::string& text, bool byNameSpec, bool byCategory);
    // "General DataBase", "User DataBase" or "Unknown".
    std::string DatabaseKindText() const;

    // The database file (empty for none) and the title shown.
    std::filesystem::path path;
    std::string title;

private:
    struct Pending {
        const void* sender;
        int hint;
        int value;
    };
    bool ListWork(int hint, int value); // false: the hint goes no further
    void Deliver(const void* sender, int hint, int value);
    void TransactionEnded(bool committed) override;
    // True when `candidate` is `root` or lies below it (depth-first over kind 8).
    bool IsSelfOrBelow(int root, int candidate);
    int CopyOneMaterial(CMaterialSession* source, int sourceKey, int target, int notify);

    uint32_t identity_;
    int currentCategory_ = 0;
    int listMode_ = 0;
    std::string searchText_;
    bool searchByCategory_ = false;
    bool searchByNameSpec_ = true;
    std::vector<tagMATLISTITEM> list_;
    std::vector<Pending> pending_;
};

} // namespace tnmat
