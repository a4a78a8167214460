#include "view/app/flowtrackdlg.h"

#include "platform/base/debuglog.h"
#include "platform/base/numfmt.h"
#include "view/analysis/grid.h"
#include "view/analysis/plots/flowvolumes.h"
#include "view/app/mainframe.h"
#include "view/document/postdoccore.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"

#include <QPointer>

namespace tn::view {

using tn::ui::Ctl;
using tn::ui::DlgItem;

namespace {

const DlgItem kFlowItems[] = {
    {Ctl::Custom, CFlowTrackingDlg::IDC_LIST, "", 7, 7, 176, 127},
    {Ctl::Button, tn::ui::IDCANCEL, "Close", 133, 140, 50, 14},
};

CPostDocCore* FrameDocument() {
    auto* frame = dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
    return frame ? static_cast<CPostDocCore*>(frame->ActivePostDoc()) : nullptr;
}

QColor FromColorRef(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

std::vector<float> CellVolumeFractions(const CMesh& mesh) {
    std::vector<float> f;
    if (!mesh.auxStream) return f;
    const int nx = mesh.nx, ny = mesh.ny, nz = mesh.nz;
    f.resize(std::size_t(nx) * std::size_t(ny) * std::size_t(nz));
    mesh.auxStream->BeginUpdate(nullptr, nullptr, 0);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                CutCellRecord r{};
                mesh.auxStream->GetCell(i, j, k, &r);
                f[std::size_t(i) + std::size_t(nx) * (std::size_t(j) + std::size_t(ny) * std::size_t(k))] =
                    r.volume;
            }
    mesh.auxStream->EndUpdate();
    return f;
}

QColor CFlowColorListCtrl::GetItemColor(int row) const {
    const CPostDocCore* doc = document ? document() : nullptr;
    if (!doc) return QColor(Qt::black);
    return FromColorRef(doc->m_legend.ColorOfValue(float(GetItemData(row))));
}

CFlowTrackingDlg::CFlowTrackingDlg(QWidget* parent)
    : tn::ui::Dialog("Flow Tracking", 190, 161, kFlowItems, parent), activeDocument(FrameDocument) {
    list_ = new CFlowColorListCtrl;
    list_->document = [this] { return activeDocument ? activeDocument() : nullptr; };
    UseControl(IDC_LIST, list_);
}

QWidget* CFlowTrackingDlg::CreateWindow() {
    Create();
    return this;
}

bool CFlowTrackingDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    QFont font("Tahoma", 9);
    setFont(font);
    list_->InsertColumn(0, "ID", 30);
    list_->InsertColumn(1, "Color", 40);
    list_->InsertColumn(2, "Volume(mm^3)", std::max(0, list_->viewport()->width() - 70));
    list_->colorColumn = 1;
    UpdateFlowTracking();
    return true;
}

void CFlowTrackingDlg::Refresh() {
    if (isVisible()) UpdateFlowTracking();
}

void CFlowTrackingDlg::UpdateFlowTracking() {
    tn::DebugOut("UpdateFlowTracking()\n");
    std::map<float, float> table;
    CPostDocCore* doc = activeDocument ? activeDocument() : nullptr;
    const CResultProject* p = theResultProject;
    if (doc && p && p->mesh && p->entitySet && doc->m_nMainType == MainType::kProgress &&
        doc->m_nResultType == ProgressType::kFlowTracking && doc->m_pVOF && doc->m_pValue) {
        const CMesh& mesh = *p->mesh;
        const AnalysisGrid grid = AnalysisGrid::FromMesh(mesh, *p->entitySet);
        std::vector<float> fill(grid.CellCount()), id(grid.CellCount());
        for (int i = 0; i < grid.nx; ++i)
            for (int j = 0; j < grid.ny; ++j)
                for (int k = 0; k < grid.nz; ++k) {
                    fill[grid.Flat(i, j, k)] = doc->m_pVOF[i][j][k].f;
                    id[grid.Flat(i, j, k)] = doc->m_pValue[i][j][k].f;
                }
        const std::vector<float> fraction = CellVolumeFractions(mesh);
        table = FlowTrackingVolumes(grid, fill.data(), id.data(),
                                    fraction.empty() ? nullptr : fraction.data(), doc->m_fCriticalValue);
    }
    volumes_ = std::move(table);
    list_->DeleteAllItems();
    for (const FlowTrackingRow& r : FlowTrackingRows(volumes_)) {
        const int row =
            list_->InsertItem(list_->GetItemCount(), QString::fromStdString(tn::FormatC("%d", r.id)));
        list_->SetItemText(row, 2, QString::fromStdString(tn::FormatC("%g", double(r.volume))));
        list_->SetItemData(row, r.id);
    }
    list_->setEnabled(list_->GetItemCount() > 0);
    list_->viewport()->update();
}

namespace {
QPointer<CFlowTrackingDlg> g_flowDlg;
}

void ShowFlowTrackingDialog(QWidget* parent) {
    if (!theResultProject) return;
    if (!g_flowDlg) g_flowDlg = new CFlowTrackingDlg(parent);
    g_flowDlg->Show();
}

void RefreshFlowTrackingDialog() {
    if (g_flowDlg) g_flowDlg->Refresh();
}

} // namespace tn::view
