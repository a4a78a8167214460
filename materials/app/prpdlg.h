// The property dialog (template 142): one material (mode 1) or the heat-transfer record of a
// pair of materials (mode 0) with the list of its properties, from which each curve opens in
// the graph dialog. In material mode it also edits the alloy system, the memo and the names,
// and applies properties computed by the property module (it is the module's host callback).
// Everything it writes goes through the document's connection, inside the transaction its
// opener holds; it opens none of its own.
#pragma once

#include "kelvra/module/kelvramod.h"
#include "materials/app/kelvraload.h"
#include "materials/app/namedlgs.h"
#include "materials/core/session.h"
#include "platform/ui/dialog.h"

#include <QPointer>

namespace tnmat {

class CJSListCtrl;

class CPrpDlg : public tn::ui::Dialog, public IKelvraModExport, public IMNameDlgOwner {
    Q_OBJECT
public:
    enum Mode { kHtcMode = 0, kMaterialMode = 1 };
    CPrpDlg(CMaterialSession* doc, int mode, int editable, QWidget* parent = nullptr);
    ~CPrpDlg() override;

    void SetMaterial(const tagMATLISTITEM& material, int nmsId, const QString& nmsName);
    void SetHTC(int htcId, int mat1, int nms1, int mat2, int nms2);

    // The results of an accepted material-mode dialog.
    int ResultAlsId() const { return alsId_; }
    const std::string& ResultDate() const { return dateText_; }
    const std::string& ResultMemo() const { return memo_; }
    int ResultMatId() const { return matId_; }

    // IKelvraModExport
    void ApplyProperties(std::vector<CMatPropData>& curves) override;
    int GetPropertyIndex(KELVRAMOD_DATATYPE type) override;
    // IMNameDlgOwner
    void OnNameDlgClosed() override;

    CJSListCtrl* Properties() const { return list_; }
    CMNameDlg* NameDialog() const { return nameDlg_; }
    bool HasModule() const { return module_ != nullptr; }
    // The value text of a property with n points and largest value v (SI), shown for `quantity`.
    static QString ValueText(int count, float maxValue, int quantity);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void FillMaterialProperties();
    void FillHTCProperties();
    void FillProperties(bool material);
    void RefreshPropertyRow(int id);
    void OnSelectionChanged();
    void OnShowEditProperty();
    void OpenPropertyGraph(int id);
    void OnShowMaterial(int which);
    void OnMaterialPropertyCalculator();
    void MoveUp(std::initializer_list<int> ids);
    QString MaterialText(const tagMATPICKITEM& m) const;

    CMaterialSession* doc_;
    int mode_, editable_;
    KelvraModPtr module_;
    QPointer<CMNameDlg> nameDlg_;
    CJSListCtrl* list_;
    tagMATLISTITEM material_;
    int nmsId_ = 0;
    QString nmsName_;
    int htcId_ = 0;
    tagMATPICKITEM pick_[2];
    tagMATLISTITEM mats_[2];
    QString code_, lastUpdated_, material1_, material2_, message_;
    unsigned propertyButtonText_ = 61556, materialButtonText_ = 61559;
    int alsId_ = 0, matId_ = 0;
    std::string dateText_, memo_;
};

} // namespace tnmat
