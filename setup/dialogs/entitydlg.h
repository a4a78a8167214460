// CEntityDlg: the modal dialog "Entity" (resource 360) that lists every entity of the project
// and opens an entity's properties, deletes one entity or all of them.
//
// | id   | control                  | does                                              |
// | 1429 | tab strip, one tab       | "Entity"                                          |
// | 1096 | report list              | "No", "Name", "Type1", "Type2", "ID" per entity   |
// | 1836 | "&Properties"            | the selected entity's property dialog; refill     |
// | 1455 | "&Delete"                | asks 59550, removes the selected entity; refill   |
// | 1889 | "Delete All"             | asks 59551, removes every entity, ends with IDOK  |
// | 1859 | "&Clone"                 | hidden: nothing serves it                         |
// | 1    | "&Close"                 | ends with IDOK and marks the project modified     |
//
// A meshed model keeps its entities: both deletes then show 59603 and change nothing, as the
// entity set-up dialog does (the mesh numbers its cells by entity). Every delete marks the
// project modified at once, so cancelling the dialog afterwards loses nothing silently.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <functional>

class CEntity;
class CGeomEntityPool;
class CTQGeomDoc;

namespace tn::ui {
class CDocument;
class ListCtrl;
} // namespace tn::ui

namespace tn::setup {

// The project an entity dialog acts on, asked for each time it acts (the dialogs keep no
// document): the model and the shell's document whose modified flag counts.
struct EntityProject {
    CTQGeomDoc* doc = nullptr; // null: no project is active
    tn::ui::CDocument* shellDoc = nullptr;
    // The project's views look at the model's box again (after entities went); may be empty.
    std::function<void()> recentreViews;
    // Marks both documents modified.
    void MarkModified() const;
};
using EntityProjectAccess = std::function<EntityProject()>;

// Message 59603, shown when a meshed model is asked to change.
QString UndoMeshingFirstText();

// The entity dialogs' report lists: one selected row at a time, selected whole, a header that
// does not sort. Returns the list.
tn::ui::ListCtrl* SingleRowList(tn::ui::ListCtrl* list);

enum : int {
    IDD_ENTITY_LIST = 360,
    IDC_ENTITY_LIST_TAB = 1429,
    IDC_ENTITY_LIST = 1096,
    IDC_ENTITY_LIST_PROPERTIES = 1836,
    IDC_ENTITY_LIST_DELETE = 1455,
    IDC_ENTITY_LIST_DELETE_ALL = 1889,
    IDC_ENTITY_LIST_CLONE = 1859,
};

class CEntityDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    explicit CEntityDlg(EntityProjectAccess project, QWidget* parent = nullptr);
    ~CEntityDlg() override;

    tn::ui::ListCtrl* list();
    // Empties the list and adds a row per entity of the pool, in pool order.
    void fillList();

    // The entity's property dialog (the property tabs); its modal result.
    std::function<int(CEntity&, QWidget*)> showProperties;

protected:
    bool OnInitDialog() override;

private:
    void OnProperties();
    void OnDelete();
    void OnDeleteAll();
    CEntity* selectedEntity();
    // The project's pool, or null; `meshed` tells whether it has a mesh.
    CGeomEntityPool* pool(EntityProject& project, bool* meshed = nullptr);

    EntityProjectAccess project_;
};

} // namespace tn::setup
