#include "setup/dialogs/gravitydlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/propsheet.h"
#include "setup/dialogs/vardatadlg.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"
#include "setup/persist/prepdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace tn::setup;
using tn::ui::IDCANCEL;
using tn::ui::IDOK;

class PhysPages : public testing::Test {
protected:
    void SetUp() override {
        SetDisplayUnit(nullptr);
        active_ = &doc_;
        SetActiveModelDocLookup([] { return active_; });
    }
    void TearDown() override {
        SetActiveModelDocLookup(nullptr);
        SetDisplayUnit(nullptr);
        active_ = nullptr;
        CRotateForceDlg::RunCurveEditor() = {};
        QCoreApplication::processEvents();
    }
    CPrepData& Prep() { return doc_.prepData(); }
    std::vector<QString> Texts() {
        std::vector<QString> t;
        for (const auto& r : recorder_.records)
            t.push_back(r.text);
        recorder_.records.clear();
        return t;
    }
    template <class Page> Page* Open(std::unique_ptr<CPrpSheetBase>& sheet) {
        sheet->Create();
        return dynamic_cast<Page*>(sheet->GetPage(0));
    }
    static void Choose(tn::ui::Dialog* page, int id, int index) {
        page->GetDlgItemAs<QComboBox>(id)->setCurrentIndex(index);
        page->SendNotify(id, tn::ui::Notify::SelChange);
    }
    static bool ReadOnly(tn::ui::Dialog* page, int id) { return page->GetDlgItemAs<QLineEdit>(id)->isReadOnly(); }
    bool ApplyLit(CPrpSheetBase& sheet) { return sheet.GetButton(tn::ui::ID_APPLY_NOW)->isEnabled(); }

    static inline CTQGeomDoc* active_ = nullptr;
    CTQGeomDoc doc_;
    tn::ui::MessageRecorder recorder_;
    tn::ui::ScopedMessageService service_{&recorder_};
};

// ---- gravity force ----------------------------------------------------------------------------------

TEST_F(PhysPages, GravityDirectionsWriteTheirAxisAndOtherKeepsTheVector) {
    CGravityForce& g = *Prep().gravity;
    g.enable = 1;
    g.direction = CGravityForce::GENERAL;
    g.vector = Float3(0.5f, 0.25f, -2.0f);
    struct Case {
        int index;
        const char* vector;
        bool readOnly;
    } cases[] = {
        {0, "-1,0,0", true}, {1, "1,0,0", true},  {2, "0,-1,0", true},      {3, "0,1,0", true},
        {4, "0,0,-1", true}, {5, "0,0,1", true},  {6, "0,0,1", false}, // "Other" keeps what is shown
    };
    auto sheet = MakeGravityForceSheet();
    auto* page = Open<CGravityDlg>(sheet);
    ASSERT_TRUE(page);
    EXPECT_EQ(sheet->windowTitle(), "Gravity Force");
    EXPECT_EQ(page->GetDlgItemAs<QComboBox>(CGravityDlg::IDC_DIRECTION)->currentText(), "Other");
    EXPECT_EQ(page->GetDlgItemText(CGravityDlg::IDC_VECTOR), "0.5,0.25,-2");
    EXPECT_FALSE(ReadOnly(page, CGravityDlg::IDC_VECTOR));
    EXPECT_FALSE(ApplyLit(*sheet)); // opening never lights Apply
    Choose(page, CGravityDlg::IDC_DIRECTION, 6); // the same entry again
    EXPECT_FALSE(ApplyLit(*sheet));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Choose(page, CGravityDlg::IDC_DIRECTION, c.index);
        EXPECT_EQ(page->GetDlgItemText(CGravityDlg::IDC_VECTOR), c.vector);
        EXPECT_EQ(ReadOnly(page, CGravityDlg::IDC_VECTOR), c.readOnly);
    }
    EXPECT_TRUE(ApplyLit(*sheet));
    page->SetDlgItemText(CGravityDlg::IDC_VECTOR, "1,2,3");
    Choose(page, CGravityDlg::IDC_DIRECTION, 5);
    EXPECT_EQ(page->GetDlgItemText(CGravityDlg::IDC_VECTOR), "0,0,1");
    sheet->PressButton(IDOK);
    EXPECT_EQ(g.direction, 5);
    EXPECT_EQ(g.vector.x, 0.0f);
    EXPECT_EQ(g.vector.z, 1.0f);
    EXPECT_EQ(g.magnitude, 9.8f);
}

TEST_F(PhysPages, GravityEnableAndTheRefusals) {
    struct Case {
        const char* what;
        int enable;
        const char* vector; // typed with "Other"
        const char* message;
        bool stored;
    } cases[] = {
        {"a zero vector while disabled", 0, "0,0,0", "Gravity Direction Vector cannot be the vector(0, 0, 0).", false},
        {"a zero vector while enabled", 1, "0,0,0", "Gravity Direction Vector cannot be the vector(0, 0, 0).", false},
        {"not three numbers", 1, "1,2", "Input format is 'X,Y,Z'", false},
        {"a general vector", 1, "0,3,4", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGravityForce& g = *Prep().gravity;
        g = CGravityForce();
        g.enable = c.enable;
        g.direction = CGravityForce::GENERAL;
        auto sheet = MakeGravityForceSheet();
        auto* page = Open<CGravityDlg>(sheet);
        for (int id : {CGravityDlg::IDC_VECTOR, CGravityDlg::IDC_DIRECTION, CGravityDlg::IDC_MAGNITUDE})
            EXPECT_EQ(page->GetDlgItem(id)->isEnabled(), c.enable != 0);
        page->SetDlgItemText(CGravityDlg::IDC_VECTOR, c.vector);
        page->SetDlgItemText(CGravityDlg::IDC_MAGNITUDE, "1200"); // cm/s^2 in the default CGS display
        EXPECT_TRUE(ApplyLit(*sheet)); // the magnitude's edit; the vector's does not
        sheet->PressButton(IDOK);
        const std::vector<QString> texts = Texts();
        EXPECT_EQ(texts.empty() ? QString() : texts[0], c.message);
        EXPECT_EQ(sheet->isVisible(), !c.stored);
        EXPECT_EQ(g.magnitude, c.stored ? 12.0f : 9.8f);
        if (c.stored) {
            EXPECT_EQ(g.vector.z, 4.0f);
        }
    }
    // Enable off, then on: the fields follow the check and the modified mark comes with it.
    Prep().gravity->enable = 0;
    auto sheet = MakeGravityForceSheet();
    auto* page = Open<CGravityDlg>(sheet);
    page->CheckDlgButton(CGravityDlg::IDC_ENABLE, 1);
    page->SendNotify(CGravityDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
    EXPECT_TRUE(page->GetDlgItem(CGravityDlg::IDC_MAGNITUDE)->isEnabled());
    EXPECT_TRUE(ApplyLit(*sheet));
}

// ---- gravity tilting --------------------------------------------------------------------------------

// The curve editor's run as the user would do it: rows typed, then OK.
void TypeRows(CVarDataEditor& dlg, const std::vector<std::pair<const char*, const char*>>& rows) {
    dlg.Create();
    while (dlg.List()->GetItemCount() > 1) {
        dlg.List()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
        dlg.List()->OnMenuCommand(ID_LIST_DELETE);
    }
    for (const auto& [x, y] : rows) {
        const int last = dlg.List()->GetItemCount() - 1;
        const QString tx = x, ty = y;
        dlg.List()->OnEndLabelEdit(last, 0, &tx);
        for (int r = 0; r < dlg.List()->GetItemCount(); ++r)
            if (dlg.List()->GetItemText(r, 0) == tx) dlg.List()->OnEndLabelEdit(r, 1, &ty);
    }
}

TEST_F(PhysPages, TiltingTableStoredAsSpeedsAndShownAgain) {
    CRotateForce& r = *Prep().gravityTilting;
    r.axis = Float3(1, 0, 0);
    QString caption;
    CRotateForceDlg::RunCurveEditor() = [&](CVarDataEditor& dlg) -> int {
        TypeRows(dlg, {{"0", "0"}, {"10", "90"}});
        caption = dlg.windowTitle();
        dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
        return dlg.result();
    };
    {
        auto sheet = MakeGravityTiltingSheet();
        auto* page = Open<CRotateForceDlg>(sheet);
        ASSERT_TRUE(page);
        EXPECT_EQ(sheet->windowTitle(), "Gravity Tilting");
        for (int id : {CRotateForceDlg::IDC_ORIGIN, CRotateForceDlg::IDC_AXIS, CRotateForceDlg::IDC_SETTING})
            EXPECT_FALSE(page->GetDlgItem(id)->isEnabled());
        page->CheckDlgButton(CRotateForceDlg::IDC_ENABLE, 1);
        page->SendNotify(CRotateForceDlg::IDC_ENABLE, tn::ui::Notify::Clicked);
        EXPECT_TRUE(page->GetDlgItem(CRotateForceDlg::IDC_SETTING)->isEnabled());
        page->SetDlgItemText(CRotateForceDlg::IDC_ORIGIN, "1,2,3");
        page->SendNotify(CRotateForceDlg::IDC_SETTING, tn::ui::Notify::Clicked);
        EXPECT_EQ(caption, "Time vs Angle");
        EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_START), "0");
        EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_END), "90");
        sheet->PressButton(IDOK);
        EXPECT_FALSE(sheet->isVisible());
    }
    const std::vector<Float2>& stored = r.angleTable.getPoints();
    ASSERT_EQ(stored.size(), 3u);
    const float want[3][2] = {{0, 0}, {0.001f, 1.5f}, {10, 1.5f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i].x, want[i][0]);
        EXPECT_EQ(stored[i].y, want[i][1]);
    }
    EXPECT_EQ(r.angleTable.dependency, 0);
    EXPECT_EQ(r.dataType, CRotateForce::BY_TIME);
    EXPECT_EQ(r.enable, 1);
    EXPECT_EQ(r.origin.y, 2.0f);
    EXPECT_EQ(r.startAngle, 0.0f);
    EXPECT_EQ(r.endAngle, 90.0f);
    EXPECT_EQ(r.angleInput.points.size(), 3u);

    // Opened again: the user's two points, start 0 and end 90; nothing lights Apply.
    auto sheet = MakeGravityTiltingSheet();
    auto* page = Open<CRotateForceDlg>(sheet);
    ASSERT_EQ(page->table.size(), 2u);
    EXPECT_EQ(page->table[1].x, 10.0f);
    EXPECT_EQ(page->table[1].y, 90.0f);
    EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_ORIGIN), "1,2,3");
    EXPECT_EQ(page->GetDlgItemText(CRotateForceDlg::IDC_END), "90");
    EXPECT_FALSE(ApplyLit(*sheet));
}

TEST_F(PhysPages, TiltingEditorResultsAndTheZeroAxis) {
    struct Case {
        const char* what;
        const char* axis;
        int editorResult; // IDOK with no rows, IDCANCEL, or 0: not opened
        const char* message;
        size_t storedPairs; // 0: nothing stored
    } cases[] = {
        {"an emptied table", "0,0,1", IDOK, "", 1},
        {"cancelled editor", "0,0,1", IDCANCEL, "", 1},
        {"zero axis", "0,0,0", 0, "Tilting Axis cannot be the vector(0, 0, 0).", 0},
        {"unreadable axis", "1,x", 0, "Tilting Axis cannot be the vector(0, 0, 0).", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRotateForce& r = *Prep().gravityTilting;
        r = CRotateForce();
        const Float2 pts[3] = {Float2(0, 0), Float2(0.001f, 1.5f), Float2(10, 1.5f)};
        r.angleTable.setPoints(pts, 3);
        r.enable = 1;
        CRotateForceDlg::RunCurveEditor() = [&](CVarDataEditor& dlg) -> int {
            if (c.editorResult == IDCANCEL) return IDCANCEL;
            // The editor refuses fewer than two rows; its caller still copes with none.
            dlg.fewPointsAllowed = 1;
            TypeRows(dlg, {});
            dlg.SendNotify(IDOK, tn::ui::Notify::Clicked);
            return dlg.result();
        };
        auto sheet = MakeGravityTiltingSheet();
        auto* page = Open<CRotateForceDlg>(sheet);
        page->SetDlgItemText(CRotateForceDlg::IDC_AXIS, c.axis);
        if (c.editorResult) page->SendNotify(CRotateForceDlg::IDC_SETTING, tn::ui::Notify::Clicked);
        sheet->PressButton(IDOK);
        const std::vector<QString> texts = Texts();
        EXPECT_EQ(texts.empty() ? QString() : texts[0], c.message);
        if (c.storedPairs == 0) {
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(r.angleTable.getCount(), 3);
            continue;
        }
        const size_t want = c.editorResult == IDCANCEL ? 3u : c.storedPairs;
        EXPECT_EQ(size_t(r.angleTable.getCount()), want);
        EXPECT_EQ(r.endAngle, c.editorResult == IDCANCEL ? 90.0f : 0.0f);
    }
}

} // namespace
