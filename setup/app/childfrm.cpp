#include "setup/app/childfrm.h"

#include "setup/app/mainframe.h"
#include "setup/app/menus.h"

#include <QEvent>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace tn::setup {

CChildFrame::CChildFrame() {
    if (g_pMainFrame) g_pMainFrame->childFrames.push_back(this);
    OnCommand(ID_SPLIT_4, [this] { OnSplit4(); });
    OnCommand(ID_SPLIT_2, [this] { OnSplit2(); });
    OnCommand(ID_SPLIT_1, [this] { OnSplit1(); });
}

CChildFrame::~CChildFrame() {
    if (!g_pMainFrame) return;
    auto& list = g_pMainFrame->childFrames;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (list.empty()) g_pMainFrame->LastProjectWindowClosed();
}

QWidget* CChildFrame::OnCreateClient(tn::ui::CView* view) {
    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->setChildrenCollapsible(false);
    panes_ = {{view}};
    activeRow_ = activeColumn_ = 0;
    Rebuild();
    return splitter_;
}

tn::ui::CView* CChildFrame::GetPane(int row, int column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return nullptr;
    return panes_[size_t(row)][size_t(column)];
}

void CChildFrame::SetActivePane(tn::ui::CView* view) {
    for (int r = 0; r < GetRowCount(); ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            if (panes_[size_t(r)][size_t(c)] == view) {
                activeRow_ = r, activeColumn_ = c;
                SetActiveView(view);
                return;
            }
}

tn::ui::CView* CChildFrame::NewPaneView() {
    tn::ui::CDocument* doc = GetActiveDocument();
    tn::ui::CView* view = GetTemplate() ? GetTemplate()->MakeView() : nullptr;
    if (!view || !doc) return view;
    doc->AddView(view);
    AttachView(view);
    view->OnInitialUpdate();
    return view;
}

void CChildFrame::SplitRow() {
    std::vector<tn::ui::CView*> row;
    for (int c = 0; c < GetColumnCount(); ++c)
        row.push_back(NewPaneView());
    panes_.push_back(row);
}

void CChildFrame::SplitColumn() {
    for (auto& row : panes_)
        row.push_back(NewPaneView());
}

void CChildFrame::DeleteRow(int row) {
    for (tn::ui::CView* v : panes_[size_t(row)])
        delete v;
    panes_.erase(panes_.begin() + row);
    if (activeRow_ > row) --activeRow_;
}

void CChildFrame::DeleteColumn(int column) {
    for (auto& row : panes_) {
        delete row[size_t(column)];
        row.erase(row.begin() + column);
    }
    if (activeColumn_ > column) --activeColumn_;
}

void CChildFrame::OnSplit4() {
    if (GetRowCount() * GetColumnCount() == 4) return;
    if (GetColumnCount() == 2) DeleteColumn(1 - activeColumn_);
    SplitRow();
    SplitColumn();
    Rebuild();
}

void CChildFrame::OnSplit2() {
    const int panes = GetRowCount() * GetColumnCount();
    if (panes == 2) return;
    if (panes == 4) {
        DeleteRow(1 - activeRow_);
        DeleteColumn(1 - activeColumn_);
    }
    SplitColumn();
    Rebuild();
}

void CChildFrame::OnSplit1() {
    const int panes = GetRowCount() * GetColumnCount();
    if (panes == 1) return;
    if (panes == 4) DeleteRow(1 - activeRow_);
    if (GetColumnCount() == 2) DeleteColumn(1 - activeColumn_);
    Rebuild();
}

void CChildFrame::Rebuild() {
    // The views move into fresh row splitters; the old (now empty) ones go.
    std::vector<QSplitter*> old;
    for (int i = 0; i < splitter_->count(); ++i)
        if (auto* s = qobject_cast<QSplitter*>(splitter_->widget(i))) old.push_back(s);
    for (size_t r = 0; r < panes_.size(); ++r) {
        const auto& row = panes_[r];
        auto* rowSplitter = new QSplitter(Qt::Horizontal);
        rowSplitter->setChildrenCollapsible(false);
        for (size_t c = 0; c < row.size(); ++c) {
            tn::ui::CView* v = row[c];
            v->setObjectName(QString::number(PaneId(int(r), int(c))));
            rowSplitter->addWidget(v);
            v->show();
        }
        splitter_->addWidget(rowSplitter);
        rowSplitter->setSizes(QList<int>(qsizetype(row.size()), 1000));
    }
    for (QSplitter* s : old)
        delete s;
    splitter_->setSizes(QList<int>(qsizetype(panes_.size()), 1000));
    SetActiveView(panes_[size_t(activeRow_)][size_t(activeColumn_)]);
}

bool CChildFrame::IsCurrent() const {
    return !g_pMainFrame || g_pMainFrame->MDIGetActive() == this;
}

void CChildFrame::showEvent(QShowEvent* event) {
    CMDIChildWnd::showEvent(event);
    if (!isMaximized()) QTimer::singleShot(0, this, [this] {
            if (!isMaximized() && IsCurrent()) showMaximized();
        });
}

void CChildFrame::changeEvent(QEvent* event) {
    CMDIChildWnd::changeEvent(event);
    // A project window is always shown maximised, also when restored through the Window menu.
    // Only the current one: the workspace restores the window it leaves, and maximising that
    // one again would make it current again, and the two would take turns without end.
    if (event->type() == QEvent::WindowStateChange && isVisible() && !isMaximized() && !isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (!isMaximized() && IsCurrent()) showMaximized();
        });
}

} // namespace tn::setup
