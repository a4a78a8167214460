// The project document's commands on the model itself and on the context menus' selections:
//   | ids           | command                                  | enabled                         |
//   | 33105-33110   | render-mode presets of every entity      | always                          |
//   | 33112-33127   | type and part of the selected entities   | without a mesh; checked for the |
//   |               |                                          | one selected entity's type      |
//   | 33142-33144   | mirror the selection on YZ, XZ, XY       | without a mesh                  |
//   | 33163         | merge the selection into the first       | without a mesh                  |
//   | 61587 / 61588 | reverse the normals of all / the first   | always                          |
//   | 33135 / 33169 | continuity / face-orientation display    | entities / always; checked      |
//   | 33139         | the mesh's error boxes                   | always; checked                 |
//   | 33128-33133   | sensors: delete, visibility, properties, | one sensor for properties; a    |
//   |               | import, export, add                      | mesh to import and add; else    |
//   |               |                                          | some sensor selected            |
//   | 33164-33168   | contacts: show only, properties          | 33165-33167 never               |
//   | 33176-33181   | pin vents                                | see the vent rules              |
// Every retype, mirror, merge and normal reversal marks the project modified, so that closing
// asks before such a change is lost.
#include "platform/base/numfmt.h"
#include "platform/base/process.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/app/mainframe.h"
#include "setup/app/propertybar.h"
#include "setup/dialogs/entityrepair.h"
#include "setup/dialogs/pinventtab.h"
#include "setup/dialogs/sensordlg.h"
#include "setup/dialogs/tabpages.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/trimesh.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/vents/pinvent.h"
#include "setup/persist/prepdata.h"
#include "setup/view/geomviewcore.h"

#include <QVariant>

#include <algorithm>

namespace tn::setup {

namespace {

// Several of these ids are used as the ends of ranges or as the base of an index, such as 33142 to
// 33144 and 33165 to 33167. The ids between two ends belong to the range without a name here, so
// the numbers must stay consecutive.
enum : int {
    ID_SENSOR_DELETE = 33128,
    ID_SENSOR_VISIBILITY = 33129,
    ID_SENSOR_PROPERTIES = 33130,
    ID_SENSOR_IMPORT = 33131,
    ID_SENSOR_EXPORT = 33132,
    ID_SENSOR_ADD = 33133,
    ID_CONTINUITY = 33135,
    ID_SHOW_ERRORS = 33139,
    ID_MIRROR_YZ = 33142,
    ID_MIRROR_XY = 33144,
    ID_MERGE = 33163,
    ID_CONTACT_SHOW_ONLY = 33164,
    ID_CONTACT_AREA = 33165,
    ID_CONTACT_VERIFY = 33167,
    ID_CONTACT_PROPERTIES = 33168,
    ID_FACE_ORIENTATION = 33169,
    ID_VENT_VISIBILITY = 33176,
    ID_VENT_ADD = 33177,
    ID_VENT_DELETE = 33178,
    ID_VENT_IMPORT = 33179,
    ID_VENT_EXPORT = 33180,
    ID_VENT_PROPERTIES = 33181,
    ID_REVERSE_ALL = 61587,
    ID_REVERSE_FIRST = 61588,
};

// Both bits lie above kDrawingBits (0x1F), so an entity carrying only these two still counts as
// drawn with none of the drawing bits in ToggleEntityBit.
constexpr int32_t kContinuityBit = 0x1000;
constexpr int32_t kOrientationBit = 0x4000;
constexpr int32_t kDrawingBits = 0x1F; // surface, edges, all edges, vertices, the fifth bit

// The render-mode preset of each command (33105 ... 33110).
constexpr int32_t kRenderPresets[] = {1, 3, 2, 4, 5, 0};

// Type and part of each type command (33112 ... 33127).
struct TypeCommand {
    int32_t type;
    int32_t part;
};
// The rows stand in the order of the ids, and the row is found as id - 33112. For example, 33117
// gives row 5, cast with the cavity part, and 33127 gives row 15, exothermic. A row added or moved
// here must be matched in the menu ids and in the range registered below.
constexpr TypeCommand kTypeCommands[] = {
    {ENTITY_NOTYPE, PART_NONE},    {ENTITY_MOLD, PART_NONE},     {ENTITY_INSERTED, PART_NONE},
    {ENTITY_ATTACHED, PART_NONE},  {ENTITY_CHANNEL, PART_NONE},  {ENTITY_CAST, PART_CAVITY},
    {ENTITY_CAST, PART_INGATE},    {ENTITY_CAST, PART_RUNNER},   {ENTITY_CAST, PART_SLEEVE},
    {ENTITY_CAST, PART_BASIN},     {ENTITY_CAST, PART_OVERFLOW}, {ENTITY_CAST, PART_STOPPER},
    {ENTITY_CAST, PART_STALK},     {ENTITY_CAST, PART_GATE},     {ENTITY_CAST, PART_FILTER},
    {ENTITY_EXOTHERMIC, PART_NONE}};
constexpr int kFirstType = 33112;
// The same scheme picks a render preset: 33106 - 33105 = 1 gives preset 3, and 33110 gives index
// 5, preset 0.
constexpr int kFirstRender = 33105;

// A filter is a row of label and pattern pairs divided by bars, and a double bar ends it.
const char* const kVentFilter = "Pin-Vent configuration file(*.csv)|*.csv|All files(*.*)|*.*||";
const char* const kSensorFilter = "Sensor file(*.csv)|*.csv|All files(*.*)|*.*||";

// The program's string `id` with printf arguments (the texts hold %d and %s).
template <class... A> QString Text(unsigned id, A... args) {
    // The format is loaded at run time, so the compiler can't check it against the arguments.
    // Their number and types must match the loaded text, and strings have to be passed as char
    // pointers. Without arguments the text is returned as it stands, so a percent sign in it is
    // left alone.
    const std::string format = tn::ui::LoadString(id).toStdString();
    if constexpr (sizeof...(A) == 0)
        return QString::fromStdString(format);
    else
        return QString::fromStdString(tn::FormatC(format.c_str(), args...));
}

// Null while there is no main frame or it has no property bar, so callers test the result before
// using it.
CPropertyBar* Bar() {
    return g_pMainFrame ? g_pMainFrame->propertyBar : nullptr;
}

// The display switches are the project's, not a view's: kept on the document.
bool Flag(const CGeomDocument& doc, const char* name, bool initial) {
    // A property that was not set yet reads as an invalid QVariant, and then `initial` decides. A
    // switch must therefore be given the same `initial` when it is toggled and when its tick is
    // drawn.
    const QVariant v = doc.property(name);
    return v.isValid() ? v.toBool() : initial;
}
bool ToggleFlag(CGeomDocument& doc, const char* name, bool initial) {
    // For a switch that starts on, such as the error boxes, the first toggle finds no property,
    // reads true and stores false.
    const bool on = !Flag(doc, name, initial);
    doc.setProperty(name, on);
    return on;
}
// These names are the keys of dynamic properties on the document. Two switches sharing a name
// would change together.
constexpr const char* kShowErrors = "tnShowMeshErrors";
constexpr const char* kCheckContinuity = "tnCheckContinuity";
constexpr const char* kFaceOrientation = "tnShowFaceOrientation";

// Flips a display bit of every entity; an entity drawn with none of the drawing bits gets the
// bit set (so it shows) and loses its highlight.
void ToggleEntityBit(CGeomEntityPool& pool, int32_t bit) {
    for (const auto& e : pool.entities) {
        if ((e->displayFlags & kDrawingBits) == 0) {
            e->displayFlags |= bit;
            e->highlighted = 0;
        } else {
            // The bit is flipped for each entity by itself and not set from the command's switch:
            // 0x1 becomes 0x1001 with the continuity bit, and 0x1 again the next time.
            e->displayFlags ^= bit;
        }
    }
}

int OpenEdgeCount(const CGeomEntityPool& pool) {
    size_t count = 0;
    // Shapes that are not triangle meshes have no open-edge list and are skipped. The total runs
    // over the whole pool and not just the selection.
    for (const auto& e : pool.entities)
        for (const auto& s : e->shapes)
            if (const auto* m = dynamic_cast<const CTriMesh*>(s.get())) count += m->openEdges.size();
    return int(count);
}

void RefreshEntityList(int flag) {
    if (CPropertyBar* bar = Bar()) bar->UpdateEntityList(flag);
}

// The handlers are registered on the document and keep a plain pointer to it, so they must not be
// called after it has gone. The pool is fetched anew at each call instead of being kept, so a
// handler works on the pool the document has at that moment.
void RegisterEntityCommands(CGeomDocument& doc) {
    CGeomDocument* d = &doc;
    auto pool = [d]() -> CGeomEntityPool& { return d->Doc().entityPool(); };
    // Shared by the mirror and merge commands, which change geometry that an existing mesh was
    // built from.
    auto noMesh = [d](tn::ui::CCmdUI& ui) { ui.Enable(d->Doc().mesh() == nullptr); };

    // The range includes both ends: first + 5 makes six ids for the six presets. The index is not
    // checked, so the range and the table must be kept the same length.
    doc.OnCommandRange(kFirstRender, kFirstRender + 5, [d, pool](int id) {
        for (const auto& e : pool().entities)
            e->setDisplayMode(kRenderPresets[id - kFirstRender]);
        d->UpdateAllViews(nullptr);
    });

    doc.OnCommandRange(kFirstType, kFirstType + 15, [d, pool](int id) {
        // The update handler greys the item out under the same condition. Testing again here
        // covers a command id sent by another way than the menu.
        if (d->Doc().mesh()) return;
        const TypeCommand& t = kTypeCommands[id - kFirstType];
        // A result other than zero means the type was not applied. The user is told, and the
        // handler leaves before the project is marked as modified.
        if (pool().setSelectedType(t.type, t.part) != 0) {
            tn::ui::AfxMessageBox(Text(59604), tn::ui::MB_OK);
            return;
        }
        // The whole pool is searched, because an entity outside the selection may still be a
        // channel. The model flag is cleared when the last channel entity is given another type,
        // and the other model flags are left as they were.
        const bool channel = std::any_of(pool().entities.begin(), pool().entities.end(),
                                         [](const auto& e) { return e->type == ENTITY_CHANNEL; });
        int32_t& flags = d->Doc().model.modelFlags;
        flags = channel ? (flags | MODEL_HAS_CHANNEL) : (flags & ~MODEL_HAS_CHANNEL);
        d->SetModifiedFlag(true);
        RefreshEntityList(2);
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdateRange(kFirstType, kFirstType + 15, [d](tn::ui::CCmdUI& ui) {
        ui.Enable(d->Doc().mesh() == nullptr);
        const auto& sel = CEntitySelection::Instance().items();
        // The tick is set for a single selected entity. With none or several selected the items
        // are enabled or disabled, but this handler sets no check.
        if (sel.size() != 1 || !sel.front()) return;
        const TypeCommand& t = kTypeCommands[ui.m_nID - kFirstType];
        const CEntity& e = *sel.front();
        // The part is compared for cast entities only. A mould entity ticks its item whatever its
        // part holds, while a cast gate ticks 33125 and none of the other cast items.
        ui.SetCheck(e.type == t.type && (t.type != ENTITY_CAST || e.part == t.part) ? 1 : 0);
    });

    doc.OnCommandRange(ID_MIRROR_YZ, ID_MIRROR_XY, [d, pool](int id) {
        if (d->Doc().mesh() || CEntitySelection::Instance().empty()) return;
        // The id's distance from the first mirror command is the plane number: 33142 gives 0 for
        // YZ, 33143 gives 1 for XZ and 33144 gives 2 for XY.
        pool().mirrorSelection(id - ID_MIRROR_YZ);
        d->SetModifiedFlag(true);
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdateRange(ID_MIRROR_YZ, ID_MIRROR_XY, noMesh);

    doc.OnCommand(ID_MERGE, [d, pool] {
        if (d->Doc().mesh()) return;
        const auto& sel = CEntitySelection::Instance().items();
        if (sel.empty() || !sel.front()) return;
        CEntity* target = sel.front();
        // The first selected entity is the target, so the order of selection matters. The others
        // go into a separate list, without null entries and without the target, which must not be
        // merged into itself.
        std::vector<CEntity*> others;
        for (CEntity* e : sel)
            if (e && e != target) others.push_back(e);
        if (others.empty()) return;
        const int n = int(others.size());
        // The count leaves out the target: with three entities selected the question speaks of 2
        // "entities", with two selected of 1 "entity". The target is given by name.
        const QString question = Text(59460, n, n == 1 ? "entity" : "entities", target->name.c_str());
        if (tn::ui::AfxMessageBox(question, tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) != tn::ui::IDOK)
            return;
        pool().mergeEntities(target, &others);
        d->SetModifiedFlag(true);
        RefreshSetEntityDialog();
        RefreshEntityList(0);
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdate(ID_MERGE, noMesh);

    doc.OnCommand(ID_REVERSE_ALL, [d, pool] {
        // This works on the whole pool and asks neither for a selection nor for the absence of a
        // mesh.
        entityrepair::ReverseAllNormals(pool());
        d->SetModifiedFlag(true);
        d->UpdateAllViews(nullptr);
    });
    doc.OnCommand(ID_REVERSE_FIRST, [d, pool] {
        const auto& sel = CEntitySelection::Instance().items();
        // The selection is shared by the whole process, so its first entity may belong to another
        // project. The pool is asked first, so that this document neither turns nor reports a
        // change to an entity it doesn't hold.
        if (sel.empty() || !sel.front() || !pool().contains(sel.front())) return;
        entityrepair::reverseNormals(*sel.front(), entityrepair::kRepairReverseNormal);
        d->SetModifiedFlag(true);
        d->UpdateAllViews(nullptr);
    });

    doc.OnCommand(ID_CONTINUITY, [d, pool] {
        const bool on = ToggleFlag(*d, kCheckContinuity, false);
        ToggleEntityBit(pool(), kContinuityBit);
        const int open = OpenEdgeCount(pool());
        // The count is reported when the display is switched on, with one text for open edges and
        // another for none. Switching it off is silent.
        if (on) tn::ui::AfxMessageBox(open != 0 ? Text(59483, open) : Text(59484), tn::ui::MB_OK);
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdate(ID_CONTINUITY, [d, pool](tn::ui::CCmdUI& ui) {
        ui.Enable(!pool().entities.empty());
        ui.SetCheck(Flag(*d, kCheckContinuity, false) ? 1 : 0);
    });
    doc.OnCommand(ID_FACE_ORIENTATION, [d, pool] {
        ToggleFlag(*d, kFaceOrientation, false);
        ToggleEntityBit(pool(), kOrientationBit);
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdate(ID_FACE_ORIENTATION,
                 [d](tn::ui::CCmdUI& ui) { ui.SetCheck(Flag(*d, kFaceOrientation, false) ? 1 : 0); });
    doc.OnCommand(ID_SHOW_ERRORS, [d] {
        // The starting value here must agree with the one in the update handler below, since both
        // read a property that may not be set yet.
        const bool on = ToggleFlag(*d, kShowErrors, true);
        // The views hold their own copy of this switch in their cores, so it has to be written
        // there before the redraw. Views of another kind, or without a core, are passed over.
        for (tn::ui::CView* v : d->GetViews())
            if (auto* g = dynamic_cast<CTQGeomView*>(v))
                if (CTQGeomViewCore* core = g->Core()) core->showErrorBoxes = on;
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdate(ID_SHOW_ERRORS,
                 [d](tn::ui::CCmdUI& ui) { ui.SetCheck(Flag(*d, kShowErrors, true) ? 1 : 0); });
}

// ---- sensors ------------------------------------------------------------------------------

void RefreshSensorList(CGeomDocument& doc) {
    // The bar gets a plain pointer, and the list stays owned by the set-up data.
    if (CPropertyBar* bar = Bar()) bar->UpdateSensorList(doc.Doc().prepData().sensorList.get());
}

// The handlers reach the list through prepData and dereference it without a test, so the document
// must have a sensor list whenever one of these commands runs.
void RegisterSensorCommands(CGeomDocument& doc) {
    CGeomDocument* d = &doc;
    auto sensors = [d]() -> CSensorList& { return *d->Doc().prepData().sensorList; };
    // Every sensor command leaves the selection empty (its observers told).
    auto done = [] { CSensorSelection::Instance().Clear(); };
    auto anySelected = [](tn::ui::CCmdUI& ui) { ui.Enable(!CSensorSelection::Instance().empty()); };

    doc.OnCommand(ID_SENSOR_DELETE, [d, sensors, done] {
        // This has to be a copy. The selection is cleared before the loop below, and a reference
        // to its items would then find nothing left to delete.
        const auto sel = CSensorSelection::Instance().items();
        if (sel.empty()) return;
        const QString question =
            sel.size() > 1 ? Text(59481, int(sel.size())) : Text(59480, sel.front()->name.c_str());
        if (tn::ui::AfxMessageBox(question, tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) == tn::ui::IDOK) {
            done(); // before the sensors go, so that no observer meets a dead one
            for (CSensor* s : sel)
                sensors().removeSensor(s);
            d->UpdateAllViews(nullptr);
            RefreshSensorList(*d);
            d->SetModifiedFlag(true);
        }
        // Reached after Cancel too, so declining the question also drops the selection. After OK
        // it clears a selection that is already empty.
        done();
    });
    doc.OnUpdate(ID_SENSOR_DELETE, anySelected);
    doc.OnCommand(ID_SENSOR_VISIBILITY, [d, done] {
        // Each sensor is flipped by itself, so in a mixed selection the visible ones are hidden
        // and the hidden ones shown.
        for (CSensor* s : CSensorSelection::Instance().items())
            s->visible = s->visible ? 0 : 1;
        RefreshSensorList(*d);
        d->UpdateAllViews(nullptr);
        done();
    });
    doc.OnUpdate(ID_SENSOR_VISIBILITY, anySelected);
    doc.OnCommand(ID_SENSOR_IMPORT, [d, sensors, done] {
        const QString path = tn::ui::GetOpenFileName(tn::ui::MainWindow(), "csv", kSensorFilter,
                                                     tn::ui::OFN_FILEMUSTEXIST | tn::ui::OFN_HIDEREADONLY);
        // An empty path means the dialog was cancelled. The mesh is asked for as well, and in
        // either case the handler still goes on to clear the selection.
        if (!path.isEmpty() && d->Doc().mesh()) {
            const SensorImportResult r = sensors().importCsv(path.toStdString());
            // The project counts as changed when at least one sensor came in. A file whose lines
            // were all refused leaves it unmodified but still brings up the message below.
            if (r.imported > 0) {
                RefreshSensorList(*d);
                d->SetModifiedFlag(true);
                d->UpdateAllViews(nullptr);
            }
            // Damaged lines are refused as well; the count names every line not placed.
            const int rejected = r.skipped + int(r.damaged.size());
            // The message gives the lines refused and the lines in total. With 7 imported, 2
            // skipped and 1 damaged, rejected is 3 and the text gets 3 and 10.
            if (rejected >= 1)
                tn::ui::AfxMessageBox(Text(59482, rejected, r.imported + rejected), tn::ui::MB_OK);
        }
        done();
    });
    doc.OnUpdate(ID_SENSOR_IMPORT, [d](tn::ui::CCmdUI& ui) { ui.Enable(d->Doc().mesh() != nullptr); });
    doc.OnCommand(ID_SENSOR_EXPORT, [sensors, done] {
        const QString path = tn::ui::GetSaveFileName(tn::ui::MainWindow(), "csv", kSensorFilter);
        if (!path.isEmpty()) {
            // The file takes the whole list, whatever is selected. The selection just enables the
            // command.
            std::vector<const CSensor*> all;
            for (const auto& s : sensors().sensors())
                all.push_back(s.get());
            if (!sensors().exportCsv(path.toStdString(), all))
                tn::ui::AfxMessageBox(QString("%1 could not be written.").arg(path),
                                      tn::ui::MB_OK | tn::ui::MB_ICONERROR);
        }
        done();
    });
    doc.OnUpdate(ID_SENSOR_EXPORT, anySelected);
    doc.OnCommand(ID_SENSOR_PROPERTIES, [d, done] {
        const auto sel = CSensorSelection::Instance().items();
        // The dialog edits one sensor, and the mesh is asked for here although the update handler
        // looks at the selection alone.
        if (sel.size() != 1 || !d->Doc().mesh()) return;
        CSensor* s = sel.front();
        if (EditSensorProperties(*s, QString::fromStdString(s->name) + " Properties", tn::ui::MainWindow())) {
            RefreshSensorList(*d);
            d->SetModifiedFlag(true);
            d->UpdateAllViews(nullptr);
        }
        done();
    });
    doc.OnUpdate(ID_SENSOR_PROPERTIES,
                 [](tn::ui::CCmdUI& ui) { ui.Enable(CSensorSelection::Instance().items().size() == 1); });
    // A new sensor goes through the properties dialog; only one confirmed changes the project.
    doc.OnCommand(ID_SENSOR_ADD, [d, sensors, done] {
        if (!d->Doc().mesh()) return;
        // The list makes the sensor and its title and calls back for the dialog, whose answer
        // tells it whether to go on. A null result means there is nothing to refresh or mark.
        const CSensor* added = sensors().addNewSensor([](CSensor& s, const std::string& title) {
            return EditSensorProperties(s, QString::fromStdString(title), tn::ui::MainWindow());
        });
        if (added) {
            RefreshSensorList(*d);
            d->SetModifiedFlag(true);
            d->UpdateAllViews(nullptr);
        }
        done();
    });
    doc.OnUpdate(ID_SENSOR_ADD, [d](tn::ui::CCmdUI& ui) { ui.Enable(d->Doc().mesh() != nullptr); });
}

// ---- contacts -----------------------------------------------------------------------------

void RegisterContactCommands(CGeomDocument& doc) {
    CGeomDocument* d = &doc;
    doc.OnCommand(ID_CONTACT_SHOW_ONLY, [d] {
        // All highlights are cleared before the selected ones are set. In the opposite order the
        // selected entities would lose theirs as well.
        for (const auto& e : d->Doc().entityPool().entities)
            e->highlighted = 0;
        const auto& sel = CEntitySelection::Instance().items();
        for (CEntity* e : sel)
            if (e) e->highlighted = 1;
        RefreshEntityList(sel.size() == 1 ? 1 : 0);
        d->UpdateAllViews(nullptr);
    });
    // The range covers 33165, 33166 and 33167, which are greyed out whatever the project holds.
    doc.OnUpdateRange(ID_CONTACT_AREA, ID_CONTACT_VERIFY, [](tn::ui::CCmdUI& ui) { ui.Enable(false); });
    doc.OnCommand(ID_CONTACT_PROPERTIES, [d] {
        const auto& sel = CBoundarySelection::Instance().items();
        // With several contacts selected, the last one gives the dialog its title. A selection
        // that is empty or ends in null opens nothing.
        if (sel.empty() || !sel.back()) return;
        // The two arrays run in parallel: the tab title at an index belongs to the page kind at
        // the same index, so an entry added to one needs its partner in the other.
        const unsigned titles[] = {59823, 59802};
        const int kinds[] = {TabPageRegistry::kContactProperty, TabPageRegistry::kContactCoating};
        const QString title = Text(59614, sel.back()->getPairName().c_str());
        if (ShowTabbedDialog(title, titles, kinds, tn::ui::MainWindow()) == tn::ui::IDOK)
            if (CPropertyBar* bar = Bar()) bar->UpdateHtcList(d->Doc().prepData().contactPool.get());
    });
}

// ---- pin vents ----------------------------------------------------------------------------

void RegisterPinVentCommands(CGeomDocument& doc) {
    CGeomDocument* d = &doc;
    auto vents = [d]() -> CPinVentPool& { return *d->Doc().prepData().pinVents; };
    auto anySelected = [](tn::ui::CCmdUI& ui) { ui.Enable(!CPinVentSelection::Instance().empty()); };

    doc.OnCommand(ID_VENT_VISIBILITY, [d, vents] {
        // As with the sensors, each vent is flipped by itself, and a mixed selection swaps its
        // states.
        for (CPinVent* v : CPinVentSelection::Instance().items())
            v->enable = v->enable ? 0 : 1;
        RefreshPinVentList(&vents());
        d->UpdateAllViews(nullptr);
    });
    doc.OnUpdate(ID_VENT_VISIBILITY, anySelected);
    doc.OnUpdate(ID_VENT_ADD, [](tn::ui::CCmdUI& ui) { ui.Enable(false); });
    doc.OnCommand(ID_VENT_DELETE, [d, vents] {
        // Copied for the same reason as in the sensor deletion: the selection is emptied before
        // the loop removes the vents.
        const auto sel = CPinVentSelection::Instance().items();
        if (sel.empty()) return;
        const QString question =
            sel.size() > 1 ? Text(59481, int(sel.size())) : Text(59480, sel.front()->name.c_str());
        if (tn::ui::AfxMessageBox(question, tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) != tn::ui::IDOK)
            return;
        CPinVentSelection::Instance().Clear(); // before the vents go
        for (CPinVent* v : sel)
            vents().removePinVent(v);
        d->UpdateAllViews(nullptr);
        RefreshPinVentList(&vents());
        d->SetModifiedFlag(true);
    });
    doc.OnUpdate(ID_VENT_DELETE, anySelected);
    doc.OnCommand(ID_VENT_IMPORT, [d, vents] {
        if (d->Doc().entityPool().entities.empty()) return;
        // The warning is needed only when there are vents to lose, so an empty pool goes straight
        // to the file dialog. Declining leaves the vents and the selection untouched.
        if (!vents().empty() &&
            tn::ui::AfxMessageBox(
                "All vents will be deleted before importing\nAre your really want to import?",
                tn::ui::MB_OKCANCEL | tn::ui::MB_ICONQUESTION) != tn::ui::IDOK)
            return;
        const QString path = tn::ui::GetOpenFileName(tn::ui::MainWindow(), "csv", kVentFilter,
                                                     tn::ui::OFN_FILEMUSTEXIST | tn::ui::OFN_HIDEREADONLY);
        if (path.isEmpty()) return;
        // The selection holds plain pointers to vents that the import may replace, so it is
        // emptied first. It stays empty even when the import then fails.
        CPinVentSelection::Instance().Clear();
        std::string error;
        if (!vents().importCsv(path.toStdString(), &error)) {
            // The pool is as it was; say why nothing was imported.
            tn::ui::AfxMessageBox(QString::fromStdString(error), tn::ui::MB_OK | tn::ui::MB_ICONERROR);
            return;
        }
        const int n = vents().size();
        if (n <= 0) return;
        d->UpdateAllViews(nullptr);
        RefreshPinVentList(&vents());
        d->SetModifiedFlag(true);
        tn::ui::AfxMessageBox(n == 1 ? QString("%1 Pin-Vent is successfully imported.").arg(n)
                                     : QString("%1 Pin-Vents are successfully imported.").arg(n),
                              tn::ui::MB_OK);
    });
    doc.OnUpdate(ID_VENT_IMPORT,
                 [d](tn::ui::CCmdUI& ui) { ui.Enable(!d->Doc().entityPool().entities.empty()); });
    doc.OnCommand(ID_VENT_EXPORT, [vents] {
        const QString path = tn::ui::GetSaveFileName(tn::ui::MainWindow(), "csv", kVentFilter);
        if (path.isEmpty()) return;
        std::string error;
        // A failure ends the command here, so the offer to open the file is made only after it has
        // been written.
        if (!vents().exportCsv(path.toStdString(), &error)) {
            tn::ui::AfxMessageBox(QString::fromStdString(error), tn::ui::MB_OK | tn::ui::MB_ICONERROR);
            return;
        }
        if (tn::ui::AfxMessageBox(Text(59471, path.toStdString().c_str()),
                                  tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) == tn::ui::IDYES) {
            // Opening is a separate step with its own error text. If it fails, the exported file
            // is still there.
            std::string why;
            if (!tn::OpenWithDesktop(path.toStdString(), &why))
                tn::ui::AfxMessageBox(QString::fromStdString(why), tn::ui::MB_OK | tn::ui::MB_ICONERROR);
        }
    });
    doc.OnUpdate(ID_VENT_EXPORT, [vents](tn::ui::CCmdUI& ui) { ui.Enable(!vents().empty()); });
    doc.OnCommand(ID_VENT_PROPERTIES, [vents] {
        if (CPinVentSelection::Instance().size() != 1) return;
        // The page has to be registered before the tabbed dialog is asked for its kind.
        RegisterPinVentTab();
        const unsigned titles[] = {59751};
        const int kinds[] = {TabPageRegistry::kPinVentGeneral};
        if (ShowTabbedDialog("Pin-Vent's Properties", titles, kinds, tn::ui::MainWindow()) == tn::ui::IDOK)
            RefreshPinVentList(&vents());
    });
    doc.OnUpdate(ID_VENT_PROPERTIES,
                 [](tn::ui::CCmdUI& ui) { ui.Enable(CPinVentSelection::Instance().size() == 1); });
}

} // namespace

// The four groups use separate ids, so the order of these calls does not matter. An id added to
// one group must not already be in use in another.
void RegisterModelCommands(CGeomDocument& doc) {
    RegisterEntityCommands(doc);
    RegisterSensorCommands(doc);
    RegisterContactCommands(doc);
    RegisterPinVentCommands(doc);
}

} // namespace tn::setup
