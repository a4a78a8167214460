/*
 * Drives the domain dialog with keystrokes and control notifications on a small project held in
 * memory, then checks what reached the controls, the mesh data and the face conditions. The
 * fixture points the shared dialog hooks at that project and records axis switches and message
 * boxes, so a refusal shows up as a recorded message. Edits show in the preview domain first and
 * reach the live domain on OK, and several tests check one against the other. A dialog pointer is
 * good only while its dialog is open, because closing deletes the dialog.
 */
#include "setup/dialogs/setdomaindlg.h"
#include "setup/dialogs/setmoulddlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/fluid/domainface.h"
#include "setup/persist/prepdata.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using tn::setup::CSetDomainDlg;

// A project whose model box is 0..100 x 0..50 x 0..25 mm in a 10 mm box mould; the mould box
// is then -10..110 x -10..60 x -10..35 and the domain fills it.
class DomainDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SetDisplayUnit(nullptr);
        MeshData().setModelBox(Float3(0, 0, 0), Float3(100, 50, 25));
        MouldRecord mould;
        mould.domainType = 1;
        for (float& t : mould.wallThickness)
            t = 10.0f;
        MeshData().setMouldRecord(mould, 2);
        // The hooks are shared by the dialogs and these lambdas capture the fixture, so TearDown
        // has to clear them before doc_ is destroyed.
        auto& hooks = tn::setup::ModelessDialogHooks();
        hooks.activeProject = [this] { return &doc_; };
        hooks.redrawViews = [this] { ++redraws_; };
        hooks.auxiliaryAxis = [this](bool on) { axis_.push_back(on); };
    }
    void TearDown() override {
        tn::setup::ModelessDialogHooks() = {};
        QCoreApplication::processEvents(); // closed dialogs delete themselves
    }
    CMeshData& MeshData() { return doc_.meshData(); }
    // The index follows the order of kCoordIds: 0 West, 1 East, 2 South, 3 North, 4 Backward, 5
    // Forward.
    CPlaneBC& Face(int f) { return (*doc_.prepData().domainFaces)[size_t(f)]; }
    // The dialog as the main frame opens it (it deletes itself when it closes).
    CSetDomainDlg* Open() {
        slot_ = nullptr;
        return tn::setup::OpenDomainDialog(&slot_);
    }
    // Pending events run first because a closed dialog is deleted there; slot_ is looked at only
    // afterwards.
    bool IsOpen() {
        QCoreApplication::processEvents();
        return slot_ != nullptr && slot_->IsOpen();
    }
    // Selecting all makes the first key replace the old text. The keys arrive one by one, so
    // typing 0.5 takes the edit through "0" and "0." before the final text.
    static void Type(CSetDomainDlg* dlg, int id, const QString& text) {
        auto* e = dlg->GetDlgItemAs<QLineEdit>(id);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Sends the notification only and does not toggle a check box, so the tests set the box with
    // CheckDlgButton before they click it.
    static void Click(CSetDomainDlg* dlg, int id) { dlg->SendNotify(id, tn::ui::Notify::Clicked); }

    CTQGeomDoc doc_;
    tn::ui::IModelessDialog* slot_ = nullptr;
    int redraws_ = 0;
    std::vector<bool> axis_;
    // Declared before service_, which points to it: members are destroyed in reverse order, so the
    // service goes first.
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

TEST_F(DomainDialogTest, OpensOnTheAppliedPlanesAndPreviewsTheDomain) {
    CSetDomainDlg* dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), "Set Domain");
    EXPECT_EQ(dlg->GetDialogId(), 175);
    EXPECT_TRUE(tn::setup::InSetupMode());
    EXPECT_EQ(axis_, std::vector<bool>{true});
    const char* planes[6] = {"-10", "110", "-10", "60", "-10", "35"};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(dlg->GetDlgItemText(CSetDomainDlg::kCoordIds[f]), planes[f]) << f;
    EXPECT_EQ(dlg->GetDlgItemText(2038), "1");
    // Of these three bits only 8 is set on opening; bit 2 is expected after an OK.
    EXPECT_EQ(MeshData().displayFlags & (1 | 2 | 8), 8);
    EXPECT_EQ(dlg->GetDlgItemText(1570), "100");
    // The mould extent is the entity extent plus a 10 mm wall on both sides: 100 + 20 = 120 on x,
    // and 25 + 20 = 45 on z.
    EXPECT_EQ(dlg->GetDlgItemText(1575), "120");
    EXPECT_EQ(dlg->GetDlgItemText(1579), "45");
    EXPECT_EQ(dlg->GetDlgItemText(2032), "mm");
    Click(dlg, tn::ui::IDCANCEL);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(tn::setup::InSetupMode());
    EXPECT_EQ(axis_, (std::vector<bool>{true, false}));
    // 0x3f00 is the six highlight bits 0x100 to 0x2000 together, so closing must leave no face
    // highlighted.
    EXPECT_EQ(MeshData().displayFlags & (1 | 4 | 8 | 16 | 0x3f00), 0);
}

// Typing in one edit of a face writes the other: ratio -> coordinate and back, "%g".
TEST_F(DomainDialogTest, RatioAndCoordinateFollowEachOther) {
    // A ratio is (coordinate - mouldMin) / mouldSize: Forward gives (12.5 + 10) / 45 = 0.5 and
    // East gives (20 + 10) / 120 = 0.25.
    struct Case {
        int typedId;
        const char* typed;
        int pairedId;
        const char* paired;
    } cases[] = {
        {2037, "0.5", 2027, "50"},     // West: the middle of the mould's x range
        {2040, "0.25", 2028, "7.5"},   // North: -10 + 70 / 4
        {2030, "12.5", 2042, "0.5"},   // Forward coordinate to its ratio
        {2026, "20", 2038, "0.25"},    // East
        {2037, "abc", 2027, "-10"},    // no number: the coordinate stays
    };
    // A new dialog for each case, closed by Cancel, so that each one starts from the applied
    // planes and not from the text typed before.
    for (const Case& c : cases) {
        CSetDomainDlg* dlg = Open();
        Type(dlg, c.typedId, c.typed);
        EXPECT_EQ(dlg->GetDlgItemText(c.pairedId), c.paired) << c.typed;
        Click(dlg, tn::ui::IDCANCEL);
        QCoreApplication::processEvents();
    }
}

TEST_F(DomainDialogTest, WestRatioHalfAppliedOnOk) {
    CSetDomainDlg* dlg = Open();
    Type(dlg, 2037, "0.5");
    Click(dlg, tn::ui::IDOK);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(doc_.IsModified());
    // The typed ratio must be stored together with its plane: 120 * 0.5 - 10 = 50. These values
    // are exact in a float, so comparing with == is sound.
    EXPECT_EQ(MeshData().liveDomain.plane[0], 50.0f);
    EXPECT_EQ(MeshData().liveDomain.fraction[0], 0.5f);
    EXPECT_EQ(MeshData().domainMin.x, 50.0f);
    EXPECT_EQ(MeshData().domainMax.x, 110.0f);
    EXPECT_NE(MeshData().displayFlags & 2, 0);
    // The plane halfway cuts the model (0..100): it is said, and the domain stays as applied.
    ASSERT_EQ(recorder_.records.size(), 1u);
    // rfind with position 0 tests the beginning of the text only; the list of cut entities after
    // it is left open.
    EXPECT_EQ(recorder_.records[0].text.toStdString().rfind(
                  "The domain cuts the model: its West (-x) face at 50 mm", 0),
              0u)
        << recorder_.records[0].text.toStdString();
}

// A symmetry plane halves the model on purpose: no warning.
TEST_F(DomainDialogTest, ASymmetryPlaneThroughTheModelIsNoCut) {
    CSetDomainDlg* dlg = Open();
    Type(dlg, 2037, "0.5");
    dlg->CheckDlgButton(1521, 1);
    Click(dlg, 1521);
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(MeshData().domainMin.x, 50.0f);
    EXPECT_TRUE(recorder_.records.empty());
}

TEST_F(DomainDialogTest, SymmetryHighlightsAndWritesTheFaceAtOnceAndCancelTakesItBack) {
    CSetDomainDlg* dlg = Open();
    dlg->CheckDlgButton(1524, 1);
    Click(dlg, 1524);
    EXPECT_EQ(MeshData().displayFlags & 0x3f00, 0x800);
    EXPECT_EQ(Face(3).symmetry, 1);
    EXPECT_EQ(Face(3).fluidKind, 7);
    // The symmetry plane is in the preview domain but not yet in the live one, while the face
    // condition above is already written. That is why Cancel has a face condition to put back.
    EXPECT_EQ(MeshData().previewDomain.planeSet[3], 1);
    EXPECT_EQ(MeshData().liveDomain.planeSet[3], 0);
    // Focus on a face's edit highlights that face alone.
    dlg->GetDlgItem(2031)->setFocus();
    QApplication::processEvents();
    // The bit of Backward replaces the 0x800 of North, although North is still checked.
    EXPECT_EQ(MeshData().displayFlags & 0x3f00, 0x1000);
    Click(dlg, tn::ui::IDCANCEL);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Face(3).symmetry, 0);
    EXPECT_EQ(MeshData().previewDomain.planeSet[3], 0);
    EXPECT_FALSE(doc_.IsModified());
}

// Opening another exclusive dialog closes this one as Cancel does.
TEST_F(DomainDialogTest, MouldDialogOpeningTakesTheSymmetryPreviewBack) {
    CSetDomainDlg* dlg = Open();
    dlg->CheckDlgButton(1522, 1);
    Click(dlg, 1522);
    EXPECT_EQ(Face(1).symmetry, 1);
    tn::ui::IModelessDialog* mould = nullptr;
    ASSERT_NE(tn::setup::OpenMouldDialog(&mould), nullptr);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Face(1).symmetry, 0);
    EXPECT_EQ(MeshData().previewDomain.planeSet[1], 0);
    mould->Close();
}

TEST_F(DomainDialogTest, SymmetryKeptOnOk) {
    CSetDomainDlg* dlg = Open();
    dlg->CheckDlgButton(1521, 1);
    Click(dlg, 1521);
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(Face(0).symmetry, 1);
    EXPECT_EQ(MeshData().liveDomain.planeSet[0], 1);
}

TEST_F(DomainDialogTest, MeshedProjectRefusesSymmetryAndOkWith59603ButPreviews) {
    // A mesh object without content is enough for the project to count as meshed.
    doc_.model.mesh = std::make_unique<COrthoMesh>();
    CSetDomainDlg* dlg = Open();
    dlg->CheckDlgButton(1524, 1);
    Click(dlg, 1524);
    ASSERT_EQ(recorder_.records.size(), 1u);
    EXPECT_EQ(recorder_.records[0].text, "Please undo meshing first, before you change the domain.");
    // The refusal also takes the check mark back, so the control agrees with the unchanged face
    // condition.
    EXPECT_EQ(dlg->IsDlgButtonChecked(1524), 0);
    EXPECT_EQ(Face(3).symmetry, 0);
    Type(dlg, 2037, "0.5");
    Click(dlg, CSetDomainDlg::IDC_PREVIEW);
    // Moving a plane is still previewed on a meshed project: West goes to 50 while the live plane
    // stays at -10.
    EXPECT_EQ(MeshData().previewDomainMin.x, 50.0f);
    Click(dlg, tn::ui::IDOK);
    // OK adds the second message and leaves the dialog open, with nothing applied.
    EXPECT_EQ(recorder_.records.size(), 2u);
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(MeshData().liveDomain.plane[0], -10.0f);
    EXPECT_FALSE(doc_.IsModified());
    Click(dlg, tn::ui::IDCANCEL);
}

TEST_F(DomainDialogTest, RatioOutsideZeroToOneRefused) {
    CSetDomainDlg* dlg = Open();
    Type(dlg, 2039, "1.5");
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(recorder_.records.size(), 1u);
    EXPECT_TRUE(IsOpen());
    // Index 2 is South, the face of edit 2039; its applied ratio stays at 0.
    EXPECT_EQ(MeshData().liveDomain.fraction[2], 0.0f);
    Click(dlg, tn::ui::IDCANCEL);
}

TEST_F(DomainDialogTest, DefaultPutsThePlanesOnTheMouldBoxAndKeepsTheSymmetry) {
    DomainPlaneRecord rec = MeshData().liveDomain;
    rec.planeSet[5] = 1;
    rec.plane[1] = 90.0f;
    // The ratio that belongs to the plane at 90: (90 + 10) / 120.
    rec.fraction[1] = 100.0f / 120.0f;
    MeshData().setDomainRecord(rec, 2);
    CSetDomainDlg* dlg = Open();
    EXPECT_EQ(dlg->GetDlgItemText(2026), "90");
    // Unchecked without a click, so the symmetry handler does not run. Default must then bring the
    // check mark back from the applied record.
    dlg->CheckDlgButton(1526, 0);
    Click(dlg, CSetDomainDlg::IDC_DEFAULT);
    EXPECT_EQ(dlg->GetDlgItemText(2026), "110");
    EXPECT_EQ(dlg->GetDlgItemText(2038), "1");
    EXPECT_EQ(dlg->IsDlgButtonChecked(1526), 1);
    EXPECT_EQ(MeshData().previewDomainMax.x, 110.0f);
    Click(dlg, tn::ui::IDCANCEL);
}

TEST_F(DomainDialogTest, InchMeasureShowsExtentsInInchesAndCoordinatesInMm) {
    CUnit inch;
    inch.setMeasureUnit(CUnit::MEASURE_INCH);
    SetDisplayUnit(&inch);
    CSetDomainDlg* dlg = Open();
    // 100 / 25.4 is about 3.937. The extents are converted, while the plane coordinate checked
    // below stays 110 mm.
    EXPECT_EQ(dlg->GetDlgItemText(1570), QString::asprintf("%g", double(100.0f / 25.4f)));
    EXPECT_EQ(dlg->GetDlgItemText(2033), "in");
    EXPECT_EQ(dlg->GetDlgItemText(2026), "110");
    Click(dlg, tn::ui::IDCANCEL);
    // The display unit is not part of the document, so it is put back before inch goes out of
    // scope.
    SetDisplayUnit(nullptr);
}

} // namespace
