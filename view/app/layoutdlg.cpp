#include "view/app/layoutdlg.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/propgrid.h"
#include "view/analysis/report/layoutpage.h"

#include <QListWidget>
#include <QPainter>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::ListBox, CLayoutDialog::IDC_LAYOUTS, "", 7, 7, 173, 66},
    {Ctl::DefButton, IDOK, "OK", 75, 78, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 130, 78, 50, 14},
};

} // namespace

CLayoutDialog::CLayoutDialog(QWidget* parent) : Dialog("Select Layout", 187, 99, kItems, parent) {
    QFont f("Tahoma");
    f.setPointSize(10);
    setFont(f);
    // A double click on a picture chooses it; on the background (nothing selected) it does
    // nothing, as OK does.
    On(Notify::DblClick, IDC_LAYOUTS, [this] { OnOK(); });
}

QPixmap CLayoutDialog::LayoutPicture(int type) {
    QPixmap pixmap(72, 54);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(0, 0, 71, 53);
    const QColor title(40, 70, 140), text(150, 150, 150), picture(90, 150, 210), table(200, 160, 60);
    auto bar = [&p](int x, int y, int w, int h, const QColor& c) { p.fillRect(x, y, w, h, c); };
    switch (type) {
    case 0: // "Title"
        bar(10, 20, 52, 6, title);
        bar(18, 30, 36, 3, text);
        break;
    case 1: // "Spec. Table": picture above the information table
        bar(6, 4, 60, 4, title);
        bar(6, 10, 40, 2, text);
        bar(6, 15, 60, 20, picture);
        for (int y = 38; y <= 48; y += 5)
            bar(6, y, 60, 3, table);
        break;
    case 2: // "Contents Table"
        bar(6, 4, 60, 4, title);
        for (int y = 13; y <= 45; y += 8) {
            bar(8, y, 30, 2, text);
            bar(14, y + 4, 30, 2, text);
        }
        break;
    case 3: // "Standard"
        bar(6, 4, 60, 4, title);
        bar(6, 10, 40, 2, text);
        bar(6, 15, 60, 34, picture);
        break;
    case 4: // "L-Aligned": information at the left
        bar(6, 4, 60, 4, title);
        bar(6, 10, 40, 2, text);
        for (int y = 16; y <= 44; y += 6)
            bar(6, y, 18, 3, table);
        bar(28, 15, 38, 34, picture);
        break;
    case 5: // "R-Aligned": information at the right
        bar(6, 4, 60, 4, title);
        bar(6, 10, 40, 2, text);
        bar(6, 15, 38, 34, picture);
        for (int y = 16; y <= 44; y += 6)
            bar(48, y, 18, 3, table);
        break;
    case 6: // "Half Standard": two pictures
        bar(6, 4, 60, 4, title);
        bar(6, 10, 28, 2, text);
        bar(38, 10, 28, 2, text);
        bar(6, 15, 28, 34, picture);
        bar(38, 15, 28, 34, picture);
        break;
    default:
        break;
    }
    return pixmap;
}

bool CLayoutDialog::OnInitDialog() {
    auto* list = GetDlgItemAs<QListWidget>(IDC_LAYOUTS);
    list->setViewMode(QListView::IconMode);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(72, 54));
    list->clear();
    for (int i = 0; i <= 6; ++i)
        list->addItem(new QListWidgetItem(QIcon(LayoutPicture(i)),
                                          QString::fromStdString(CLayoutPage::GetLayoutTypeName(i))));
    list->setCurrentRow(-1);
    list->clearSelection();
    return true;
}

void CLayoutDialog::OnOK() {
    const auto* list = GetDlgItemAs<QListWidget>(IDC_LAYOUTS);
    const auto selected = list->selectedItems();
    if (selected.isEmpty()) return;
    m_nLayout = list->row(selected.front());
    EndDialog(IDOK);
}

CPropertyGridItem* CreateLayoutButtonItem(const QString& caption, const QString& typeName) {
    return new CPropertyGridItem(PropKind::Button, caption, typeName);
}

CPropertyGridItem* CreatePathItem(const QString& caption, const QString& path) {
    return new CPropertyGridItem(PropKind::Button, caption, path);
}

bool OnLayoutButtonDown(CPropertyGrid& grid, CPropertyGridItem* row, QWidget* parent,
                        const std::function<int(CLayoutDialog&)>& run) {
    if (!row || row->IsReadOnly()) return false;
    CLayoutDialog dlg(parent);
    dlg.m_nLayout = 7;
    if ((run ? run(dlg) : dlg.DoModal()) != IDOK) return false;
    const int chosen = dlg.m_nLayout;
    const int current = CLayoutPage::FindLayoutType(row->GetValue().toStdString());
    if (chosen == current) return false;
    // Items outside the new type's mask are dropped from what the page saves.
    if (CLayoutPage::GetLayoutMask(chosen) != CLayoutPage::GetLayoutMask(current) &&
        AfxMessageBox("Layout type was changed and some data may be lost. Are you sure?", MB_YESNO) != IDYES)
        return false;
    grid.EditValue(row, QString::fromStdString(CLayoutPage::GetLayoutTypeName(chosen)));
    return true;
}

bool OnPathButtonDown(CPropertyGrid& grid, CPropertyGridItem* row, QWidget* parent) {
    if (!row || row->IsReadOnly()) return false;
    const QString path = GetOpenFileName(parent, "*.sta", "State File (*.sta)|*.sta||", 0);
    if (path.isEmpty()) return false;
    grid.EditValue(row, path);
    return true;
}

void ConnectLayoutRowButtons(CPropertyGrid& grid, QWidget* parent) {
    QObject::connect(&grid, &CPropertyGrid::buttonClicked, &grid, [&grid, parent](CPropertyGridItem* row) {
        if (IsLayoutTypeItem(row))
            OnLayoutButtonDown(grid, row, parent);
        else if (IsFirstPageItem(row) || IsSecondPageItem(row))
            OnPathButtonDown(grid, row, parent);
    });
}

namespace {
int HasCaption(const CPropertyGridItem* row, const char* caption) {
    return row && row->GetCaption() == QString::fromUtf8(caption) ? 1 : 0;
}
} // namespace

int IsLayoutTypeItem(const CPropertyGridItem* row) {
    return HasCaption(row, CLayoutItem(CLayoutItem::Type).GetCaption());
}
int IsFirstPageItem(const CPropertyGridItem* row) {
    return HasCaption(row, CLayoutItem(CLayoutItem::Page1).GetCaption());
}
int IsSecondPageItem(const CPropertyGridItem* row) {
    return HasCaption(row, CLayoutItem(CLayoutItem::Page2).GetCaption());
}
int IsAutoTitleItem(const CPropertyGridItem* row) {
    return HasCaption(row, CLayoutItem(CLayoutItem::AutoTitle).GetCaption());
}
int IsInfoPageItem(const CPropertyGridItem* row) {
    return HasCaption(row, CLayoutItem(CLayoutItem::InfoPage).GetCaption());
}

} // namespace tn::view
