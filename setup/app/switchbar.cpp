#include "setup/app/switchbar.h"

#include "platform/ui/mdiframe.h"
#include "platform/ui/outbar.h"
#include "platform/ui/stringtable.h"
#include "setup/app/strings.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

namespace tn::setup {

CSwitchBar::CSwitchBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(59434));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    outBar_ = new tn::ui::COutBarCtrl(this);
    outBar_->setObjectName(QString::number(IDC_OUTBAR));
    outBar_->SetImageList({QApplication::style()->standardIcon(QStyle::SP_ArrowRight)});
    outBar_->onItemClicked = [this](int folder, int index, intptr_t) { OnItemClicked(folder, index); };
    layout->addWidget(outBar_);
    for (unsigned title = IDS_FOLDER_MESH; title <= IDS_FOLDER_LAUNCH; ++title) {
        const int folder = outBar_->AddFolder(tn::ui::LoadString(title), intptr_t(title - IDS_FOLDER_MESH));
        // Each folder's list answers to its own number for the tests' scripts.
        outBar_->FolderList(folder)->setObjectName(QString::number(IDC_OUTBAR * 10 + folder));
    }
    outBar_->SetSelFolder(0);
}

QString CSwitchBar::CleanText(QString text, bool dropParenthesis) {
    text.remove('&');
    text.remove('.');
    if (dropParenthesis) {
        const qsizetype at = text.indexOf('(');
        if (at >= 0) text.remove(at, 3);
    }
    return text;
}

void CSwitchBar::FillMeshFolder() {
    outBar_->RemoveAllItems(0);
    QMenu* mesh = documentPopup ? documentPopup(2) : nullptr;
    if (!mesh) return;
    int position = 0;
    for (QAction* a : mesh->actions()) {
        const QString text = a->text();
        if (!a->isSeparator() && !text.isEmpty() && !a->menu())
            outBar_->InsertItem(0, position, CleanText(text.section('\t', 0, 0), true), 0, tn::ui::CmdIdOf(a));
        ++position;
    }
}

void CSwitchBar::FillSimulationFolders() {
    for (int folder = 1; folder <= 4; ++folder)
        outBar_->RemoveAllItems(folder);
    QMenu* simulation = documentPopup ? documentPopup(3) : nullptr;
    if (!simulation) return;
    int folder = 1;
    for (QAction* sub : simulation->actions()) {
        if (!sub->menu() || folder > 4) continue;
        int position = 0;
        for (QAction* a : sub->menu()->actions()) {
            if (!a->isSeparator() && !a->text().isEmpty())
                outBar_->InsertItem(folder, position, CleanText(a->text().section('\t', 0, 0), false), 0, tn::ui::CmdIdOf(a));
            ++position;
        }
        ++folder;
    }
}

void CSwitchBar::OnItemClicked(int folder, int index) {
    const int id = int(outBar_->GetItemData(folder, index));
    if (id && sendCommand) sendCommand(id);
}

} // namespace tn::setup
