#include "materials/app/prpdlg.h"

#include "materials/app/global.h"
#include "materials/app/graphdlg.h"
#include "materials/app/listctrls.h"
#include "materials/app/resource.h"
#include "materials/app/strings.h"
#include "materials/core/datetext.h"
#include "materials/core/displaynames.h"
#include "materials/core/matunits.h"
#include "materials/core/propapply.h"
#include "materials/core/query.h"
#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/stringtable.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tnmat {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::Group, IDC_PRP_GROUP, "", 5, 5, 330, 125},
    {Ctl::Static, IDC_PRP_CODE_LABEL, "Code", 12, 18, 45, 8},
    {Ctl::Edit, IDC_PRP_CODE, "", 60, 16, 60, 12, DS_READONLY},
    {Ctl::Static, IDC_PRP_MAT1_LABEL, "Material 1", 12, 34, 45, 8},
    {Ctl::Edit, IDC_PRP_MAT1, "", 60, 32, 200, 12, DS_READONLY},
    {Ctl::Button, IDC_PRP_SHOW_MAT1, "Show/Edit", 265, 31, 60, 14},
    {Ctl::Static, IDC_PRP_MAT2_LABEL, "Material 2", 12, 50, 45, 8},
    {Ctl::Edit, IDC_PRP_MAT2, "", 60, 48, 200, 12, DS_READONLY},
    {Ctl::Button, IDC_PRP_SHOW_MAT2, "Show/Edit", 265, 47, 60, 14},
    {Ctl::Static, IDC_PRP_DATE_LABEL, "Last Updated", 12, 66, 45, 8},
    {Ctl::Edit, IDC_PRP_DATE, "", 60, 64, 100, 12, DS_READONLY},
    {Ctl::Static, IDC_PRP_ALLOY_LABEL, "Alloy System", 12, 82, 45, 8},
    {Ctl::DropList, IDC_PRP_ALLOY, "", 60, 80, 200, 12},
    {Ctl::Static, IDC_PRP_MESSAGE_LABEL, "Message", 12, 98, 45, 8},
    {Ctl::MultiEdit, IDC_PRP_MESSAGE, "", 60, 96, 265, 28},
    {Ctl::Custom, IDC_PRP_LIST, "", 5, 134, 330, 108},
    {Ctl::Button, IDC_PRP_SHOW_PROPERTY, "Show/Edit Property", 5, 246, 90, 14},
    {Ctl::Button, IDC_PRP_CALCULATOR, "Material Property Calculator...", 100, 246, 130, 14},
    {Ctl::DefButton, IDOK, "Update", 225, 266, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 280, 266, 50, 14},
};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CPrpDlg::CPrpDlg(CMaterialSession* doc, int mode, int editable, QWidget* parent)
    : Dialog("PRP Property", 340, 286, kItems, parent), doc_(doc), mode_(mode), editable_(editable),
      module_(CreateKelvraModule()), list_(new CJSListCtrl) {
    UseControl(IDC_PRP_LIST, list_);
    setFont(Global().GetNormalFont());
    On(Notify::Clicked, IDC_PRP_SHOW_MAT1, [this] { OnShowMaterial(0); });
    On(Notify::Clicked, IDC_PRP_SHOW_MAT2, [this] { OnShowMaterial(1); });
    On(Notify::Clicked, IDC_PRP_SHOW_PROPERTY, [this] { OnShowEditProperty(); });
    On(Notify::Clicked, IDC_PRP_CALCULATOR, [this] { OnMaterialPropertyCalculator(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnShowEditProperty(); });
}

CPrpDlg::~CPrpDlg() {
    // The module's result window is a window of this dialog: it goes before the module.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow() && w != nameDlg_) delete w;
    delete nameDlg_.data(); // without telling this dialog, which is going
}

void CPrpDlg::SetMaterial(const tagMATLISTITEM& material, int nmsId, const QString& nmsName) {
    mode_ = kMaterialMode;
    material_ = material;
    nmsId_ = nmsId;
    nmsName_ = nmsName;
}

void CPrpDlg::SetHTC(int htcId, int mat1, int nms1, int mat2, int nms2) {
    CArchiveConnection* c = doc_ ? doc_->Connection() : nullptr;
    const int mats[2] = {mat1, mat2}, specs[2] = {nms1, nms2};
    for (int i = 0; i < 2; ++i) {
        tagMATPICKITEM& p = pick_[i];
        p = {mats[i], specs[i], 0, "None", "None", "None"};
        ReadRows(
            c,
            [&](CArchiveRecordSet& r) {
                p.spare = r.GetMdbId();
                p.name = r.GetNmName();
                p.nameSpecName = r.GetNmsName();
                p.alloySystem = r.GetAlsName();
            },
            35, mats[i], specs[i]);
        tagMATLISTITEM& m = mats_[i];
        m = {};
        m.MAT_ID = mats[i];
        m.name = m.alloySystem = m.memo = "None";
        m.date = Now();
        ReadRows(
            c,
            [&](CArchiveRecordSet& r) {
                m.MDB_ID = r.GetMdbId();
                m.name = r.GetNmName();
                m.alloySystem = r.GetAlsName();
                m.date = r.GetMatDate();
                m.memo = r.GetMatMemo();
            },
            34, mats[i], specs[i]);
    }
    htcId_ = htcId;
    ReadRows(
        c,
        [&](CArchiveRecordSet& r) {
            code_ = Q(tn::FormatC("H%03d", htcId));
            message_ = Q(r.GetHtcMemo());
            lastUpdated_ = Q(FormatDate(r.GetHtcDate()));
        },
        19, htcId);
    mode_ = kHtcMode;
}

QString CPrpDlg::MaterialText(const tagMATPICKITEM& m) const {
    return Q(m.name) + "(" + Q(m.nameSpecName) + ")";
}

void CPrpDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_PRP_CODE, code_);
    DDX_Text(dx, IDC_PRP_DATE, lastUpdated_);
    DDX_Text(dx, IDC_PRP_MAT1, material1_);
    DDX_Text(dx, IDC_PRP_MAT2, material2_);
    DDX_Text(dx, IDC_PRP_MESSAGE, message_);
}

void CPrpDlg::MoveUp(std::initializer_list<int> ids) {
    for (int id : ids)
        if (QWidget* w = GetDlgItem(id)) w->move(w->x(), w->y() - 25);
}

bool CPrpDlg::OnInitDialog() {
    list_->SetReportStyles();
    list_->InsertColumn(0, "Property Name", 190);
    list_->InsertColumn(1, "No. of Data Points", 110);
    list_->InsertColumn(2, "Property Value(Type)", 160);
    list_->InsertColumn(3, "Unit", 104);
    const bool user = doc_ && doc_->IsUserDatabase();
    auto* calculator = GetDlgItem(IDC_PRP_CALCULATOR);
    if (user) {
        if (mode_ == kHtcMode) {
            EnableDlgItem(IDC_PRP_CALCULATOR, false);
            ShowDlgItem(IDC_PRP_CALCULATOR, false);
        } else if (!module_) {
            // Without the module the button stays in sight and says why it does nothing.
            EnableDlgItem(IDC_PRP_CALCULATOR, false);
            calculator->setToolTip(Text(IDS_NO_MODULE));
        }
        propertyButtonText_ = IDS_EDIT_PROPERTY;
        materialButtonText_ = IDS_EDIT;
    } else {
        EnableDlgItem(IDOK, false);
        EnableDlgItem(IDC_PRP_ALLOY, false);
        static_cast<QPlainTextEdit*>(GetDlgItem(IDC_PRP_MESSAGE))->setReadOnly(true);
        EnableDlgItem(IDC_PRP_CALCULATOR, false);
        ShowDlgItem(IDC_PRP_CALCULATOR, false);
        propertyButtonText_ = IDS_SHOW_PROPERTY;
        materialButtonText_ = IDS_SHOW;
    }
    SetDlgItemText(IDC_PRP_SHOW_PROPERTY, Text(propertyButtonText_));
    EnableDlgItem(IDC_PRP_SHOW_PROPERTY, false);
    SetDlgItemText(IDC_PRP_SHOW_MAT1, Text(materialButtonText_));
    SetDlgItemText(IDC_PRP_SHOW_MAT2, Text(materialButtonText_));
    if (mode_ == kHtcMode) {
        material1_ = MaterialText(pick_[0]);
        material2_ = MaterialText(pick_[1]);
        setWindowTitle(Text(IDS_HTC_PROPERTY));
        ShowDlgItem(IDC_PRP_ALLOY, false);
        ShowDlgItem(IDC_PRP_ALLOY_LABEL, false);
        EnableDlgItem(IDC_PRP_ALLOY, false);
        SetDlgItemText(IDC_PRP_GROUP, Text(IDS_HTC_INFORMATION));
        MoveUp({IDC_PRP_MESSAGE_LABEL, IDC_PRP_MESSAGE});
        UpdateData(false);
        FillHTCProperties();
        static_cast<QPlainTextEdit*>(GetDlgItem(IDC_PRP_MESSAGE))->setReadOnly(true);
    } else {
        auto* alloys = static_cast<QComboBox*>(GetDlgItem(IDC_PRP_ALLOY));
        if (!ReadRows(
                doc_ ? doc_->Connection() : nullptr,
                [&](CArchiveRecordSet& r) { alloys->addItem(Q(r.GetAlsName()), r.GetAlsId()); }, 14))
            tn::DebugOut("Recordset Open Failure!\n");
        code_ = Q(tn::FormatC("M%03d", material_.MAT_ID));
        material1_ = Q(material_.name) + "(" + nmsName_ + ")";
        lastUpdated_ = Q(FormatDate(material_.date));
        message_ = Q(material_.memo);
        alloys->setCurrentIndex(
            alloys->findText(Q(material_.alloySystem), Qt::MatchExactly | Qt::MatchCaseSensitive));
        ShowDlgItem(IDC_PRP_MAT2, false);
        ShowDlgItem(IDC_PRP_SHOW_MAT2, false);
        SetDlgItemText(IDC_PRP_MAT2_LABEL, QString());
        EnableDlgItem(IDC_PRP_SHOW_MAT2, false);
        setWindowTitle(Text(IDS_MATERIAL_PROPERTY));
        SetDlgItemText(IDC_PRP_GROUP, Text(IDS_MATERIAL_INFORMATION));
        SetDlgItemText(IDC_PRP_MAT1_LABEL, Text(IDS_MATERIAL_LABEL));
        MoveUp({IDC_PRP_DATE_LABEL, IDC_PRP_DATE, IDC_PRP_ALLOY_LABEL, IDC_PRP_ALLOY, IDC_PRP_MESSAGE_LABEL,
                IDC_PRP_MESSAGE});
        UpdateData(false);
        FillMaterialProperties();
    }
    return true;
}

QString CPrpDlg::ValueText(int count, float maxValue, int quantity) {
    if (count >= 2) return "By Temperature";
    if (count == 1)
        return QString::fromStdString(tn::FormatC(
            "%g", double(CUnit::Convert(quantity, kSystemSI, CUnit::GetInstance().GetSystem(), maxValue))));
    return "No Data";
}

void CPrpDlg::FillMaterialProperties() {
    FillProperties(true);
}

void CPrpDlg::FillHTCProperties() {
    FillProperties(false);
}

void CPrpDlg::FillProperties(bool material) {
    struct Row {
        int id, count;
        std::string name;
        float max;
    };
    std::vector<Row> rows;
    if (!ReadRows(
            doc_ ? doc_->Connection() : nullptr,
            [&](CArchiveRecordSet& r) {
                rows.push_back(material
                                   ? Row{r.GetPrpId(), r.GetPrpCount(), r.GetPrpName(), r.GetMaxValue()}
                                   : Row{r.GetHprpId(), r.GetHprpCount(), r.GetHprpName(), r.GetMaxValue()});
            },
            material ? 26 : 25, material ? material_.MAT_ID : htcId_)) {
        tn::DebugOut("Recordset Open Failure!\n");
        return;
    }
    list_->DeleteAllItems();
    for (const Row& r : rows) {
        // A material property the program does not know keeps its value as stored, without
        // unit; heat-transfer properties are all of one quantity and keep their stored names.
        const int quantity = material ? CUnit::FindPropertyIndex(r.name) : kHtcQuantity;
        const int row =
            list_->InsertItem(list_->GetItemCount(), Q(material ? GetCategoryDisplayName(r.name) : r.name));
        list_->SetItemText(row, 1, QString::number(r.count));
        list_->SetItemText(row, 2, ValueText(r.count, r.max, quantity));
        list_->SetItemText(row, 3, Q(CUnit::GetInstance().GetUnitLabel(quantity)));
        list_->SetItemData(row, r.id);
    }
}

void CPrpDlg::RefreshPropertyRow(int id) {
    int row = -1;
    for (int r = 0; r < list_->GetItemCount() && row < 0; ++r)
        if (list_->GetItemData(r) == id) row = r;
    if (row < 0) return;
    const bool material = mode_ == kMaterialMode;
    ReadRows(
        doc_ ? doc_->Connection() : nullptr,
        [&](CArchiveRecordSet& r) {
            if ((material ? r.GetPrpId() : r.GetHprpId()) != id) return;
            const int count = material ? r.GetPrpCount() : r.GetHprpCount();
            list_->SetItemText(row, 1, QString::number(count));
            // A kind outside the property table has no quantity: its value stays as stored.
            const int quantity = !material ? kHtcQuantity : id >= 1 && id <= kPropertyCount ? id - 1 : -1;
            list_->SetItemText(row, 2, ValueText(count, r.GetMaxValue(), quantity));
        },
        material ? 26 : 25, material ? material_.MAT_ID : htcId_);
}

void CPrpDlg::OnSelectionChanged() {
    const int row = list_->GetSelectedRow();
    EnableDlgItem(IDC_PRP_SHOW_PROPERTY, row >= 0 && (list_->GetItemText(row, 1).toInt() > 0 || editable_));
}

void CPrpDlg::OnShowEditProperty() {
    const int row = list_->GetSelectedRow();
    if (row < 0 || !(list_->GetItemText(row, 1).toInt() > 0 || editable_)) return;
    OpenPropertyGraph(int(list_->GetItemData(row)));
}

void CPrpDlg::OpenPropertyGraph(int id) {
    int row = -1;
    for (int r = 0; r < list_->GetItemCount() && row < 0; ++r)
        if (list_->GetItemData(r) == id) row = r;
    const QString name = row >= 0 ? list_->GetItemText(row, 0) : QString();
    if (mode_ == kMaterialMode) {
        CGrpDlg dlg(doc_, kMaterialCurve, material_.MAT_ID, id, editable_, propertyButtonText_, this);
        dlg.SetPropertyName(name);
        dlg.DoModal();
        RefreshPropertyRow(id);
    } else {
        CGrpDlg dlg(doc_, kHtcCurve, htcId_, id, editable_, propertyButtonText_, this);
        dlg.SetPropertyName(name);
        if (dlg.DoModal() == IDOK) RefreshPropertyRow(id);
    }
}

void CPrpDlg::OnShowMaterial(int which) {
    if (mode_ == kMaterialMode) {
        if (which != 0 || nameDlg_) return;
        QWidget* button = GetDlgItem(IDC_PRP_SHOW_MAT1);
        const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
        nameDlg_ = new CMNameDlg(doc_, this, material_.MAT_ID, corner, this);
        nameDlg_->Create();
        EnableDlgItem(IDC_PRP_SHOW_MAT1, false);
        return;
    }
    CPrpDlg nested(doc_, kMaterialMode, 0, this);
    nested.SetMaterial(mats_[which], pick_[which].NMS_ID,
                       Q(doc_ ? doc_->GetNameSpecName(pick_[which].NMS_ID) : ""));
    nested.DoModal();
}

void CPrpDlg::OnNameDlgClosed() {
    setEnabled(true);
    if (!nameDlg_) return;
    UpdateData(true);
    material_.name = nameDlg_->GetName(nmsId_).toStdString();
    material1_ = Q(material_.name) + "(" + nmsName_ + ")";
    nameDlg_ = nullptr;
    EnableDlgItem(IDC_PRP_SHOW_MAT1, true);
    UpdateData(false);
}

void CPrpDlg::OnMaterialPropertyCalculator() {
    if (!module_) return;
    if (module_->Graph_IsValid()) {
        module_->Graph_Hide();
        return;
    }
    module_->SetExportInterface(this);
    if (module_->Query() == 1) module_->Graph_Show(this);
}

int CPrpDlg::GetPropertyIndex(KELVRAMOD_DATATYPE type) {
    return GetPropertyIndexOfDataType(type);
}

void CPrpDlg::ApplyProperties(std::vector<CMatPropData>& curves) {
    const ApplyResult result = ApplyModuleCurves(
        doc_ ? doc_->Connection() : nullptr, material_.MAT_ID, curves,
        [this](int index) { RefreshPropertyRow(index + 1); }, material_.name);
    if (!result.refusal.empty()) {
        MessageBox(this, FormatString(Text(IDS_CURVES_REFUSED), {Q(result.refusal)}), Text(IDS_APP_TITLE),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    if (!result.ok) {
        MessageBox(this, Text(IDS_APPLY_FAILED), Text(IDS_APP_TITLE), MB_OK | MB_ICONERROR);
        FillMaterialProperties();
    }
    if (!result.passed.empty()) {
        QStringList names;
        for (const std::string& n : result.passed)
            names << Q(n);
        MessageBox(this, FormatString(Text(IDS_CURVES_NOT_APPLIED), {names.join(", ")}), Text(IDS_APP_TITLE),
                   MB_OK | MB_ICONWARNING);
    }
}

void CPrpDlg::OnOK() {
    if (mode_ == kHtcMode) {
        EndDialog(IDOK);
        return;
    }
    UpdateData(true);
    auto* alloys = static_cast<QComboBox*>(GetDlgItem(IDC_PRP_ALLOY));
    if (alloys->currentIndex() < 0) {
        MessageBox(this, "Alloy System is not selected.", Text(IDS_APP_TITLE));
        return;
    }
    alsId_ = alloys->currentData().toInt();
    material_.alloySystem = alloys->currentText().toStdString();
    memo_ = material_.memo = message_.toStdString();
    material_.date = Now();
    dateText_ = StoredDateText(material_.date);
    matId_ = material_.MAT_ID;
    EndDialog(IDOK);
}

} // namespace tnmat
