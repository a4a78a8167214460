#include "queue/app/systemdlg.h"

#include "platform/base/sysinfo.h"
#include "platform/ui/listctrl.h"
#include "queue/app/ids.h"
#include "queue/core/texts.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace tn::queue {

using namespace tn::ui;

namespace {

const DlgItem kItems[] = {
    {Ctl::DefButton, IDOK, "OK", 150, 184, 50, 14},
    {Ctl::Custom, IDC_SYSTEM_TREE, "", 7, 7, 193, 79},
    {Ctl::Custom, IDC_SYSTEM_LIST, "", 7, 93, 193, 85},
};

QString T(unsigned id) {
    return QString::fromUtf8(LoadResourceText(id));
}

} // namespace

CSystemDlg::CSystemDlg(QWidget* parent)
    : Dialog(QStringLiteral("System Information"), 207, 205, kItems, parent), tree_(new QTreeWidget),
      list_(new ListCtrl) {
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setAllColumnsShowFocus(true);
    UseControl(IDC_SYSTEM_TREE, tree_);
    UseControl(IDC_SYSTEM_LIST, list_);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowItem(item); });
}

bool CSystemDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    tree_->clear();
    auto* cpu = new QTreeWidgetItem(tree_, {T(IDS_SYS_CPU)});
    auto* disks = new QTreeWidgetItem(tree_, {T(IDS_SYS_DISKSPACE)});
    new QTreeWidgetItem(tree_, {T(IDS_SYS_MEMORY)});
    const CSystemInfo& info = CSystemInfo::Instance();
    for (int i = 0; i < info.GetProcessorRecordCount(); ++i) new QTreeWidgetItem(cpu, {QString::number(i)});
    for (const MountedFileSystem& fs : ReadFileSystems()) new QTreeWidgetItem(disks, {QString::fromStdString(fs.mountPoint)});
    const int width = list_->viewport()->width() > 0 ? list_->viewport()->width() : DialogSize().width() - 20;
    list_->InsertColumn(0, T(IDS_SYS_ELEMENT), width * 2 / 5);
    list_->InsertColumn(1, T(IDS_SYS_VALUE), width - width * 2 / 5);
    rows_.clear();
    return true;
}

bool CSystemDlg::SelectItem(const QString& path) {
    const int slash = path.indexOf('/');
    const QString top = slash < 0 ? path : path.left(slash);
    const QString child = slash < 0 ? QString() : path.mid(slash + 1);
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        if (item->text(0) != top) continue;
        if (child.isEmpty()) {
            tree_->setCurrentItem(item);
            return true;
        }
        for (int k = 0; k < item->childCount(); ++k)
            if (item->child(k)->text(0) == child) {
                tree_->setCurrentItem(item->child(k));
                return true;
            }
    }
    return false;
}

void CSystemDlg::ShowItem(QTreeWidgetItem* item) {
    rows_.clear();
    if (item) {
        const QString text = item->text(0);
        const QString parent = item->parent() ? item->parent()->text(0) : QString();
        if (!item->parent() && text == T(IDS_SYS_CPU)) {
            rows_ = MachineRows(CSystemInfo::Instance());
        } else if (!item->parent() && text == T(IDS_SYS_MEMORY)) {
            rows_ = MemoryRows();
        } else if (parent == T(IDS_SYS_CPU)) {
            rows_ = ProcessorRows(CSystemInfo::Instance(), text.toInt());
        } else if (parent == T(IDS_SYS_DISKSPACE)) {
            rows_ = DiskRows(text.toStdString());
        }
    }
    list_->DeleteAllItems();
    for (const SYSTEM_RESOURCE_DESC& r : rows_) {
        const int row = list_->InsertItem(list_->GetItemCount(), QString::fromStdString(r.element));
        list_->SetItemText(row, 1, QString::fromStdString(r.value));
    }
    list_->viewport()->update();
}

} // namespace tn::queue
