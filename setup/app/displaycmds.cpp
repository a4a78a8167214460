/*
 * Keeps display and measuring state in each document's DocumentDisplay and carries it to that
 * document's views. A handler looks up the active document when it runs, changes the state, hands
 * it to the view cores where they need it and has the views redrawn. Entity moves end in
 * AfterEntityTransform, which marks the project modified and its mesh outdated. Update handlers
 * read the same state for their enabled and checked marks. StartMeasuring and StopMeasuring change
 * the document alone, so ApplyMeasuring must follow them or the views keep the old mode.
 */
#include "setup/app/displaycmds.h"

#include "platform/base/numfmt.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/dialogs/transdlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/values/preference.h"
#include "setup/persist/prepdata.h"
#include "setup/view/geomviewcore.h"

#include <QObject>

#include <filesystem>

namespace tn::setup {

using tn::ui::CCmdUI;
using tn::ui::CMDIFrameWnd;

namespace {

enum : int {
    ID_ALL_GEOMETRY = 32825,
    ID_MESH_MODE = 32826,
    ID_ASCII_MESH_FILE = 32828,
    ID_VECTOR = 32904,
    ID_RELATIVE = 32905,
    ID_DISPLAY_SWITCH = 32907,
    ID_FILTER_POSITION = 32943,
    ID_ENTITY_EXTENT = 32952,
    ID_MOLD_EXTENT = 32959,
    ID_DOMAIN_EXTENT = 32960,
    ID_TRIANGLE_NUMBER = 32857,
    ID_SURFACE_AREA = 32941,
    ID_TOTAL_VOLUME = 32942,
    ID_MESH_SIZE = 33004,
    ID_UNDO_TRANSFORM = 33137,
};

const char* const kSelectTwoVertices = "Select two vertices";

// The measuring commands: their mode of the measuring tool and their prompt.
struct MeasureCommand {
    int id;
    int mode;
    const char* prompt;
};
// Mode 5 is absent because ToggleVector uses it for moving the selection. The command handlers
// keep references to these rows, so the table must have static lifetime.
const MeasureCommand kMeasureCommands[] = {
    {32876, 1, "Select a vertex"},
    {32875, 2, kSelectTwoVertices},
    {32877, 3, "Select three vertices"},
    {32878, 4, "Select three vertices"},
    {33159, 6, "Select a rotation center vertex"},
    {33161, 7, "Select a rotation center vertex"},
    {33041, 8, kSelectTwoVertices},
};

template <class F>
void ForEachCore(CGeomDocument& doc, F f) {
    // Views of another class and views without a core are skipped, so callers need no checks of
    // their own.
    for (tn::ui::CView* v : doc.GetViews())
        if (auto* g = dynamic_cast<CTQGeomView*>(v))
            if (CTQGeomViewCore* core = g->Core()) f(*g, *core);
}

// The project's measuring state reaches every view of it (the tool is the project's).
void ApplyMeasuring(CGeomDocument& doc, bool refreshCursor) {
    DocumentDisplay& d = doc.display;
    ForEachCore(doc, [&](CTQGeomView& view, CTQGeomViewCore& core) {
        // The core's model is copied, given the address of the document's tool and set again,
        // which keeps its other fields. The views thus share one tool, and points picked in one
        // are known to the rest.
        GeomViewModel model = core.Model();
        model.measure = &d.measure;
        core.SetModel(model);
        // With measuring off the core gets 0, whatever mode the tool itself holds.
        core.measuringMode = d.measuring ? d.measure.GetMode() : 0;
        core.pickMode = d.vertexPicking;
        core.showVertexPoints = d.vertexPicking;
        core.showMeasureText = d.promptShown;
        core.measureText = d.prompt;
        if (refreshCursor) view.RefreshCursor();
    });
}

void StopMeasuring(DocumentDisplay& d) {
    d.measure.SetMode(0);
    d.measuring = d.vertexPicking = d.promptShown = false;
    d.prompt.clear();
}

// Picking vertices and showing the prompt go on together with the mode; StopMeasuring takes back
// the same set.
void StartMeasuring(DocumentDisplay& d, int mode, const char* prompt) {
    d.measure.SetMode(mode);
    d.measuring = d.vertexPicking = d.promptShown = true;
    d.prompt = prompt;
}

CGeomDocument* ActiveDoc() {
    return ActiveGeomDocument();
}

bool HasEntities(CGeomDocument* doc) {
    return doc && !doc->Doc().entityPool().entities.empty();
}

bool HasMesh(const CGeomDocument* doc) {
    return doc && doc->Doc().mesh() != nullptr;
}

// Moving entities is offered just while no mesh exists, since a mesh is made from the geometry
// where it stands.
bool SelectionWithoutMesh(const CGeomDocument* doc) {
    return doc && !HasMesh(doc) && !CEntitySelection::Instance().items().empty();
}

bool InInches() {
    return CPreference::Instance().unit().getMeasureUnit() == CUnit::MEASURE_INCH;
}

void Inform(const std::string& text) {
    tn::ui::AfxMessageBox(QString::fromStdString(text), tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION);
}

// Every view of the project draws geometry (1) or cells (2).
void SetViewModes(CGeomDocument& doc, int mode) {
    ForEachCore(doc, [mode](CTQGeomView&, CTQGeomViewCore& core) { core.viewMode = mode; });
    doc.UpdateAllViews(nullptr);
}

void ToggleMeasureMode(CMDIFrameWnd& frame, const MeasureCommand& c) {
    CGeomDocument* doc = ActiveDoc();
    if (!doc) return;
    DocumentDisplay& d = doc->display;
    // Choosing the running command again ends it, while another command takes over directly. 32876
    // sets mode 1, 32875 then sets mode 2 without a stop between, and 32875 once more returns to
    // mode 0.
    if (d.measure.GetMode() == c.mode) {
        StopMeasuring(d);
        ApplyMeasuring(*doc, c.id == 33161);
    } else {
        StartMeasuring(d, c.mode, c.prompt);
        ApplyMeasuring(*doc, true);
        // Vertices are picked on geometry, so the active view leaves cell display; the document's
        // other views keep their mode.
        if (auto* view = dynamic_cast<CTQGeomView*>(frame.GetActiveView()); view && view->Core())
            view->Core()->viewMode = 1;
    }
    doc->UpdateAllViews(nullptr);
}

// "&Vector": on, two picked vertices move the selection (the view does it and sends 32904
// again); off, the tool is cleared. A move that happened is undoable like the others.
void ToggleVector(CGeomDocument& doc) {
    DocumentDisplay& d = doc.display;
    if (!d.transformDisplay) {
        d.transformDisplay = true;
        StartMeasuring(d, 5, kSelectTwoVertices);
        ApplyMeasuring(doc, true);
        doc.UpdateAllViews(nullptr);
        return;
    }
    // Read before StopMeasuring, which sets the mode to 0. If another measuring command has taken
    // over the tool meanwhile, the mode is no longer 5 and nothing counts as moved.
    const bool moved = d.measure.GetMode() == 5 && d.measure.GetPoints().size() == 2;
    d.transformDisplay = false;
    StopMeasuring(d);
    ApplyMeasuring(doc, true);
    // AfterEntityTransform redraws the views itself, so the plain redraw is needed only when
    // nothing moved.
    if (moved)
        AfterEntityTransform(doc, true, false);
    else
        doc.UpdateAllViews(nullptr);
}

void TranslateRelative(CGeomDocument& doc) {
    DocumentDisplay& d = doc.display;
    CTransDlg dlg(tn::ui::MainWindow());
    dlg.offset[0] = dlg.offset[1] = dlg.offset[2] = 0.0f;
    d.transformDisplay = true;
    const int answer = dlg.DoModal();
    // Cleared for either answer, before the move is applied, so the transform display lasts
    // exactly as long as the dialog.
    d.transformDisplay = false;
    if (answer == tn::ui::IDOK) {
        CGeomEntityPool& pool = doc.Doc().entityPool();
        const Float3 v(dlg.offset[0], dlg.offset[1], dlg.offset[2]);
        // The selection is one shared instance, not a part of the document, so entities outside
        // this project's pool are passed over.
        for (CEntity* e : CEntitySelection::Instance().items())
            if (pool.contains(e)) e->translate(v);
        AfterEntityTransform(doc, true, false);
        return;
    }
    doc.UpdateAllViews(nullptr);
}

// Every entity goes back to its shapes before their last transformation.
void UndoTransformations(CGeomDocument& doc) {
    // Works on every entity and not on the selection, which may have changed since the move.
    for (const auto& e : doc.Doc().entityPool().entities)
        e->resetTransformation();
    AfterEntityTransform(doc, false, true);
    // AfterEntityTransform never clears this flag, so it is done here; the undo is then
    // unavailable until the next undoable move.
    doc.display.undoAvailable = false;
}

void ShowSurfaceArea(CGeomDocument& doc) {
    double sum = 0;
    for (const auto& e : doc.Doc().entityPool().entities)
        sum += e->getArea();
    // 645.16 is 25.4 squared, so the areas are summed in square millimetres and 1290.32 is shown
    // as 2 square inches.
    if (InInches()) sum /= 645.16;
    const std::string unit = CPreference::Instance().unit().getLengthUnitLabel();
    Inform(tn::FormatC(" Total Surface area = %g %s^2   ", sum, unit.c_str()));
}

void ShowVolume(CGeomDocument& doc) {
    double sum = 0, cast = 0;
    for (const auto& e : doc.Doc().entityPool().entities) {
        const double v = e->getVolume();
        sum += v;
        // Cast volume takes in these four parts alone. A cavity of 100 and a CAST basin of 30 give
        // a total of 130 but a cast volume of 100.
        const bool castPart = e->part == PART_CAVITY || e->part == PART_INGATE || e->part == PART_RUNNER ||
                              e->part == PART_OVERFLOW;
        if (e->type == ENTITY_CAST && castPart) cast += v;
    }
    if (InInches()) {
        sum /= 16387.063;
        cast /= 16387.063;
    }
    const std::string unit = CPreference::Instance().unit().getLengthUnitLabel();
    Inform(tn::FormatC(" Total Volume = %g %s^3", sum, unit.c_str()) + "\n" +
           tn::FormatC(" Cast Volume = %g %s^3", cast, unit.c_str()));
}

// The caller must have checked for a mesh, as it is dereferenced here without a test.
void ShowMeshSize(const CGeomDocument& doc) {
    float mn[3] = {0, 0, 0}, mx[3] = {0, 0, 0};
    doc.Doc().mesh()->getCellSizeRange(mn, mx);
    Inform(tn::FormatC("Mesh Size (min,max)\n\nx : (%f, %f)   \n\ny : (%f, %f)   \n\nz : (%f, %f)   \n", mn[0], mx[0],
                       mn[1], mx[1], mn[2], mx[2]));
}

// The mesh in its plain (uncompressed) form, and the set-up pointed at it.
void WriteAsciiMesh(CGeomDocument& doc) {
    const QString chosen = tn::ui::GetSaveFileName(tn::ui::MainWindow(), "*.msh", "Mesh Files(*.msh)|*.msh||");
    if (chosen.isEmpty()) return;
    const std::filesystem::path path(chosen.toStdString());
    if (!doc.Doc().WriteMeshFile(path, true)) {
        tn::ui::AfxMessageBox("Fail to open file", tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return;
    }
    // Set only after the file is written, so a cancelled or failed save keeps the old name. The
    // folder is dropped: "work/part.msh" is stored as "part.msh".
    doc.Doc().prepData().meshFileName = path.filename().string();
}

// The flag is a pointer to member, so one pair of handlers serves any bool of DocumentDisplay and
// applies it to whichever document is active at the time.
void RegisterToggle(CMDIFrameWnd& frame, int id, bool DocumentDisplay::*flag, bool needsMesh) {
    frame.OnCommand(id, [flag] {
        if (CGeomDocument* doc = ActiveDoc()) {
            DocumentDisplay& d = doc->display;
            d.*flag = !(d.*flag);
            // "Filter Position" is the views' pin-vent mode: the vents drawn, picks place them.
            if (flag == &DocumentDisplay::showFilterPositions)
                ForEachCore(*doc, [&d](CTQGeomView&, CTQGeomViewCore& core) { core.pinVentMode = d.showFilterPositions; });
            doc->UpdateAllViews(nullptr);
        }
    });
    frame.OnUpdate(id, [flag, needsMesh](CCmdUI& ui) {
        CGeomDocument* doc = ActiveDoc();
        ui.Enable(doc && (!needsMesh || HasMesh(doc)));
        ui.SetCheck(doc && doc->display.*flag);
    });
}

// The extent bits of the mesh settings: 0x10 entity box, 1 mould box, 2 domain box.
void RegisterExtent(CMDIFrameWnd& frame, int id, int32_t bit) {
    frame.OnCommand(id, [bit] {
        CGeomDocument* doc = ActiveDoc();
        CMeshData* data = doc ? doc->Doc().model.meshData.get() : nullptr;
        if (!data) return;
        // The entity box is taken afresh from the model on each toggle, so the box shown follows
        // entities moved since the last time.
        if (bit == 0x10) {
            // setModelBox recomputes the mould box and its preview while no mould is applied.
            float mn[3], mx[3];
            doc->Doc().GetModelExtent(mn, mx);
            data->setModelBox(Float3(mn[0], mn[1], mn[2]), Float3(mx[0], mx[1], mx[2]));
        }
        // The exclusive or flips this bit and leaves the other boxes alone: 0x11 with bit 0x10
        // becomes 0x01, so the mould box stays on.
        data->displayFlags ^= bit;
        doc->UpdateAllViews(nullptr);
    });
    frame.OnUpdate(id, [bit](CCmdUI& ui) {
        CGeomDocument* doc = ActiveDoc();
        const CMeshData* data = doc ? doc->Doc().model.meshData.get() : nullptr;
        // The entity box needs only entities, while the mould and domain boxes need a defined
        // mould. Non-null data implies a document here.
        ui.Enable(data && (bit == 0x10 ? HasEntities(doc) : data->moldDefined == 1));
        ui.SetCheck(data && (data->displayFlags & bit) != 0);
    });
}

} // namespace

// The common end of every entity move. With undoable false the undo flag is left as it was, not
// cleared. The pool's bounds are renewed before the model update and the optional view reset, so
// those steps run with current bounds.
void AfterEntityTransform(CGeomDocument& doc, bool undoable, bool recentre) {
    if (undoable) doc.display.undoAvailable = true;
    doc.Doc().entityPool().updateBounds();
    doc.SetModifiedFlag(true);
    doc.Doc().model.meshOutdated = true;
    doc.Doc().updateAfterModelChange(0);
    if (recentre) ResetGeomViews(doc);
    doc.UpdateAllViews(nullptr);
}

// Called once for the frame. The handlers hold no document, so the same registration serves each
// project opened later.
void RegisterDocumentDisplayCommands(CMDIFrameWnd& frame) {
    frame.OnCommand(ID_ALL_GEOMETRY, [] {
        if (CGeomDocument* doc = ActiveDoc()) SetViewModes(*doc, 1);
    });
    frame.OnCommand(ID_MESH_MODE, [] {
        if (CGeomDocument* doc = ActiveDoc(); HasMesh(doc)) SetViewModes(*doc, 2);
    });
    frame.OnUpdate(ID_MESH_MODE, [](CCmdUI& ui) { ui.Enable(HasMesh(ActiveDoc())); });

    RegisterToggle(frame, ID_DISPLAY_SWITCH, &DocumentDisplay::displaySwitch, true);
    RegisterToggle(frame, ID_FILTER_POSITION, &DocumentDisplay::showFilterPositions, false);
    RegisterExtent(frame, ID_ENTITY_EXTENT, 0x10);
    RegisterExtent(frame, ID_MOLD_EXTENT, 1);
    RegisterExtent(frame, ID_DOMAIN_EXTENT, 2);

    for (const MeasureCommand& c : kMeasureCommands) {
        // The reference is to the static table row and not to a copy in the loop, so it stays
        // valid after this function returns.
        frame.OnCommand(c.id, [&frame, &c] { ToggleMeasureMode(frame, c); });
        frame.OnUpdate(c.id, [&c](CCmdUI& ui) {
            CGeomDocument* doc = ActiveDoc();
            ui.Enable(HasEntities(doc));
            ui.SetCheck(doc && doc->display.measure.GetMode() == c.mode);
        });
    }

    frame.OnCommand(ID_VECTOR, [] {
        if (CGeomDocument* doc = ActiveDoc()) ToggleVector(*doc);
    });
    frame.OnUpdate(ID_VECTOR, [](CCmdUI& ui) {
        CGeomDocument* doc = ActiveDoc();
        ui.Enable(SelectionWithoutMesh(doc));
        ui.SetCheck(doc && doc->display.transformDisplay);
    });
    frame.OnCommand(ID_RELATIVE, [] {
        // The update handler's condition is tested again, so the dialog does not open if the
        // command arrives while the condition does not hold.
        if (CGeomDocument* doc = ActiveDoc(); SelectionWithoutMesh(doc)) TranslateRelative(*doc);
    });
    frame.OnUpdate(ID_RELATIVE, [](CCmdUI& ui) { ui.Enable(SelectionWithoutMesh(ActiveDoc())); });
    // A mesh made from the geometry keeps it where it is: no undo once meshed.
    frame.OnCommand(ID_UNDO_TRANSFORM, [] {
        CGeomDocument* doc = ActiveDoc();
        if (doc && !HasMesh(doc) && doc->display.undoAvailable) UndoTransformations(*doc);
    });
    frame.OnUpdate(ID_UNDO_TRANSFORM, [](CCmdUI& ui) {
        CGeomDocument* doc = ActiveDoc();
        ui.Enable(doc && !HasMesh(doc) && doc->display.undoAvailable);
    });

    frame.OnCommand(ID_TRIANGLE_NUMBER, [] {
        if (CGeomDocument* doc = ActiveDoc())
            Inform(tn::FormatC("Triangle number is %d ", int(doc->Doc().entityPool().getTriangleCount())));
    });
    frame.OnUpdate(ID_TRIANGLE_NUMBER, [](CCmdUI& ui) { ui.Enable(ActiveDoc() != nullptr); });
    frame.OnCommand(ID_SURFACE_AREA, [] {
        if (CGeomDocument* doc = ActiveDoc(); HasEntities(doc)) ShowSurfaceArea(*doc);
    });
    frame.OnCommand(ID_TOTAL_VOLUME, [] {
        if (CGeomDocument* doc = ActiveDoc(); HasEntities(doc)) ShowVolume(*doc);
    });
    for (int id : {int(ID_SURFACE_AREA), int(ID_TOTAL_VOLUME)})
        frame.OnUpdate(id, [](CCmdUI& ui) { ui.Enable(HasEntities(ActiveDoc())); });
    frame.OnCommand(ID_MESH_SIZE, [] {
        if (CGeomDocument* doc = ActiveDoc(); HasMesh(doc)) ShowMeshSize(*doc);
    });
    frame.OnCommand(ID_ASCII_MESH_FILE, [] {
        if (CGeomDocument* doc = ActiveDoc(); HasMesh(doc)) WriteAsciiMesh(*doc);
    });
    for (int id : {int(ID_MESH_SIZE), int(ID_ASCII_MESH_FILE)})
        frame.OnUpdate(id, [](CCmdUI& ui) { ui.Enable(HasMesh(ActiveDoc())); });
    // These three ids get just their enabled state here. Exactly one entity must be selected: none
    // or two leave them grey.
    for (int id = 32919; id <= 32921; ++id)
        frame.OnUpdate(id, [](CCmdUI& ui) {
            CGeomDocument* doc = ActiveDoc();
            ui.Enable(doc && !HasMesh(doc) && CEntitySelection::Instance().items().size() == 1);
        });
}

} // namespace tn::setup
