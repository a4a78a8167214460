// The modeless "Result Filter" manager (dialog 132) and the modal file chooser (dialog 133).
// Each row is a saved-result file (.frx) of this mesh; its cells that pass the file's
// criterion carry the row's bit (CResultFilterBits). Selecting a row previews that filter
// alone, Preview shows the cells that pass every row, OK makes that the document's filter.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/modeless.h"
#include "view/analysis/plots/filterbits.h"

#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace tn::ui {
class ListCtrl;
}

namespace tn::view {

class CPostDocCore;
class CSavedResult;

class CResFilterDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 133,
        IDC_PATH = 1256,
        IDC_TYPE = 1257,
        IDC_MAX = 1258,
        IDC_MIN = 1265,
        IDC_CRIT = 1260,
        IDC_BROWSE = 1262
    };
    CResFilterDlg(int nx, int ny, int nz, const QString& path, QWidget* parent = nullptr);
    void OnBrowse();
    QString m_strPath;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowHeader(const CSavedResult& r);
    int nx_, ny_, nz_;
};

class CResultFilterManagerDlg : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 132,
        IDC_LIST = 1082,
        ID_ADD = 32820,
        ID_EDIT = 32821,
        ID_DELETE = 32822,
        ID_DELETE_ALL = 32823,
        IDC_PREVIEW = 1278,
        IDC_PATH = 1256,
        IDC_TYPE = 1257,
        IDC_MAX = 1258,
        IDC_MIN = 1265,
        IDC_CRIT = 1260,
    };

    CResultFilterManagerDlg(int nx, int ny, int nz, QWidget* parent = nullptr);
    int GetDialogId() const override { return IDD; }

    // 1 when a row was added; 0 for a full list ("You cannot add filters no more."), or a file
    // that cannot be read, is of another mesh or holds no usable values (no bit taken).
    int AddFilter(const std::string& path);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    void OnPreview();
    void ShowFilterDetail(int row);
    // The list's right-click menu (Add, Edit, Delete, Delete All), its entries enabled as the
    // list allows: Edit and Delete with a selected row, Delete All with rows.
    QMenu* BuildContextMenu();
    // OK: the document's filter becomes the rows' intersection (off without rows).
    void Apply();
    static void ClearDocumentFilter(CPostDocCore& doc);

    std::function<CPostDocCore*()> activeDocument;
    tn::ui::ListCtrl* List() const { return list_; }
    const CResultFilterBits& Bits() const { return bits_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateWindow() override;

private:
    // The cells of `path` that pass its criterion, flat i + nx (j + ny k); false when the file
    // cannot be used.
    bool MarkCells(const std::string& path, std::vector<uint8_t>& passes, std::string& name) const;
    void SetMask(const std::vector<int32_t>& mask);
    void ClearDetail();
    int nx_, ny_, nz_;
    CResultFilterBits bits_;
    tn::ui::ListCtrl* list_ = nullptr;
};

// The main frame's "Apply Result Filter" (32783): one manager at a time, over the open mesh.
void ShowResultFilterManager(QWidget* parent);

} // namespace tn::view
