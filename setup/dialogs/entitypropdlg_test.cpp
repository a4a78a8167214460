/*
 * Drives the entity dialogs through their real controls and checks both what they show and what
 * reaches the entity. Most cases call Create() and then click or type into the sheet; the modal
 * case queues its input before the blocking call. Messages go to a recorder, so a refused value
 * can be counted without a message box stopping the run. The expected numbers come from one small
 * cube with a constant density.
 */
#include "setup/dialogs/entitypropdlg.h"
#include "setup/dialogs/testmesh.h"

#include "common/controls/ddxunits.h"
#include "platform/ui/messagebox.h"
#include "common/units/unit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using tn::ui::IDCANCEL;
using tn::ui::IDOK;

// The figures are chosen for easy checking: the cube has an edge of 10 mm, hence 10 * 10 * 10 =
// 1000 mm^3 and 6 * 100 = 600 mm^2. The density curve has a single point, and the weight test
// relies on it giving 7000 at the default 25 degrees.
std::unique_ptr<CEntity> Runner() {
    auto e = std::make_unique<CEntity>();
    e->name = "Box";
    e->type = ENTITY_CAST;
    e->part = PART_RUNNER;
    e->addShape(testmesh::Cube(5)); // 1000 mm^3, 600 mm^2
    e->material.assigned = 1;
    e->material.curves[CMaterialInfo::kDensityCurve] = {Float2(0.0f, 7000.0f)};
    return e;
}

QLineEdit* Edit(tn::ui::Dialog* page, int id) {
    return page->GetDlgItemAs<QLineEdit>(id);
}

// Sends key events instead of calling setText, so the edit reports changes as it does for a user.
// The old text is selected and deleted first; otherwise the new text would be added to it.
void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

class EntityDialogTest : public testing::Test {
protected:
    // The display unit is shared state outside the fixture, so it is set before each test.
    void SetUp() override { SetDisplayUnit(nullptr); } // CGS: cm^3, cm^2, g
    tn::ui::MessageRecorder recorder_;
    // Must stay declared after recorder_: it takes the recorder's address and, as the later
    // member, is destroyed first.
    tn::ui::ScopedMessageService service_{&recorder_};
};

TEST_F(EntityDialogTest, GeneralTabShowsTheEntityInDisplayUnits) {
    auto e = Runner();
    std::unique_ptr<CEntityTabSheet> sheet(CreatePropertiesSheet(*e));
    sheet->Create();
    EXPECT_EQ(sheet->windowTitle(), "Box's Properties");
    ASSERT_EQ(sheet->Tabs()->count(), 2);
    EXPECT_EQ(sheet->Tabs()->tabText(0), "General");
    EXPECT_EQ(sheet->Tabs()->tabText(1), "IC");
    tn::ui::Dialog* general = sheet->GetPage(0);
    EXPECT_EQ(Edit(general, IDC_ENTITY_NAME)->text(), "Box");
    EXPECT_EQ(Edit(general, IDC_ENTITY_TYPE)->text(), "CAST(RUNNER)");
    EXPECT_EQ(Edit(general, IDC_ENTITY_VOLUME)->text().toDouble(), 1.0); // cm^3
    EXPECT_EQ(Edit(general, IDC_ENTITY_AREA)->text().toDouble(), 6.0);   // cm^2
    // V/A bypasses the display units, so the expectation is in mm, not cm.
    EXPECT_NEAR(Edit(general, IDC_ENTITY_VA)->text().toDouble(), 1000.0 / 600.0, 1e-5);
    // 1e-6 m^3 * 7000 = 0.007 kg, shown as 7 g.
    EXPECT_NEAR(Edit(general, IDC_ENTITY_WEIGHT)->text().toDouble(), 7.0, 1e-5); // g
    EXPECT_EQ(Edit(sheet->GetPage(1), IDC_ENTITY_INIT_TEMP)->text().toDouble(), 25.0);
}

// A default entity has no shapes and no material, which exercises both guards in the General page:
// the zero area and the absent density curve.
TEST_F(EntityDialogTest, ZeroAreaAndNoMaterialShowZero) {
    CEntity e;
    e.name = "Empty";
    std::unique_ptr<CEntityTabSheet> sheet(CreatePropertiesSheet(e));
    sheet->Create();
    EXPECT_EQ(Edit(sheet->GetPage(0), IDC_ENTITY_VA)->text().toDouble(), 0.0);
    EXPECT_EQ(Edit(sheet->GetPage(0), IDC_ENTITY_WEIGHT)->text().toDouble(), 0.0);
    EXPECT_EQ(Edit(sheet->GetPage(0), IDC_ENTITY_TYPE)->text(), "NOTYPE");
}

TEST_F(EntityDialogTest, TypingRetitlesAndOkTakesNameAndTemperature) {
    auto e = Runner();
    std::unique_ptr<CEntityTabSheet> sheet(CreatePropertiesSheet(*e));
    sheet->Create();
    TypeInto(Edit(sheet->GetPage(0), IDC_ENTITY_NAME), "Runner 2");
    // The title follows the keystrokes, while the entity keeps its name until OK.
    EXPECT_EQ(sheet->windowTitle(), "Runner 2's Properties");
    EXPECT_EQ(e->name, "Box"); // nothing taken before OK
    sheet->Tabs()->setCurrentIndex(1);
    TypeInto(Edit(sheet->GetPage(1), IDC_ENTITY_INIT_TEMP), "680.5");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    EXPECT_EQ(sheet->Result(), IDOK);
    EXPECT_EQ(e->name, "Runner 2");
    EXPECT_FLOAT_EQ(e->initialCondition.temperature, 680.5f);
    EXPECT_FLOAT_EQ(e->volume, 1000.0f); // shown values are never written back
}

TEST_F(EntityDialogTest, RefusedValueChangesNothingAndCancelKeepsAll) {
    auto e = Runner();
    {
        std::unique_ptr<CEntityTabSheet> sheet(CreatePropertiesSheet(*e));
        sheet->Create();
        // This page's value is acceptable, so the unchanged name below proves that no page applies
        // when another one refuses.
        TypeInto(Edit(sheet->GetPage(0), IDC_ENTITY_NAME), "Renamed");
        TypeInto(Edit(sheet->GetPage(1), IDC_ENTITY_INIT_TEMP), "hot");
        QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(recorder_.records.size(), 1u);
        // The current tab was still the first one, so the sheet itself has switched to the page
        // with the refused text.
        EXPECT_EQ(sheet->Tabs()->currentIndex(), 1);
        EXPECT_EQ(e->name, "Box");
        QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(sheet->Result(), IDCANCEL);
    }
    EXPECT_EQ(e->name, "Box");
    EXPECT_FLOAT_EQ(e->initialCondition.temperature, 25.0f);
}

TEST_F(EntityDialogTest, ModalPropertiesDialogReturnsItsResult) {
    auto e = Runner();
    // openPropertiesDialog blocks, so the input is queued first; the zero timer fires once the
    // dialog's own event loop runs.
    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CEntityTabSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        TypeInto(Edit(sheet->GetPage(0), IDC_ENTITY_NAME), "Modal");
        QTest::keyClick(Edit(sheet->GetPage(0), IDC_ENTITY_NAME), Qt::Key_Return); // Enter means OK
    });
    EXPECT_EQ(openPropertiesDialog(*e), IDOK);
    EXPECT_EQ(e->name, "Modal");

    QTimer::singleShot(0, [] {
        auto* sheet = qobject_cast<CEntityTabSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        TypeInto(Edit(sheet->GetPage(0), IDC_ENTITY_NAME), "Lost");
        QTest::keyClick(sheet, Qt::Key_Escape);
    });
    EXPECT_EQ(openPropertiesDialog(*e), IDCANCEL);
    // The name from the first run remains, so Escape has dropped the text typed in the second.
    EXPECT_EQ(e->name, "Modal");
}

TEST_F(EntityDialogTest, RepairDialogShowsTwoChoicesAndRebuildsShapes) {
    auto e = Runner();
    // Taken before the repair, as the test later expects exactly the negated value.
    const float nz = dynamic_cast<CTriMesh&>(*e->shapes[0]).triangles[0].normal.z;
    std::unique_ptr<CEntityTabSheet> sheet(CreateRepairSheet(*e));
    sheet->Create();
    EXPECT_EQ(sheet->windowTitle(), "Repair Box's Surface");
    ASSERT_EQ(sheet->Tabs()->count(), 1);
    EXPECT_EQ(sheet->Tabs()->tabText(0), "Repair");
    tn::ui::Dialog* page = sheet->GetPage(0);
    auto* winding = page->GetDlgItemAs<QCheckBox>(IDC_REPAIR_WINDING);
    auto* normal = page->GetDlgItemAs<QCheckBox>(IDC_REPAIR_NORMAL);
    ASSERT_TRUE(winding && normal);
    EXPECT_EQ(winding->text(), "Reverse Winding Direction");
    EXPECT_EQ(normal->text(), "Reverse Normal");
    EXPECT_TRUE(winding->isVisible());
    EXPECT_TRUE(normal->isVisible());
    // The hidden controls must be present, since the page exchanges values with them, but they
    // must not be visible.
    for (int hidden : {IDC_REPAIR_AUTO, IDC_REPAIR_CRACK, IDC_REPAIR_REFFACE, IDC_REPAIR_REFFACE_SPIN}) {
        ASSERT_NE(page->GetDlgItem(hidden), nullptr) << hidden;
        EXPECT_FALSE(page->GetDlgItem(hidden)->isVisible()) << hidden;
    }
    // On the box itself: the label ends well before the control's right edge.
    QTest::mouseClick(normal, Qt::LeftButton, {}, QPoint(6, normal->height() / 2));
    EXPECT_TRUE(normal->isChecked());
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    EXPECT_EQ(sheet->Result(), IDOK);
    // The sheet outlives its closing, so the page can still be asked for the flags it applied; 2
    // is Reverse Normal alone.
    EXPECT_EQ(static_cast<CFaceRepairTab*>(sheet->GetPage(0))->repairFlags(), 2);
    EXPECT_EQ(dynamic_cast<CTriMesh&>(*e->shapes[0]).triangles[0].normal.z, -nz);
    EXPECT_EQ(e->modified, 1);

    // Both reversals: 4 + 2.
    std::unique_ptr<CEntityTabSheet> both(CreateRepairSheet(*e));
    both->Create();
    // Sets the boxes directly, because the click path was already covered above and only the
    // combined flags matter here.
    for (int id : {IDC_REPAIR_WINDING, IDC_REPAIR_NORMAL})
        both->GetPage(0)->GetDlgItemAs<QCheckBox>(id)->setChecked(true);
    QTest::mouseClick(both->GetButton(IDOK), Qt::LeftButton);
    EXPECT_EQ(static_cast<CFaceRepairTab*>(both->GetPage(0))->repairFlags(), 6);
}

} // namespace
