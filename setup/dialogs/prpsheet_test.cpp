#include "setup/dialogs/prpsheet.h"
#include "setup/document/tqgeomdoc.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using tn::setup::CPrpPageBase;
using tn::setup::CPrpSheetBase;
using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDCANCEL;
using tn::ui::IDOK;
using tn::ui::ID_APPLY_NOW;

constexpr int IDC_TEMP = 1001;
constexpr int IDC_KIND = 1002;
const DlgItem kItems[] = {
    {Ctl::Edit, IDC_TEMP, "", 7, 7, 80, 12},
    {Ctl::DropList, IDC_KIND, "", 7, 25, 80, 60},
};

struct Model {
    float temperature = 20.0f;
    int kind = 1;
    int writes = 0;
};

// A condition page: a temperature in display units and a kind chosen in a list.
class ConditionPage : public CPrpPageBase {
public:
    ConditionPage(const QString& title, Model& model) : CPrpPageBase(title, 120, 50, kItems), model_(model) {
        On(tn::ui::Notify::EditChange, IDC_TEMP, [this] { MarkModified(); });
        On(tn::ui::Notify::SelChange, IDC_KIND,
           [this] { MarkModifiedIfChanged(GetDlgItemAs<QComboBox>(IDC_KIND)->currentIndex(), kind); });
    }
    int exchange(bool save) override {
        if (!save) {
            temperature = model_.temperature;
            kind = model_.kind;
            return 1;
        }
        if (refuse) return 0;
        model_.temperature = temperature;
        model_.kind = kind;
        ++model_.writes;
        return 1;
    }
    float temperature = 0.0f;
    int kind = 0;
    bool refuse = false;

protected:
    bool OnInitDialog() override {
        GetDlgItemAs<QComboBox>(IDC_KIND)->addItems({"Sand", "Die", "Shell"});
        return CPrpPageBase::OnInitDialog();
    }
    void DoDataExchange(tn::ui::DataExchange& dx) override {
        DDX_UnitFloat(dx, IDC_TEMP, temperature, QTY_TEMPERATURE);
        tn::ui::DDX_CBIndex(dx, IDC_KIND, kind);
    }

private:
    Model& model_;
};

QLineEdit* Temp(tn::ui::Dialog& page) {
    return page.GetDlgItemAs<QLineEdit>(IDC_TEMP);
}

void Pick(tn::ui::Dialog& page, int index) {
    auto* combo = page.GetDlgItemAs<QComboBox>(IDC_KIND);
    combo->setCurrentIndex(index);
    emit combo->activated(index); // what the user's choice sends
}

class FrameTest : public testing::Test {
protected:
    void SetUp() override { SetDisplayUnit(&unit); }
    void TearDown() override { SetDisplayUnit(nullptr); }
    CUnit unit;
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService service{&recorder};
};

// The sheet of two pages; the second is never opened unless a case opens it.
struct Sheet {
    Model first, second;
    tn::ui::CDocument doc;
    ConditionPage page1{"Settings", first};
    ConditionPage page2{"Advanced", second};
    CPrpSheetBase sheet{"Shrinkage Model", true, nullptr, &doc};
    Sheet() {
        sheet.AddPage(&page1);
        sheet.AddPage(&page2);
        sheet.Create();
    }
    QPushButton* Apply() { return sheet.GetButton(ID_APPLY_NOW); }
};

TEST_F(FrameTest, SheetButtonsAndTheirWrites) {
    struct Case {
        const char* name;
        int system;
        std::function<void(Sheet&)> act;
        float stored;    // the first page's temperature in the model afterwards
        int writes;      // writes of the first page
        bool modified;   // the document's flag
        bool open;       // the sheet still shown
        bool applyLit;   // Apply enabled afterwards
    };
    const Case cases[] = {
        {"loading lights nothing", CUnit::SYSTEM_CGS, [](Sheet&) {}, 20.0f, 0, false, true, false},
        {"Cancel writes nothing", CUnit::SYSTEM_CGS,
         [](Sheet& s) {
             Temp(s.page1)->setText("55");
             s.sheet.PressButton(IDCANCEL);
         },
         20.0f, 0, false, false, true},
        {"combo re-selected to its own entry", CUnit::SYSTEM_CGS, [](Sheet& s) { Pick(s.page1, 1); }, 20.0f, 0, false,
         true, false},
        {"combo changed", CUnit::SYSTEM_CGS, [](Sheet& s) { Pick(s.page1, 2); }, 20.0f, 0, false, true, true},
        {"Apply then Cancel keeps the applied value", CUnit::SYSTEM_CGS,
         [](Sheet& s) {
             Temp(s.page1)->setText("50");
             s.sheet.PressButton(ID_APPLY_NOW);
             EXPECT_FALSE(s.Apply()->isEnabled());
             Temp(s.page1)->setText("60");
             s.sheet.PressButton(IDCANCEL);
         },
         50.0f, 1, true, false, true},
        {"OK in English units: 212 F stored as 100", CUnit::SYSTEM_ENGLISH,
         [](Sheet& s) {
             Temp(s.page1)->setText("212");
             s.sheet.PressButton(IDOK);
         },
         100.0f, 1, true, false, true},
        {"OK in CGS: 212 stored unchanged", CUnit::SYSTEM_CGS,
         [](Sheet& s) {
             Temp(s.page1)->setText("212");
             s.sheet.PressButton(IDOK);
         },
         212.0f, 1, true, false, true},
        {"not set passes unconverted", CUnit::SYSTEM_ENGLISH,
         [](Sheet& s) {
             Temp(s.page1)->setText("1e10");
             s.sheet.PressButton(IDOK);
         },
         1e10f, 1, true, false, true},
        // Shown again from the model and taken back untouched, a tiny value stays (not 0).
        {"a value under 5e-6 survives a reload", CUnit::SYSTEM_CGS,
         [](Sheet& s) {
             Temp(s.page1)->setText("5e-7");
             s.sheet.PressButton(ID_APPLY_NOW);
             s.page1.refresh();
             s.page1.MarkModified();
             s.sheet.PressButton(IDOK);
         },
         5e-7f, 2, true, false, true},
        {"the active page's refused read stops everything", CUnit::SYSTEM_CGS,
         [](Sheet& s) {
             Temp(s.page1)->setText("hot");
             s.sheet.PressButton(IDOK);
         },
         20.0f, 0, false, true, true},
        {"a refusing page keeps the sheet open on it", CUnit::SYSTEM_CGS,
         [](Sheet& s) {
             s.sheet.SetActivePage(1);
             s.page2.refuse = true;
             s.sheet.SetActivePage(0);
             Temp(s.page1)->setText("30");
             s.sheet.PressButton(IDOK);
             EXPECT_EQ(s.sheet.GetActiveIndex(), 1);
         },
         30.0f, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit.setUnitSystem(c.system);
        Sheet s;
        c.act(s);
        EXPECT_FLOAT_EQ(s.first.temperature, c.stored);
        EXPECT_EQ(s.first.writes, c.writes);
        EXPECT_EQ(s.second.writes, 0); // never opened, or refused
        EXPECT_EQ(s.doc.IsModified(), c.modified);
        EXPECT_EQ(s.sheet.isVisible(), c.open);
        EXPECT_EQ(s.Apply()->isEnabled(), c.applyLit);
    }
}

TEST_F(FrameTest, SheetButtonTexts) {
    Sheet s;
    EXPECT_EQ(s.sheet.GetButton(IDOK)->text(), "OK");
    EXPECT_EQ(s.sheet.GetButton(IDCANCEL)->text(), "Cancel");
    EXPECT_EQ(s.Apply()->text(), "Apply");
    EXPECT_TRUE(s.sheet.GetButton(IDOK)->isDefault());
}

constexpr int IDC_VALUE = 1010;
const DlgItem kDlgItems[] = {{Ctl::Edit, IDC_VALUE, "", 7, 7, 80, 12}};

class WorkingCopyDlg : public tn::setup::CBaseDlgEx {
public:
    WorkingCopyDlg() : CBaseDlgEx("Directional Solidification", 120, 40, kDlgItems) {}
    int value = 4;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override { tn::ui::DDX_Text(dx, IDC_VALUE, value); }
};

TEST_F(FrameTest, ModalConditionDialogMarksTheDocumentOnOkOnly) {
    struct Case {
        const char* typed;
        int button;
        bool modified;
        int value;
    };
    for (const Case& c : {Case{"7", IDOK, true, 7}, Case{"x", IDOK, false, 4}, Case{"7", IDCANCEL, false, 4}}) {
        SCOPED_TRACE(c.typed);
        tn::ui::CDocument doc;
        WorkingCopyDlg dlg;
        dlg.SetDocument(&doc);
        dlg.Create();
        dlg.GetDlgItemAs<QLineEdit>(IDC_VALUE)->setText(c.typed);
        dlg.SendNotify(c.button, tn::ui::Notify::Clicked);
        EXPECT_EQ(doc.IsModified(), c.modified);
        EXPECT_EQ(dlg.value, c.value);
        EXPECT_EQ(dlg.isVisible(), !c.modified && c.button == IDOK);
    }
    EXPECT_EQ(tn::setup::FormatG(0.5e-6f), "5e-07");
    EXPECT_EQ(tn::setup::FormatG(2.5f), "2.5");
}

CTQGeomDoc* g_testDoc = nullptr;

TEST_F(FrameTest, PagesFindTheActiveProjectsSetUpData) {
    EXPECT_EQ(tn::setup::GetActiveModelDoc(), nullptr); // no look-up installed
    EXPECT_EQ(tn::setup::GetActivePrepData(), nullptr);
    tn::setup::SetActiveModelDocLookup([] { return g_testDoc; });
    EXPECT_EQ(tn::setup::GetActivePrepData(), nullptr); // no document active
    CTQGeomDoc doc;
    g_testDoc = &doc;
    EXPECT_EQ(tn::setup::GetActiveModelDoc(), &doc);
    EXPECT_EQ(tn::setup::GetActivePrepData(), &doc.prepData());
    g_testDoc = nullptr;
    tn::setup::SetActiveModelDocLookup(nullptr);
}

} // namespace
