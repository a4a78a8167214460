#include "view/app/seeddlg.h"

#include "platform/ui/listctrl.h"
#include "view/app/postdoc.h"
#include "view/document/streamline.h"
#include "view/document/streamseeds.h"
#include "view/results/entityset.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>

namespace tn::view {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using tn::ui::Notify;

namespace {

const DlgItem kSeedItems[] = {
    {Ctl::Custom, CStreamlinePresetDialog::IDC_ENTITIES, "", 7, 7, 286, 110},
    {Ctl::Static, IDC_STATIC, "Main Entity", 7, 124, 50, 8},
    {Ctl::Edit, CStreamlinePresetDialog::IDC_MAIN, "", 60, 122, 88, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Sub Entity", 155, 124, 45, 8},
    {Ctl::Edit, CStreamlinePresetDialog::IDC_SUB, "", 205, 122, 88, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Total", 7, 142, 50, 8},
    {Ctl::Edit, CStreamlinePresetDialog::IDC_TOTAL, "", 60, 140, 50, 12, tn::ui::DS_READONLY | tn::ui::DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Selected", 155, 142, 45, 8},
    {Ctl::Edit, CStreamlinePresetDialog::IDC_SELECTED, "", 205, 140, 50, 12, tn::ui::DS_READONLY | tn::ui::DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Skip Factor", 7, 160, 50, 8},
    {Ctl::DropList, CStreamlinePresetDialog::IDC_SKIP, "", 60, 158, 50, 80},
    {Ctl::Check, CStreamlinePresetDialog::IDC_APPEND, "Append", 155, 160, 60, 10},
    {Ctl::Button, CStreamlinePresetDialog::IDC_APPLY, "Apply", 185, 180, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Close", 243, 180, 50, 14},
};

} // namespace

CStreamlinePresetDialog::CStreamlinePresetDialog(QWidget* parent)
    : Dialog("Setup Streamline Seeds On Entity Contact", 300, 201, kSeedItems, parent) {
    list_ = new tn::ui::ListCtrl(this);
    UseControl(IDC_ENTITIES, list_);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        const int row = list_->HitTest(point);
        if (row < 0) return;
        std::unique_ptr<QMenu> menu(MakeContextMenu(row));
        if (QAction* chosen = menu->exec(list_->viewport()->mapToGlobal(point))) {
            if (chosen->data().toInt() == ID_SET_MAIN) SetMainRow(row);
            if (chosen->data().toInt() == ID_SET_SUB) SetSubRow(row);
        }
    });
    On(Notify::SelChange, IDC_SKIP, [this] {
        auto* combo = GetDlgItemAs<QComboBox>(IDC_SKIP);
        if (combo->currentIndex() >= 0) m_nSkipFactor = combo->currentData().toInt();
        m_nSeedMode = 1;
        EnableDlgItem(IDC_SKIP, true);
        UpdateCounts();
    });
    On(Notify::Clicked, IDC_APPLY, [this] { OnApply(); });
}

QWidget* CStreamlinePresetDialog::CreateWindow() {
    Create();
    return this;
}

void CStreamlinePresetDialog::Close() {
    hide();
}

void CStreamlinePresetDialog::OnCancel() {
    // Modeless: "Close" and Escape hide the dialog; it is shown again as it was.
    hide();
}

CTQPostDoc* CStreamlinePresetDialog::ActiveDocument() const {
    return dynamic_cast<CTQPostDoc*>(GetActivePostDoc());
}

void CStreamlinePresetDialog::Refresh() {
    if (CTQPostDoc* doc = ActiveDocument()) doc->UpdateAllViews(nullptr, 0);
}

bool CStreamlinePresetDialog::OnInitDialog() {
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->InsertColumn(0, "Name", 150);
    list_->InsertColumn(1, "Type", 150);
    const int header = list_->header()->width() > 0 ? list_->header()->width() : list_->width();
    list_->InsertColumn(2, "Status", std::max(30, header - 300 - 30));
    m_rows.clear();
    m_nMainRow = m_nSubRow = -1;
    const CResultProject* p = theResultProject;
    if (p && p->entitySet) {
        for (int e = 0; e <= p->entitySet->GetCount(); ++e) {
            const CEntity* entity = p->entitySet->Get(e);
            if (entity && (entity->type == 0 || entity->type == 1 || entity->type == 7)) m_rows.push_back(e);
        }
    }
    list_->DeleteAllItems();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const CEntity* entity = p->entitySet->Get(m_rows[r]);
        const int row = list_->InsertItem(int(r), QString::fromStdString(entity->name));
        list_->SetItemText(row, 1, QString::fromStdString(GetEntityTypeName(entity->type, entity->kind)));
        list_->SetItemData(row, intptr_t(r));
    }
    auto* combo = GetDlgItemAs<QComboBox>(IDC_SKIP);
    combo->clear();
    for (int n = 1; n <= 5; ++n)
        combo->addItem(QString::number(n), n);
    combo->setCurrentIndex(1);
    m_nSkipFactor = 2;
    EnableDlgItem(IDC_SKIP, true);
    UpdateCounts();
    UpdateCounts();
    Refresh();
    return true;
}

QMenu* CStreamlinePresetDialog::MakeContextMenu(int row) {
    auto* menu = new QMenu(this);
    QAction* main = menu->addAction("Set As Main Entity");
    main->setData(int(ID_SET_MAIN));
    main->setCheckable(true);
    main->setChecked(row == m_nMainRow);
    const CResultProject* p = theResultProject;
    const bool cast = p && p->entitySet && row >= 0 && row < int(m_rows.size()) &&
                      p->entitySet->TypeOf(m_rows[size_t(row)]) == 1;
    main->setEnabled(cast);
    QAction* sub = menu->addAction("Set As Sub Entity");
    sub->setData(int(ID_SET_SUB));
    sub->setCheckable(true);
    sub->setChecked(row == m_nSubRow);
    return menu;
}

void CStreamlinePresetDialog::SetRow(int& current, int& other, int row, const char* status, int edit,
                                     int otherEdit) {
    if (row < 0 || row >= int(m_rows.size()) || row == current) return;
    if (current >= 0) list_->SetItemText(current, 2, "");
    if (row == other) {
        list_->SetItemText(other, 2, "");
        SetDlgItemText(otherEdit, "");
        other = -1;
    }
    current = row;
    list_->SetItemText(row, 2, status);
    SetDlgItemText(edit, list_->GetItemText(row, 0));
    UpdateCounts();
}

void CStreamlinePresetDialog::SetMainRow(int row) {
    // Seeds start in cast cells only.
    const CResultProject* p = theResultProject;
    if (!p || !p->entitySet || row < 0 || row >= int(m_rows.size()) ||
        p->entitySet->TypeOf(m_rows[size_t(row)]) != 1)
        return;
    SetRow(m_nMainRow, m_nSubRow, row, "Main", IDC_MAIN, IDC_SUB);
}

void CStreamlinePresetDialog::SetSubRow(int row) {
    SetRow(m_nSubRow, m_nMainRow, row, "Sub", IDC_SUB, IDC_MAIN);
}

void CStreamlinePresetDialog::UpdateCounts() {
    CTQPostDoc* doc = ActiveDocument();
    if (m_nMainRow < 0 || m_nSubRow < 0 || !doc) {
        EnableDlgItem(IDC_APPLY, false);
        return;
    }
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_SKIP); combo && combo->currentIndex() >= 0)
        m_nSkipFactor = combo->currentData().toInt();
    m_nSeedMode = 1;
    int total = 0, selected = 0;
    AddStreamlineSeeds(*doc, total, selected, m_rows[size_t(m_nMainRow)], m_rows[size_t(m_nSubRow)], m_nSeedMode,
                       m_nSkipFactor, 1, 0);
    SetDlgItemText(IDC_TOTAL, QString::asprintf("%d", total));
    SetDlgItemText(IDC_SELECTED, QString::asprintf("%d", selected));
    EnableDlgItem(IDC_APPLY, total > 0 && selected > 0);
}

void CStreamlinePresetDialog::OnApply() {
    CTQPostDoc* doc = ActiveDocument();
    if (!doc || m_nMainRow < 0 || m_nSubRow < 0) return;
    int total = 0, selected = 0;
    AddStreamlineSeeds(*doc, total, selected, m_rows[size_t(m_nMainRow)], m_rows[size_t(m_nSubRow)], m_nSeedMode,
                       m_nSkipFactor, 0, IsDlgButtonChecked(IDC_APPEND) ? 1 : 0);
    RecomputeStreamlines(*doc);
    doc->UpdateAllViews(nullptr, 0);
}

} // namespace tn::view
