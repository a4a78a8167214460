#include "view/app/resultbars.h"

#include "platform/ui/stringtable.h"
#include "view/app/global.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/strings.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

namespace tn::view {

using tn::ui::LoadString;

const FinalFolderEntry kFinalFolders[61] = {
    {0, 0},  {0, 1},  {0, 29}, {0, 30}, {0, 33}, {0, 34}, {0, 35}, {0, 36}, {0, 32}, {0, 38}, {0, 39},
    {0, 41}, {0, 45}, {0, 46}, {0, 47}, {0, 48}, {0, 49}, {0, 50}, {0, 51}, {0, 52}, {0, 53}, {1, 3},
    {1, 4},  {1, 5},  {1, 18}, {1, 31}, {1, 6},  {1, 23}, {1, 24}, {1, 64}, {1, 2},  {2, 25}, {2, 26},
    {2, 27}, {2, 28}, {2, 7},  {2, 8},  {2, 37}, {2, 40}, {2, 43}, {2, 42}, {3, 12}, {3, 13}, {3, 14},
    {3, 15}, {3, 16}, {3, 17}, {3, 22}, {3, 54}, {3, 55}, {3, 56}, {3, 57}, {3, 62}, {3, 63}, {4, 19},
    {4, 20}, {4, 21}, {4, 58}, {4, 59}, {4, 60}, {4, 61},
};

namespace {

const QColor kGrey(128, 128, 128);

QComboBox* MakeChooser(QWidget* parent, int id) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    combo->setFont(Global().NormalFont());
    combo->setMinimumSize(170, 0);
    return combo;
}

QToolBar* MakeBar(QWidget* parent, int id, QWidget* chooser) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::number(id));
    bar->setMovable(false);
    bar->setFloatable(false);
    // The chooser spans the pane with 5 pixels on either side.
    bar->setContentsMargins(5, 0, 5, 0);
    bar->addWidget(chooser);
    return bar;
}

} // namespace

// ---- CResultOutBar ---------------------------------------------------------------------------

CResultOutBar::CResultOutBar(QWidget* parent) : CJSOutBarCtrl(parent) {
    setObjectName(QString::number(CRltABar::ID_OUTBAR));
}

int CResultOutBar::AddFolder(const QString& name, intptr_t data) {
    auto* list = new QListWidget(this);
    list->setFont(Global().NormalFont());
    list->setIconSize(QSize(16, 16));
    list->setProperty("folderData", qlonglong(data));
    const int folder = addItem(list, name);
    list->setObjectName(QString("folder%1").arg(folder));
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
        if (onItemClick) onItemClick(indexOf(list), list->row(item));
    });
    return folder;
}

QListWidget* CResultOutBar::FolderList(int folder) const {
    return qobject_cast<QListWidget*>(widget(folder));
}

void CResultOutBar::RemoveAllItems(int folder) {
    if (QListWidget* l = FolderList(folder)) l->clear();
}

void CResultOutBar::InsertItem(int folder, int index, const QString& text, int image, intptr_t data) {
    QListWidget* l = FolderList(folder);
    if (!l) return;
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, qlonglong(data));
    item->setData(Qt::UserRole + 1, image);
    item->setIcon(QIcon(":/tnview/icon131.png"));
    l->insertItem(index, item);
}

int CResultOutBar::GetItemCount(int folder) const {
    QListWidget* l = FolderList(folder);
    return l ? l->count() : 0;
}

QString CResultOutBar::GetItemText(int folder, int index) const {
    QListWidget* l = FolderList(folder);
    return l && l->item(index) ? l->item(index)->text() : QString();
}

intptr_t CResultOutBar::GetItemData(int folder, int index) const {
    QListWidget* l = FolderList(folder);
    return l && l->item(index) ? intptr_t(l->item(index)->data(Qt::UserRole).toLongLong()) : 0;
}

// ---- CRltABar ----------------------------------------------------------------------------------

CRltABar::CRltABar(CMainFrame* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QString::number(CMainFrame::ID_PANE_FINAL));
    combo_ = MakeChooser(this, ID_CYCLE_COMBO);
    toolbar_ = MakeBar(this, 229, combo_);
    outbar_ = new CResultOutBar(this);
    outbar_->setFont(Global().NormalFont());
    for (unsigned id : {IDS_FOLDER_HISTORY, IDS_FOLDER_SHRINKAGE, IDS_FOLDER_ADVANCED,
                        IDS_FOLDER_MICROSTRUCTURE, IDS_FOLDER_MECHANICAL})
        outbar_->AddFolder(LoadString(id), outbar_->GetFolderCount());
    outbar_->SetSelFolder(0);
    outbar_->onItemClick = [this](int folder, int index) { OnItemClicked(folder, index); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(outbar_, 1);
    connect(combo_, &QComboBox::activated, this, [this] { OnCycleChosen(); });
    FillCycleCombo(nullptr);
}

int CRltABar::FillCycleCombo(CTQPostDoc* doc) {
    if (!combo_) return 0;
    combo_->setUpdatesEnabled(false);
    const QSignalBlocker block(combo_);
    combo_->clear();
    int chosen = -1;
    const CResultProject* p = theResultProject;
    if (doc && p) {
        m_nCycle = p->currentCycle;
        for (int32_t n : p->cycleNumbers) {
            combo_->addItem(LoadString(IDS_CYCLE) + QString(" %1").arg(n), n);
            if (n == m_nCycle) chosen = combo_->count() - 1;
        }
    }
    if (combo_->count() == 0) {
        combo_->addItem(LoadString(IDS_NO_CYCLE), 0);
        combo_->setEnabled(false);
    } else {
        combo_->setEnabled(combo_->count() != 1);
    }
    combo_->setCurrentIndex(chosen >= 0 ? chosen : 0);
    combo_->setUpdatesEnabled(true);
    combo_->update();
    return 1;
}

int CRltABar::FillResultFolders(CTQPostDoc* doc) {
    if (!combo_) return 0;
    outbar_->setUpdatesEnabled(false);
    for (int f = 0; f < outbar_->GetFolderCount(); ++f)
        outbar_->RemoveAllItems(f);
    const CResultProject* p = theResultProject;
    if (doc && p) {
        const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
        int folder = -1, index = 0;
        for (const FinalFolderEntry& e : kFinalFolders) {
            if (e.folder != folder) {
                folder = e.folder;
                index = 0;
            }
            // An unavailable type leaves no gap in its folder.
            if (p->IsResultAvailable(e.type, 0, 0) != 1) continue;
            outbar_->InsertItem(e.folder, index++, QString::fromStdString(names.GetFinalResultName(e.type)),
                                0, e.type);
        }
    }
    outbar_->setUpdatesEnabled(true);
    outbar_->update();
    return 1;
}

void CRltABar::OnCycleChosen() {
    CResultProject* p = theResultProject;
    if (!p || combo_->currentIndex() < 0 || p->cycleNumbers.size() < 2) return;
    m_nCycle = combo_->currentData().toInt();
    if (CTQPostDoc* doc = frame_ ? frame_->ActivePostDoc() : nullptr) doc->SetCycle(m_nCycle);
}

void CRltABar::OnItemClicked(int folder, int index) {
    const int type = int(outbar_->GetItemData(folder, index));
    if (theResultProject) m_nCycle = theResultProject->currentCycle;
    if (frame_) frame_->SelectResult(0, type, -1, m_nCycle);
}

// ---- CRltBBar ----------------------------------------------------------------------------------

CRltBBar::CRltBBar(CMainFrame* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QString::number(CMainFrame::ID_PANE_PROGRESS));
    combo_ = MakeChooser(this, ID_TYPE_COMBO);
    combo_->addItem("No Result", -1);
    combo_->setEnabled(false);
    toolbar_ = MakeBar(this, 230, combo_);
    list_ = new tn::ui::ListCtrl(this);
    list_->setObjectName(QString::number(ID_LIST));
    list_->setFont(Global().NormalFont());
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->header()->setSectionsClickable(false);
    list_->InsertColumn(0, "", 30);
    list_->InsertColumn(1, LoadString(IDS_COL_TIME), 60);
    list_->InsertColumn(2, LoadString(IDS_COL_FILLING) + "%", 55);
    list_->InsertColumn(3, LoadString(IDS_COL_SOLIDIFICATION) + "%", 90);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(list_, 1);
    connect(combo_, &QComboBox::activated, this, [this] { OnTypeChosen(); });
    connect(list_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnRowChosen(list_->indexOfTopLevelItem(item)); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this,
            [this] { OnRowChosen(list_->GetSelectedRow()); });
    setFocusProxy(list_);
}

void CRltBBar::focusInEvent(QFocusEvent*) {
    list_->setFocus();
}

int CRltBBar::GetSelectedType() const {
    if (!combo_ || combo_->currentIndex() < 0) return -1;
    return combo_->currentData().toInt();
}

int CRltBBar::FillTypeCombo(CTQPostDoc* doc) {
    if (!combo_) return 0;
    const QSignalBlocker block(combo_);
    combo_->setUpdatesEnabled(false);
    const int remembered = combo_->currentIndex();
    combo_->clear();
    int current = -1;
    const CResultProject* p = theResultProject;
    if (doc && p && !p->cycleFrames.empty()) {
        const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
        for (int type = 0; type < 100; ++type) {
            bool needs = false, present = true;
            for (int s = 0; s < 100; ++s) {
                if (!p->progressAvailability[type][s]) continue;
                needs = true;
                if (!p->progressSlotPresence[s]) present = false;
            }
            if (!needs || !present) continue;
            combo_->addItem(QString::fromStdString(names.GetProgressResultName(type)), type);
            if (type == doc->m_nResultType && doc->m_nMainType == MainType::kProgress)
                current = combo_->count() - 1;
        }
    }
    if (combo_->count() == 0) {
        combo_->addItem("No Result", -1);
        combo_->setEnabled(false);
    } else {
        combo_->setEnabled(true);
    }
    combo_->setUpdatesEnabled(true);
    if (current >= 0)
        combo_->setCurrentIndex(current);
    else if (remembered >= 0 && remembered < combo_->count())
        combo_->setCurrentIndex(remembered);
    else
        combo_->setCurrentIndex(0);
    return 1;
}

void CRltBBar::OnTypeChosen() {
    CTQPostDoc* doc = frame_ ? frame_->ActivePostDoc() : nullptr;
    if (!doc) return;
    const int type = GetSelectedType();
    const int selected = list_->GetSelectedRow();
    const int row = selected >= 0 ? selected : 0;
    if (doc->m_nFrame < 0) doc->m_nFrame = row;
    if (doc->m_nFrame >= 0 && type >= 0 && type != doc->m_nResultType)
        doc->SetCurrentResult(type, MainType::kProgress, doc->m_nFrame, -1);
    doc->UpdateAllViews(kHintRedraw);
    ResetList(doc);
    if (frame_) frame_->SetPaneText(0, LoadString(IDS_READY_TEXT));
}

int CRltBBar::ResetList(CTQPostDoc* doc) {
    if (!list_) return 0;
    const QSignalBlocker block(list_);
    if (!doc || !theResultProject) {
        list_->DeleteAllItems();
        list_->update();
        return 1;
    }
    const CResultProject* p = theResultProject;
    const int remembered = list_->GetSelectedRow();
    // A document showing cycle -1 (a frame stepped to by the animation) shows the current one.
    const int P = p->currentCycle, D = doc->m_nCycle < 0 ? P : doc->m_nCycle, T = GetSelectedType();
    const int R = doc->m_nResultType == T && doc->m_nMainType == MainType::kProgress ? doc->m_nFrame : -1;
    const QColor normal = list_->palette().color(QPalette::Text);
    bool metR = false;
    const int frames = int(p->cycleFrames.size());
    for (int i = 0; i < frames; ++i) {
        const CResFile* f = p->cycleFrames[size_t(i)];
        const QString cells[4] = {QString::asprintf("%2d", i + 1),
                                  QString::asprintf("%8.4f", double(f->time)),
                                  QString::asprintf("%4.1f%%", double(f->filledFraction * 100.0f)),
                                  QString::asprintf("%4.1f%%", double(f->solidifiedFraction * 100.0f))};
        if (i < list_->GetItemCount())
            list_->SetItemText(i, 0, cells[0]);
        else
            list_->InsertItem(i, cells[0]);
        for (int c = 1; c < 4; ++c)
            list_->SetItemText(i, c, cells[c]);
        // Frames without the chosen type stay listed, in grey; the main frame decides.
        QTreeWidgetItem* item = list_->topLevelItem(i);
        const QColor want = p->IsResultAvailable(T, 1, i) ? normal : kGrey;
        if (item->foreground(0).color() != want)
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, want);
        if (P != D) list_->SetItemState(i, 0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
        if (i == R) metR = true;
    }
    while (list_->GetItemCount() > frames)
        list_->DeleteItem(list_->GetItemCount() - 1);
    if (P == D) {
        const int row = metR ? R : (remembered >= 0 && remembered < frames ? remembered : -1);
        if (row >= 0) {
            list_->SetItemState(row, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                                tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
            list_->EnsureVisible(row);
        }
    } else {
        list_->clearSelection();
    }
    list_->update();
    return 1;
}

void CRltBBar::OnRowChosen(int row) {
    if (row < 0 || m_bRefreshing || !frame_) return;
    CTQPostDoc* doc = frame_->ActivePostDoc();
    if (!doc) return;
    if (doc->m_nMainType == MainType::kProgress && row == m_nLastRow) return;
    if (!(list_->GetItemState(row, tn::ui::LVIS_SELECTED) & tn::ui::LVIS_SELECTED)) return;
    const int cycle = theResultProject ? theResultProject->currentCycle : -1;
    if (frame_->SelectResult(1, GetSelectedType(), row, cycle) == 1) m_nLastRow = row;
}

} // namespace tn::view
