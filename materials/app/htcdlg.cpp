#include "materials/app/htcdlg.h"

#include "materials/app/global.h"
#include "materials/app/listctrls.h"
#include "materials/app/namedlgs.h"
#include "materials/app/prpdlg.h"
#include "materials/app/resource.h"
#include "materials/app/strings.h"
#include "materials/core/query.h"
#include "platform/base/numfmt.h"

#include <QPainter>
#include <QTimer>

namespace tnmat {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Name Spec. [1]", 7, 9, 55, 8},
    {Ctl::Custom, IDC_HTC_NMS1, "", 65, 7, 110, 12},
    {Ctl::Static, IDC_STATIC, "Name Spec. [2]", 185, 9, 55, 8},
    {Ctl::Custom, IDC_HTC_NMS2, "", 243, 7, 110, 12},
    {Ctl::Custom, IDC_HTC_LIST, "", 7, 25, 346, 160},
    {Ctl::Button, IDC_HTC_EDIT, "Edit", 7, 190, 50, 14},
    {Ctl::Button, IDC_HTC_REFRESH, "Refresh", 62, 190, 50, 14},
    {Ctl::Button, IDC_HTC_COPY, "Copy", 117, 190, 50, 14, DS_DISABLED},
    {Ctl::Button, IDC_HTC_PASTE, "Paste", 172, 190, 50, 14, DS_DISABLED},
    {Ctl::DefButton, IDOK, "Exit", 303, 190, 50, 14},
};

// Image 0: a record without points (an empty box); image 1: one with points (a filled box).
QIcon RecordImage(bool withPoints) {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 128));
    p.setBrush(withPoints ? QColor(0, 128, 0) : QColor(Qt::white));
    p.drawRect(2, 2, 9, 9);
    return QIcon(pm);
}

} // namespace

CHTCDlg::CHTCDlg(CMaterialSession* doc, QWidget* parent)
    : Dialog("HTC", 360, 210, kItems, parent), doc_(doc), list_(new CJSListCtrl), names1_(new CNSComboBox),
      names2_(new CNSComboBox) {
    UseControl(IDC_HTC_LIST, list_);
    UseControl(IDC_HTC_NMS1, names1_);
    UseControl(IDC_HTC_NMS2, names2_);
    setFont(Global().GetNormalFont());
    On(Notify::Clicked, IDC_HTC_EDIT, [this] { OnEdit(); });
    On(Notify::Clicked, IDC_HTC_REFRESH, [this] { LoadList(); });
    On(Notify::SelChange, IDC_HTC_NMS1, [this] { LoadList(); });
    On(Notify::SelChange, IDC_HTC_NMS2, [this] { LoadList(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
}

void CHTCDlg::SetMaterials(const tagMATPICKITEM& first, const tagMATPICKITEM& second) {
    mats_[0] = first;
    mats_[1] = second;
}

bool CHTCDlg::OnInitDialog() {
    list_->SetReportStyles();
    names1_->Fill(doc_);
    names2_->Fill(doc_);
    const int i1 = names1_->FindItem(mats_[0].NMS_ID), i2 = names2_->FindItem(mats_[1].NMS_ID);
    names1_->setCurrentIndex(i1 >= 0 ? i1 : 0);
    names2_->setCurrentIndex(i2 >= 0 ? i2 : 0);
    list_->setIconSize(QSize(14, 14));
    InitColumns();
    LoadList();
    return true;
}

void CHTCDlg::InitColumns() {
    const struct {
        const char* title;
        int width;
    } columns[] = {{"HTC Code", 80}, {"MCode[1]", 80}, {"Name[1]", 140},
                   {"-", 20},        {"MCode[2]", 80}, {"Name[2]", 140}};
    for (int c = 0; c < 6; ++c)
        list_->InsertColumn(c, columns[c].title, columns[c].width);
}

void CHTCDlg::LoadList() {
    if (!doc_ || !doc_->Connection()) return;
    const int n1 = names1_->currentIndex() < 0 ? 1 : names1_->SelectedNameSpec();
    const int n2 = names2_->currentIndex() < 0 ? 1 : names2_->SelectedNameSpec();
    struct Row {
        tagHTCITEM record;
        QString name1, name2;
        bool points;
    };
    std::vector<Row> rows;
    const bool read = ReadRows(
        doc_->Connection(),
        [&](CArchiveRecordSet& r) {
            Row row;
            const bool asIs = r.GetNmNmsId() == n1;
            const int a = r.GetMatMatId(), b = r.GetMat1MatId();
            const QString na = QString::fromStdString(r.GetNmNmName()),
                          nb = QString::fromStdString(r.GetNm1NmName());
            row.record = {r.GetHtcId(), asIs ? a : b, asIs ? b : a};
            row.name1 = asIs ? na : nb;
            row.name2 = asIs ? nb : na;
            row.points = r.GetHdatIdCount() != 0;
            rows.push_back(std::move(row));
        },
        36, mats_[0].MAT_ID, mats_[1].MAT_ID, n1, n2);
    if (!read || rows.empty()) {
        MessageBox(this, "HTC is not Set!", Text(IDS_APP_TITLE));
        QTimer::singleShot(0, this, [this] { reject(); });
        return;
    }
    list_->DeleteAllItems();
    records_.clear();
    for (const Row& r : rows) {
        records_.push_back(r.record);
        const int row = list_->InsertItem(list_->GetItemCount(),
                                          QString::fromStdString(tn::FormatC("H%04d", r.record.HTC_ID)));
        list_->topLevelItem(row)->setIcon(0, RecordImage(r.points));
        list_->SetItemText(row, 1, QString::fromStdString(tn::FormatC("M%03d", r.record.first)));
        list_->SetItemText(row, 2, r.name1);
        list_->SetItemText(row, 3, "-");
        list_->SetItemText(row, 4, QString::fromStdString(tn::FormatC("M%03d", r.record.second)));
        list_->SetItemText(row, 5, r.name2);
        list_->SetItemData(row, int(records_.size()) - 1);
    }
}

void CHTCDlg::OnEdit() {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item) return;
    const intptr_t index = list_->GetItemData(list_->indexOfTopLevelItem(item));
    if (index < 0 || index >= intptr_t(records_.size())) return;
    const tagHTCITEM& r = records_[size_t(index)];
    CPrpDlg dlg(doc_, CPrpDlg::kHtcMode, 1, nullptr);
    dlg.SetHTC(r.HTC_ID, r.first, names1_->SelectedNameSpec(), r.second, names2_->SelectedNameSpec());
    dlg.DoModal();
}

} // namespace tnmat
