/*
 * Drives the dialog through its control ids, as a user would, and then checks the project data
 * behind it. The fixture builds a small project, offers it to the dialog through the modeless
 * hooks and counts the calls to the modified hook. The project, the display unit and the hooks
 * have to be in place before Open creates the dialog. Input goes in as control text plus an
 * explicit notification, and nothing is expected in the project before Apply or OK. Message boxes
 * go to a recorder, so a refusal can be compared as text.
 */
#include "setup/dialogs/initplanedlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/dialogs/thermaltest.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/devices/initdist.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

using tn::setup::CInitPlaneDlg;
using tn::setup::CIPInitTab;
using tn::setup::CIPPlaneTab;

// A project of three entities (their simulation entities with the air); the North face is a
// symmetry face.
class InitPlaneDialog : public testing::Test {
protected:
    void SetUp() override {
        unit_.setUnitSystem(CUnit::SYSTEM_SI);
        SetDisplayUnit(&unit_);
        auto& hooks = tn::setup::ModelessDialogHooks();
        // The hooks capture the fixture itself, so they must be cleared before it goes away;
        // TearDown does that.
        hooks.activeProject = [this] { return &doc_; };
        hooks.modified = [this] { ++modified_; };
        for (auto [name, type] :
             {std::pair{"Plate", ENTITY_CAST}, {"Mold", ENTITY_MOLD}, {"Core", ENTITY_INSERTED}}) {
            CEntity* e = doc_.entityPool().createEntity(name, nullptr);
            e->type = type;
            e->part = type == ENTITY_CAST ? PART_CAVITY : PART_NONE;
        }
        // The simulation entities are made from the entity pool, so this update has to follow the
        // loop that fills it.
        CPrepData& prep = doc_.prepData();
        prep.simEntityPool->updateEntities(&doc_.entityPool(), &prep.links, 0, false);
        // Face 3 gets a symmetry flag and a thermal kind together, so a list that shows "Symmetry"
        // for it proves that the flag wins over the kind.
        Face(3).symmetry = 1;
        Face(3).thermalKind = CPlaneBC::CONSTANT_TEMP;
    }
    // The dialog goes first, while the project, hooks and unit it was opened with still exist.
    // Deleting a null dlg_ is harmless if a test never opened one.
    void TearDown() override {
        delete dlg_;
        tn::setup::ModelessDialogHooks() = {};
        SetDisplayUnit(nullptr);
    }
    // Overwrites dlg_ without deleting the former dialog, so a test that opens a second one must
    // delete the first itself.
    CInitPlaneDlg* Open() {
        dlg_ = new CInitPlaneDlg();
        dlg_->Create();
        return dlg_;
    }
    // The index is the row of the face list: 0 West, 1 East, 2 South, 3 North, 4 Backward, 5
    // Forward.
    CPlaneBC& Face(int f) { return (*doc_.prepData().domainFaces)[size_t(f)]; }
    // The pointers are borrowed; the pool keeps ownership of the entities.
    std::vector<CPrepEntity*> Entities() {
        std::vector<CPrepEntity*> out;
        for (const auto& e : doc_.prepData().simEntityPool->entities)
            out.push_back(e.get());
        return out;
    }
    static tn::ui::ListCtrl* List(tn::ui::Dialog* page, int id) {
        return page->GetDlgItemAs<tn::ui::ListCtrl>(id);
    }
    static void Select(tn::ui::ListCtrl* l, const std::vector<int>& rows) {
        thermaltest::SelectRows(l, rows);
    }
    static void Choose(tn::ui::Dialog* page, int id, int index) { thermaltest::Choose(page, id, index); }
    std::vector<std::string> Texts() const { return thermaltest::Texts(recorder_); }

    CUnit unit_;
    CTQGeomDoc doc_;
    CInitPlaneDlg* dlg_ = nullptr;
    int modified_ = 0;
    // Must be declared before service_, which takes its address; members are destroyed in reverse
    // order, so the recorder also outlives the service.
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

TEST_F(InitPlaneDialog, ATemperatureTypedForTheSelectedEntitiesIsKeptInTheModelsUnit) {
    const struct {
        int system;
        const char* typed;
        // The value expected in the model, in Celsius: 212 typed in English units is (212 - 32) /
        // 1.8 = 100, while 700 in SI stays 700.
        float kept;
    } cases[] = {{CUnit::SYSTEM_SI, "700", 700.0f}, {CUnit::SYSTEM_ENGLISH, "212", 100.0f}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.system);
        unit_.setUnitSystem(k.system);
        // The first pass deletes a null pointer, the second the dialog of the first case. The unit
        // system is switched before the new dialog opens, so that it starts in that system.
        delete dlg_;
        CInitPlaneDlg* dlg = Open();
        CIPInitTab* page = dlg->initPage();
        tn::ui::ListCtrl* l = List(page, 1769);
        const int n = l->GetItemCount();
        // One row is expected for each simulation entity, the air included.
        ASSERT_EQ(n, int(Entities().size()));
        EXPECT_EQ(page->GetDlgItemText(1703).toStdString(), "Temperature");
        EXPECT_FALSE(page->GetDlgItem(1328)->isEnabled());
        std::vector<int> all(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r)
            all[size_t(r)] = r;
        // With all rows selected, the one typed temperature has to reach each entity.
        Select(l, all);
        page->SetDlgItemText(1662, k.typed);
        dlg->SendNotify(1051, tn::ui::Notify::Clicked); // Apply on the first tab
        for (CPrepEntity* e : Entities()) {
            EXPECT_NEAR(e->getInit().temperature, k.kept, 1e-3f) << e->name;
            EXPECT_EQ(e->getInit().temperatureConstant, 1);
        }
    }
}

TEST_F(InitPlaneDialog, ARefusedResultFileKeepsTheDialogOpenAndWritesNothing) {
    doc_.prepData().icDistribution->type = 7; // not a region: "Whole Entity"
    // A path that differs from the one typed later, so the test can tell whether a store touched
    // it.
    doc_.prepData().icDistribution->inputRef = "/runs/kept.tqrx";
    CInitPlaneDlg* dlg = Open();
    CIPInitTab* page = dlg->initPage();
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(1560)->currentText().toStdString(), "Whole Entity");
    EXPECT_FALSE(page->GetDlgItem(2064)->isEnabled());
    // The tick and its click notification are given separately; the region combo is expected to be
    // enabled after both.
    page->CheckDlgButton(2063, 1);
    page->SendNotify(2063, tn::ui::Notify::Clicked);
    EXPECT_TRUE(page->GetDlgItem(1560)->isEnabled());
    page->SetDlgItemText(2064, "/nonexistent/old.tqrx");
    page->SetDlgItemText(1662, "650");
    CIPPlaneTab* plane = dlg->planePage();
    // Entry 4 of the type combo is the constant flux, as the check after the second OK shows.
    Choose(plane, 1336, 4);
    plane->SetDlgItemText(1489, "1000");
    dlg->SendNotify(1, tn::ui::Notify::Clicked);
    EXPECT_EQ(Texts(), std::vector<std::string>{CICDistribution::kRefusedMessage});
    EXPECT_TRUE(dlg->isVisible());
    // 650 was typed on the first tab and a flux on the second, yet neither is stored: the refused
    // file must stop OK before either tab writes.
    for (CPrepEntity* e : Entities())
        EXPECT_EQ(e->getInit().temperature, 25.0f) << e->name;
    EXPECT_EQ(Face(0).thermalKind, CPlaneBC::NORMAL);
    EXPECT_FALSE(doc_.prepData().icDistribution->enable);
    EXPECT_EQ(modified_, 0);
    // Unticked, the store sets the flag off and leaves the path alone.
    page->CheckDlgButton(2063, 0);
    // The second OK uses the values typed before the refusal, so they must have survived it in the
    // controls.
    dlg->SendNotify(1, tn::ui::Notify::Clicked);
    EXPECT_FALSE(dlg->isVisible());
    // One OK counts as one modification, although both tabs stored something.
    EXPECT_EQ(modified_, 1);
    EXPECT_FALSE(doc_.prepData().icDistribution->enable);
    EXPECT_EQ(doc_.prepData().icDistribution->inputRef, "/runs/kept.tqrx");
    // The stored 7 was shown as "Whole Entity" and comes back as 1, the number of that entry.
    EXPECT_EQ(doc_.prepData().icDistribution->type, 1);
    EXPECT_EQ(Entities()[0]->getInit().temperature, 650.0f);
    EXPECT_EQ(Face(0).thermalKind, CPlaneBC::CONSTANT_FLUX);
}

TEST_F(InitPlaneDialog, DomainFacesTakeTypesValuesAndTablesAndTheSymmetryFaceStaysListedSo) {
    CInitPlaneDlg* dlg = Open();
    CIPPlaneTab* page = dlg->planePage();
    dlg->tabs()->setCurrentIndex(1);
    tn::ui::ListCtrl* l = List(page, 1828);
    const char* const names[6] = {"West(X-)",  "East(X+)",     "South(Y-)",
                                  "North(Y+)", "Backward(Z-)", "Forward(Z+)"};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(l->GetItemText(f, 1).toStdString(), names[f]);
    EXPECT_EQ(l->GetItemText(3, 2).toStdString(), "Symmetry");
    Select(l, {3});
    // A symmetry face shows entry 1 and locks the combo, so its type can't be changed here.
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(1336)->currentIndex(), 1);
    EXPECT_FALSE(page->GetDlgItem(1336)->isEnabled());
    // Two faces at a constant flux.
    Select(l, {0, 1});
    EXPECT_TRUE(page->GetDlgItem(1336)->isEnabled());
    Choose(page, 1336, 4);
    // isVisibleTo asks about visibility relative to the page, so the answer doesn't depend on the
    // page itself being on screen.
    EXPECT_TRUE(page->GetDlgItem(1489)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(1662)->isVisibleTo(page));
    page->SetDlgItemText(1489, "1000");
    // A variable temperature with its table on the South face.
    Select(l, {2});
    Choose(page, 1336, 3);
    EXPECT_TRUE(page->GetDlgItem(1329)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(1489)->isVisibleTo(page));
    EXPECT_FALSE(page->GetDlgItem(1662)->isVisibleTo(page));
    int quantity = -1;
    // Stands in for the table editor: it notes the quantity it was called with, fills in two
    // points and returns true as if accepted.
    page->editTable = [&](int q, std::vector<Float2>& points) {
        quantity = q;
        points = {Float2(0, 700), Float2(60, 300)};
        return true;
    };
    page->SendNotify(1329, tn::ui::Notify::Clicked);
    EXPECT_EQ(quantity, 25);
    dlg->SendNotify(1, tn::ui::Notify::Clicked);
    for (int f : {0, 1}) {
        EXPECT_EQ(Face(f).thermalKind, CPlaneBC::CONSTANT_FLUX);
        EXPECT_EQ(Face(f).heatFlux, 1000.0f);
        EXPECT_EQ(Face(f).constFluxFlag, 1);
    }
    EXPECT_EQ(Face(2).thermalKind, CPlaneBC::VARIABLE_TEMP);
    EXPECT_EQ(Face(2).constTemperatureFlag, 0); // the table is what the face stands for
    // An assertion, because the next check reads point 1 and needs two points to exist.
    ASSERT_EQ(Face(2).temperatureTable.getCount(), 2);
    EXPECT_EQ(Face(2).temperatureTable.getPoints()[1].y, 300.0f);
    // The face was selected during the test but never changed, so OK must leave its flag as it
    // was.
    EXPECT_EQ(Face(3).symmetry, 1);
}

} // namespace
