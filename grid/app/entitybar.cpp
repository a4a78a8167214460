#include "grid/app/entitybar.h"

#include "grid/app/gridframe.h"
#include "grid/app/medoc.h"
#include "grid/app/resource.h"
#include "platform/ui/commondlg.h"
#include "grid/app/global.h"
#include "platform/ui/propgrid.h"
#include "platform/ui/stringtable.h"

#include <QComboBox>
#include <QPainter>
#include <QResizeEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tn::grid {

using tn::ui::CPropertyGridItem;
using tn::ui::LoadString;

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

// The tree's two pictures: a folder for the root, a block for an entity.
QIcon TreeIcon(bool root) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::black);
    if (root) {
        g.setBrush(QColor(0xE8, 0xC0, 0x50));
        g.drawRect(1, 4, 13, 9);
    } else {
        g.setBrush(QColor(0x40, 0x80, 0xC0));
        g.drawRect(3, 3, 9, 9);
    }
    return QIcon(p);
}

} // namespace

// The tree of entities: buttons, lines, lines at the root.
class CEntityTreeCtrl : public QTreeWidget {
public:
    explicit CEntityTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
        setObjectName(QString::number(IDC_ENTITY_TREE));
        setHeaderHidden(true);
        setRootIsDecorated(true);
        setFrameShape(QFrame::StyledPanel);
    }
    QTreeWidgetItem* Root() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }
};

QString ColourText(uint32_t c) {
    return QString("%1, %2, %3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

bool ParseColourText(const QString& text, uint32_t& colour) {
    const QStringList parts = text.split(',');
    if (parts.size() != 3) return false;
    uint32_t c = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int v = parts[i].trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 255) return false;
        c |= uint32_t(v) << (8 * i);
    }
    colour = c;
    return true;
}

CBDEntityBar::CBDEntityBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Tree first, then the combo box above it.
    tree_ = new CEntityTreeCtrl(this);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QString::number(IDC_PAINT_COMBO));
    combo_->resize(200, 150);
    combo_->setFont(NormalFont());
    tree_->setFont(NormalFont());
    layout->addWidget(combo_);
    layout->addWidget(tree_, 1);
    connect(combo_, &QComboBox::activated, this, [this](int) { OnPaintEntityChanged(); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem*) { OnTreeSelChanged(); });
}

QTreeWidget* CBDEntityBar::Tree() const {
    return tree_;
}

void CBDEntityBar::FillEntities(const std::vector<MeshEntityRecord>& table) {
    const QSignalBlocker quietTree(tree_);
    combo_->clear();
    tree_->clear();
    auto* root = new QTreeWidgetItem(tree_, QStringList(LoadString(IDS_ENTITY)));
    root->setIcon(0, TreeIcon(true));
    QFont bold = root->font(0);
    bold.setBold(true);
    root->setFont(0, bold);
    root->setData(0, kIdRole, -1);
    for (size_t i = 0; i < table.size(); ++i) {
        const MeshEntityRecord& e = table[i];
        if (i != 0) {
            auto* item = new QTreeWidgetItem(root, QStringList(QString::fromStdString(e.name)));
            item->setIcon(0, TreeIcon(false));
            item->setData(0, kIdRole, e.number);
        }
        combo_->addItem(QString::fromStdString(e.name), e.number);
    }
    root->setExpanded(true);
    if (combo_->count()) combo_->setCurrentIndex(0);
    OnPaintEntityChanged();
}

void CBDEntityBar::OnPaintEntityChanged() {
    const int number = combo_->currentIndex() >= 0 ? combo_->currentData().toInt() : 0;
    IGridFrame* frame = IGridFrame::Instance();
    if (!frame || !frame->SetPaintMaterial(number)) {
        tree_->clear();
        return;
    }
    if (QTreeWidgetItem* root = tree_->Root())
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* item = root->child(i);
            QFont f = item->font(0);
            f.setBold(item->data(0, kIdRole).toInt() == number);
            item->setFont(0, f);
        }
}

void CBDEntityBar::OnTreeSelChanged() {
    QTreeWidgetItem* item = tree_->currentItem();
    CMEDoc* doc = CMEDoc::Active();
    IGridFrame* frame = IGridFrame::Instance();
    if (!item || !doc || !frame || !frame->PropertyBar()) return;
    const int number = item->data(0, kIdRole).toInt();
    if (number > 0 && size_t(number) < doc->core.entities.size())
        frame->PropertyBar()->ShowEntity(&doc->core.entities[size_t(number)]);
}

void CBDEntityBar::SelectEntity(int32_t index) {
    CMEDoc* doc = CMEDoc::Active();
    if (!doc || index < 0 || size_t(index) >= doc->core.entities.size()) return;
    doc->core.selectedEntities = {index};
    const int32_t number = doc->core.entities[size_t(index)].number;
    if (QTreeWidgetItem* root = tree_->Root()) {
        const QSignalBlocker quiet(tree_);
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* item = root->child(i);
            const bool mine = item->data(0, kIdRole).toInt() == number;
            item->setSelected(mine);
            if (mine) tree_->setCurrentItem(item);
        }
    }
    IGridFrame* frame = IGridFrame::Instance();
    if (index >= 1 && frame && frame->PropertyBar()) frame->PropertyBar()->ShowEntity(&doc->core.entities[size_t(index)]);
}

bool CBDEntityBar::ChoosePaint(int32_t number) {
    const int at = combo_->findData(number);
    if (at < 0) return false;
    combo_->setCurrentIndex(at);
    OnPaintEntityChanged();
    return true;
}

CBDEntityPropertyBar::CBDEntityPropertyBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new tn::ui::CPropertyGrid(this);
    grid_->setObjectName(QString::number(IDC_PROPERTY_GRID));
    grid_->resize(200, 120);
    grid_->setFont(NormalFont());
    layout->addWidget(grid_);
    connect(grid_, &tn::ui::CPropertyGrid::valueChanged, this, [this](CPropertyGridItem* item) { OnGridNotify(item); });
    connect(grid_, &tn::ui::CPropertyGrid::buttonClicked, this, [this](CPropertyGridItem* item) {
        uint32_t c = 0;
        ParseColourText(item->GetValue(), c);
        if (tn::ui::ChooseColorDialog(this, c)) grid_->EditValue(item, ColourText(c));
    });
}

CPropertyGridItem* CBDEntityPropertyBar::Item(int id) const {
    for (CPropertyGridItem* category : grid_->Categories())
        for (CPropertyGridItem* item : category->ChildItems())
            if (item->data(0, kIdRole).toInt() == id) return item;
    return nullptr;
}

int CBDEntityPropertyBar::ShowEntity(const MeshEntityRecord* r) {
    grid_->ResetContent();
    if (!r) return 1;
    CPropertyGridItem* category = grid_->AddCategory(QString::fromStdString(r->name));
    const auto add = [&](int id, tn::ui::PropKind kind, const QString& value) {
        auto* item = new CPropertyGridItem(kind, LoadString(unsigned(id)), value);
        item->setData(0, kIdRole, id);
        category->AddChildItem(item);
        return item;
    };
    add(ID_PROP_ID, tn::ui::PropKind::Text, QString::number(r->number))->SetReadOnly(true);
    CPropertyGridItem* mainType = add(ID_PROP_MAIN_TYPE, tn::ui::PropKind::Text, QString::fromStdString(MainTypeName(r->mainType)));
    QStringList choices;
    for (int t = 0; t < 6; ++t)
        choices << QString::fromStdString(MainTypeName(t));
    mainType->SetConstraints(choices);
    mainType->SetReadOnly(true);
    add(ID_PROP_SUB_TYPE, tn::ui::PropKind::Text, QString::fromStdString(SubTypeName(r->subType)))->SetReadOnly(true);
    add(ID_PROP_COLOR, tn::ui::PropKind::Button, ColourText(r->colour));
    add(ID_PROP_VISIBLE, tn::ui::PropKind::Check, r->visible ? "True" : "False");
    add(ID_PROP_LOCK, tn::ui::PropKind::Check, r->locked ? "True" : "False");
    category->setExpanded(true);
    return 0;
}

void CBDEntityPropertyBar::OnGridNotify(CPropertyGridItem* item) {
    CMEDoc* doc = CMEDoc::Active();
    if (!item || !doc) return;
    const int id = item->data(0, kIdRole).toInt();
    uint32_t colour = 0;
    if (id == ID_PROP_COLOR && !ParseColourText(item->GetValue(), colour)) return;
    if (id != ID_PROP_COLOR && id != ID_PROP_VISIBLE && id != ID_PROP_LOCK) return;
    for (int32_t index : doc->core.selectedEntities) {
        if (index < 0 || size_t(index) >= doc->core.entities.size()) continue;
        MeshEntityRecord& e = doc->core.entities[size_t(index)];
        if (id == ID_PROP_COLOR) e.colour = colour;
        if (id == ID_PROP_VISIBLE) e.visible = item->GetBool() ? 1 : 0;
        if (id == ID_PROP_LOCK) e.locked = item->GetBool() ? 1 : 0;
    }
    // Colours are written to the file; visibility and locks are not.
    if (id == ID_PROP_COLOR && !doc->core.selectedEntities.empty()) doc->SetModifiedFlag(true);
    if (IGridFrame* frame = IGridFrame::Instance()) frame->RedrawViews();
}

} // namespace tn::grid
