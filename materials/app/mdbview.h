// The material list view, the right side of every database window: the materials of the
// current category or of a search, where materials are added, opened, deleted, copied and
// pasted (each command one transaction of the document), with the memo of the selected
// material below and the picker bar that opens the heat-transfer record of two materials.
#pragma once

#include "materials/app/captionbar.h"
#include "materials/core/session.h"
#include "platform/ui/document.h"
#include "platform/ui/ownermsg.h"

#include <functional>

class QToolButton;
class QPushButton;

namespace tnmat {

class CClipboardForTQDBASE;
class CDragListCtrl;
class CMDBView;
class CTQDBaseDoc;

// The picker bar "HTC": two slots of materials picked from the list, each shown in a text
// bar, with set (108, 109) and clear (110, 111) buttons and "Search" (112).
class CPickHTCCtrl : public CCaptionBar {
    Q_OBJECT
public:
    explicit CPickHTCCtrl(CMDBView* view);
    void SetSlot(int slot, const tagMATPICKITEM& material);
    void ClearSlot(int slot);
    void RefreshCaptions();
    void OnShowHTC();
    const tagMATPICKITEM& Slot(int i) const { return slots_[i]; }
    CCaptionBar* SlotBar(int i) const { return bars_[i]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMDBView* view_;
    tagMATPICKITEM slots_[2];
    CCaptionBar* bars_[2];
    QToolButton* set_[2];
    QToolButton* clear_[2];
    QPushButton* search_;
};

class CMDBView : public tn::ui::CView, public tn::ui::MessageTarget {
    Q_OBJECT
public:
    CMDBView();
    CTQDBaseDoc* GetDoc() const;
    CDragListCtrl* List() const { return list_; }
    CCaptionBar* Title() const { return title_; }
    CCaptionBar* MessageBar() const { return message_; }
    CPickHTCCtrl* Picker() const { return picker_; }
    // The child frame's caption, told the database kind when the database is attached.
    std::function<void(int kind)> showDatabaseKind;

    using tn::ui::CCmdTarget::OnUpdate;
    void OnUpdate(tn::ui::CView* sender, uint32_t hint, void* pHint) override;
    intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) override;

    int FindRow(int matId) const;
    tagMATPICKITEM GetSelectedMaterial() const;
    int FillDragRecord(CClipboardForTQDBASE& record) const;
    int PasteRecord(CClipboardForTQDBASE& record);
    void UpdateCaption();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddRow(const tagMATLISTITEM& item);
    void UpdateRow(const tagMATLISTITEM& item);
    void RemoveRow(int matId);
    void ReloadList();
    void OnSelectionChanged();
    void OnAddMaterial();
    void OnDeleteMaterial();
    void OnMaterialProperties();
    void EditMaterial(const tagMATLISTITEM& item);
    void OnCopyMaterial();
    void OnPasteMaterial();
    void ShowContextMenu(const QPoint& at);
    // A command that did not reach the file: rolled back, the list read again, the user told.
    void CommandFailed();
    bool RunDialogCommand(const tagMATLISTITEM& item);
    int SelectedCount() const;

    CCaptionBar* title_;
    CDragListCtrl* list_;
    CCaptionBar* message_;
    CPickHTCCtrl* picker_;
};

} // namespace tnmat
