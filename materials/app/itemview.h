// The category tree view, the left side of every database window: the categories of the
// database (TB_MDB), the current one in bold; selecting one lists its materials. In a user
// database it adds, deletes and renames categories and takes drops of materials and
// categories from any open database, copied into the category under the cursor.
#pragma once

#include "platform/ui/document.h"
#include "platform/ui/ownermsg.h"

class QTreeWidgetItem;

namespace tnmat {

class CCaptionBar;
class CClipboardForTQDBASE;
class CEditTreeCtrl;
class CTQDBaseDoc;

class CItemView : public tn::ui::CView, public tn::ui::MessageTarget {
    Q_OBJECT
public:
    CItemView();
    ~CItemView() override;

    CTQDBaseDoc* GetDoc() const;
    CEditTreeCtrl* Tree() const { return tree_; }
    CCaptionBar* Title() const { return title_; }

    using tn::ui::CCmdTarget::OnUpdate;
    void OnUpdate(tn::ui::CView* sender, uint32_t hint, void* pHint) override;
    intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

    QTreeWidgetItem* FindItem(int mdbId) const;
    // Drops a copy block on the category under `viewportPoint` of the tree; the copy's result
    // (1 copied), 0 when nothing was copied.
    int DropRecord(CClipboardForTQDBASE& record, const QPoint& viewportPoint);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildTree(QTreeWidgetItem* parent, int parentId, int depth);
    void InsertCategoryItem(int mdbId);
    void RefreshCategoryItem(int mdbId);
    void RemoveCategoryItem(int mdbId);
    void OnSelChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnAddCategory();
    void OnDeleteCategory();
    void OnRenameCategory();
    void OnEndLabelEdit(QTreeWidgetItem* item, const QString* text);
    bool CanEditSelected() const;
    void ShowContextMenu(const QPoint& at);

    CCaptionBar* title_;
    CEditTreeCtrl* tree_;
};

} // namespace tnmat
