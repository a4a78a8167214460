#include "view/app/statebatch.h"

#include "platform/ui/commondlg.h"
#include "view/document/moviefiles.h"
#include "view/document/rowmoves.h"
#include "view/document/state.h"
#include "view/document/statefiles.h"
#include "view/results/resulttypes.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QResizeEvent>

#include <algorithm>
#include <filesystem>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kStateItems[] = {
    {Ctl::DefButton, IDOK, "Start Batchwork", 286, 4, 67, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 286, 21, 67, 14},
    {Ctl::Static, CStateDlg::IDC_PREVIEW, "Image Preview", 4, 4, 105, 106},
    {Ctl::Static, CStateDlg::IDC_GRID, "PropertyTree", 113, 4, 168, 106},
    {Ctl::Button, CStateDlg::IDC_ADD, "Add State...", 286, 42, 67, 14},
    {Ctl::Check, CStateDlg::IDC_EXPORT, "Export to MS-PPT", 286, 62, 67, 10},
    {Ctl::Custom, CStateDlg::IDC_LIST, "", 4, 114, 349, 74},
};

const DlgItem kStateInitItems[] = {
    {Ctl::Static, IDC_STATIC, "Divide Number", 7, 9, 65, 8},
    {Ctl::Edit, CStateInitDlg::IDC_DIVIDE, "", 80, 7, 50, 12, DS_RIGHT},
    {Ctl::Static, CStateInitDlg::IDC_FPS_LABEL, "FPS", 7, 27, 65, 8},
    {Ctl::Edit, CStateInitDlg::IDC_FPS, "", 80, 25, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Capture Frame", 7, 45, 65, 8},
    {Ctl::Edit, CStateInitDlg::IDC_FIRST, "", 80, 43, 40, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "~", 124, 45, 8, 8},
    {Ctl::Edit, CStateInitDlg::IDC_LAST, "", 134, 43, 40, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 70, 64, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 125, 64, 50, 14},
};

} // namespace

// ---- CStateDlg -----------------------------------------------------------------------------

CStateDlg::CStateDlg(QWidget* parent) : Dialog("State Batchwork", 358, 192, kStateItems, parent) {
    list_ = new CListCtrlEx;
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    UseControl(IDC_LIST, list_);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    grid_ = new CPropGridCtrl;
    preview_ = new CPreviewWnd;
    On(Notify::Clicked, IDC_ADD, [this] { OnCommandId(IDC_ADD); });
    On(Notify::Clicked, IDC_EXPORT, [this] { m_bExport = m_bExport ? 0 : 1; });
    // The list's context menu sends its commands to the dialog.
    for (int id : {int(IDC_ADD), int(ID_DELETE), int(ID_DELETE_FILE), int(ID_TOP), int(ID_UP), int(ID_DOWN),
                   int(ID_BOTTOM)})
        OnMessage(unsigned(id), [this, id](intptr_t, intptr_t) -> intptr_t {
            OnCommandId(id);
            return 0;
        });
}

bool CStateDlg::OnInitDialog() {
    CResultTypeHelper::GetInstance(); // the result-type names are ready before rows are named
    m_chosenPaths.clear();
    CPropGridCtrl::CreateInPlace(grid_, this);
    CPreviewWnd::CreateInPlace(preview_, this);
    list_->setColumnCount(0);
    list_->InsertColumn(0, "Result Type", 150);
    list_->InsertColumn(1, "State Path", 400);
    CheckDlgButton(IDC_EXPORT, m_bExport ? 1 : 0);
    return true;
}

void CStateDlg::AddStates(const QStringList& paths) {
    for (const QString& path : paths) {
        CState state;
        if (!LoadStateFile(&state, path.toStdString())) continue; // a file that does not load is skipped
        std::error_code ec;
        if (state.m_docState.path.empty() || !std::filesystem::exists(state.m_docState.path, ec)) {
            AfxMessageBox("Failed to open a file. : " + QFileInfo(path).completeBaseName());
            continue;
        }
        const int row = list_->InsertItem(
            list_->GetItemCount(), QString::fromStdString(CResultTypeHelper::GetInstance().GetFinalResultName(
                                       state.m_resState.resType)));
        list_->SetItemText(row, 1, path);
    }
}

std::vector<bool> CStateDlg::SelectedRows() const {
    std::vector<bool> selected(std::size_t(list_->GetItemCount()), false);
    for (int row = 0; row < list_->GetItemCount(); ++row)
        selected[std::size_t(row)] = list_->GetItemState(row, LVIS_SELECTED) != 0;
    return selected;
}

void CStateDlg::OnCommandId(int id) {
    const std::vector<bool> selected = SelectedRows();
    const bool any = std::any_of(selected.begin(), selected.end(), [](bool b) { return b; });
    switch (id) {
    case IDC_ADD: {
        // Several files at once: the recorder service answers one path per line.
        const QString chosen =
            GetOpenFileName(this, "*.sta", "State File (*.sta)|*.sta||", OFN_FILEMUSTEXIST);
        if (!chosen.isEmpty()) AddStates(chosen.split('\n', Qt::SkipEmptyParts));
        return;
    }
    case ID_DELETE:
        for (int row = int(selected.size()) - 1; row >= 0; --row)
            if (selected[std::size_t(row)]) list_->DeleteItem(row);
        ClearDetails();
        return;
    case ID_DELETE_FILE: {
        if (!any || AfxMessageBox("Do you really want to delete state file(s)?", MB_YESNO) != IDYES) return;
        for (int row = int(selected.size()) - 1; row >= 0; --row) {
            if (!selected[std::size_t(row)]) continue;
            const std::string path = list_->GetItemText(row, 1).toStdString();
            CState state;
            std::error_code ec;
            // Only the state's own snapshot beside it goes with it; an image path stored in
            // the file may name any picture of the user's.
            if (LoadStateFile(&state, path)) {
                const std::filesystem::path image(state.GetMediaPath(1));
                if (!image.empty() && std::filesystem::equivalent(image, ImageBesideState(path), ec))
                    std::filesystem::remove(image, ec);
            }
            std::filesystem::remove(path, ec);
            list_->DeleteItem(row);
        }
        ClearDetails();
        return;
    }
    case ID_TOP:
    case ID_UP:
    case ID_DOWN:
    case ID_BOTTOM: {
        if (!any) return;
        const RowMove move = id == ID_TOP    ? RowMove::Top
                             : id == ID_UP   ? RowMove::Up
                             : id == ID_DOWN ? RowMove::Down
                                             : RowMove::Bottom;
        const std::vector<int> order = MoveRows(selected, move);
        std::vector<QTreeWidgetItem*> rows;
        for (std::size_t i = 0; i < order.size(); ++i)
            rows.push_back(list_->takeTopLevelItem(0));
        for (std::size_t k = 0; k < order.size(); ++k)
            list_->insertTopLevelItem(int(k), rows[std::size_t(order[k])]);
        for (std::size_t k = 0; k < order.size(); ++k)
            list_->SetItemState(int(k), selected[std::size_t(order[k])] ? unsigned(LVIS_SELECTED) : 0u,
                                LVIS_SELECTED);
        return;
    }
    default:
        return;
    }
}

void CStateDlg::ClearDetails() {
    grid_->ResetContent();
    preview_->SetImages({}, {});
    preview_->update();
}

void CStateDlg::OnSelectionChanged() {
    const std::vector<bool> selected = SelectedRows();
    if (std::count(selected.begin(), selected.end(), true) == 1) {
        const int row = int(std::find(selected.begin(), selected.end(), true) - selected.begin());
        CState state;
        if (LoadStateFile(&state, list_->GetItemText(row, 1).toStdString())) {
            grid_->ResetContent();
            preview_->SetImages(QString::fromStdString(state.GetMediaPath(1)));
            preview_->update();
            CStoreGrid face(grid_);
            state.FillPropertyGrid(face, 1);
            return;
        }
    }
    ClearDetails();
}

void CStateDlg::OnOK() {
    m_chosenPaths.clear();
    for (int row = 0; row < list_->GetItemCount(); ++row)
        m_chosenPaths << list_->GetItemText(row, 1);
    // Every movie must be writable; the check creates no file.
    for (const QString& path : m_chosenPaths)
        if (!CanWriteFile(MovieBesideState(path.toStdString()))) {
            AfxMessageBox("Because the file is already in use, you can not create a new file.");
            return;
        }
    EndDialog(IDOK);
}

void CStateDlg::showEvent(QShowEvent* event) {
    Dialog::showEvent(event);
    if (!minimumSet_) {
        minimumSet_ = true;
        setMinimumSize(size());
    }
}

void CStateDlg::resizeEvent(QResizeEvent* event) {
    Dialog::resizeEvent(event);
    const QSize now = event->size();
    if (lastClient_.width() >= 0) {
        const int dx = now.width() - lastClient_.width();
        const int dy = now.height() - lastClient_.height();
        for (int id : {int(IDOK), int(IDCANCEL), int(IDC_ADD), int(IDC_EXPORT)})
            if (QWidget* w = GetDlgItem(id); w && dx) w->move(w->x() + dx, w->y());
        for (int id : {int(IDC_GRID), int(IDC_LIST)})
            if (QWidget* w = GetDlgItem(id); w && dx) w->resize(w->width() + dx, w->height());
        if (dy) list_->resize(list_->width(), list_->height() + dy);
    }
    lastClient_ = now;
}

// ---- CStateInitDlg -------------------------------------------------------------------------

CStateInitDlg::CStateInitDlg(QWidget* parent)
    : Dialog("State Setting for Animation", 182, 85, kStateInitItems, parent) {}

bool CStateInitDlg::OnInitDialog() {
    SetDlgItemText(IDC_FPS_LABEL,
                   QString::asprintf("%s (%d-%d)", qPrintable(GetDlgItemText(IDC_FPS_LABEL)), 1, 50));
    SetDlgItemText(IDC_DIVIDE, QString::asprintf("%d", m_nFrames - 1));
    SetDlgItemText(IDC_FPS, QString::asprintf("%d", std::clamp(m_nFps, 1, 50)));
    SetDlgItemText(IDC_FIRST, QString::asprintf("%d", m_nFirst));
    SetDlgItemText(IDC_LAST, QString::asprintf("%d", m_nLast));
    if (auto* e = GetDlgItemAs<QLineEdit>(IDC_DIVIDE)) e->setReadOnly(m_bDivideReadOnly != 0);
    return true;
}

void CStateInitDlg::OnOK() {
    bool ok = true;
    const int divide = GetDlgItemInt(IDC_DIVIDE, &ok);
    const int fps = GetDlgItemInt(IDC_FPS);
    const int first = GetDlgItemInt(IDC_FIRST);
    const int last = GetDlgItemInt(IDC_LAST);
    m_nFrames = divide + 1;
    m_nFps = std::clamp(fps, 1, 50);
    m_nFirst = first;
    m_nLast = last;
    if (last < first) {
        AfxMessageBox("Frame is in invalid range.");
        return;
    }
    if (first <= 0 || last > m_nFrames) {
        AfxMessageBox("Frame is out of range.");
        return;
    }
    EndDialog(IDOK);
}

} // namespace tn::view
