/*
 * Checks that registered pages become titled tabs, and that a modal run stores an edited value on
 * OK but not on Cancel. The fixture registers one small page class under two kinds and leaves a
 * third kind without a creator. A page writes its value to a global when applied, so the result
 * can still be read after the dialog is gone.
 */
#include "setup/dialogs/tabpages.h"

#include "platform/ui/ddx.h"
#include "platform/ui/stringtable.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using tn::setup::TabPageRegistry;
using tn::ui::Ctl;
using tn::ui::DlgItem;

constexpr int IDC_RADIUS = 1400;
const DlgItem kItems[] = {{Ctl::Edit, IDC_RADIUS, "", 7, 7, 60, 12}};

int g_stored = 0;

class RadiusTab : public tn::tntabs::CBaseTntabs {
public:
    RadiusTab() : CBaseTntabs(395, "", 100, 40, kItems) {}
    int Apply() override {
        g_stored = radius;
        return 0;
    }
    int radius = 3;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override { tn::ui::DDX_Text(dx, IDC_RADIUS, radius); }
};

const tn::ui::StringTable kTitles{{59751, "Vent"}, {59823, "HTC"}, {59802, "Coating"}};

class TabbedDialogTest : public testing::Test {
protected:
    void SetUp() override {
        // The function-local static adds the table once per process, however many tests run SetUp;
        // the comma expression gives the initializer a value.
        static const bool added = (tn::ui::AddLibraryStrings(&kTitles), true);
        (void)added;
        TabPageRegistry::Instance().Register(TabPageRegistry::kPinVentGeneral, [] { return std::make_unique<RadiusTab>(); });
        TabPageRegistry::Instance().Register(TabPageRegistry::kContactProperty, [] { return std::make_unique<RadiusTab>(); });
        g_stored = 0;
    }
    void TearDown() override {
        // The registry outlives the fixture, so null creators take both kinds out again and leave
        // none behind for later tests.
        TabPageRegistry::Instance().Register(TabPageRegistry::kPinVentGeneral, nullptr);
        TabPageRegistry::Instance().Register(TabPageRegistry::kContactProperty, nullptr);
    }
};

TEST_F(TabbedDialogTest, PagesByKindTitledByStringAndUnknownKindsLeftOut) {
    const unsigned titles[] = {59823, 59802, 59751};
    const int kinds[] = {TabPageRegistry::kContactProperty, TabPageRegistry::kContactCoating,
                         TabPageRegistry::kPinVentGeneral};
    auto dlg = tn::setup::MakeTabbedDialog("Pair's Properties", titles, kinds);
    EXPECT_EQ(dlg->windowTitle(), "Pair's Properties");
    ASSERT_EQ(dlg->GetPageCount(), 2); // kind 1 has no creator here
    EXPECT_EQ(dlg->Tabs()->tabText(0), "HTC");
    // Tabs close up over the absent page: kinds[2] lands at tab 1 but still takes its own title,
    // titles[2].
    EXPECT_EQ(dlg->Tabs()->tabText(1), "Vent");
    EXPECT_EQ(qobject_cast<tn::tntabs::CBaseTntabs*>(dlg->GetPage(1))->TemplateId(), 395);
}

TEST_F(TabbedDialogTest, ModalRunStoresOnOkAndNothingOnCancel) {
    const unsigned titles[] = {59751};
    const int kinds[] = {TabPageRegistry::kPinVentGeneral};
    struct Case {
        int button;
        int result;
        int stored;
    };
    for (const Case& c : {Case{tn::ui::IDOK, 1, 7}, Case{tn::ui::IDCANCEL, tn::ui::IDCANCEL, 0}}) {
        // The Cancel case expects 0, so the 7 stored by the OK case has to be cleared first.
        g_stored = 0;
        tn::ui::CDocument doc;
        // ShowTabbedDialog blocks until the dialog closes, so the checks and the click are queued
        // beforehand and run from the dialog's own event loop.
        QTimer::singleShot(0, [&c] {
            auto* dlg = qobject_cast<tn::tntabs::CBaseWithTntabs*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->windowTitle(), "Pin-Vent's Properties");
            auto* page = static_cast<tn::ui::Dialog*>(dlg->GetPage(0));
            EXPECT_EQ(page->GetDlgItemAs<QLineEdit>(IDC_RADIUS)->text(), "3");
            page->GetDlgItemAs<QLineEdit>(IDC_RADIUS)->setText("7");
            dlg->GetButton(c.button)->click();
        });
        EXPECT_EQ(tn::setup::ShowTabbedDialog("Pin-Vent's Properties", titles, kinds, nullptr, &doc), c.result);
        EXPECT_EQ(g_stored, c.stored);
        EXPECT_EQ(doc.IsModified(), c.button == tn::ui::IDOK); // the pages wrote the model
    }
}

} // namespace
