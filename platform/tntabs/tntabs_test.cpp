#include "platform/tntabs/tntabs.h"

#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using tn::tntabs::CBaseTntabs;
using tn::tntabs::CBaseWithTntabs;
using tn::ui::Ctl;
using tn::ui::DlgItem;

constexpr int IDC_VALUE = 1001;
const DlgItem kItems[] = {{Ctl::Edit, IDC_VALUE, "", 7, 7, 60, 12}};

// A page editing one whole number; it logs its stores and refuses to store `refused`.
class NumberTab : public CBaseTntabs {
public:
    NumberTab(int id, int value, std::string& log)
        : CBaseTntabs(id, "", 100, 40, kItems), value(value), log_(log) {}
    int Apply() override {
        if (value == refused) return 1;
        log_ += std::to_string(TemplateId()) + "=" + std::to_string(value) + ";";
        return 0;
    }
    intptr_t OnQuerySiblings(intptr_t wParam, intptr_t) override {
        return wParam == TemplateId() ? value : 0;
    }
    int value;
    int refused = -1;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override { tn::ui::DDX_Text(dx, IDC_VALUE, value); }

private:
    std::string& log_;
};

QLineEdit* Edit(tn::ui::Dialog* page) {
    return page->GetDlgItemAs<QLineEdit>(IDC_VALUE);
}

struct Host {
    std::string log;
    tn::ui::CDocument doc;
    CBaseWithTntabs dlg;
    NumberTab* first = new NumberTab(310, 1, log);
    NumberTab* second = new NumberTab(311, 2, log);
    Host() {
        dlg.SetTitle("Shot");
        dlg.SetWritesModel(true, &doc);
        dlg.AddTab(first, "Charge");
        dlg.AddTab(second, "Shot");
        dlg.Create();
    }
};

TEST(Tntabs, OkStoresEveryPageOnlyWhenAllTakeTheirValues) {
    tn::ui::MessageRecorder recorder;
    tn::ui::ScopedMessageService service(&recorder);
    struct Case {
        const char* name;
        QString firstText, secondText;
        int refused; // the second page's refused value
        bool closes;
        std::string stored;
        int currentAfter;
    };
    const Case cases[] = {
        {"both taken", "7", "8", -1, true, "310=7;311=8;", 0},
        {"second not a number", "7", "x", -1, false, "", 1},
        {"second refuses to store", "7", "9", 9, false, "310=7;", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        EXPECT_EQ(Edit(h.first)->text(), "1"); // every page loaded when shown
        EXPECT_EQ(Edit(h.second)->text(), "2");
        h.second->refused = c.refused;
        Edit(h.first)->setText(c.firstText);
        Edit(h.second)->setText(c.secondText);
        h.dlg.GetButton(tn::ui::IDOK)->click();
        EXPECT_EQ(h.dlg.isVisible(), !c.closes);
        EXPECT_EQ(h.dlg.Result(), c.closes ? tn::ui::IDOK : tn::ui::IDCANCEL);
        EXPECT_EQ(h.log, c.stored);
        EXPECT_EQ(h.doc.IsModified(), !c.stored.empty()); // whatever was stored counts
        EXPECT_EQ(h.dlg.Tabs()->currentIndex(), c.currentAfter);
    }
}

TEST(Tntabs, CancelEscapeAndEnterActOnTheHost) {
    {
        Host h;
        Edit(h.first)->setText("5");
        h.dlg.GetButton(tn::ui::IDCANCEL)->click();
        EXPECT_EQ(h.log, "");
        EXPECT_FALSE(h.doc.IsModified());
        EXPECT_EQ(h.dlg.Result(), tn::ui::IDCANCEL);
    }
    {
        Host h;
        QTest::keyClick(Edit(h.first), Qt::Key_Escape);
        EXPECT_FALSE(h.dlg.isVisible());
        EXPECT_EQ(h.log, "");
    }
    {
        Host h;
        Edit(h.first)->setText("4");
        QTest::keyClick(Edit(h.first), Qt::Key_Return);
        EXPECT_EQ(h.dlg.Result(), tn::ui::IDOK);
        EXPECT_EQ(h.log, "310=4;311=2;");
    }
}

TEST(Tntabs, TitlesSiblingsAndPlainPages) {
    Host h;
    EXPECT_EQ(h.dlg.windowTitle(), "Shot");
    EXPECT_EQ(h.dlg.Tabs()->tabText(1), "Shot");
    h.second->SetTabTitle("Plunger");
    EXPECT_EQ(h.dlg.Tabs()->tabText(1), "Plunger");
    EXPECT_EQ(h.second->TabTitle(), "Plunger");
    // The query goes through the host to every page; the first answer wins.
    EXPECT_EQ(h.first->QuerySiblings(311, 0), 2);
    EXPECT_EQ(h.second->QuerySiblings(310, 0), 1);
    EXPECT_EQ(h.first->QuerySiblings(999, 0), 0);
    NumberTab alone(1, 3, h.log);
    EXPECT_EQ(alone.QuerySiblings(1, 0), 0); // no host
    // A page of no kind of its own takes part with its data exchange; a null page adds no tab.
    CBaseWithTntabs plain;
    EXPECT_EQ(plain.AddTab(std::make_unique<tn::ui::Dialog>("Vent", 100, 40, kItems), "Vent"), 0);
    EXPECT_EQ(plain.AddTab(nullptr, "None"), -1);
    plain.Create();
    EXPECT_EQ(plain.GetPageCount(), 1);
    plain.GetButton(tn::ui::IDOK)->click();
    EXPECT_EQ(plain.Result(), tn::ui::IDOK);
}

// A tab control placed in a plain dialog: the pages' query goes to that dialog.
TEST(Tntabs, SiblingQueryInAPlainDialogGoesToTheDialog) {
    const DlgItem items[] = {{Ctl::Custom, 1429, "", 7, 7, 120, 60}};
    tn::ui::Dialog dlg("Shot-Sleeve", 140, 80, items);
    auto* tabs = new tn::tntabs::CXTabCtrl();
    dlg.UseControl(1429, tabs);
    std::string log;
    auto* page = new NumberTab(308, 1, log);
    tabs->AddTab(page, "Sleeve");
    intptr_t asked = 0;
    dlg.OnMessage(tn::tntabs::kQuerySiblingsMessage, [&asked](intptr_t wParam, intptr_t) -> intptr_t {
        asked = wParam;
        return 7;
    });
    dlg.Create();
    tabs->InitPages();
    EXPECT_EQ(page->QuerySiblings(308, 0), 7);
    EXPECT_EQ(asked, 308);
}

TEST(Tntabs, TheCurrentPageIsDrawnInsideTheHost) {
    Host h;
    h.dlg.resize(400, 200);
    Edit(h.first)->setText("12345");
    QImage shot = h.dlg.grab().toImage();
    const QRect edit(Edit(h.first)->mapTo(&h.dlg, QPoint(0, 0)), Edit(h.first)->size());
    ASSERT_TRUE(QRect(QPoint(0, 0), shot.size()).contains(edit));
    EXPECT_FALSE(Edit(h.second)->isVisible()); // only the current page shows
    // The edit's digits are drawn: its box holds more than one colour.
    const QRgb background = shot.pixel(edit.right() - 2, edit.center().y());
    bool ink = false;
    for (int x = edit.left() + 2; x < edit.left() + edit.width() / 2 && !ink; ++x)
        ink = shot.pixel(x, edit.center().y()) != background;
    EXPECT_TRUE(ink);
}

} // namespace
