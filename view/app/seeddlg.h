// "Setup Streamline Seeds On Entity Contact" (103): a modeless dialog listing the air, cast
// and filter entities of the open result. The user sets a main entity (cast only) and a sub
// entity from the list's context menu; the dialog previews how many cells of the main entity
// touch the sub entity and how many of them become seeds at the chosen skip factor, and
// "Apply" places the seeds (replacing the old ones unless "Append" is checked) and traces the
// streamlines of the active document.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/modeless.h"

#include <vector>

class QMenu;

namespace tn::ui {
class ListCtrl;
}

namespace tn::view {

class CTQPostDoc;

class CStreamlinePresetDialog : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 103,
        IDC_ENTITIES = 1238,
        IDC_MAIN = 1268,
        IDC_SUB = 1269,
        IDC_TOTAL = 1270,
        IDC_SELECTED = 1273,
        IDC_SKIP = 1017,
        IDC_APPEND = 1272,
        IDC_APPLY = 236,
        ID_SET_MAIN = 61576,
        ID_SET_SUB = 61577,
    };
    explicit CStreamlinePresetDialog(QWidget* parent = nullptr);

    int GetDialogId() const override { return IDD; }
    // The views of the active document redraw.
    void Refresh() override;
    void Close() override;

    // "Set As Main Entity" and "Set As Sub Entity" on a list row.
    void SetMainRow(int row);
    void SetSubRow(int row);
    // The list's context menu for a row (the actions carry the command ids as data).
    QMenu* MakeContextMenu(int row);
    // Recounts the preview and enables "Apply".
    void UpdateCounts();
    void OnApply();

    // The entity numbers of the rows, in list order.
    std::vector<int> m_rows;
    int m_nMainRow = -1;
    int m_nSubRow = -1;
    int m_nSeedMode = 1;
    int m_nSkipFactor = 4;

protected:
    QWidget* CreateWindow() override;
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    CTQPostDoc* ActiveDocument() const;
    void SetRow(int& current, int& other, int row, const char* status, int edit, int otherEdit);
    tn::ui::ListCtrl* list_ = nullptr;
};

} // namespace tn::view
