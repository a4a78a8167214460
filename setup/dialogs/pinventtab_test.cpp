// The pin vent page through the tabbed dialog, as "Pin-Vent's Properties" opens it.
#include "setup/dialogs/pinventtab.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "setup/dialogs/tabpages.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/vents/pinvent.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using tn::setup::TabPageRegistry;

// Runs the real modal dialog over a pool of three vents. The selection is a process-wide
// singleton, so each test fills it itself and TearDown empties it while the pool still exists.
class PinVentTabTest : public testing::Test {
protected:
    void SetUp() override {
        tn::setup::RegisterPinVentTab();
        for (int i = 0; i < 3; ++i) {
            auto v = CreatePinVent();
            // Vent i sits at (i, 2i, 3i), so the coordinate text alone tells which vent the page
            // loaded.
            v->coordinate = Float3(float(i), float(2 * i), float(3 * i));
            pool.addPinVent(std::move(v));
        }
    }
    void TearDown() override { CPinVentSelection::Instance().clear(); }

    // Runs the dialog; `edit` works on its page, then `button` closes it.
    int Run(const std::function<void(CPinVentGeneralTab&)>& edit, int button = tn::ui::IDOK) {
        // ShowTabbedDialog blocks until the dialog closes, so the work is queued beforehand and
        // runs once the dialog's own event loop turns. Capturing by reference holds because Run is
        // still waiting on that call.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<tn::tntabs::CBaseWithTntabs*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            ASSERT_EQ(dlg->GetPageCount(), 1);
            auto* page = qobject_cast<CPinVentGeneralTab*>(dlg->GetPage(0));
            ASSERT_NE(page, nullptr);
            edit(*page);
            dlg->GetButton(button)->click();
        });
        const unsigned titles[] = {59751};
        const int kinds[] = {TabPageRegistry::kPinVentGeneral};
        return tn::setup::ShowTabbedDialog("Pin-Vent's Properties", titles, kinds);
    }
    static QString Text(CPinVentGeneralTab& p, int id) { return p.GetDlgItemAs<QLineEdit>(id)->text(); }
    static void Type(CPinVentGeneralTab& p, int id, const QString& t) {
        p.GetDlgItemAs<QLineEdit>(id)->setText(t);
    }

    CPinVentPool pool;
    tn::ui::MessageRecorder messages;
    // Declared after messages because it takes its address; members are destroyed in reverse
    // order, so the recorder outlives it.
    tn::ui::ScopedMessageService scoped{&messages};
};

TEST_F(PinVentTabTest, ShowsTheLastSelectedAndGivesAllTheTypedValuesWithTheAreaOfTheRadius) {
    // Vent 2 is added last, which is why the page is expected to show "2,4,6".
    for (int i = 0; i < 3; ++i)
        CPinVentSelection::Instance().add(pool.at(i));
    const int result = Run([](CPinVentGeneralTab& p) {
        EXPECT_EQ(Text(p, CPinVentGeneralTab::IDC_NAME), "Pin-Vent03");
        EXPECT_EQ(Text(p, CPinVentGeneralTab::IDC_COORDINATE), "2,4,6");
        EXPECT_EQ(Text(p, CPinVentGeneralTab::IDC_RADIUS), "0.5");
        EXPECT_TRUE(p.GetDlgItemAs<QLineEdit>(CPinVentGeneralTab::IDC_AREA)->isReadOnly());
        Type(p, CPinVentGeneralTab::IDC_NAME, "Top");
        // Mixes a space, a sign and an exponent, to be stored as 1.5, -2 and 30.
        Type(p, CPinVentGeneralTab::IDC_COORDINATE, "1.5, -2,3e1");
        Type(p, CPinVentGeneralTab::IDC_RADIUS, "2");
        // Read-only blocks typing but not setText, so the wrong area does reach the control, and
        // the save must ignore it.
        Type(p, CPinVentGeneralTab::IDC_AREA, "99"); // never stored
    });
    EXPECT_EQ(result, tn::ui::IDOK);
    for (int i = 0; i < 3; ++i) {
        const CPinVent& v = *pool.at(i);
        EXPECT_EQ(v.name, "Top");
        EXPECT_EQ(v.coordinate.x, 1.5f);
        EXPECT_EQ(v.coordinate.y, -2.0f);
        EXPECT_EQ(v.coordinate.z, 30.0f);
        EXPECT_EQ(v.radius, 2.0f);
        EXPECT_NEAR(v.area, 12.566371f, 1e-5f);
    }
}

TEST_F(PinVentTabTest, BadCoordinatesAreRefusedAndNothingSelectedChangesNothing) {
    struct Case {
        bool select;
        const char* coordinate;
        int result;
    };
    // The first two cases fail on the count of parts and on a part that is no number. The third
    // has valid text but no selection, so OK closes the dialog without storing anything.
    for (const Case& c : {Case{true, "1,2", tn::ui::IDCANCEL}, Case{true, "1,x,3", tn::ui::IDCANCEL},
                          Case{false, "7,7,7", tn::ui::IDOK}}) {
        CPinVentSelection::Instance().clear();
        // Index 1 is the second vent, whose name ends in 02.
        if (c.select) CPinVentSelection::Instance().add(pool.at(1));
        const int result = Run(
            [&](CPinVentGeneralTab& p) {
                EXPECT_EQ(Text(p, CPinVentGeneralTab::IDC_NAME), c.select ? "Pin-Vent02" : "");
                Type(p, CPinVentGeneralTab::IDC_COORDINATE, c.coordinate);
                // This radius is valid in itself, so finding 0.5 afterwards shows that a bad
                // coordinate holds back the whole page and not just its own field.
                Type(p, CPinVentGeneralTab::IDC_RADIUS, "3");
                if (c.select) {
                    // The refusal keeps the dialog open (its message answered by the recorder); then Cancel.
                    auto* dlg = qobject_cast<tn::tntabs::CBaseWithTntabs*>(QApplication::activeModalWidget());
                    dlg->GetButton(tn::ui::IDOK)->click();
                    EXPECT_TRUE(dlg->isVisible()) << c.coordinate;
                }
            },
            c.select ? tn::ui::IDCANCEL : tn::ui::IDOK);
        EXPECT_EQ(result, c.result) << c.coordinate;
        EXPECT_EQ(messages.records.size(), c.select ? 1u : 0u) << c.coordinate;
        // The recorder lives through the whole loop, so it is emptied to let the next case count
        // from zero.
        messages.records.clear();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pool.at(i)->radius, 0.5f) << c.coordinate;
            // Vent i started with x equal to i, so this also catches a write to a vent that was
            // not selected.
            EXPECT_EQ(pool.at(i)->coordinate.x, float(i)) << c.coordinate;
        }
    }
}

} // namespace
