// "PropList Dialog" (255): the base of dialogs that edit a list of view-state records: one
// list row per record (row i shows record i), a preview of the selected record's images, a
// property grid of its values, and buttons and a context menu (257) to reorder, delete, add,
// save and load the records. A subclass supplies the list, the rows and the reactions.
//
// Layout flags (set before the dialog opens): 0x10 hides the list, 0x20 the preview, 0x40
// "Save..." and "Load...", 0x80 "Add..." and "Delete"; 0x1 is the read-only flag for the grid.
//
// Records that "Delete" removes are kept (not destroyed) until the dialog goes, so a pointer
// a subclass still holds from SelectItem stays valid.
#pragma once

#include "platform/ui/dialog.h"
#include "view/app/controls.h"
#include "view/document/rowmoves.h"
#include "view/document/store.h"

#include <QSize>

#include <memory>
#include <vector>

namespace tn::view {

class CStoreListDialog : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 255,
        IDC_GRID = 1259,
        IDC_PREVIEW = 1192,
        IDC_LIST = 1261,
        ID_ADD = 59502,
        ID_DELETE = 59501,
        ID_SAVE = 32987,
        ID_LOAD = 32988,
        ID_TOP = 59497,
        ID_UP = 59498,
        ID_DOWN = 59499,
        ID_BOTTOM = 59500,
    };
    enum : int {
        kHideList = 0x10,
        kHidePreview = 0x20,
        kHideSaveLoad = 0x40,
        kHideAddDelete = 0x80,
        kReadOnly = 0x1
    };

    explicit CStoreListDialog(QWidget* parent = nullptr);
    ~CStoreListDialog() override;

    // Position of `record` among the first (row count) records; -1 when absent or no rows.
    int FindRecordIndex(const CStore* record) const;
    // What the context menu's and buttons' commands do (59497 .. 59502, 32987, 32988).
    void OnCommandId(int id);
    // Whether command `id` is enabled now (59497 .. 59502 with a selected row, 32987 with a row).
    bool IsCommandEnabled(int id) const;
    QMenu* MakeContextMenu();

    tn::ui::ListCtrl* List() const { return list_; }
    CStoreList* Records() const { return records_.get(); }
    CPropGridCtrl* Grid() const { return grid_; }
    CPreviewWnd* PreviewWindow() const { return preview_; }
    int m_nFlags = 0;

protected:
    // ---- what a subclass supplies --------------------------------------------------------
    virtual int UpdatePreview(const QString& current, const QString& alternate);
    virtual int FillList() = 0;
    virtual void UpdateListItem(int index, CStore* record) = 0;
    virtual void AddListItem(CStore* record) = 0;
    virtual void OpenItem(CStore* record) = 0;
    virtual void SelectItem(CStore* record) = 0;
    virtual std::unique_ptr<CStoreList> CreateStoreList() = 0;
    virtual void OnAdd() = 0;
    virtual QString GetDefaultExt() const { return {}; }
    virtual QString GetFilter() const { return {}; }
    virtual QString GetTitle() const { return {}; }
    virtual int OnGridValueChanged(tn::ui::CPropertyGridItem* item) {
        (void)item;
        return 0;
    }

    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::vector<bool> SelectedRows() const;
    void MoveSelected(RowMove move);
    void DeleteSelected();
    void OnSelectionChanged();

    tn::ui::ListCtrl* list_ = nullptr;
    std::unique_ptr<CStoreList> records_;
    std::vector<std::unique_ptr<CStore>> removed_;
    QSize lastClient_{-1, -1};
    QSize minimum_{-1, -1};
    CPropGridCtrl* grid_ = nullptr;
    CPreviewWnd* preview_ = nullptr;
};

} // namespace tn::view
