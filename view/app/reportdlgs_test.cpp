// "Change Window Size" and "Select Layout" by control id, the layout page's button rows, and
// the view's Custom Window Size command.
#include "view/app/apptest.h"

#include "platform/ui/propgrid.h"
#include "view/analysis/report/reportfit.h"
#include "view/app/controls.h"
#include "view/app/layoutdlg.h"
#include "view/app/postview.h"
#include "view/app/windowsizedlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>

namespace tn::view::test {
namespace {

using tn::ui::IDCANCEL;
using tn::ui::IDNO;
using tn::ui::IDOK;
using tn::ui::IDYES;
using tn::ui::Notify;

class ReportDialogs : public AppFixture {
protected:
    std::string Presets() const { return (dir / "reportfit.rff").string(); }
    void WritePresets(std::initializer_list<std::pair<int, int>> sizes) {
        CReportFitDoc doc;
        for (auto [cx, cy] : sizes) {
            CReportFitSize s;
            s.m_size = {cx, cy};
            s.m_name = std::to_string(cx) + " x " + std::to_string(cy);
            doc.Add(doc.CloneItem(s));
        }
        ASSERT_EQ(doc.SaveFile(Presets()), 1);
    }
    static QStringList Names(CChangeWindowSizeDialog& d) {
        auto* combo = d.GetDlgItemAs<QComboBox>(CChangeWindowSizeDialog::IDC_PRESETS);
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    }
    static int Selected(CChangeWindowSizeDialog& d) {
        return d.GetDlgItemAs<QComboBox>(CChangeWindowSizeDialog::IDC_PRESETS)->currentIndex();
    }
    static void Type(CChangeWindowSizeDialog& d, const char* width, const char* height) {
        d.SetDlgItemText(CChangeWindowSizeDialog::IDC_WIDTH, width);
        d.SetDlgItemText(CChangeWindowSizeDialog::IDC_HEIGHT, height);
    }
};

TEST_F(ReportDialogs, EmptyListAddsPresetsAndRefusesADuplicateSize) {
    CChangeWindowSizeDialog d(nullptr, Presets());
    d.Create();
    EXPECT_TRUE(Names(d).isEmpty());
    EXPECT_EQ(d.GetDlgItemText(CChangeWindowSizeDialog::IDC_WIDTH), "");
    EXPECT_EQ(d.GetDlgItemText(CChangeWindowSizeDialog::IDC_HEIGHT), "");

    Type(d, "800", "600");
    d.SendNotify(CChangeWindowSizeDialog::ID_ADD, Notify::Clicked);
    EXPECT_EQ(Names(d), QStringList{"800 x 600"});
    EXPECT_EQ(Selected(d), 0);
    CReportFitDoc file;
    ASSERT_EQ(file.LoadFile(Presets()), 1);
    ASSERT_EQ(file.GetCount(), 1);
    EXPECT_EQ(file.GetSize(0)->m_name, "800 x 600");
    EXPECT_EQ(file.GetSize(0)->m_size, (CSize{800, 600}));
    EXPECT_TRUE(messages.records.empty());

    // The same size again, however it was typed, changes nothing.
    Type(d, "0800", "600");
    d.SendNotify(CChangeWindowSizeDialog::ID_ADD, Notify::Clicked);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "The same size already exists.");
    EXPECT_EQ(Names(d), QStringList{"800 x 600"});
    ASSERT_EQ(file.LoadFile(Presets()), 1);
    EXPECT_EQ(file.GetCount(), 1);

    Type(d, "600", "800");
    d.SendNotify(CChangeWindowSizeDialog::ID_ADD, Notify::Clicked);
    EXPECT_EQ(Names(d), (QStringList{"800 x 600", "600 x 800"}));
    EXPECT_EQ(Selected(d), 1);
    d.close();
}

TEST_F(ReportDialogs, DeleteSelectsThePreviousEntryAndRewritesTheFile) {
    WritePresets({{640, 480}, {800, 600}, {1024, 768}});
    CChangeWindowSizeDialog d(nullptr, Presets());
    d.Create();
    ASSERT_EQ(Names(d).size(), 3);
    EXPECT_EQ(d.GetDlgItemText(CChangeWindowSizeDialog::IDC_WIDTH), "640") << "the first is selected";
    d.SendNotify(CChangeWindowSizeDialog::ID_DELETE, Notify::Clicked);
    EXPECT_EQ(Names(d), (QStringList{"800 x 600", "1024 x 768"}));
    EXPECT_EQ(Selected(d), 0);
    EXPECT_EQ(d.GetDlgItemText(CChangeWindowSizeDialog::IDC_HEIGHT), "600");

    auto* combo = d.GetDlgItemAs<QComboBox>(CChangeWindowSizeDialog::IDC_PRESETS);
    combo->setCurrentIndex(1);
    d.SendNotify(CChangeWindowSizeDialog::IDC_PRESETS, Notify::SelChange);
    EXPECT_EQ(d.GetDlgItemText(CChangeWindowSizeDialog::IDC_WIDTH), "1024");
    d.SendNotify(CChangeWindowSizeDialog::ID_DELETE, Notify::Clicked);
    EXPECT_EQ(Selected(d), 0);
    d.SendNotify(CChangeWindowSizeDialog::ID_DELETE, Notify::Clicked);
    EXPECT_TRUE(Names(d).isEmpty());
    EXPECT_EQ(d.GetDlgItemText(CChangeWindowSizeDialog::IDC_WIDTH), "");
    d.SendNotify(CChangeWindowSizeDialog::ID_DELETE, Notify::Clicked); // nothing left: nothing happens
    CReportFitDoc file;
    ASSERT_EQ(file.LoadFile(Presets()), 1);
    EXPECT_EQ(file.GetCount(), 0);
    d.close();
}

TEST_F(ReportDialogs, OkTakesTheTypedSizeAndAnOutOfRangeSizeCancels) {
    WritePresets({{0, 0}});
    struct Case {
        const char *width, *height;
        int result;
        CSize size;
    } cases[] = {{"1024", "768", IDOK, {1024, 768}},
                 {"100", "600", IDCANCEL, {0, 0}},
                 {"800", "2049", IDCANCEL, {0, 0}},
                 {"", "", IDCANCEL, {0, 0}}};
    for (const Case& c : cases) {
        messages.records.clear();
        CChangeWindowSizeDialog d(nullptr, Presets());
        d.Create();
        EXPECT_EQ(d.GetDlgItemText(CChangeWindowSizeDialog::IDC_WIDTH), "") << "a 0 x 0 preset shows nothing";
        Type(d, c.width, c.height);
        d.SendNotify(IDOK, Notify::Clicked);
        EXPECT_EQ(d.result(), c.result) << c.width << " x " << c.height;
        EXPECT_EQ(d.m_size, c.size) << c.width << " x " << c.height;
        EXPECT_EQ(messages.records.size(), c.result == IDOK ? 0u : 1u) << "the range message";
    }
}

TEST_F(ReportDialogs, CustomWindowSizeResizesTheView) {
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ASSERT_TRUE(Start());
    Frame().resize(1200, 800);
    Frame().show();
    ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
    QCoreApplication::processEvents();
    auto* view = dynamic_cast<CTQPostView*>(Frame().GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Frame().QueryCommand(32989).enabled_.value_or(true));
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* d = dynamic_cast<CChangeWindowSizeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = true;
        Type(*d, "700", "500");
        d->SendNotify(CChangeWindowSizeDialog::ID_ADD, Notify::Clicked);
        d->SendNotify(IDOK, Notify::Clicked);
    });
    ASSERT_TRUE(Frame().SendCommand(32989));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(view->size(), QSize(700, 500));
    CReportFitDoc file;
    ASSERT_EQ(file.LoadFile((dir / "data" / "Tarnovalis" / "tnview" / "reportfit.rff").string()), 1)
        << "the user's preset file";
    EXPECT_EQ(file.GetCount(), 1);
    unsetenv("XDG_DATA_HOME");
}

TEST_F(ReportDialogs, PresetShowsInTheGridAndReadsItsRowsBack) {
    tn::ui::CPropertyGrid widget;
    CStoreGrid grid(&widget);
    CReportFitSize preset;
    preset.m_name = "800 x 600";
    preset.m_size = {800, 600};
    ASSERT_EQ(preset.FillPropertyGrid(grid, 0), 1);
    auto* size = widget.FindItem("size");
    auto* name = widget.FindItem("name");
    ASSERT_TRUE(size && name);
    EXPECT_EQ(size->GetValue(), "800; 600");
    widget.EditValue(name, "Slides");
    widget.EditValue(size, "1280; 720");
    CReportFitSize back;
    ASSERT_EQ(back.UpdateFromPropertyGrid(grid), 1);
    EXPECT_EQ(back.m_name, "Slides");
    EXPECT_EQ(back.m_size, (CSize{1280, 720}));

    tn::ui::CPropertyGrid shown;
    CStoreGrid readOnly(&shown);
    preset.FillPropertyGrid(readOnly, 1);
    EXPECT_TRUE(shown.FindItem("size")->IsReadOnly() && shown.FindItem("name")->IsReadOnly());
}

TEST_F(ReportDialogs, SelectLayoutNeedsAPicture) {
    CLayoutDialog d;
    d.Create();
    auto* list = d.GetDlgItemAs<QListWidget>(CLayoutDialog::IDC_LAYOUTS);
    ASSERT_EQ(list->count(), 7);
    EXPECT_EQ(list->item(2)->text(), "Contents Table");
    EXPECT_EQ(list->iconSize(), QSize(72, 54));
    d.SendNotify(IDOK, Notify::Clicked);
    EXPECT_TRUE(d.isVisible()) << "OK without a picture keeps the dialog open";
    d.SendNotify(CLayoutDialog::IDC_LAYOUTS, Notify::DblClick);
    EXPECT_TRUE(d.isVisible());
    list->setCurrentRow(5);
    d.SendNotify(CLayoutDialog::IDC_LAYOUTS, Notify::DblClick);
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(d.m_nLayout, 5);

    CLayoutDialog cancelled;
    cancelled.Create();
    cancelled.GetDlgItemAs<QListWidget>(CLayoutDialog::IDC_LAYOUTS)->setCurrentRow(1);
    cancelled.SendNotify(IDCANCEL, Notify::Clicked);
    EXPECT_EQ(cancelled.result(), IDCANCEL);
    EXPECT_EQ(cancelled.m_nLayout, 7);
}

TEST_F(ReportDialogs, LayoutRowAsksOnlyWhenTheMaskChanges) {
    struct Case {
        const char* current;
        int chosen; // -1: Cancel
        int answer;
        const char* after;
        bool asked;
    } cases[] = {
        {"L-Aligned", 5, 0, "R-Aligned", false}, // equal masks
        {"L-Aligned", 4, 0, "L-Aligned", false}, // the same type
        {"Standard", 2, IDNO, "Standard", true}, {"Standard", 6, IDYES, "Half Standard", true},
        {"bogus", 0, IDYES, "Title", true}, // an unknown name counts as type 7, mask 0
        {"Standard", -1, 0, "Standard", false},
    };
    for (const Case& c : cases) {
        messages.records.clear();
        if (c.answer) messages.Script({c.answer});
        tn::ui::CPropertyGrid grid;
        auto* category = grid.AddCategory("LayoutPage");
        auto* row = category->AddChildItem(CreateLayoutButtonItem("Page Layout Type", c.current));
        QSignalSpy changed(&grid, &tn::ui::CPropertyGrid::valueChanged);
        OnLayoutButtonDown(grid, row, nullptr, [&c](CLayoutDialog& d) {
            d.Create();
            if (c.chosen < 0) {
                d.SendNotify(IDCANCEL, Notify::Clicked);
            } else {
                d.GetDlgItemAs<QListWidget>(CLayoutDialog::IDC_LAYOUTS)->setCurrentRow(c.chosen);
                d.SendNotify(IDOK, Notify::Clicked);
            }
            return d.result();
        });
        EXPECT_EQ(row->GetValue(), c.after) << c.current << " -> " << c.chosen;
        EXPECT_EQ(changed.count(), QString(c.after) != c.current ? 1 : 0) << c.current << " -> " << c.chosen;
        ASSERT_EQ(messages.records.size(), c.asked ? 1u : 0u) << c.current << " -> " << c.chosen;
        if (c.asked) {
            EXPECT_EQ(messages.records[0].text,
                      "Layout type was changed and some data may be lost. Are you sure?");
            EXPECT_EQ(messages.records[0].type & 0xF, unsigned(tn::ui::MB_YESNO));
        }
    }
}

TEST_F(ReportDialogs, PageRowTakesAStateFileOnlyThroughItsButton) {
    tn::ui::CPropertyGrid grid;
    auto* category = grid.AddCategory("LayoutPage");
    auto* first = category->AddChildItem(CreatePathItem("First Page", "/r/a.sta"));
    auto* second = category->AddChildItem(CreatePathItem("Second Page", ""));
    ConnectLayoutRowButtons(grid, nullptr);
    dialogs.ScriptFile("/r/states/state_001.sta");
    emit grid.buttonClicked(first);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "State File (*.sta)|*.sta||");
    EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "*.sta");
    EXPECT_EQ(first->GetValue(), "/r/states/state_001.sta");
    emit grid.buttonClicked(second); // cancelled
    EXPECT_EQ(second->GetValue(), "");

    // Typing into the row is impossible.
    grid.show();
    grid.setCurrentItem(first, 1);
    grid.editItem(first, 1);
    QCoreApplication::processEvents();
    const auto edits = grid.viewport()->findChildren<QLineEdit*>();
    ASSERT_FALSE(edits.isEmpty());
    for (QLineEdit* e : edits)
        EXPECT_TRUE(e->isReadOnly());

    struct Caption {
        const char* caption;
        int (*test)(const tn::ui::CPropertyGridItem*);
    } tests[] = {{"Page Layout Type", IsLayoutTypeItem},
                 {"First Page", IsFirstPageItem},
                 {"Second Page", IsSecondPageItem},
                 {"Auto-Title", IsAutoTitleItem},
                 {"Information Page Type", IsInfoPageItem}};
    for (const Caption& t : tests) {
        tn::ui::CPropertyGridItem exact(tn::ui::PropKind::Text, t.caption),
            other(tn::ui::PropKind::Text, "first page");
        EXPECT_EQ(t.test(&exact), 1) << t.caption;
        EXPECT_EQ(t.test(&other), 0) << t.caption;
        EXPECT_EQ(t.test(nullptr), 0) << t.caption;
    }
}

} // namespace
} // namespace tn::view::test
