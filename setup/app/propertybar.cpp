#include "setup/app/propertybar.h"

#include "common/controls/listctrl.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/fonts.h"
#include "platform/ui/stringtable.h"
#include "setup/app/geomdoc.h"
#include "setup/app/strings.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/gates/gate.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/preference.h"
#include "setup/model/vents/pinvent.h"
#include "setup/mesh/orthomesh.h"
#include "setup/persist/prepdata.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <type_traits>
#include <unordered_map>

namespace tn::setup {

namespace {

constexpr float kInchLength = 25.4f, kInchArea = 645.16f, kInchVolume = 16387.063f;

struct Column {
    const char* title;
    int width;
};

const Column kEntityColumns[] = {{"Visible", 24},      {"Color", 24},  {"Name", 150},     {"Type", 120},
                                 {"Material", 100},    {"Size", 200},  {"Surface Area", 170}, {"Volume", 150},
                                 {"Weight", 110},      {"Mesh Volume", 170}, {"Mesh Number", 120}, {"ID", 60}};
const Column kGateColumns[] = {{"Name", 150},           {"Direction", 100},         {"Area", 120},
                               {"Flow Condition", 150}, {"Thermal Condition1", 150}, {"Thermal Condition2", 150}};
const Column kSensorColumns[] = {{"Visible", 24},     {"No", 34},     {"Sensor", 120}, {"Installed at", 120},
                                 {"Coordinate", 200}, {"Index", 200}, {"ID", 120}};
const Column kContactColumns[] = {{"Name", 150}, {"Type", 120},  {"Name", 150}, {"Type", 120},
                                  {"ID", 160},   {"State", 150}, {"Area", 120}};
const Column kVentColumns[] = {{"Visible", 24},     {"No", 34},   {"Name", 120},
                               {"Coordinate", 200}, {"Area", 120}, {"Radius", 120}};

struct ListSpec {
    int id;
    unsigned caption;
    std::span<const Column> columns;
    bool checks;
};
const ListSpec kLists[CPropertyBar::kListCount] = {
    {CPropertyBar::IDC_ENTITY_LIST, IDS_TAB_ENTITY, kEntityColumns, true},
    {CPropertyBar::IDC_GATE_LIST, IDS_TAB_GATE, kGateColumns, false},
    {CPropertyBar::IDC_SENSOR_LIST, IDS_TAB_SENSOR, kSensorColumns, true},
    {CPropertyBar::IDC_CONTACT_LIST, IDS_TAB_CONTACT, kContactColumns, false},
    {CPropertyBar::IDC_VENT_LIST, IDS_TAB_VENT, kVentColumns, true},
};

// The sort kind of a column follows its position: 0, 1 and 5 none, 2 to 4 text, 6 to 11 numbers.
int InitialSortImage(int column) {
    if (column >= 2 && column <= 4) return CPropertyBar::kTextUnsorted;
    if (column >= 6 && column <= 11) return CPropertyBar::kNumUnsorted;
    return -1;
}

QString Fmt(const char* format, double value) {
    return QString::asprintf(format, value);
}

const CUnit& Unit() {
    return CPreference::Instance().unit();
}

bool Inch() {
    return Unit().getMeasureUnit() == CUnit::MEASURE_INCH;
}

float Length(float mm) {
    return Inch() ? mm / kInchLength : mm;
}
float Area(float mm2) {
    return Inch() ? mm2 / kInchArea : mm2;
}
float Volume(float mm3) {
    return Inch() ? mm3 / kInchVolume : mm3;
}

QString LengthLabel() {
    return tn::ui::LoadString(Inch() ? IDS_INCH : IDS_MM);
}

QString Label(int quantity) {
    return QString::fromStdString(Unit().getUnitLabel(quantity));
}

// A value in SI shown in the unit system: factor for CGS and for English (1e10 and more stay).
float ByUnitSystem(float value, float cgs, float english) {
    if (value >= 1e10f) return value;
    switch (Unit().getUnitSystem()) {
    case CUnit::SYSTEM_CGS: return value * cgs;
    case CUnit::SYSTEM_ENGLISH: return value * english;
    default: return value;
    }
}

float Weight(const CEntity& e) {
    const auto& density = e.material.curves[CMaterialInfo::kDensityCurve];
    if (e.material.name.empty() || density.empty()) return 0.0f;
    const float kg = e.volume / 1e9f * density.front().y;
    return ByUnitSystem(kg, 1000.0f, 2.2045856f);
}

QString EntityTypeText(int type, int part) {
    return QString::fromStdString(CEntityTypeNames::instance().getName(type, part));
}

std::map<int32_t, long> CellCounts(const COrthoMesh* mesh) {
    std::map<int32_t, long> counts;
    if (!mesh || !mesh->hasCells()) return counts;
    for (int32_t i = 0; i < mesh->nx(); ++i)
        for (int32_t j = 0; j < mesh->ny(); ++j)
            for (int32_t k = 0; k < mesh->nz(); ++k)
                ++counts[mesh->cellAt(i, j, k)];
    return counts;
}

// Drawing stops while a list is refilled and resumes when this goes.
struct Suspend {
    explicit Suspend(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
    ~Suspend() { w_->setUpdatesEnabled(true); }
    QWidget* w_;
};

// `object` becomes the only one of `selection` (observers told); with `marks`, the selected
// flag moves from the objects selected before to it.
template <class T> void SelectOnly(CSelectMngr<T*>& selection, T* object, bool marks) {
    if constexpr (requires(T* t) { t->selected = 0; }) {
        if (marks) {
            for (T* s : selection.items())
                s->selected = 0;
            object->selected = 1;
        }
    }
    selection.clear();
    selection.add(object);
    selection.notify();
}

} // namespace

CPropertyBar::CPropertyBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(59435));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack_ = new QStackedWidget(this);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QString::number(IDC_TABS));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setFont(tn::ui::DialogFont());
    layout->addWidget(stack_, 1);
    layout->addWidget(tabs_);
    for (int i = 0; i < kListCount; ++i)
        tabs_->addTab(QString::asprintf("%d %s", i + 1, qPrintable(tn::ui::LoadString(kLists[i].caption))));
    CreateLists();
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { ShowTab(tab); });
    UpdateColumnTitles();
    ShowTab(0);
}

CPropertyBar::~CPropertyBar() = default;

CColorListCtrl* CPropertyBar::EntityList() const {
    return static_cast<CColorListCtrl*>(lists_[kEntity]);
}

void CPropertyBar::CreateLists() {
    for (int i = 0; i < kListCount; ++i) {
        const ListSpec& spec = kLists[i];
        tn::ui::ListCtrl* list = nullptr;
        if (i == kEntity) {
            auto* colours = new CColorListCtrl;
            colours->colorColumn = 1;
            colours->colorOf = [](intptr_t data) {
                const auto* e = reinterpret_cast<const CEntity*>(data);
                return e ? tn::ui::ColorFromRef(e->color) : QColor(Qt::black);
            };
            list = colours;
        } else {
            list = new tn::ui::ListCtrl;
        }
        list->setObjectName(QString::number(spec.id));
        list->setFont(tn::ui::DialogFont());
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSortingEnabled(false);
        for (int c = 0; c < int(spec.columns.size()); ++c)
            list->InsertColumn(c, spec.columns[size_t(c)].title, spec.columns[size_t(c)].width);
        sortImages_[size_t(i)].clear();
        for (int c = 0; c < int(spec.columns.size()); ++c)
            sortImages_[size_t(i)].push_back(InitialSortImage(c));
        list->header()->setSectionsClickable(true);
        const List which = List(i);
        connect(list->header(), &QHeaderView::sectionClicked, this, [this, which](int c) { OnColumnClick(which, c); });
        connect(list, &QTreeWidget::itemChanged, this,
                [this, which](QTreeWidgetItem* item, int column) { OnItemChanged(which, item, column); });
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, which] {
            if (!ready_[size_t(which)]) return;
            if (which == kEntity) SelectFromList(false);
            if (which == kContact) SelectFromList(true);
            if (which == kSensor || which == kVent) OnRowSelected(which);
        });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, which, list](QTreeWidgetItem* item, int column) {
            OnDoubleClick(which, list->indexOfTopLevelItem(item), column);
        });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, which, list](const QPoint& at) {
            OnRightClick(which, list->itemAt(at) && list->columnAt(at.x()) == 0);
        });
        list->installEventFilter(this);
        lists_[size_t(i)] = list;
        stack_->addWidget(list);
    }
}

void CPropertyBar::ShowTab(int tab) {
    if (tab < 0 || tab >= kListCount) return;
    if (tabs_->currentIndex() != tab) tabs_->setCurrentIndex(tab);
    stack_->setCurrentIndex(tab);
    if (!doc_) return;
    CTQGeomDoc& d = doc_->Doc();
    d.propertyBarTab = tab;
    if (tab == kGate)
        d.m_bGateEditing = true;
    else
        d.UpdateGateEditMode();
    if (tab == kSensor)
        d.m_bSensorEditing = true;
    else
        d.UpdateSensorEditMode();
    doc_->UpdateAllViews(nullptr);
}

void CPropertyBar::UpdateColumnTitles() {
    const QString l = LengthLabel();
    tn::ui::ListCtrl* e = lists_[kEntity];
    auto title = [](tn::ui::ListCtrl* list, int column, const QString& text) {
        list->headerItem()->setText(column, text);
    };
    using tn::ui::LoadString;
    title(e, 5, QString("%1 (%2)").arg(LoadString(IDS_SIZE), l));
    title(e, 6, QString("%1 (%2^2)").arg(LoadString(IDS_SURFACE_AREA), l));
    title(e, 7, QString("%1 (%2^3)").arg(LoadString(IDS_VOLUME), l));
    title(e, 8, QString("%1 (%2)").arg(LoadString(IDS_WEIGHT), Label(26)));
    title(e, 9, QString("%1 (%2^3)").arg(LoadString(IDS_MESH_VOLUME), l));
    const QString area = QString("%1 (%2^2)").arg(LoadString(IDS_AREA), l);
    title(lists_[kGate], 2, area);
    title(lists_[kVent], 4, area);
    title(lists_[kContact], 6, area);
    title(lists_[kContact], 5, LoadString(IDS_HTC) + " (" + Label(11) + ")");
}

void CPropertyBar::AddEntityRow(int row, CEntity* e) {
    tn::ui::ListCtrl* list = lists_[kEntity];
    list->InsertItem(row, QString());
    list->SetItemData(row, reinterpret_cast<intptr_t>(e));
    QTreeWidgetItem* item = list->topLevelItem(row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, e->visible ? Qt::Checked : Qt::Unchecked);
    list->SetItemText(row, 2, QString::fromStdString(e->name));
    list->SetItemText(row, 3, EntityTypeText(e->type, e->part));
    list->SetItemText(row, 4, QString::fromStdString(e->material.name));
    list->SetItemText(row, 5,
                      QString::asprintf("%.2f x %.2f x %.2f ", double(Length(e->boxMax.x - e->boxMin.x)),
                                        double(Length(e->boxMax.y - e->boxMin.y)),
                                        double(Length(e->boxMax.z - e->boxMin.z))));
    list->SetItemText(row, 6, Fmt("%g", double(Area(e->getArea()))));
    list->SetItemText(row, 7, Fmt("%g", double(Volume(e->getVolume()))));
    list->SetItemText(row, 8, Fmt("%g", double(Weight(*e))));
    list->SetItemText(row, 11, QString::asprintf("%d", e->id));
}

void CPropertyBar::UpdateEntityList(int flag) {
    tn::ui::ListCtrl* list = lists_[kEntity];
    if (flag == 1) {
        const auto& selection = CSelectMngr<CEntity*>::Instance();
        if (selection.size() != 1) return;
        CEntity* e = selection.items().front();
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemData(row) == reinterpret_cast<intptr_t>(e)) {
                ready_[kEntity] = false;
                list->SetItemText(row, 2, QString::fromStdString(e->name));
                list->SetItemText(row, 3, EntityTypeText(e->type, e->part));
                list->topLevelItem(row)->setCheckState(0, e->visible ? Qt::Checked : Qt::Unchecked);
                ready_[kEntity] = true;
            }
        return;
    }
    if (flag == 2 && doc_ && !CGeomDocument::WorkerBusy()) {
        // Types changed: the rows keep their places (the pool sorted itself by type; a list
        // re-sorted under the mouse puts another entity under the next click).
        const auto& pool = doc_->Doc().entityPool();
        bool same = list->GetItemCount() == int(pool.entities.size());
        for (int row = 0; same && row < list->GetItemCount(); ++row)
            same = pool.contains(reinterpret_cast<const CEntity*>(list->GetItemData(row)));
        if (same) {
            ready_[kEntity] = false;
            for (int row = 0; row < list->GetItemCount(); ++row) {
                const auto* e = reinterpret_cast<const CEntity*>(list->GetItemData(row));
                list->SetItemText(row, 2, QString::fromStdString(e->name));
                list->SetItemText(row, 3, EntityTypeText(e->type, e->part));
                list->SetItemText(row, 11, QString::asprintf("%d", e->id));
            }
            ready_[kEntity] = true;
            return;
        }
    }
    UpdateColumnTitles();
    Suspend suspend(list);
    const QTreeWidgetItem* top = list->itemAt(0, 0);
    const int topRow = top ? list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(top)) : 0;
    ready_[kEntity] = false;
    list->DeleteAllItems();
    if (doc_ && !CGeomDocument::WorkerBusy()) {
        CTQGeomDoc& d = doc_->Doc();
        const COrthoMesh* mesh = d.mesh();
        const std::map<int32_t, long> counts = CellCounts(mesh);
        int row = 0;
        for (const auto& e : d.entityPool().entities) {
            AddEntityRow(row, e.get());
            if (mesh) {
                const auto it = counts.find(e->id);
                list->SetItemText(row, 10, QString::asprintf("%ld", it == counts.end() ? 0L : it->second));
                list->SetItemText(row, 9, Fmt("%g", double(Volume(mesh->getEntityVolume(e->id)))));
            }
            ++row;
        }
    }
    ready_[kEntity] = true;
    if (topRow > 0 && topRow < list->GetItemCount()) list->scrollToItem(list->topLevelItem(topRow), QAbstractItemView::PositionAtTop);
    UpdateEntityMaterials();
}

void CPropertyBar::UpdateEntityMaterials() {
    if (!doc_ || CGeomDocument::WorkerBusy()) return;
    CTQGeomDoc& d = doc_->Doc();
    if (!d.mesh() || !d.model.prepData) return;
    tn::ui::ListCtrl* list = lists_[kEntity];
    const CSimEntityPool* sim = d.prepData().simEntityPool.get();
    ready_[kEntity] = false;
    QString previous;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const auto* e = reinterpret_cast<const CEntity*>(list->GetItemData(row));
        if (!e) continue;
        const CPrepEntity* p = sim ? sim->findByNumber(e->id) : nullptr;
        QString text;
        if (e->type == ENTITY_CAST && e->part == PART_FILTER)
            text = p ? QString::fromStdString(p->material.name) : previous;
        else if (e->type == ENTITY_CHANNEL)
            text = p ? QString("-") : previous;
        else
            text = QString::fromStdString(e->material.name);
        list->SetItemText(row, 4, text);
        list->SetItemText(row, 8, Fmt("%g", double(Weight(*e))));
        previous = text;
    }
    ready_[kEntity] = true;
}

void CPropertyBar::UpdateBoundaryList(const CGatePool* gates) {
    tn::ui::ListCtrl* list = lists_[kGate];
    Suspend suspend(list);
    ready_[kGate] = false;
    list->DeleteAllItems();
    if (gates) {
        using tn::ui::LoadString;
        int row = 0;
        for (CGate* g : gates->inlets()) {
            list->InsertItem(row, QString::fromStdString(g->name));
            list->SetItemData(row, reinterpret_cast<intptr_t>(g));
            // A boundary gate pours into the domain through its face; the area is the one the
            // solver pours through.
            const Float3 d = g->inflowDirection();
            list->SetItemText(row, 1, QString::asprintf("%g, %g, %g", double(d.x), double(d.y), double(d.z)));
            list->SetItemText(row, 2, Fmt("%g", double(Area(g->getFlowArea()))));
            QString flow;
            const QString velocity = LoadString(IDS_VELOCITY), pressure = LoadString(IDS_PRESSURE);
            switch (g->flowKind) {
            case 0:
                flow = g->velocity.isConstant()
                           ? QString::asprintf("%s:%g%s", qPrintable(velocity),
                                               double(ByUnitSystem(g->velocity.getConstant(), 100.0f, 3.28084f)),
                                               qPrintable(Label(16)))
                           : velocity + ":" + LoadString(IDS_VARIABLE);
                break;
            case 1:
                flow = g->pressure.isConstant()
                           ? QString::asprintf("%s:%g%s", qPrintable(pressure),
                                               double(ByUnitSystem(g->pressure.getConstant(), 10.0f, 0.020885548f)),
                                               qPrintable(Label(18)))
                           : pressure + ":" + LoadString(IDS_VARIABLE);
                break;
            case 2:
                flow = g->height.isConstant()
                           ? QString::asprintf("Pressure:%g%s",
                                               double(ByUnitSystem(g->height.getConstant(), 100.0f, 3.28084f)),
                                               qPrintable(Label(13)))
                           : pressure + ":" + LoadString(IDS_VARIABLE);
                break;
            default: break;
            }
            list->SetItemText(row, 3, flow);
            const QString temperature = LoadString(IDS_TEMPERATURE);
            if (g->tempDuring.isConstant()) {
                float t = g->tempDuring.getConstant();
                if (Unit().getUnitSystem() == CUnit::SYSTEM_ENGLISH && t < 1e10f) t = t * 1.8f + 32.0f;
                list->SetItemText(row, 4, QString::asprintf("%s:%g%s", qPrintable(temperature), double(t),
                                                            qPrintable(Label(25))));
            } else {
                list->SetItemText(row, 4, temperature + ":" + LoadString(IDS_VARIABLE));
            }
            static const unsigned kThermal[] = {IDS_NORMAL, IDS_ADIABATIC, IDS_TEMPERATURE, IDS_HEAT_FLUX};
            if (g->thermalKind >= 0 && g->thermalKind < 4)
                list->SetItemText(row, 5, LoadString(kThermal[g->thermalKind]));
            ++row;
        }
    }
    ready_[kGate] = true;
}

void CPropertyBar::UpdateSensorList(const CSensorList* sensors) {
    tn::ui::ListCtrl* list = lists_[kSensor];
    Suspend suspend(list);
    ready_[kSensor] = false;
    list->DeleteAllItems();
    if (sensors) {
        int row = 0;
        for (const auto& s : sensors->sensors()) {
            list->InsertItem(row, QString());
            list->SetItemData(row, reinterpret_cast<intptr_t>(s.get()));
            QTreeWidgetItem* item = list->topLevelItem(row);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, s->visible ? Qt::Checked : Qt::Unchecked);
            list->SetItemText(row, 1, QString::asprintf("%d", row + 1));
            list->SetItemText(row, 2, QString::fromStdString(s->name));
            list->SetItemText(row, 3, QString::fromStdString(s->getParentEntity()));
            list->SetItemText(row, 4,
                              QString::asprintf("%g, %g, %g mm", double(s->position.x), double(s->position.y),
                                                double(s->position.z)));
            list->SetItemText(row, 5, QString::asprintf("%4d, %4d, %4d", s->cell[0] + 1, s->cell[1] + 1, s->cell[2] + 1));
            list->SetItemText(row, 6, QString::asprintf("%d", s->ID));
            ++row;
        }
    }
    ready_[kSensor] = true;
}

void CPropertyBar::UpdateHtcList(const CContactPool* contacts) {
    tn::ui::ListCtrl* list = lists_[kContact];
    Suspend suspend(list);
    ready_[kContact] = false;
    list->DeleteAllItems();
    if (contacts) {
        // The contacts' entities by stamp, looked up once for the whole list (a pool's own
        // search is linear in the entities, for each of the two entities of every contact).
        const CSimEntityPool* pool = nullptr;
        std::unordered_map<int32_t, const CPrepEntity*> byStamp;
        auto entity = [&](const CBoundary& b, int32_t stamp) -> const CPrepEntity* {
            if (!b.simEntities) return nullptr;
            if (b.simEntities != pool) {
                pool = b.simEntities;
                byStamp.clear();
                // The first of equal stamps, as the pool's own search finds it.
                for (const auto& p : pool->entities)
                    byStamp.emplace(p->entityId, p.get());
            }
            const auto it = byStamp.find(stamp);
            return it == byStamp.end() ? nullptr : it->second;
        };
        int row = 0;
        for (const auto& b : contacts->contacts) {
            const CPrepEntity* a = entity(*b, b->firstStamp);
            const CPrepEntity* c = entity(*b, b->secondStamp);
            if (!a || !c || a->kind == ENTITY_CHANNEL || c->kind == ENTITY_CHANNEL) continue;
            if (a->kind == ENTITY_CAST && c->kind == ENTITY_CAST) continue;
            auto name = [](const CPrepEntity* p) {
                return QString::fromStdString(p->entity && p->kind != ENTITY_NOTYPE ? p->entity->name : p->name);
            };
            list->InsertItem(row, name(a));
            list->SetItemData(row, reinterpret_cast<intptr_t>(b.get()));
            list->SetItemText(row, 1, EntityTypeText(a->kind, a->part));
            list->SetItemText(row, 2, name(c));
            list->SetItemText(row, 3, EntityTypeText(c->kind, c->part));
            list->SetItemText(row, 4, QString::asprintf("%d, %d", a->number, c->number));
            static const char* const kKinds[] = {"DB:Gravity", "DB:Low-Pressure", "DB:High-Pressure", nullptr,
                                                 "Variable:Time", "Variable:Solid Fraction", "Variable:Temperature"};
            const int type = b->htc ? b->htc->type : -1;
            if (type == HTC_USER_CONSTANT)
                list->SetItemText(row, 5, Fmt("%g", double(ByUnitSystem(b->htc->constantValue, 2.388345e-5f, 0.17611836f))));
            else if (type >= 0 && type <= 6)
                list->SetItemText(row, 5, kKinds[type]);
            list->SetItemText(row, 6, Fmt("%g", double(Area(b->area))));
            ++row;
        }
    }
    ready_[kContact] = true;
}

void CPropertyBar::UpdatePinVentList(const CPinVentPool* vents) {
    tn::ui::ListCtrl* list = lists_[kVent];
    Suspend suspend(list);
    ready_[kVent] = false;
    list->DeleteAllItems();
    if (vents) {
        for (int row = 0; row < vents->size(); ++row) {
            const CPinVent* v = vents->at(row);
            list->InsertItem(row, QString());
            list->SetItemData(row, reinterpret_cast<intptr_t>(v));
            QTreeWidgetItem* item = list->topLevelItem(row);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, v->enable ? Qt::Checked : Qt::Unchecked);
            list->SetItemText(row, 1, QString::asprintf("%d", row + 1));
            list->SetItemText(row, 2, QString::fromStdString(v->name));
            list->SetItemText(row, 3, QString::asprintf("%g, %g, %g", double(v->coordinate.x), double(v->coordinate.y),
                                                         double(v->coordinate.z)));
            list->SetItemText(row, 4, Fmt("%g", double(Area(v->area))));
            list->SetItemText(row, 5, Fmt("%g", double(Length(v->radius))));
        }
    }
    ready_[kVent] = true;
}

void CPropertyBar::RefreshAll() {
    UpdateEntityList(0);
    CPrepData* prep = doc_ && doc_->Doc().model.prepData ? &doc_->Doc().prepData() : nullptr;
    if (!prep || CGeomDocument::WorkerBusy()) {
        UpdateBoundaryList(nullptr);
        UpdateSensorList(nullptr);
        UpdateHtcList(nullptr);
        UpdatePinVentList(nullptr);
        return;
    }
    UpdateBoundaryList(prep->gatePool.get());
    UpdateSensorList(prep->sensorList.get());
    UpdateHtcList(prep->contactPool.get());
    UpdatePinVentList(prep->pinVents.get());
}

void CPropertyBar::RefreshUnitLists() {
    UpdateEntityList(0);
    CPrepData* prep = doc_ && doc_->Doc().model.prepData ? &doc_->Doc().prepData() : nullptr;
    if (!prep || CGeomDocument::WorkerBusy()) return;
    UpdateBoundaryList(prep->gatePool.get());
    UpdateHtcList(prep->contactPool.get());
    UpdatePinVentList(prep->pinVents.get());
}

void CPropertyBar::SyncEntitySelection() {
    tn::ui::ListCtrl* list = lists_[kEntity];
    ready_[kEntity] = false;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const auto* e = reinterpret_cast<const CEntity*>(list->GetItemData(row));
        list->topLevelItem(row)->setSelected(e && e->selected);
    }
    ready_[kEntity] = true;
    list->viewport()->update();
}

void CPropertyBar::ClearLists() {
    for (int i = 0; i < kListCount; ++i) {
        Suspend suspend(lists_[size_t(i)]);
        ready_[size_t(i)] = false;
        lists_[size_t(i)]->DeleteAllItems();
        ready_[size_t(i)] = true;
    }
}

int CPropertyBar::SortImageOf(List which, int column) const {
    const auto& images = sortImages_[size_t(which)];
    return column >= 0 && column < int(images.size()) ? images[size_t(column)] : -1;
}

void CPropertyBar::OnColumnClick(List which, int column) {
    auto& images = sortImages_[size_t(which)];
    tn::ui::ListCtrl* list = lists_[size_t(which)];
    if (column < 0 || column >= int(images.size()) || images[size_t(column)] < 0 || list->GetItemCount() == 0)
        return;
    int& image = images[size_t(column)];
    image = image == kTextUnsorted || image == kTextDescending ? kTextAscending
            : image == kTextAscending                          ? kTextDescending
            : image == kNumUnsorted || image == kNumDescending ? kNumAscending
                                                               : kNumDescending;
    for (int c = 0; c < int(images.size()); ++c) {
        if (c == column) continue;
        if (images[size_t(c)] == kTextDescending || images[size_t(c)] == kTextAscending) images[size_t(c)] = kTextUnsorted;
        if (images[size_t(c)] == kNumDescending || images[size_t(c)] == kNumAscending) images[size_t(c)] = kNumUnsorted;
    }
    const bool numeric = image >= kNumUnsorted;
    const bool ascending = image == kTextAscending || image == kNumAscending;
    std::vector<QTreeWidgetItem*> rows;
    ready_[size_t(which)] = false;
    while (list->topLevelItemCount() > 0)
        rows.push_back(list->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const QString ta = a->text(column), tb = b->text(column);
        bool less = false, greater = false;
        if (numeric) {
            const double x = std::strtod(ta.toUtf8().constData(), nullptr);
            const double y = std::strtod(tb.toUtf8().constData(), nullptr);
            less = x < y, greater = x > y;
        } else {
            const int c = QString::compare(ta, tb, Qt::CaseSensitive);
            less = c < 0, greater = c > 0;
        }
        return ascending ? less : greater;
    });
    for (QTreeWidgetItem* item : rows)
        list->addTopLevelItem(item);
    ready_[size_t(which)] = true;
}

void CPropertyBar::OnItemChanged(List which, QTreeWidgetItem* item, int column) {
    if (!ready_[size_t(which)] || column != 0 || !doc_) return;
    const bool checked = item->checkState(0) == Qt::Checked;
    const intptr_t data = item->data(0, Qt::UserRole).toLongLong();
    if (which == kEntity) {
        if (auto* e = reinterpret_cast<CEntity*>(lists_[kEntity]->GetItemData(lists_[kEntity]->indexOfTopLevelItem(item))))
            e->visible = checked ? 1 : 0;
    } else if (which == kSensor) {
        if (auto* s = reinterpret_cast<CSensor*>(lists_[kSensor]->GetItemData(lists_[kSensor]->indexOfTopLevelItem(item))))
            s->visible = checked ? 1 : 0;
    } else if (which == kVent) {
        if (auto* v = reinterpret_cast<CPinVent*>(lists_[kVent]->GetItemData(lists_[kVent]->indexOfTopLevelItem(item))))
            v->enable = checked ? 1 : 0;
    }
    (void)data;
    doc_->UpdateAllViews(nullptr);
}

template <class T> T* CPropertyBar::RowObject(List which, int row) const {
    tn::ui::ListCtrl* list = lists_[size_t(which)];
    return row < 0 || row >= list->GetItemCount() ? nullptr : reinterpret_cast<T*>(list->GetItemData(row));
}

void CPropertyBar::Send(int id) {
    if (sendCommand) sendCommand(id);
}

bool CPropertyBar::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < kListCount; ++i) {
        if (watched != lists_[size_t(i)]) continue;
        if (event->type() == QEvent::FocusOut) {
            // A context menu of the list takes the focus for a moment: that is no leaving.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) OnFocusLost(List(i));
        } else if (event->type() == QEvent::KeyPress && i == kEntity) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                tn::ui::ListCtrl* list = lists_[kEntity];
                OnDoubleClick(kEntity, list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1, 2);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CPropertyBar::OnRowSelected(List which) {
    tn::ui::ListCtrl* list = lists_[size_t(which)];
    QTreeWidgetItem* item = list->currentItem();
    if (!item || !item->isSelected() || !doc_) return;
    const int row = list->indexOfTopLevelItem(item);
    if (which == kSensor) {
        if (CSensor* sensor = RowObject<CSensor>(kSensor, row)) SelectOnly(CSensorSelection::Instance(), sensor, false);
    } else if (which == kVent) {
        if (CPinVent* vent = RowObject<CPinVent>(kVent, row)) SelectOnly(CPinVentSelection::Instance(), vent, true);
    }
    doc_->UpdateAllViews(nullptr);
}

void CPropertyBar::OnFocusLost(List which) {
    if (which != kEntity && which != kContact && which != kVent) return;
    tn::ui::ListCtrl* list = lists_[size_t(which)];
    if (doc_ && which == kVent) {
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (CPinVent* v = RowObject<CPinVent>(kVent, row)) v->selected = 0;
    } else if (doc_) {
        doc_->Doc().entityPool().clearSelection();
    }
    ready_[size_t(which)] = false;
    list->clearSelection();
    ready_[size_t(which)] = true;
}

void CPropertyBar::OnRightClick(List which, bool onFirstColumn) {
    tn::ui::ListCtrl* list = lists_[size_t(which)];
    std::vector<int> rows;
    for (QTreeWidgetItem* item : list->selectedItems())
        rows.push_back(list->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    auto replace = [&](auto& selection, auto* sample) {
        using T = std::remove_pointer_t<decltype(sample)>;
        selection.clear();
        for (int row : rows)
            if (T* object = RowObject<T>(which, row)) selection.add(object);
        selection.notify();
    };
    switch (which) {
    case kEntity: {
        auto& selection = CEntitySelection::Instance();
        for (CEntity* e : selection.items())
            e->selected = 0;
        replace(selection, static_cast<CEntity*>(nullptr));
        for (CEntity* e : selection.items())
            e->selected = 1;
        break;
    }
    case kSensor: replace(CSensorSelection::Instance(), static_cast<CSensor*>(nullptr)); break;
    case kContact: replace(CBoundarySelection::Instance(), static_cast<CBoundary*>(nullptr)); break;
    case kVent: replace(CPinVentSelection::Instance(), static_cast<CPinVent*>(nullptr)); break;
    default: return;
    }
    if (doc_) doc_->UpdateAllViews(nullptr);
    if (!showMenu) return;
    const auto name = [](const std::string& text) { return QString::fromStdString(text); };
    switch (which) {
    case kEntity: {
        if (onFirstColumn) return;
        const auto& items = CEntitySelection::Instance().items();
        if (items.empty())
            showMenu(373, {});
        else if (items.size() == 1)
            showMenu(201, name(items.front()->name + " (" +
                               CEntityTypeNames::instance().getName(items.front()->type, items.front()->part) + ")"));
        else
            showMenu(361, {});
        break;
    }
    case kSensor: {
        if (onFirstColumn) return;
        const auto& items = CSensorSelection::Instance().items();
        showMenu(363, items.size() == 1 ? name(items.front()->name) : QString());
        break;
    }
    case kContact: {
        const auto& items = CBoundarySelection::Instance().items();
        if (doc_ && !items.empty()) showMenu(377, name(items.back()->getPairName()));
        break;
    }
    case kVent: {
        if (onFirstColumn) return;
        const auto& items = CPinVentSelection::Instance().items();
        showMenu(394, items.size() == 1 ? name(items.front()->name) : items.empty() ? QString("Vent") : QString("Multi-Vents"));
        break;
    }
    default: break;
    }
}

void CPropertyBar::OnDoubleClick(List which, int row, int column) {
    if (!doc_ || row < 0) return;
    switch (which) {
    case kEntity:
        if (column <= 1) return;
        if (CEntity* e = RowObject<CEntity>(kEntity, row)) {
            SelectOnly(CEntitySelection::Instance(), e, true);
            Send(ID_ENTITY_PROPERTIES);
        }
        break;
    case kSensor:
        if (CSensor* s = RowObject<CSensor>(kSensor, row)) {
            if (column == 0) {
                // The check box column toggles the sensor's visibility.
                QTreeWidgetItem* item = lists_[kSensor]->topLevelItem(row);
                ready_[kSensor] = false;
                item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                ready_[kSensor] = true;
                s->visible = item->checkState(0) == Qt::Checked ? 1 : 0;
                doc_->UpdateAllViews(nullptr);
                return;
            }
            SelectOnly(CSensorSelection::Instance(), s, false);
            Send(ID_SENSOR_PROPERTIES);
        }
        break;
    case kContact:
        if (CBoundary* b = RowObject<CBoundary>(kContact, row)) {
            SelectOnly(CBoundarySelection::Instance(), b, false);
            Send(ID_CONTACT_PROPERTIES);
        }
        break;
    case kVent:
        if (CPinVent* v = RowObject<CPinVent>(kVent, row)) {
            SelectOnly(CPinVentSelection::Instance(), v, true);
            Send(ID_VENT_PROPERTIES);
        }
        break;
    default: break;
    }
}

void CPropertyBar::SelectFromList(bool contactMode) {
    tn::ui::ListCtrl* list = lists_[contactMode ? kContact : kEntity];
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty() || !doc_) return;
    auto& selection = CSelectMngr<CEntity*>::Instance();
    for (CEntity* e : selection.items())
        e->selected = 0;
    selection.Clear();
    for (QTreeWidgetItem* item : selected) {
        const int row = list->indexOfTopLevelItem(item);
        if (!contactMode) {
            auto* e = reinterpret_cast<CEntity*>(list->GetItemData(row));
            if (!e) continue;
            e->visible = item->checkState(0) == Qt::Checked ? 1 : 0;
            e->selected = 1;
            selection.add(e);
        } else {
            const auto* b = reinterpret_cast<const CBoundary*>(list->GetItemData(row));
            for (const CPrepEntity* p : {b ? b->getFirstEntity() : nullptr, b ? b->getSecondEntity() : nullptr})
                if (p && p->entity) {
                    p->entity->selected = 1;
                    selection.add(p->entity);
                }
        }
    }
    selection.notify();
    doc_->UpdateAllViews(nullptr);
}

} // namespace tn::setup
