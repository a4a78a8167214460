// The project's display, measuring, transformation and statistics commands sent by id through
// a main frame holding one project window, the dialogs answered by their control ids.
#include "setup/app/displaycmds.h"

#include "platform/ui/commondlg.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/app/geomdoc.h"
#include "setup/app/geomview.h"
#include "setup/dialogs/rotatedlg.h"
#include "setup/dialogs/testmesh.h"
#include "setup/dialogs/transdlg.h"
#include "setup/grid/meshdata.h"
#include "setup/persist/prepdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/values/preference.h"
#include "setup/view/geomviewcore.h"

#include "setup/app/menus.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace tn::setup {
namespace {

// The enum is unscoped and based on int, so its names pass straight to SendCommand and
// QueryCommand. Some tests keep further ids as local constants.
enum : int {
    ID_ROTATE = 33074, ID_RELATIVE = 32905, ID_VECTOR = 32904, ID_UNDO = 33137,
    ID_DISTANCE = 32875, ID_VERTEX = 32876, ID_AREA = 32941, ID_VOLUME = 32942, ID_TRIANGLES = 32857,
};

// Each test gets a fresh frame, document and cube, but the selection, the view hooks, the
// preferences and the main-window pointer are shared by the whole process. SetUp and TearDown
// therefore have to bring those back to a known state.
class DisplayCommands : public testing::Test {
protected:
    // The frame has to know its commands and be shown before a child window is made. The ASSERTs
    // end SetUp early when there is no geometry view, so the cube is not made without one.
    void SetUp() override {
        tn::ui::SetMainWindow(&frame);
        RegisterDocumentDisplayCommands(frame);
        frame.resize(400, 300);
        frame.show();
        tn::ui::CMDIChildWnd* child = frame.CreateChildFrame(&tmpl, &doc);
        ASSERT_NE(child, nullptr);
        view = dynamic_cast<CTQGeomView*>(child->GetActiveView());
        ASSERT_NE(view, nullptr);
        // Ids sent by the view itself go through the same frame the tests use. The lambda holds
        // `this`, so TearDown must replace the hooks before the fixture goes.
        ViewHooks().sendCommand = [this](int id) { frame.SendCommand(id); };
        // A cube of 25.4 mm, CAST and CAVITY, selected.
        CEntity* e = doc.Doc().entityPool().createEntity("Cube", testmesh::Cube(12.7f));
        e->type = ENTITY_CAST;
        e->part = PART_CAVITY;
        e->id = 1;
        e->selected = 1;
        // The pool keeps a box of its own beside the entity's. It is worked out here so that the
        // undo test can compare it with the cube's corner.
        doc.Doc().entityPool().updateBounds();
        CEntitySelection::Instance().clear();
        CEntitySelection::Instance().add(e);
        cube = e;
        // Making the cube must not count as an edit. With both marks cleared, a later IsModified()
        // or meshOutdated can only come from the command under test.
        doc.SetModifiedFlag(false);
        doc.Doc().model.meshOutdated = false;
    }
    // The selection holds plain pointers to entities, so it is emptied while the document still
    // owns the cube. The measuring unit goes back to millimetres because a test may have left it
    // at inches.
    void TearDown() override {
        CEntitySelection::Instance().clear();
        ViewHooks() = GeomViewHooks{};
        CPreference::Instance().unit().setMeasureUnit(CUnit::MEASURE_MM);
        tn::ui::SetMainWindow(nullptr);
    }
    tn::ui::CCmdUI Update(int id) { return frame.QueryCommand(id); }
    // A state that no update handler has set counts as disabled. True therefore needs a handler
    // that called Enable(true), while false is also the answer for an id without one.
    bool Enabled(int id) {
        const tn::ui::CCmdUI ui = Update(id);
        return ui.enabled_ && *ui.enabled_;
    }
    bool Checked(int id) {
        const tn::ui::CCmdUI ui = Update(id);
        return ui.check_ && *ui.check_ != 0;
    }
    // Sends the command while `answer` drives the modal dialog it opens.
    void SendAnswering(int id, std::function<void(tn::ui::Dialog&)> answer) {
        // SendCommand does not return while the modal dialog is open, so the answer is queued
        // first and runs inside the dialog's own event loop. It has to close the dialog, or the
        // test would hang.
        QTimer::singleShot(0, [answer] {
            auto* dlg = qobject_cast<tn::ui::Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            answer(*dlg);
        });
        frame.SendCommand(id);
    }
    Float3 Min() const { return cube->boxMin; }

    // Message boxes are recorded here instead of being shown, which would block the test. The
    // recorder is declared before the scoped service that takes its address, so it also outlives
    // it.
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService scoped{&messages};
    // The project outlives the frame whose window shows it.
    CGeomDocument doc;
    // The template's factory makes the view, which is why the dynamic_cast in SetUp finds a
    // CTQGeomView.
    tn::ui::CDocTemplate tmpl{-1, "", nullptr, nullptr, [] { return new CTQGeomView; }};
    tn::ui::CMDIFrameWnd frame;
    CTQGeomView* view = nullptr;
    CEntity* cube = nullptr;
};

// The coordinates are floats that have been through a rotation or a sum, so they are compared to a
// thousandth instead of exactly.
void ExpectNear(const Float3& a, const Float3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// The expected texts follow from the cube's edge of 2 * 12.7 = 25.4 mm, one inch. Its area is 6 *
// 25.4 * 25.4 = 3870.96 mm^2 and its volume 25.4^3 = 16387.064 mm^3, shown with six significant
// digits as 16387.1. Two triangles on each of six faces give 12.
TEST_F(DisplayCommands, StatisticsInMillimetresAndInches) {
    struct Case {
        int unit;
        int id;
        const char* text;
    } cases[] = {
        {CUnit::MEASURE_INCH, ID_AREA, " Total Surface area = 6 in^2   "},
        {CUnit::MEASURE_MM, ID_AREA, " Total Surface area = 3870.96 mm^2   "},
        {CUnit::MEASURE_INCH, ID_VOLUME, " Total Volume = 1 in^3\n Cast Volume = 1 in^3"},
        {CUnit::MEASURE_MM, ID_VOLUME, " Total Volume = 16387.1 mm^3\n Cast Volume = 16387.1 mm^3"},
        {CUnit::MEASURE_MM, ID_TRIANGLES, "Triangle number is 12 "},
    };
    for (const Case& c : cases) {
        CPreference::Instance().unit().setMeasureUnit(c.unit);
        // The records are emptied before each command, so a count of one proves that this command
        // showed exactly one box.
        messages.records.clear();
        frame.SendCommand(c.id);
        ASSERT_EQ(messages.records.size(), 1u) << c.text;
        EXPECT_EQ(messages.records[0].text, c.text);
    }
    // A mould entity counts for the total only.
    cube->type = ENTITY_MOLD;
    messages.records.clear();
    frame.SendCommand(ID_VOLUME);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, " Total Volume = 16387.1 mm^3\n Cast Volume = 0 mm^3");
}

TEST_F(DisplayCommands, RotateThenUndoRestoresTheEntityAndDisablesUndo) {
    const Float3 before = Min();
    EXPECT_FALSE(Enabled(ID_UNDO));
    // Cancel changes nothing, Undo stays as it was.
    SendAnswering(ID_ROTATE, [](tn::ui::Dialog& d) { d.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked); });
    ExpectNear(Min(), before);
    EXPECT_FALSE(Enabled(ID_UNDO));
    EXPECT_FALSE(doc.IsModified());

    SendAnswering(ID_ROTATE, [](tn::ui::Dialog& d) {
        // The dialog is filled in as a user would do it, axis, origin and angle, and the values
        // count once OK is clicked.
        d.CheckRadioButton(IDC_ROTATE_X, IDC_ROTATE_Z, IDC_ROTATE_Z);
        d.SetDlgItemText(IDC_ROTATE_ORIGIN, "100,0,0");
        d.SetDlgItemText(IDC_ROTATE_ANGLE, "180");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    // Half a turn about the z axis through (100, 0, 0) puts the cube about x = 200.
    ExpectNear(Min(), Float3(200 - 12.7f, -12.7f, -12.7f));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.Doc().model.meshOutdated);
    EXPECT_TRUE(Enabled(ID_UNDO));
    // Cancel after a rotation leaves Undo available.
    SendAnswering(ID_ROTATE, [](tn::ui::Dialog& d) { d.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked); });
    EXPECT_TRUE(Enabled(ID_UNDO));

    // Both marks are cleared again so that the checks after Undo show that going back is itself a
    // change that outdates the mesh.
    doc.SetModifiedFlag(false);
    doc.Doc().model.meshOutdated = false;
    frame.SendCommand(ID_UNDO);
    ExpectNear(Min(), before);
    // The pool's box must follow the entity's. A check of the cube alone would miss an undo that
    // left the overall box at x = 200.
    ExpectNear(doc.Doc().entityPool().boxMin, before);
    EXPECT_FALSE(Enabled(ID_UNDO));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.Doc().model.meshOutdated);
}

TEST_F(DisplayCommands, RelativeAndVectorTranslationsAreEachUndone) {
    const Float3 before = Min();
    SendAnswering(ID_RELATIVE, [](tn::ui::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), "Translate Entity");
        d.SetDlgItemText(IDC_TRANSLATE_X, "10");
        d.SetDlgItemText(IDC_TRANSLATE_Y, "0");
        d.SetDlgItemText(IDC_TRANSLATE_Z, "-5");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    // The typed offset is added to the old corner: -12.7 + 10 = -2.7 in x, y stays at -12.7, and
    // -12.7 - 5 = -17.7 in z.
    ExpectNear(Min(), Float3(before.x + 10, before.y, before.z - 5));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.Doc().model.meshOutdated);
    EXPECT_TRUE(Enabled(ID_UNDO));
    // Undo takes back the last transformation only.
    frame.SendCommand(ID_UNDO);
    ExpectNear(Min(), before);
    EXPECT_FALSE(Enabled(ID_UNDO));

    // Vector: on, two picked points move the selection by their difference and end the mode.
    frame.SendCommand(ID_VECTOR);
    EXPECT_TRUE(Checked(ID_VECTOR));
    CTQGeomViewCore* core = view->Core();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->measuringMode, 5);
    EXPECT_TRUE(core->pickMode);
    EXPECT_EQ(core->measureText, "Select two vertices");
    // Points are handed to the view core directly, without mouse picking. The move is second minus
    // first, (0, 3, 0) - (0, 0, 0), so the cube rises by 3 in y.
    core->ApplyMeasurePoint(0, 0, 0);
    core->ApplyMeasurePoint(0, 3, 0);
    ExpectNear(Min(), Float3(before.x, before.y + 3, before.z));
    EXPECT_FALSE(Checked(ID_VECTOR));
    EXPECT_TRUE(Enabled(ID_UNDO));
    EXPECT_EQ(core->measuringMode, 0);
    EXPECT_TRUE(core->measureText.empty());

    frame.SendCommand(ID_UNDO);
    ExpectNear(Min(), before);
    EXPECT_FALSE(Enabled(ID_UNDO));

    // Turning Vector off without a move leaves the model alone.
    doc.SetModifiedFlag(false);
    // The first send switches the mode on and the second switches it off with no point picked, so
    // there is no move to undo and nothing to save.
    frame.SendCommand(ID_VECTOR);
    frame.SendCommand(ID_VECTOR);
    EXPECT_FALSE(Checked(ID_VECTOR));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(Enabled(ID_UNDO));
}

// One translation is made first so that there is something to undo. Without it the undo column
// would be false in every row and would show nothing about the mesh rule.
TEST_F(DisplayCommands, TransformationsNeedNoMeshAndMovesASelection) {
    SendAnswering(ID_RELATIVE, [](tn::ui::Dialog& d) {
        d.SetDlgItemText(IDC_TRANSLATE_X, "1");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    struct Case {
        bool selected, mesh;
        bool rotate, relative, vector, undo;
    } cases[] = {
        {true, false, true, true, true, true},
        {false, false, true, false, false, true},
        {true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + std::to_string(c.mesh));
        CEntitySelection::Instance().clear();
        if (c.selected) CEntitySelection::Instance().add(cube);
        // A mesh built on the pool is enough here, as the update handlers ask whether there is
        // one. It has to go at the end of the pass, or the next row would start with it.
        if (c.mesh) doc.Doc().model.mesh = std::make_unique<COrthoMesh>(&doc.Doc().entityPool());
        EXPECT_EQ(Enabled(ID_ROTATE), c.rotate);
        EXPECT_EQ(Enabled(ID_RELATIVE), c.relative);
        EXPECT_EQ(Enabled(ID_VECTOR), c.vector);
        EXPECT_EQ(Enabled(ID_UNDO), c.undo);
        doc.Doc().model.mesh.reset();
    }
}

TEST_F(DisplayCommands, MeasuringModesToggleAndNeedEntities) {
    CTQGeomViewCore* core = view->Core();
    ASSERT_NE(core, nullptr);
    // The distance mode sets four things together: the tick, the mode number 2, the prompt and
    // view mode 1. Switching it off must bring the mode number to 0 and empty the prompt.
    frame.SendCommand(ID_DISTANCE);
    EXPECT_TRUE(Checked(ID_DISTANCE));
    EXPECT_EQ(core->measuringMode, 2);
    EXPECT_EQ(core->measureText, "Select two vertices");
    EXPECT_EQ(core->viewMode, 1);
    // Another mode takes over; the same one again switches measuring off and empties the prompt.
    frame.SendCommand(ID_VERTEX);
    EXPECT_FALSE(Checked(ID_DISTANCE));
    EXPECT_EQ(core->measureText, "Select a vertex");
    frame.SendCommand(ID_VERTEX);
    EXPECT_FALSE(Checked(ID_VERTEX));
    EXPECT_EQ(core->measuringMode, 0);
    EXPECT_FALSE(core->pickMode);
    EXPECT_TRUE(core->measureText.empty());
    frame.SendCommand(ID_DISTANCE);
    frame.SendCommand(ID_DISTANCE);
    EXPECT_EQ(core->measuringMode, 0);
    EXPECT_TRUE(core->measureText.empty());

    // The pool and the selection are emptied together, so no entity is left for the measuring
    // modes or the statistics. `cube` must not be used after this.
    doc.Doc().entityPool().entities.clear();
    CEntitySelection::Instance().clear();
    // The enumerators are cast to int because a braced list in a range-for needs one element type,
    // and the other ids are plain int literals.
    for (int id : {int(ID_DISTANCE), int(ID_VERTEX), 32877, 32878, 33159, 33161, 33041, int(ID_AREA), int(ID_VOLUME)})
        EXPECT_FALSE(Enabled(id)) << id;
}

// The three rows are a cancelled dialog, a folder that does not exist and a good path. Only the
// good path may change the set-up's mesh file name, and it stores the bare name without the
// folder.
TEST_F(DisplayCommands, AsciiMeshFileWritesThePlainMeshAndPointsTheSetupAtIt) {
    constexpr int ID_ASCII_MESH = 32828;
    EXPECT_FALSE(Enabled(ID_ASCII_MESH));
    doc.Doc().model.mesh = std::make_unique<COrthoMesh>(&doc.Doc().entityPool());
    EXPECT_TRUE(Enabled(ID_ASCII_MESH));
    QTemporaryDir dir;
    const std::string good = dir.filePath("plain.msh").toStdString();
    struct Case {
        QString answer; // empty: the dialog cancelled
        const char* message;
        const char* meshFile; // the set-up's mesh file name afterwards
    } cases[] = {
        {"", nullptr, "before.mshx"},
        {dir.filePath("missing/plain.msh"), "Fail to open file", "before.mshx"},
        {QString::fromStdString(good), nullptr, "plain.msh"},
    };
    tn::ui::CommonDialogRecorder files;
    tn::ui::ScopedCommonDialogService scopedFiles{&files};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // The name is put back for each row, so a row that expects "before.mshx" shows that the
        // command left it alone.
        doc.Doc().prepData().meshFileName = "before.mshx";
        files.ScriptFile(c.answer);
        messages.records.clear();
        frame.SendCommand(ID_ASCII_MESH);
        // A cancelled dialog must stay silent, as must a successful write. Only the path that
        // cannot be opened gives a message.
        ASSERT_EQ(messages.records.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(messages.records[0].text, c.message);
        }
        EXPECT_EQ(doc.Doc().prepData().meshFileName, c.meshFile);
    }
    ASSERT_FALSE(files.fileRequests.empty());
    EXPECT_EQ(files.fileRequests[0].filter, "Mesh Files(*.msh)|*.msh||");
    EXPECT_NE(files.fileRequests[0].flags & tn::ui::OFN_OVERWRITEPROMPT, 0u);
    // The plain form: the tag at the start, not a compressed container.
    std::ifstream in(good, std::ios::binary);
    // The six characters have no terminating zero, so the string built from them is given its
    // length.
    char tag[6] = {};
    in.read(tag, 6);
    EXPECT_EQ(std::string(tag, 6), "010003");
    doc.Doc().model.mesh.reset();
}

TEST_F(DisplayCommands, FilterPositionIsThePinVentModeOfTheViews) {
    constexpr int ID_FILTER_POSITION = 32943;
    CTQGeomViewCore* core = view->Core();
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(Enabled(ID_FILTER_POSITION));
    // The command is a toggle: the first send switches the mode on and the second off, and the
    // tick and the view core must agree after both.
    for (bool on : {true, false}) {
        frame.SendCommand(ID_FILTER_POSITION);
        EXPECT_EQ(Checked(ID_FILTER_POSITION), on);
        EXPECT_EQ(core->pinVentMode, on);
    }
}

TEST_F(DisplayCommands, ExtentsToggleTheirBitsAndTheMouldOnesWaitForAnAppliedMould) {
    constexpr int ID_ENTITY_EXTENT = 32952, ID_MOLD_EXTENT = 32959, ID_DOMAIN_EXTENT = 32960;
    // Each extent owns one bit of displayFlags. From 0 the three commands build 0x10 | 1 | 2 =
    // 0x13, and sending the entity and mould ones again takes out 0x10 and 1, which leaves 2.
    CMeshData& data = doc.Doc().meshData();
    data.moldDefined = 0;
    data.displayFlags = 0;
    EXPECT_FALSE(Enabled(ID_MOLD_EXTENT));
    EXPECT_FALSE(Enabled(ID_DOMAIN_EXTENT));
    frame.SendCommand(ID_ENTITY_EXTENT);
    EXPECT_EQ(data.displayFlags, 0x10);
    EXPECT_TRUE(Checked(ID_ENTITY_EXTENT));
    // The entity box is the model's, and the mould box follows it while no mould is applied.
    ExpectNear(data.modelMin, Float3(-12.7f, -12.7f, -12.7f));
    ExpectNear(data.modelMax, Float3(12.7f, 12.7f, 12.7f));
    ExpectNear(data.moldMin, data.modelMin);
    // The mould is marked as applied by hand, without its dialog, since moldDefined is the value
    // on which the two mould commands depend.
    data.moldDefined = 1;
    frame.SendCommand(ID_MOLD_EXTENT);
    frame.SendCommand(ID_DOMAIN_EXTENT);
    EXPECT_EQ(data.displayFlags, 0x10 | 1 | 2);
    frame.SendCommand(ID_ENTITY_EXTENT);
    frame.SendCommand(ID_MOLD_EXTENT);
    EXPECT_EQ(data.displayFlags, 2);
    EXPECT_FALSE(Checked(ID_MOLD_EXTENT));
    EXPECT_TRUE(Checked(ID_DOMAIN_EXTENT));
}

} // namespace
} // namespace tn::setup

namespace tn::setup {
namespace {

// Undo Meshing gives the mesh up only when the question is answered Yes.
TEST_F(DisplayCommands, UndoMeshingAsksBeforeItGivesTheMeshUp) {
    const struct {
        int answer;
        bool meshKept;
    } cases[] = {{tn::ui::IDNO, true}, {tn::ui::IDYES, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each row needs a new mesh, because the one before may have been given up by a Yes.
        doc.Doc().model.mesh = std::make_unique<COrthoMesh>(&doc.Doc().entityPool());
        doc.SetModifiedFlag(false);
        messages.records.clear();
        messages.Script({c.answer});
        ASSERT_TRUE(Enabled(ID_UNDO_MESHING));
        frame.SendCommand(ID_UNDO_MESHING);
        ASSERT_EQ(messages.records.size(), 1u);
        EXPECT_EQ(messages.records[0].text, kUndoMeshingQuestion);
        // The low four bits of a message-box type name its buttons. The mask drops the icon bits,
        // so the check holds whatever icon is shown.
        EXPECT_EQ(messages.records[0].type & 0xF, unsigned(tn::ui::MB_YESNO));
        EXPECT_EQ(doc.Doc().model.mesh != nullptr, c.meshKept);
        // The project counts as modified exactly when the mesh went, so answering No must leave
        // the document as it was.
        EXPECT_EQ(doc.IsModified(), !c.meshKept);
    }
}

} // namespace
} // namespace tn::setup
