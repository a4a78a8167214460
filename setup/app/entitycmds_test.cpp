// The document's commands on the model and its selections, sent by id to a project made in
// code, with the questions, messages and file dialogs answered by recorders.
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "setup/app/propertybar_model.h"
#include "setup/app/strings.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/entity/trimesh.h"
#include "setup/model/vents/pinvent.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tn::setup {
namespace {

using namespace testmodel;

// Drives one CGeomDocument through OnCmdMsg alone: Send runs a command, Update asks the same entry
// point for the command's state. A test fills the pools, sets a selection, scripts the answers for
// the recorders, sends the id, then reads the document and takes the texts with Texts. The entity
// and vent selections are singletons shared by the whole process and hold pointers into the pools,
// so they must be emptied between tests. Within a test the document is kept across table rows, so
// later rows depend on earlier ones.
class ModelCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        tn::ui::SetProgramStrings(&TnsetupStrings());
        // A fatal failure in SetUp makes googletest skip the test body, so no test builds paths
        // from an invalid folder.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the selections let go of
        // their pointers while the entities and vents still exist.
        CEntitySelection::Instance().clear();
        CPinVentSelection::Instance().clear();
    }
    CGeomEntityPool& Pool() { return doc.Doc().entityPool(); }
    CPinVentPool& Vents() { return *doc.Doc().prepData().pinVents; }
    // Returns the first entity with this name in pool order, or null. The pool keeps ownership, so
    // the pointer is good only until that entity is removed.
    CEntity* Named(const std::string& name) {
        for (const auto& e : Pool().entities)
            if (e->name == name) return e.get();
        return nullptr;
    }
    // Replaces the selection and keeps the order of the names, which matters to merge. Named's
    // result goes in unchecked, so each name must exist in the pool.
    void Select(std::initializer_list<const char*> names) {
        CEntitySelection::Instance().clear();
        for (const char* n : names)
            CEntitySelection::Instance().add(Named(n));
    }
    void Send(int id) { doc.OnCmdMsg(id, nullptr); }
    // Passing a CCmdUI turns the call into a state query instead of running the command. A field
    // the handler does not set stays without a value, so "no check mark given" differs from an
    // unchecked 0.
    tn::ui::CCmdUI Update(int id) {
        tn::ui::CCmdUI ui(id);
        doc.OnCmdMsg(id, &ui);
        return ui;
    }
    // Takes the recorded texts and empties the recorder, so each call returns just the messages
    // since the previous one.
    std::vector<QString> Texts() {
        std::vector<QString> t;
        for (const auto& r : messages.records)
            t.push_back(r.text);
        messages.records.clear();
        return t;
    }
    std::string Path(const char* name) { return dir.filePath(name).toStdString(); }
    // Binary mode keeps the line ends as written, so comparisons are exact to the byte. A file
    // that cannot be opened gives an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // command reads it.
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    CGeomDocument doc;
    QTemporaryDir dir;
    tn::ui::MessageRecorder messages;
    // Members are destroyed in reverse order, so each scoped service ends before the recorder it
    // points to.
    tn::ui::ScopedMessageService scopedMessages{&messages};
    tn::ui::CommonDialogRecorder files;
    tn::ui::ScopedCommonDialogService scopedFiles{&files};
};

constexpr int ID_MOLD = 33113, ID_CHANNEL = 33116, ID_CAVITY = 33117, ID_SLEEVE = 33120, ID_MERGE = 33163;
constexpr int ID_VENT_IMPORT = 33179, ID_VENT_EXPORT = 33180, ID_VENT_ADD = 33177;
const char* const kOneSleeve = "SLEEVE/BASIN type entity must exist only one.";

TEST_F(ModelCommandsTest, TypeCommandsKeepTheChannelFlagAndRefuseASecondSleeve) {
    AddEntities(doc, 4, {ENTITY_CAST, ENTITY_CAST, ENTITY_MOLD, ENTITY_MOLD});
    doc.Doc().model.modelFlags = 0x4; // another bit stays as it is
    struct Step {
        std::vector<const char*> select;
        int command;
        int32_t flags;       // m_modelFlags after the command
        const char* message; // the one message shown, or null
        const char* entity;  // whose type and part follow
        int32_t type, part;
    };
    // The rows run in order on one document. Bit 0x100 stays while a channel is left: 0x4 becomes
    // 0x104 with Entity3, survives Entity3 turning back to mold because Entity4 is still a
    // channel, and drops to 0x4 with Entity4. Entity1 is the sleeve from the fifth row on, so the
    // next two rows are refused and the checked entity keeps its type and part. The last row turns
    // Entity3 from mold into a cast cavity.
    const Step steps[] = {
        {{"Entity3"}, ID_CHANNEL, 0x104, nullptr, "Entity3", ENTITY_CHANNEL, PART_NONE},
        {{"Entity4"}, ID_CHANNEL, 0x104, nullptr, "Entity4", ENTITY_CHANNEL, PART_NONE},
        {{"Entity3"}, ID_MOLD, 0x104, nullptr, "Entity3", ENTITY_MOLD, PART_NONE},
        {{"Entity4"}, ID_MOLD, 0x4, nullptr, "Entity4", ENTITY_MOLD, PART_NONE}, // the last channel
        {{"Entity1"}, ID_SLEEVE, 0x4, nullptr, "Entity1", ENTITY_CAST, PART_SLEEVE},
        {{"Entity2"}, ID_SLEEVE, 0x4, kOneSleeve, "Entity2", ENTITY_CAST, PART_CAVITY},
        {{"Entity2", "Entity3"}, ID_SLEEVE, 0x4, kOneSleeve, "Entity3", ENTITY_MOLD, PART_NONE},
        {{"Entity2", "Entity3"}, ID_CAVITY, 0x4, nullptr, "Entity3", ENTITY_CAST, PART_CAVITY},
    };
    for (const Step& s : steps) {
        CEntitySelection::Instance().clear();
        for (const char* n : s.select)
            CEntitySelection::Instance().add(Named(n));
        // Cleared for each row, so the modified check below speaks of this command alone.
        doc.SetModifiedFlag(false);
        Send(s.command);
        const auto shown = Texts();
        SCOPED_TRACE(std::string(s.select.front()) + " " + std::to_string(s.command));
        EXPECT_EQ(doc.Doc().model.modelFlags, s.flags);
        // Stops the test on a wrong count, so shown[0] is read only when it exists.
        ASSERT_EQ(shown.size(), s.message ? 1u : 0u);
        if (s.message) {
            EXPECT_EQ(shown[0], s.message);
        }
        // A refused command must leave the project unmodified; one that went through must mark it.
        EXPECT_EQ(doc.IsModified(), s.message == nullptr);
        EXPECT_EQ(Named(s.entity)->type, s.type);
        EXPECT_EQ(Named(s.entity)->part, s.part);
    }
    // The check mark follows the one selected entity; none for two; every item off with a mesh.
    Select({"Entity1"});
    // Entity1 still has the sleeve part from the table, so its own item is checked and the cavity
    // item is explicitly unchecked.
    EXPECT_EQ(Update(ID_SLEEVE).check_, 1);
    EXPECT_EQ(Update(ID_CAVITY).check_, 0);
    Select({"Entity1", "Entity2"});
    EXPECT_FALSE(Update(ID_SLEEVE).check_.has_value());
    EXPECT_EQ(Update(ID_SLEEVE).enabled_, true);
    // An empty mesh object is enough, as its presence and not its content turns the items off. The
    // selection is unchanged since the sleeve item was enabled just above.
    doc.Doc().model.mesh = std::make_unique<COrthoMesh>();
    for (int id : {ID_MOLD, ID_SLEEVE, ID_MERGE, 33142, 33144})
        EXPECT_EQ(Update(id).enabled_, false) << id;
}

TEST_F(ModelCommandsTest, MergeAsksWithTheCountAndTheWordAndOnlyOkMerges) {
    AddEntities(doc, 4, {ENTITY_CAST});
    struct Case {
        std::vector<const char*> select;
        int answer;
        const char* question; // null: nothing asked
        size_t entitiesAfter;
    };
    // The first selected entity is the target, so the question counts the others: three selected
    // gives "2 selected entities" and the name Entity3. Cancel keeps all four, and OK leaves 4 - 2
    // = 2.
    const Case cases[] = {
        {{"Entity2"}, tn::ui::IDOK, nullptr, 4},
        {{"Entity2", "Entity1"},
         tn::ui::IDCANCEL,
         "Do you really want to 1 selected entity to 'Entity2'?",
         4},
        {{"Entity3", "Entity1", "Entity4"},
         tn::ui::IDOK,
         "Do you really want to 2 selected entities to 'Entity3'?",
         2},
    };
    for (const Case& c : cases) {
        CEntitySelection::Instance().clear();
        for (const char* n : c.select)
            CEntitySelection::Instance().add(Named(n));
        // A single selected entity has nothing to merge with it, so that row scripts no answer.
        if (c.question) messages.Script({c.answer});
        doc.SetModifiedFlag(false);
        Send(ID_MERGE);
        const auto shown = Texts();
        ASSERT_EQ(shown.size(), c.question ? 1u : 0u) << c.select.size();
        if (c.question) {
            EXPECT_EQ(shown[0], c.question);
        }
        EXPECT_EQ(Pool().entities.size(), c.entitiesAfter);
        // Only a merge changes the count of four, so the count also tells whether the project must
        // be modified.
        EXPECT_EQ(doc.IsModified(), c.entitiesAfter != 4);
    }
    // Entity1 and Entity4 went into the first selected.
    ASSERT_EQ(Pool().entities.size(), 2u);
    EXPECT_EQ(Named("Entity2"), Pool().entities[0].get());
    // A match at position 0 tests the start of the name only, so the merged entity may carry a
    // suffix.
    EXPECT_EQ(Pool().entities[1]->name.rfind("Entity3", 0), 0u) << Pool().entities[1]->name;
}

TEST_F(ModelCommandsTest, RenderPresetsAndReverseNormalMarksTheProject) {
    AddEntities(doc, 2, {ENTITY_CAST});
    // Each preset replaces the flags as a whole: after 33105 leaves 3, 33106 must leave exactly 1,
    // with bit 2 cleared. Nothing is selected, yet both entities change.
    const std::pair<int, int32_t> presets[] = {{33105, 3}, {33106, 1}, {33107, 5},
                                               {33108, 2}, {33110, 4}, {33109, 8}};
    for (const auto& [id, bits] : presets) {
        Send(id);
        for (const auto& e : Pool().entities)
            EXPECT_EQ(e->displayFlags, bits) << id;
    }
    // Cleared after the presets, so the mark checked below can only come from the command sent
    // next.
    doc.SetModifiedFlag(false);
    Send(61587);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ModelCommandsTest, ContinuityReportsOnlyWhenSwitchedOn) {
    EXPECT_EQ(Update(33135).enabled_, false); // no entity
    AddEntities(doc, 1, {ENTITY_CAST});
    EXPECT_EQ(Update(33135).enabled_, true);
    // The command is a switch. Turning it on runs the check and reports; turning it off later
    // clears the 0x1000 display bit without a message.
    Send(33135);
    EXPECT_EQ(Texts(), std::vector<QString>{"There is no error of surface continuity."});
    EXPECT_EQ(Update(33135).check_, 1);
    EXPECT_NE(Pool().entities[0]->displayFlags & 0x1000, 0);
    Send(33135);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Pool().entities[0]->displayFlags & 0x1000, 0);
    EXPECT_EQ(Update(33135).check_, 0);
    // This item is checked before its command has been sent once, so the first Send turns it off.
    EXPECT_EQ(Update(33139).check_, 1);
    Send(33139);
    EXPECT_EQ(Update(33139).check_, 0);

    // Two triangles sharing one edge leave four open edges.
    auto open = std::make_unique<CTriMesh>();
    // Edge 0-1 belongs to both faces, in opposite directions as their windings agree. Edges 1-2,
    // 2-0, 0-3 and 3-1 have one face each, which gives the 4 in the message.
    open->SetGeometry(
        {{Float3(0, 0, 0), 0}, {Float3(1, 0, 0), 0}, {Float3(0.5f, 1, 0), 0}, {Float3(0.5f, -1, 0), 0}},
        {TriFace{{}, {0, 1, 2}, {}, 0}, TriFace{{}, {1, 0, 3}, {}, 0}});
    open->BuildTopology();
    Pool().createEntity("Open", std::move(open));
    // The switch was left off above, so this turns it on again and checks both entities. The first
    // had no errors, so the four edges come from "Open".
    Send(33135);
    EXPECT_EQ(Texts(),
              std::vector<QString>{"Purple-Colored edges(4) shows error.\n\nIt has 0 ~ 1 or more than "
                                   "three neighbor face."});
}

// ---- pin vents --------------------------------------------------------------------------

TEST_F(ModelCommandsTest, PinVentsWrittenAndReadBackWithTheDefaultRadius) {
    AddEntities(doc, 1, {ENTITY_CAST});
    const float at[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int i = 0; i < 3; ++i) {
        auto v = CreatePinVent();
        v->coordinate = Float3(at[i][0], at[i][1], at[i][2]);
        // An added vent has a default name such as Pin-Vent01, as the delete test shows; the
        // letter replaces it, so file names and default names can be told apart after the import.
        Vents().addPinVent(std::move(v))->name = std::string(1, char('A' + i));
    }
    // The last column of the file is the area, not the radius: 3.14159 * 2 * 2 = 12.566371 for B,
    // and 3.14159 * 0.5 * 0.5 = 0.785398 for the two with the default radius.
    Vents().at(1)->setRadius(2.0f);
    const std::string csv = Path("vents.csv");
    files.ScriptFile(QString::fromStdString(csv));
    // Answers the offer to show the written file with No.
    messages.Script({tn::ui::IDNO});
    EXPECT_EQ(Update(ID_VENT_EXPORT).enabled_, true);
    Send(ID_VENT_EXPORT);
    EXPECT_EQ(Read(csv), "A,1.000000,2.000000,3.000000,0.785398\n"
                         "B,4.000000,5.000000,6.000000,12.566371\n"
                         "C,7.000000,8.000000,9.000000,0.785398\n");
    EXPECT_EQ(Texts(), std::vector<QString>{
                           QString("Do you want see \\'%1\\' now?").arg(QString::fromStdString(csv))});

    // Import into a project with vents asks first; Cancel keeps them.
    messages.Script({tn::ui::IDCANCEL});
    // No file name is scripted here: Cancel ends the import with the question as its only message.
    Send(ID_VENT_IMPORT);
    EXPECT_EQ(Texts(), std::vector<QString>{
                           "All vents will be deleted before importing\nAre your really want to import?"});
    EXPECT_EQ(Vents().at(0)->name, "A");

    messages.Script({tn::ui::IDOK});
    files.ScriptFile(QString::fromStdString(csv));
    doc.SetModifiedFlag(false);
    Send(ID_VENT_IMPORT);
    // The question comes first in the list, so the result is the last text.
    EXPECT_EQ(Texts().back(), "3 Pin-Vents are successfully imported.");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(Vents().size(), 3);
    // Only the coordinates come from the file. A, B and C become Pin-Vent01 to Pin-Vent03, and B
    // returns with radius 0.5 although its line held the area 12.566371.
    for (int i = 0; i < 3; ++i) {
        const CPinVent& v = *Vents().at(i);
        EXPECT_EQ(v.name, "Pin-Vent0" + std::to_string(i + 1));
        EXPECT_EQ(v.coordinate.x, at[i][0]);
        EXPECT_EQ(v.coordinate.y, at[i][1]);
        EXPECT_EQ(v.coordinate.z, at[i][2]);
        EXPECT_EQ(v.radius, 0.5f);
        EXPECT_NEAR(v.area, 0.785398f, 1e-6f);
        EXPECT_EQ(v.enable, 1);
    }
}

TEST_F(ModelCommandsTest, PinVentImportMessagesAndRefusals) {
    struct Case {
        const char* text;
        int vents;           // after the import
        const char* message; // the last message, or null for none
    };
    // A line of empty fields is skipped without a message, and zero vents are not reported. The
    // last row has such a line between two good ones, and its final line has no area field but
    // still counts, which gives 2.
    const Case cases[] = {
        {"V,1,2,3,0.785398\n", 1, "1 Pin-Vent is successfully imported."},
        {"V,1,2,3,0.785398\nW,4,5,6,0.785398\n", 2, "2 Pin-Vents are successfully imported."},
        {",,,,\n", 0, nullptr},
        {"V,1,2,3,0.785398\n,,,,\nW,4,5,6\n", 2, "2 Pin-Vents are successfully imported."},
    };
    AddEntities(doc, 1, {ENTITY_CAST});
    for (const Case& c : cases) {
        // An empty pool keeps the question about deleting vents away, so the result is the single
        // message expected.
        Vents().clear();
        Write(Path("in.csv"), c.text);
        files.ScriptFile(QString::fromStdString(Path("in.csv")));
        Send(ID_VENT_IMPORT);
        const auto shown = Texts();
        EXPECT_EQ(Vents().size(), c.vents) << c.text;
        ASSERT_EQ(shown.size(), c.message ? 1u : 0u) << c.text;
        if (c.message) {
            EXPECT_EQ(shown[0], c.message);
        }
    }
    // A damaged line: its message, and the vents as they were.
    Write(Path("bad.csv"), "V,1,2,3,0.785398\nW,x,5,6,0.785398\n");
    files.ScriptFile(QString::fromStdString(Path("bad.csv")));
    // Two vents are left from the last row, so this import asks first; the error is therefore the
    // second text.
    messages.Script({tn::ui::IDOK});
    Send(ID_VENT_IMPORT);
    auto shown = Texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].contains("line 2")) << shown[1].toStdString();
    EXPECT_EQ(Vents().size(), 2);
    EXPECT_EQ(Vents().at(1)->coordinate.x, 4.0f);
    // An export that cannot be written says so and offers no file to see.
    files.ScriptFile(dir.filePath("missing/vents.csv"));
    Send(ID_VENT_EXPORT);
    shown = Texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].startsWith("Do you want see"));
    EXPECT_FALSE(std::filesystem::exists(Path("missing/vents.csv")));
    // Add is never enabled; Import needs an entity even when vents exist.
    EXPECT_EQ(Update(ID_VENT_ADD).enabled_, false);
    EXPECT_EQ(Update(ID_VENT_IMPORT).enabled_, true);
    // Removes the entities but not the two vents, which is why Export stays enabled while Import
    // does not.
    Pool().deleteAll();
    EXPECT_EQ(Update(ID_VENT_IMPORT).enabled_, false);
    EXPECT_EQ(Update(ID_VENT_EXPORT).enabled_, true);
}

TEST_F(ModelCommandsTest, PinVentDeleteAsksSingularOrPlural) {
    AddEntities(doc, 1, {ENTITY_CAST});
    for (int i = 0; i < 3; ++i)
        Vents().addPinVent(CreatePinVent());
    CPinVentSelection::Instance().add(Vents().at(0));
    messages.Script({tn::ui::IDCANCEL});
    Send(33178);
    EXPECT_EQ(Texts(), std::vector<QString>{"Do you really want to delete 'Pin-Vent01'? "});
    EXPECT_EQ(Vents().size(), 3);
    // Cancel left the first vent selected, so this add makes two and the question changes from a
    // name to a count.
    CPinVentSelection::Instance().add(Vents().at(2));
    messages.Script({tn::ui::IDOK});
    Send(33178);
    EXPECT_EQ(Texts(), std::vector<QString>{"Do you really want to delete 2 sensors? "});
    ASSERT_EQ(Vents().size(), 1);
    // The selection must drop the deleted vents, or it would keep pointers to destroyed objects.
    // With nothing selected the command is disabled, even though one vent remains.
    EXPECT_TRUE(CPinVentSelection::Instance().empty());
    EXPECT_EQ(Update(33178).enabled_, false);
}

} // namespace
} // namespace tn::setup
