#include "queue/app/solcntrview.h"
#include "platform/base/numfmt.h"

#include "platform/base/process.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "queue/app/global.h"
#include "queue/app/ids.h"
#include "queue/app/mainframe.h"
#include "queue/app/queueframe.h"
#include "queue/app/solcntrdoc.h"
#include "queue/app/systemdlg.h"
#include "queue/core/detaillines.h"
#include "queue/core/options.h"
#include "queue/core/texts.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace tn::queue {

using namespace tn::ui;

namespace {

namespace fs = std::filesystem;

constexpr int kWidths[CSolCntrView::kColumns] = {30, 160, 60, 100, 100, 90, 90, 90, 90, 90, 160, 200};

CSolverProcess* TaskOf(const ListCtrl* list, int row) {
    return reinterpret_cast<CSolverProcess*>(list->GetItemData(row));
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The result project "Run tnview" opens: "<folder>/<name>_Res/<name>.rlt(x)"; empty when the
// set-up's extension names none.
std::string ResultProjectOf(const CSolverProcess& t) {
    const fs::path p(t.GetPath());
    const std::string ext = p.extension().string();
    const char* result = ext == ".prp" ? "rlt" : ext == ".prpx" ? "rltx" : nullptr;
    if (!result) return {};
    return (p.parent_path() / (t.GetName() + "_Res") / (t.GetName() + "." + result)).string();
}

// The in-place core editor: ends with Enter or the loss of focus, cancels with Escape.
class CoreCombo : public QComboBox {
public:
    CoreCombo(CSolCntrView* view, int row, QWidget* parent) : QComboBox(parent), view_(view), row_(row) {
        setObjectName(QString::number(IDC_INPLACE_COMBO));
        connect(this, &QComboBox::activated, this, [this] { Finish(false); });
    }
    void Finish(bool cancelled) {
        if (done_) return;
        done_ = true;
        const QString text = currentText();
        hide();
        deleteLater();
        view_->OnEndCoreEdit(row_, cancelled ? nullptr : &text);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return Finish(false);
        if (e->key() == Qt::Key_Escape) return Finish(true);
        QComboBox::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QComboBox::focusOutEvent(e);
        if (e->reason() != Qt::PopupFocusReason) Finish(false);
    }

private:
    CSolCntrView* view_;
    int row_;
    bool done_ = false;
};

} // namespace

CSolCntrView::CSolCntrView() : list_(new ListCtrl(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setObjectName(QStringLiteral("TaskList"));
    for (int c = 0; c < kColumns; ++c)
        list_->InsertColumn(c, QString::fromUtf8(LoadResourceText(IDS_COLUMN_BASE + unsigned(c))), kWidths[c]);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    list_->setMouseTracking(true);
    DefineCommands();
}

CSolCntrView::~CSolCntrView() = default;

CSolCntrDoc* CSolCntrView::Doc() const {
    return qobject_cast<CSolCntrDoc*>(GetDocument());
}

void CSolCntrView::OnInitialUpdate() {
    list_->setFont(Global().normalFont);
    OnUpdate(nullptr, 0, nullptr);
}

void CSolCntrView::SetBulkUpdate(bool on) {
    bulkUpdate_ = on ? 1 : 0;
    if (!on) list_->viewport()->update();
}

void CSolCntrView::FillRow(int row, CSolverProcess* t) {
    const bool selected = list_->GetItemState(row, LVIS_SELECTED) != 0;
    if (selected != (t->selected != 0)) list_->SetItemState(row, t->selected ? unsigned(LVIS_SELECTED) : 0u, LVIS_SELECTED);
    const SolverProgress& p = t->progress;
    const QString cells[kColumns] = {
        QString::number(row + 1),
        Q(t->GetName()),
        QString::number(t->coresRequested),
        QString::number(p.threads),
        Q(FormatC("%d sec", p.elapsed)),
        Q(FormatC("%g %%", double(p.filling) * 100)),
        Q(FormatC("%g %%", double(p.solid) * 100)),
        QString::fromUtf8(StateText(t->state)),
        Q(SizeText(t->memoryNeeded)),
        Q(SizeText(t->diskNeeded)),
        Q(t->GetPath()),
        QString(),
    };
    for (int c = 0; c < kColumns; ++c)
        if (list_->GetItemText(row, c) != cells[c]) list_->SetItemText(row, c, cells[c]);
}

void CSolCntrView::AppendTaskRow(CSolverProcess* task, int row) {
    bulkUpdate_ = 1;
    row = list_->InsertItem(row, QString());
    list_->SetItemData(row, reinterpret_cast<intptr_t>(task));
    FillRow(row, task);
    bulkUpdate_ = 0;
}

void CSolCntrView::OnUpdate(CView*, uint32_t hint, void* object) {
    CSolCntrDoc* doc = Doc();
    if (!doc) return;
    switch (HintCode(hint)) {
    case kHintTaskAdded: AppendTaskRow(static_cast<CSolverProcess*>(object), list_->GetItemCount()); return;
    case kHintFreeze: SetBulkUpdate(true); return;
    case kHintThaw: SetBulkUpdate(false); return;
    default: break;
    }
    bulkUpdate_ = 1;
    for (int row = 0; row < list_->GetItemCount();) {
        CSolverProcess* t = TaskOf(list_, row);
        if (doc->IndexOf(t) < 0) {
            list_->DeleteItem(row);
            continue;
        }
        if (t->changed) {
            FillRow(row, t);
            t->changed = 0;
        }
        ++row;
    }
    // Tasks a reload brought in without rows of their own (the rows follow the queue's order).
    if (list_->GetItemCount() != int(doc->tasks.size())) ReorderRows();
    if (MainFrame()) MainFrame()->update();
    bulkUpdate_ = 0;
}

void CSolCntrView::ReorderRows() {
    CSolCntrDoc* doc = Doc();
    const bool wasBulk = bulkUpdate_;
    bulkUpdate_ = 1;
    list_->setUpdatesEnabled(false);
    CSolverProcess* focused = list_->currentItem() ? TaskOf(list_, list_->indexOfTopLevelItem(list_->currentItem())) : nullptr;
    while (list_->GetItemCount() > int(doc->tasks.size())) list_->DeleteItem(list_->GetItemCount() - 1);
    while (list_->GetItemCount() < int(doc->tasks.size())) list_->InsertItem(list_->GetItemCount(), QString());
    for (int row = 0; row < int(doc->tasks.size()); ++row) {
        CSolverProcess* t = doc->tasks[std::size_t(row)].get();
        list_->SetItemData(row, reinterpret_cast<intptr_t>(t));
        FillRow(row, t);
        t->changed = 0;
        if (t == focused) list_->setCurrentItem(list_->topLevelItem(row), 0, QItemSelectionModel::NoUpdate);
    }
    list_->setUpdatesEnabled(true);
    bulkUpdate_ = wasBulk;
}

void CSolCntrView::OnSelectionChanged() {
    if (bulkUpdate_) return;
    for (int row = 0; row < list_->GetItemCount(); ++row) {
        CSolverProcess* t = TaskOf(list_, row);
        if (!t || !Doc() || Doc()->IndexOf(t) < 0) continue;
        t->selected = list_->GetItemState(row, LVIS_SELECTED) ? 1 : 0;
    }
    if (MainFrame()) MainFrame()->RepaintDetailPane();
}

CSolverProcess* CSolCntrView::SingleSelected() const {
    CSolverProcess* one = nullptr;
    for (int row = 0; row < list_->GetItemCount(); ++row) {
        if (!list_->GetItemState(row, LVIS_SELECTED)) continue;
        if (one) return nullptr;
        one = TaskOf(list_, row);
    }
    return one;
}

void CSolCntrView::SendToSelected(int64_t command) {
    CSolverProcess* t = SingleSelected();
    if (!t || !Doc()) return;
    if (command == SOLCMD_STOP) t->restartForMoreCores = 0;
    SendSolverCommand(Doc()->link, t->solverWindow, command);
}

void CSolCntrView::DefineCommands() {
    struct Single {
        int id;
        int64_t command;
        bool (*allowed)(int state);
    };
    static const Single singles[] = {
        {ID_ACTION_PAUSE, SOLCMD_PAUSE, [](int s) { return s == TASK_RUNNING; }},
        {ID_ACTION_RESUME, SOLCMD_RESUME, [](int s) { return s == TASK_PAUSE; }},
        {ID_ACTION_SAVE, SOLCMD_SAVE, [](int s) { return s == TASK_RUNNING || s == TASK_PAUSE; }},
        {ID_ACTION_STOP, SOLCMD_STOP, [](int s) { return s == TASK_RUNNING || s == TASK_PAUSE; }},
    };
    for (const Single& s : singles) {
        OnCommand(s.id, [this, &s] { SendToSelected(s.command); });
        CCmdTarget::OnUpdate(s.id, [this, &s](CCmdUI& ui) {
            const CSolverProcess* t = bulkUpdate_ ? nullptr : SingleSelected();
            ui.Enable(t && !t->busy && s.allowed(t->state));
        });
    }
    auto anySelected = [this](CCmdUI& ui) { ui.Enable(list_->GetSelectedRow() >= 0); };
    for (int id : {ID_EDIT_TOP, ID_EDIT_UP, ID_EDIT_DOWN, ID_EDIT_BOTTOM}) {
        OnCommand(id, [this, id] {
            if (!Doc() || list_->GetSelectedRow() < 0) return;
            Doc()->MoveSelected(id - ID_EDIT_TOP + 1);
            ReorderRows();
            Doc()->UpdateAllViews(nullptr, 0, nullptr);
            if (MainFrame()) MainFrame()->update();
        });
        CCmdTarget::OnUpdate(id, anySelected);
    }
    OnCommand(ID_EDIT_DELETE, [this] {
        if (!Doc() || AfxMessageBox(QString::fromUtf8(LoadResourceText(IDS_DELETE_SELECTED)), MB_OKCANCEL) != IDOK) return;
        Doc()->DeleteSelected();
        ReorderRows();
    });
    CCmdTarget::OnUpdate(ID_EDIT_DELETE, [this](CCmdUI& ui) { ui.Enable(Doc() && Doc()->CanDeleteSelected()); });
    OnCommand(ID_EDIT_DELETE_ALL, [this] {
        if (!Doc() || AfxMessageBox(QString::fromUtf8(LoadResourceText(IDS_DELETE_ALL)), MB_OKCANCEL) != IDOK) return;
        if (!Doc()->tasks.empty()) {
            Doc()->DeleteAllTasks();
            Doc()->SetModified(true);
            Doc()->Refresh();
        }
        ReorderRows();
    });
    CCmdTarget::OnUpdate(ID_EDIT_DELETE_ALL, [this](CCmdUI& ui) { ui.Enable(Doc() && Doc()->CanDeleteAll()); });
    auto selectBy = [this](bool (*pick)(const CSolverProcess&)) {
        if (!Doc()) return;
        for (auto& t : Doc()->tasks) {
            const int want = pick(*t) ? 1 : 0;
            if (t->selected != want) {
                t->selected = want;
                t->changed = 1;
            }
        }
        Doc()->UpdateAllViews(nullptr, 0, nullptr);
        if (MainFrame()) MainFrame()->RepaintDetailPane();
    };
    OnCommand(ID_EDIT_SELECT_ALL, [selectBy] { selectBy([](const CSolverProcess&) { return true; }); });
    OnCommand(ID_SELECT_COMPLETED,
              [selectBy] { selectBy([](const CSolverProcess& t) { return t.state == TASK_FINISHED; }); });
    OnCommand(ID_STOP_ALL, [this] {
        if (Doc()) Doc()->StopAll();
        if (MainFrame()) MainFrame()->update();
    });
    CCmdTarget::OnUpdate(ID_STOP_ALL, [this](CCmdUI& ui) { ui.Enable(Doc() && Doc()->CanStopAll()); });
    OnCommand(ID_SYSTEM_INFO, [this] {
        CSystemDlg dialog(MainFrame());
        dialog.DoModal();
    });
    OnCommand(ID_RUN_TNVIEW, [this] {
        const CSolverProcess* t = SingleSelected();
        const fs::path viewer = ProgramDir() / "tnview";
        const std::string result = t ? ResultProjectOf(*t) : std::string();
        std::error_code ec;
        if (t && fs::is_regular_file(viewer, ec) && !result.empty() && fs::is_regular_file(result, ec))
            StartDetached(viewer, {result});
    });
    CCmdTarget::OnUpdate(ID_RUN_TNVIEW, [this](CCmdUI& ui) {
        const CSolverProcess* t = SingleSelected();
        std::error_code ec;
        const std::string result = t ? ResultProjectOf(*t) : std::string();
        ui.Enable(t && fs::is_regular_file(ProgramDir() / "tnview", ec) && !result.empty() &&
                  fs::is_regular_file(result, ec));
    });
    OnCommand(ID_OPEN_FOLDER, [this] {
        for (int row = 0; row < list_->GetItemCount(); ++row) {
            if (!list_->GetItemState(row, LVIS_SELECTED)) continue;
            const std::string folder = fs::path(TaskOf(list_, row)->GetPath()).parent_path().string();
            std::error_code ec;
            if (!fs::is_directory(folder, ec)) return;
            OpenWithDesktop(folder);
        }
    });
    CCmdTarget::OnUpdate(ID_OPEN_FOLDER, anySelected);
}

bool CSolCntrView::EditCoreCount(int row) {
    if (row < 0 || row >= list_->GetItemCount()) return false;
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (list_->currentItem() != item) return false;
    list_->EnsureVisible(row);
    if (list_->GetColumnWidth(kCoreColumn) <= 9) return false;
    int left = 0;
    for (int c = 0; c < kCoreColumn; ++c) left += list_->GetColumnWidth(c);
    left -= list_->horizontalScrollBar() ? list_->horizontalScrollBar()->value() : 0;
    const QRect cell = list_->visualItemRect(item);
    const int width = std::min(list_->GetColumnWidth(kCoreColumn) - 3, list_->viewport()->width() - (left + 4));
    auto* combo = new CoreCombo(this, row, list_->viewport());
    combo->setFont(list_->font());
    QStringList choices;
    for (int n = 1; n <= theQueueGlobals().maxCoresPerTask; ++n) choices << QString::number(n);
    combo->addItems(choices);
    combo->setMaxVisibleItems(5);
    const int current = combo->findText(list_->GetItemText(row, kCoreColumn));
    if (current >= 0) combo->setCurrentIndex(current);
    combo->setGeometry(left + 4, cell.top(), std::max(width, 10), cell.height());
    combo->show();
    combo->setFocus();
    editor_ = combo;
    return true;
}

void CSolCntrView::OnEndCoreEdit(int row, const QString* text) {
    editor_ = nullptr;
    list_->setFocus();
    if (!text || !Doc() || row < 0 || row >= list_->GetItemCount()) return;
    CSolverProcess* t = TaskOf(list_, row);
    const int value = text->toInt();
    if (Doc()->IndexOf(t) < 0 || value == t->coresRequested) return;
    t->coresRequested = value;
    FillRow(row, t);
    t->changed = 0;
    // The document is modified without rewriting the recovery copy.
    Doc()->SetModifiedFlag(true);
}

void CSolCntrView::OnDoubleClick(int row, int column) {
    if (row >= 0 && column == kCoreColumn) {
        EditCoreCount(row);
        return;
    }
    if (row < 0) {
        list_->selectAll();
        if (list_->GetItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        return;
    }
    list_->setCurrentItem(list_->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QString CSolCntrView::RowToolTip(int row) const {
    QString text;
    for (int c = 1; c < kColumns; ++c)
        text += list_->headerItem()->text(c) + " : " + list_->GetItemText(row, c) + "\n";
    return text;
}

bool CSolCntrView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == list_->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            const QPoint at = me->position().toPoint();
            const int row = list_->HitTest(at);
            OnDoubleClick(row, row >= 0 ? list_->columnAt(at.x()) : -1);
            return true;
        }
        case QEvent::ToolTip: {
            auto* he = static_cast<QHelpEvent*>(e);
            const int row = list_->HitTest(he->pos());
            if (row < 0) {
                QToolTip::hideText();
                return true;
            }
            const QString tip = RowToolTip(row);
            int longest = 0;
            for (const QString& line : tip.split('\n')) longest = std::max<int>(longest, int(line.size()) - 3);
            const int width = longest * 8 > 400 ? 400 : longest * 8 + 24;
            QToolTip::showText(he->globalPos(), "<div style='white-space:pre-wrap; width:" + QString::number(width) +
                                                    "px'>" + tip.toHtmlEscaped() + "</div>",
                               list_->viewport());
            return true;
        }
        case QEvent::ContextMenu: {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            if (MainFrame())
                if (QMenu* menu = MainFrame()->PopupMenu(IDR_VIEW_MENU)) {
                    MainFrame()->UpdateCommandUI();
                    menu->exec(ce->globalPos());
                }
            return true;
        }
        default: break;
        }
    }
    return CView::eventFilter(watched, e);
}

} // namespace tn::queue
