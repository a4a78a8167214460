#include "materials/app/childframe.h"

#include "materials/app/captionbar.h"
#include "materials/app/global.h"
#include "materials/app/itemview.h"
#include "materials/app/mdbview.h"
#include "platform/base/debuglog.h"

#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace tnmat {

namespace {

QIcon DatabaseIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(0xE0, 0xC0, 0x40));
    p.drawEllipse(2, 1, 11, 4);
    p.drawRect(2, 3, 11, 10);
    p.drawEllipse(2, 11, 11, 4);
    return QIcon(pm);
}

} // namespace

CChildFrame::CChildFrame() {
    setFont(Global().GetNormalFont());
    setWindowIcon(DatabaseIcon());
}

bool CChildFrame::OnCreateClient(CTQDBaseView* client) {
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    caption_ = new CCaptionBar(QString(), client);
    caption_->setObjectName("caption");
    caption_->setFont(Global().GetBoldFont());
    caption_->setFixedHeight(20);
    layout->addWidget(caption_);
    splitter_ = new QSplitter(Qt::Horizontal, client);
    if (!splitter_) {
        tn::DebugOut("Failed to create splitter1 window\n");
        return false;
    }
    items_ = new CItemView;
    materials_ = new CMDBView;
    materials_->showDatabaseKind = [this](int kind) { SetDatabaseKind(kind); };
    splitter_->addWidget(items_);
    splitter_->addWidget(materials_);
    splitter_->setSizes({170, 600});
    splitter_->setStretchFactor(1, 1);
    layout->addWidget(splitter_, 1);
    if (tn::ui::CDocument* doc = client->GetDocument()) {
        doc->AddView(items_);
        doc->AddView(materials_);
    }
    SetDatabaseKind(-1);
    materials_->setFocus();
    return true;
}

void CChildFrame::SetDatabaseKind(int kind) {
    const QColor face = palette().color(QPalette::Button);
    QColor colour(0, 128, 0);
    QString text = "Unknown";
    if (kind == 0) {
        colour = QColor(128, 0, 0);
        text = "General DataBase";
    } else if (kind == 1) {
        colour = QColor(0, 0, 128);
        text = "User DataBase";
    }
    if (caption_) {
        caption_->SetCaptionColors(face, colour, face);
        caption_->SetCaptionIcon(DatabaseIcon());
        caption_->SetCaptionText(text);
    }
    setWindowTitle(text);
}

CTQDBaseView::CTQDBaseView() {
    setFont(Global().GetNormalFont());
}

CChildFrame* CTQDBaseView::Frame() const {
    return qobject_cast<CChildFrame*>(GetParentFrame());
}

void CTQDBaseView::OnInitialUpdate() {
    if (CChildFrame* frame = Frame(); frame && !frame->Caption()) frame->OnCreateClient(this);
}

bool CTQDBaseView::OnCmdMsg(int id, tn::ui::CCmdUI* ui) {
    CChildFrame* frame = Frame();
    if (frame && frame->MaterialView() && frame->MaterialView()->OnCmdMsg(id, ui)) return true;
    if (frame && frame->ItemView() && frame->ItemView()->OnCmdMsg(id, ui)) return true;
    return tn::ui::CView::OnCmdMsg(id, ui);
}

} // namespace tnmat
