#include "view/app/outputbar.h"

#include "platform/base/numfmt.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/stringtable.h"
#include "view/app/global.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/strings.h"
#include "view/results/resultproject.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace tn::view {

using tn::ui::ListCtrl;
using tn::ui::LoadString;

namespace {

QString G(double v) {
    return QString::fromStdString(tn::FormatC("%g", v));
}

void SetCheckable(QTreeWidgetItem* item, bool checked) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool IsChecked(const ListCtrl* list, int row) {
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

ListCtrl* MakeList(QWidget* parent, int id, bool checks) {
    ListCtrl* list = id == COutputBar::ID_ENTITIES ? new CColorListCtrl(parent) : new ListCtrl(parent);
    list->setObjectName(QString::number(id));
    list->setFont(Global().NormalFont());
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setProperty("checkBoxes", checks);
    list->header()->setSectionsClickable(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

QString TabCaption(int n, unsigned id) {
    return QString("%1 %2").arg(n).arg(LoadString(id));
}

// The radius of the sphere of equal volume, in single precision as the list has shown it.
float EqualSphereRadius(float volume) {
    return powf(float(double(3.0f * volume) / 12.566370614359172), 0.33333334f);
}

} // namespace

COutputBar::COutputBar(CMainFrame* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
    setObjectName(QString::number(ID_PANE));
    stack_ = new QStackedWidget(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QString::number(ID_TABS));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setFont(Global().NormalFont());
    tabs_->setDrawBase(false);

    entities_ = static_cast<CColorListCtrl*>(MakeList(this, ID_ENTITIES, true));
    entities_->colorColumn = 1;
    entities_->colorOf = [](intptr_t data) {
        return tn::ui::ColorFromRef(uint32_t(reinterpret_cast<const CEntity*>(data)->colour));
    };
    sensors_ = MakeList(this, ID_SENSORS, true);
    pins_ = MakeList(this, ID_PINS, true);
    isolated_ = MakeList(this, ID_ISOLATED, false);
    const QString no = LoadString(IDS_COL_NO), coordinate = LoadString(IDS_COL_COORDINATE);
    AddColumns(entities_, {{LoadString(IDS_COL_VISIBLE), 24, kNoSort},
                           {LoadString(IDS_COL_COLOR), 24, kNoSort},
                           {LoadString(IDS_COL_NAME), 150, kTextSort},
                           {LoadString(IDS_COL_TYPE), 120, kTextSort},
                           {LoadString(IDS_COL_MATERIAL), 100, kTextSort},
                           {LoadString(IDS_COL_MESH_VOLUME), 170, kNumberSort},
                           {LoadString(IDS_COL_MESH_NUMBER), 120, kNumberSort},
                           {LoadString(IDS_COL_ID), 60, kNumberSort}});
    AddColumns(sensors_, {{LoadString(IDS_COL_VISIBLE), 24, kNoSort},
                          {no, 60, kNumberSort},
                          {LoadString(IDS_COL_SENSOR), 160, kTextSort},
                          {LoadString(IDS_COL_INSTALLED_AT), 150, kNoSort},
                          {coordinate, 250, kNoSort},
                          {LoadString(IDS_COL_INDEX), 250, kNumberSort}});
    AddColumns(pins_, {{"Visible", 24, kNoSort},
                       {"ID", 40, kNumberSort},
                       {"Name", 80, kTextSort},
                       {"Position", 180, kNoSort},
                       {"Diameter(mm)", 120, kNumberSort},
                       {"Length(mm)", 100, kNumberSort},
                       {"Force(kg)", 120, kNumberSort},
                       {"Safety Factor", 120, kNoSort}});
    for (ListCtrl* l : {static_cast<ListCtrl*>(entities_), sensors_, pins_, isolated_})
        stack_->addWidget(l);
    tabs_->addTab(TabCaption(1, IDS_TAB_ENTITY));
    tabs_->addTab(TabCaption(2, IDS_TAB_SENSOR));
    tabs_->addTab(TabCaption(3, IDS_BAR_EJECT_PIN));
    tabs_->setCurrentIndex(0);
    stack_->setCurrentWidget(entities_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(stack_, 1);
    layout->addWidget(tabs_);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(entities_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0 && !filling_) OnEntityChanged(entities_->indexOfTopLevelItem(item));
    });
    connect(sensors_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0 && !filling_) OnSensorChanged(sensors_->indexOfTopLevelItem(item));
    });
    connect(pins_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0 && !fillingPins_) OnPinChanged(pins_->indexOfTopLevelItem(item));
    });
    connect(pins_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!fillingPins_) OnPinChanged(pins_->GetSelectedRow());
    });
    connect(pins_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        // Posted, as the properties dialog must not open inside the list's own event.
        if (frame_) QMetaObject::invokeMethod(frame_, [f = frame_] { f->SendCommand(33142); }, Qt::QueuedConnection);
    });
    connect(sensors_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_) OnSensorChanged(sensors_->GetSelectedRow());
    });
    connect(isolated_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_) OnIsolatedSelected(isolated_->GetSelectedRow());
    });
    for (ListCtrl* l : {static_cast<ListCtrl*>(entities_), sensors_, pins_, isolated_}) {
        connect(l->header(), &QHeaderView::sectionClicked, this,
                [this, l](int column) { OnColumnClick(l, column); });
        connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint& point) {
            std::unique_ptr<QMenu> menu(MakeContextMenu(l, point));
            if (!menu) return;
            if (QAction* chosen = menu->exec(l->viewport()->mapToGlobal(point)); chosen && frame_)
                frame_->SendCommand(chosen->data().toInt());
        });
        l->installEventFilter(this);
    }
}

void COutputBar::AddColumns(ListCtrl* list, const std::vector<std::tuple<QString, int, SortKind>>& columns) {
    std::vector<int>& images = headerImages_[list];
    images.clear();
    for (const auto& [title, width, kind] : columns) {
        list->InsertColumn(list->GetColumnCount(), title, width);
        images.push_back(kind == kTextSort ? 0 : kind == kNumberSort ? 3 : -1);
    }
}

int COutputBar::TabOf(ListCtrl* list) const {
    if (list == entities_) return 0;
    if (list == sensors_) return 1;
    if (list == pins_) return 2;
    return 3;
}

ListCtrl* COutputBar::ShownList() const {
    return static_cast<ListCtrl*>(stack_->currentWidget());
}

void COutputBar::OnTabChanged(int tab) {
    ListCtrl* lists[] = {entities_, sensors_, pins_, isolated_};
    if (tab >= 0 && tab < 4) stack_->setCurrentWidget(lists[tab]);
}

// ---- filling --------------------------------------------------------------------------------------

int COutputBar::FillLists() {
    if (!entities_ || !sensors_) return 0;
    filling_ = true;
    entities_->DeleteAllItems();
    sensors_->DeleteAllItems();
    const CResultProject* p = theResultProject;
    if (p && p->entitySet) {
        const int n = p->entitySet->GetCount();
        for (int id = 1; id <= n; ++id) {
            const CEntity* e = p->entitySet->Get(id);
            const int row = entities_->InsertItem(id - 1, "");
            SetCheckable(entities_->topLevelItem(row), false);
            entities_->SetItemData(row, reinterpret_cast<intptr_t>(e));
            entities_->SetItemText(row, 2, QString::fromStdString(e->name));
            entities_->SetItemText(row, 3, QString::fromStdString(GetEntityTypeName(e->type, e->kind)));
            entities_->SetItemText(row, 4, QString::fromStdString(e->material));
            const float volume = p->mesh && size_t(id) < p->mesh->entityVolumes.size()
                                     ? p->mesh->entityVolumes[size_t(id)]
                                     : 0.0f;
            entities_->SetItemText(row, 5, G(volume));
            entities_->SetItemText(row, 6,
                                   QString::number(p->mesh ? long(p->mesh->GetEntityCellCount(id)) : 0L));
            entities_->SetItemText(row, 7, QString::number(id));
        }
    }
    if (p) {
        for (size_t s = 0; s < p->sensors.size(); ++s) {
            const ProjectSensorRecord& r = p->sensors[s];
            const int row = sensors_->InsertItem(int(s), "");
            SetCheckable(sensors_->topLevelItem(row), false);
            sensors_->SetItemData(row, intptr_t(s + 1));
            sensors_->SetItemText(row, 1, QString::asprintf("%02d", int(s) + 1));
            sensors_->SetItemText(row, 2, QString::fromStdString(r.name));
            QString at;
            if (p->mesh && p->entitySet) {
                const int e = p->mesh->EntityAt(r.i - 1, r.j - 1, r.k - 1);
                if (const CEntity* owner = e > 0 ? p->entitySet->Get(e) : nullptr)
                    at = QString::fromStdString(GetEntityTypeName(owner->type, owner->kind));
            }
            sensors_->SetItemText(row, 3, at);
            sensors_->SetItemText(row, 4, QString("%1, %2, %3").arg(G(r.x), G(r.y), G(r.z)));
            sensors_->SetItemText(row, 5, QString::asprintf("%4d, %4d, %4d", r.i, r.j, r.k));
        }
    }
    filling_ = false;
    FillEjectPinList();
    return 1;
}

int COutputBar::FillEjectPinList() {
    if (!pins_) return 0;
    // The pin-list filling flag: the check boxes set here change no pin.
    fillingPins_ = 1;
    filling_ = true;
    pins_->DeleteAllItems();
    const CResultProject* p = theResultProject;
    if (p && p->ejectPins) {
        const auto G = [](float v) { return QString::asprintf("%g", double(v)); };
        int row = 0;
        for (const auto& pin : p->ejectPins->Pins()) {
            pins_->InsertItem(row, "");
            QTreeWidgetItem* item = pins_->topLevelItem(row);
            item->setCheckState(0, pin->m_visible ? Qt::Checked : Qt::Unchecked);
            pins_->SetItemData(row, reinterpret_cast<intptr_t>(pin.get()));
            pins_->SetItemText(row, 1, QString::asprintf("%02d", pin->m_index + 1));
            pins_->SetItemText(row, 2, QString::fromStdString(pin->m_name));
            pins_->SetItemText(row, 3, G(pin->m_position[0]) + ", " + G(pin->m_position[1]) + ", " +
                                           G(pin->m_position[2]));
            pins_->SetItemText(row, 4, G(2.0f * pin->m_radius));
            pins_->SetItemText(row, 5, G(pin->m_length));
            pins_->SetItemText(row, 6, G(pin->m_force));
            pins_->SetItemText(row, 7, G(pin->m_safetyFactor));
            ++row;
        }
    }
    filling_ = false;
    fillingPins_ = 0;
    if (pins_->GetItemCount() > 0) pins_->EnsureVisible(pins_->GetItemCount() - 1);
    return 1;
}

void COutputBar::SetEntityChecks(const std::vector<int32_t>& visible) {
    for (int row = 0; row < entities_->GetItemCount(); ++row) {
        const int id = entities_->GetItemText(row, 7).toInt();
        if (id < 0 || size_t(id) >= visible.size()) continue;
        const Qt::CheckState want = visible[size_t(id)] ? Qt::Checked : Qt::Unchecked;
        if (entities_->topLevelItem(row)->checkState(0) != want)
            entities_->topLevelItem(row)->setCheckState(0, want);
    }
}

void COutputBar::SetSensorChecks(const std::vector<int32_t>& shown) {
    for (int row = 0; row < sensors_->GetItemCount() && size_t(row) < shown.size(); ++row) {
        const Qt::CheckState want = shown[size_t(row)] ? Qt::Checked : Qt::Unchecked;
        if (sensors_->topLevelItem(row)->checkState(0) != want)
            sensors_->topLevelItem(row)->setCheckState(0, want);
    }
}

int COutputBar::ClearLists() {
    filling_ = true;
    entities_->DeleteAllItems();
    sensors_->DeleteAllItems();
    pins_->DeleteAllItems();
    filling_ = false;
    return entities_->GetItemCount() == 0 && sensors_->GetItemCount() == 0 && pins_->GetItemCount() == 0 ? 1
                                                                                                         : 0;
}

// ---- check boxes and selection --------------------------------------------------------------------

void COutputBar::OnEntityChanged(int row) {
    CTQPostDoc* doc = frame_ ? frame_->ActivePostDoc() : nullptr;
    if (!doc || row < 0) return;
    const int id = entities_->GetItemText(row, 7).toInt();
    if (id < 0 || size_t(id) >= doc->m_pEntityVisible.size()) return;
    const int checked = IsChecked(entities_, row) ? 1 : 0;
    if (doc->m_pEntityVisible[size_t(id)] == checked) return;
    doc->m_bBusy = 1;
    doc->m_pEntityVisible[size_t(id)] = checked;
    doc->UpdateAllViews(kHintEntityVisibility);
    doc->m_bBusy = 0;
    doc->UpdateAllViews(kHintRedraw);
}

void COutputBar::OnSensorChanged(int row) {
    CTQPostDoc* doc = frame_ ? frame_->ActivePostDoc() : nullptr;
    if (!doc || row < 0) return;
    const int n = sensors_->GetItemText(row, 1).toInt();
    if (n < 1 || size_t(n) > doc->m_pSensorShown.size()) return;
    const int checked = IsChecked(sensors_, row) ? 1 : 0;
    if (doc->m_pSensorShown[size_t(n - 1)] != checked) {
        doc->m_pSensorShown[size_t(n - 1)] = checked;
        doc->UpdateAllViews(kHintRedraw);
        return;
    }
    // A selection change: the views repaint only the sensor marks.
    doc->m_bSensorRefresh = 1;
    doc->UpdateAllViews(kHintRedraw);
    doc->m_bSensorRefresh = 0;
}

void COutputBar::OnPinChanged(int row) {
    CResultProject* p = theResultProject;
    if (row < 0 || !p || !p->ejectPins) return;
    auto* pin = reinterpret_cast<CEjectPin*>(pins_->GetItemData(row));
    const auto& pins = p->ejectPins->Pins();
    if (std::none_of(pins.begin(), pins.end(), [&](const auto& q) { return q.get() == pin; })) return;
    pin->m_visible = IsChecked(pins_, row) ? 1 : 0;
    p->ejectPins->SetSelection(pin);
    if (CTQPostDoc* doc = frame_ ? frame_->ActivePostDoc() : nullptr) doc->UpdateAllViews(kHintRedraw);
}

void COutputBar::SelectRegion(int label) {
    for (CTQPostDoc* doc : OpenPostDocuments()) {
        doc->m_nSelectedRegion = label;
        if (doc->m_pRegionLabels && label != -1) {
            doc->ApplyRegionSelection();
            doc->UpdateRealShape(0, 0);
        }
        doc->UpdateAllViews(kHintRedraw);
    }
}

void COutputBar::OnIsolatedSelected(int row) {
    if (row < 0) return;
    SelectRegion(int(isolated_->GetItemData(row)));
}

bool COutputBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == isolated_ && event->type() == QEvent::FocusIn) {
        if (const int row = isolated_->GetSelectedRow(); row >= 0) OnIsolatedSelected(row);
    } else if (watched == isolated_ && event->type() == QEvent::FocusOut) {
        SelectRegion(-1);
    } else if (watched == pins_ && event->type() == QEvent::FocusOut) {
        if (CResultProject* p = theResultProject; p && p->ejectPins) p->ejectPins->SetSelection(nullptr);
        if (CTQPostDoc* doc = frame_ ? frame_->ActivePostDoc() : nullptr)
            doc->UpdateAllViews(kHintResultLoaded);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- isolated volumes -----------------------------------------------------------------------------

int COutputBar::HasIsolatedVolumeTab() const {
    const QString name = LoadString(IDS_TAB_ISOLATED_VOLUME);
    if (name.isEmpty()) return 0;
    for (int t = 0; t < tabs_->count(); ++t)
        if (tabs_->tabText(t).contains(name)) return 1;
    return 0;
}

void COutputBar::ShowIsolatedVolumeTab() {
    if (!HasIsolatedVolumeTab()) {
        FillIsolatedVolumeList();
        tabs_->insertTab(3, TabCaption(4, IDS_TAB_ISOLATED_VOLUME));
    }
    tabs_->setCurrentIndex(3);
    stack_->setCurrentWidget(isolated_);
}

void COutputBar::RemoveIsolatedVolumeTab() {
    const QString name = LoadString(IDS_TAB_ISOLATED_VOLUME);
    for (int t = 0; t < tabs_->count() && !name.isEmpty(); ++t) {
        if (!tabs_->tabText(t).contains(name)) continue;
        const bool selected = tabs_->currentIndex() == t;
        tabs_->removeTab(t);
        if (selected) {
            const int next = t < tabs_->count() ? t : t - 1;
            tabs_->setCurrentIndex(next);
            OnTabChanged(next);
        }
        break;
    }
    filling_ = true;
    isolated_->DeleteAllItems();
    filling_ = false;
}

void COutputBar::FillIsolatedVolumeList() {
    CTQPostDoc* doc = frame_ ? frame_->ActivePostDoc() : nullptr;
    filling_ = true;
    isolated_->DeleteAllItems();
    isolated_->setColumnCount(0);
    const bool shrinkage = doc && doc->m_nResultType == FinalType::kShrinkageVolume;
    std::vector<std::tuple<QString, int, SortKind>> columns = {
        {LoadString(IDS_COL_NO), 60, kNoSort},
        {LoadString(IDS_COL_VOLUME), 180, kNumberSort},
        {LoadString(IDS_COL_RADIUS), 180, kNumberSort}};
    if (!shrinkage) {
        columns.push_back({LoadString(IDS_COL_MIN), 180, kNoSort});
        columns.push_back({LoadString(IDS_COL_MAX), 180, kNoSort});
    }
    columns.push_back({LoadString(IDS_COL_COORDINATE), 300, kNoSort});
    AddColumns(isolated_, columns);
    if (doc) {
        int n = 0;
        for (const IsolatedVolume& r : doc->m_isolatedVolumes) {
            const int row = isolated_->InsertItem(n, QString::number(n + 1));
            ++n;
            isolated_->SetItemData(row, r.label);
            isolated_->SetItemText(row, 1, G(r.volume));
            isolated_->SetItemText(row, 2, G(EqualSphereRadius(r.volume)));
            int c = 3;
            if (!shrinkage) {
                isolated_->SetItemText(row, c++, G(r.minValue));
                isolated_->SetItemText(row, c++, G(r.maxValue));
            }
            isolated_->SetItemText(
                row, c, QString("(%1, %2, %3)").arg(G(r.centroid[0]), G(r.centroid[1]), G(r.centroid[2])));
        }
    }
    filling_ = false;
}

// ---- sorting and menus ----------------------------------------------------------------------------

int COutputBar::HeaderImage(ListCtrl* list, int column) const {
    auto it = headerImages_.find(list);
    if (it == headerImages_.end() || column < 0 || size_t(column) >= it->second.size()) return -1;
    return it->second[size_t(column)];
}

void COutputBar::OnColumnClick(ListCtrl* list, int column) {
    auto it = headerImages_.find(list);
    if (it == headerImages_.end() || column < 0 || size_t(column) >= it->second.size()) return;
    std::vector<int>& images = it->second;
    if (images[size_t(column)] < 0 || list->GetItemCount() == 0) return;
    int& image = images[size_t(column)];
    image = image <= 2 ? (image == 2 ? 1 : 2) : (image == 5 ? 4 : 5);
    for (size_t c = 0; c < images.size(); ++c) {
        if (int(c) == column || images[c] < 0) continue;
        images[c] = images[c] <= 2 ? 0 : 3;
    }
    const bool number = image >= 3, descending = image == 1 || image == 4;
    std::vector<QTreeWidgetItem*> rows;
    while (list->topLevelItemCount() > 0)
        rows.push_back(list->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        int order;
        if (number) {
            const double x = std::strtod(a->text(column).toStdString().c_str(), nullptr);
            const double y = std::strtod(b->text(column).toStdString().c_str(), nullptr);
            order = x < y ? -1 : x > y ? 1 : 0;
        } else {
            order = QString::compare(a->text(column), b->text(column), Qt::CaseSensitive);
        }
        return descending ? order > 0 : order < 0;
    });
    filling_ = true;
    for (QTreeWidgetItem* r : rows)
        list->addTopLevelItem(r);
    filling_ = false;
}

QMenu* COutputBar::MakeContextMenu(ListCtrl* list, const QPoint& point) {
    const int row = list->HitTest(point);
    if (row >= 0 && list->columnAt(point.x()) == 0) return nullptr;
    auto* menu = new QMenu(this);
    auto add = [&](const char* text, int id) { menu->addAction(text)->setData(id); };
    if (list == entities_) {
        menu->setObjectName("245");
        add("Show All", 32932);
        add("Hide All", 32933);
        add("Invert", 32934);
    } else if (list == sensors_) {
        menu->setObjectName("1226");
        add("Show All", 32926);
        add("Hide All", 32928);
        add("Invert", 32929);
    } else if (list == pins_) {
        menu->setObjectName("264");
        add("&Install", 33146);
        add("&Delete", 33140);
        add("Delete &All", 33141);
        menu->addSeparator();
        add("&Show/Hide All", 33145);
        menu->addSeparator();
        add("&Properties", 33142);
    } else {
        menu->setObjectName("1208");
        add("Export...", 1120);
    }
    return menu;
}

} // namespace tn::view
