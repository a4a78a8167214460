/*
 * Shows mesh and entity statistics as label and value rows, and opens the dialog or a message when
 * there is no mesh. The numbers are first copied into the dialog's members by setFrom, and
 * OnInitDialog later turns them into text, so setFrom has to run before the window is initialised.
 * Keys take two ways, through the filter on the child widgets and through the dialog's own key
 * handler, and both end in filterKey.
 */
#include "setup/dialogs/meshinfodlg.h"

#include "platform/base/numfmt.h"
#include "platform/ui/listctrl.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"

#include <QKeyEvent>

namespace {

const tn::ui::DlgItem kItems[] = {
    {tn::ui::Ctl::Custom, CMeshInfoDlg::kListId, "", 7, 7, 173, 122},
    {tn::ui::Ctl::DefButton, tn::ui::IDOK, "OK", 68, 137, 50, 14},
};

// Texts of the program's string table (ids 59765, 59734, 59680, 59738 ... 59743).
const char* const kRowLabels[8] = {"Entity",           "Surface Element",  "Total Mesh", "Size of Mesh(dx)",
                                   "Size of Mesh(dy)", "Size of Mesh(dz)", "",           "Generation Time"};

} // namespace

CMeshInfoDlg::CMeshInfoDlg(QWidget* parent) : tn::ui::Dialog("Mesh Information", 187, 159, kItems, parent) {
    setFont(QFont("Tahoma", 9));
    UseControl(kListId, new tn::ui::ListCtrl());
}

CMeshInfoDlg::~CMeshInfoDlg() = default;

tn::ui::ListCtrl* CMeshInfoDlg::list() {
    return GetDlgItemAs<tn::ui::ListCtrl>(kListId);
}

// Takes copies of the figures, so neither the mesh nor the pool is needed after the call.
void CMeshInfoDlg::setFrom(const COrthoMesh& mesh, const CGeomEntityPool& pool) {
    entityCount = int32_t(pool.entities.size());
    surfaceElementCount = pool.getTriangleCount();
    totalCells = int64_t(mesh.interiorCellCount());
    mesh.getCellSizeRange(minSize, maxSize);
    // A negative time means that none is known; a time of 0 still prints as "0sec".
    generationTimeText =
        mesh.generationTime < 0.0f ? QString("-")
                                   : QString::fromStdString(tn::FormatC("%gsec", double(mesh.generationTime)));
}

bool CMeshInfoDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    tn::ui::ListCtrl* l = list();
    l->InsertColumn(0, "Type", 115);
    l->InsertColumn(1, "Value", 170);
    auto pair = [this](int a) {
        return QString::fromStdString(tn::FormatC("%g, %g", double(minSize[a]), double(maxSize[a])));
    };
    const QString values[8] = {QString::number(entityCount), QString::number(surfaceElementCount),
                               QString::number(totalCells), pair(0), pair(1), pair(2), QString(),
                               generationTimeText};
    // Labels and values are matched by index alone, so a new row needs an entry at the same place
    // in both arrays. Row 6 is blank in both and sets the time apart.
    for (int r = 0; r < 8; ++r) {
        l->InsertItem(r, kRowLabels[r]);
        l->SetItemText(r, 1, values[r]);
    }
    // Keys reach the dialog's filter before any control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    if (parentWidget() != nullptr) move(parentWidget()->geometry().center() - rect().center());
    return true;
}

// Returns true for a key event that must go no further. Qt may offer a key as ShortcutOverride
// before the KeyPress; both are swallowed, but Enter acts on the KeyPress alone, so one stroke
// sends one click.
bool CMeshInfoDlg::filterKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    return true;
}

// The dialog does not filter itself, so keys sent straight to it arrive here. The base handler is
// deliberately not called, otherwise it would see Escape.
void CMeshInfoDlg::keyPressEvent(QKeyEvent* event) {
    filterKey(event);
}

bool CMeshInfoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (filterKey(event)) return true;
    return tn::ui::Dialog::eventFilter(watched, event);
}

int ShowMeshInformation(const COrthoMesh* mesh, const CGeomEntityPool& pool, QWidget* parent) {
    if (mesh == nullptr) return tn::ui::MessageBox(parent, "No mesh is built.", QString());
    CMeshInfoDlg dlg(parent);
    dlg.setFrom(*mesh, pool);
    return dlg.DoModal();
}
