// The built-in test runner: its registry's texts, the argument splitting, and the window run by
// "OK" on an empty project (the uniform-mesh item's parameters land in the project).
#include "platform/ui/document.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "setup/app/geomdoc.h"
#include "setup/app/startup.h"
#include "setup/app/testrunner.h"
#include "setup/dialogs/testdlg.h"

#include "platform/base/settings.h"

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tn::setup {
namespace {

TEST(TestItemFactory, TextsComeBackWholeUpToTheirFieldsAndOutOfRangeIsEmpty) {
    CTestItemFactory factory;
    const QString name(255, u'n'), param(1023, u'p');
    int runs = 0;
    QString ran;
    EXPECT_EQ(factory.addItem(
                  name, [&](QString p) { ++runs, ran = p; }, param),
              1);
    EXPECT_EQ(factory.addItem(name + "x", nullptr, param + "y"), 1); // cut at the field's end
    EXPECT_EQ(factory.addItem("Same", nullptr, ""), 1);
    EXPECT_EQ(factory.GetItemName(0, 0), name);
    EXPECT_EQ(factory.GetItemParam(0, 0), param);
    EXPECT_EQ(factory.GetItemName(0, 1), name);
    EXPECT_EQ(factory.GetItemParam(0, 1), param);
    EXPECT_EQ(factory.GetItemParam(0, 2), "");
    for (auto [group, position] : {std::pair{0, 3}, {0, -1}, {1, 0}, {10, 0}, {-1, 0}}) {
        EXPECT_EQ(factory.GetItemName(group, position), "") << group << " " << position;
        EXPECT_EQ(factory.GetItemParam(group, position), "");
        EXPECT_FALSE(factory.Run(group, position, "x"));
    }
    EXPECT_TRUE(factory.Run(0, 0, "edited"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ran, "edited");
    EXPECT_EQ(factory.GetItemParam(0, 0), param); // the stored text stays
}

TEST(TestItemFactory, ArgumentsSplitAtCommasTabsAndBlanks) {
    const std::pair<const char*, QStringList> cases[] = {
        {"1,0.02", {"1", "0.02"}},
        {"1 0.02", {"1", "0.02"}},
        {"1\t0.02", {"1", "0.02"}},
        {" 1 ,,\t 0.02 ", {"1", "0.02"}},
        {"", {}},
        {"1 2 3 4 5", {"1", "2", "3", "4", "5"}},
    };
    for (const auto& [text, want] : cases) {
        QStringList fields{"kept"};
        SplitTestArguments(text, fields);
        EXPECT_EQ(fields, QStringList{"kept"} + want) << text;
    }
}

class TestRunnerWindow : public testing::Test {
protected:
    void SetUp() override {
        InitializeProcessTables();
        tmpl = std::make_unique<tn::ui::CDocTemplate>(
            1, "\ntest\ntest", [] { return new CGeomDocument; }, [] { return new tn::ui::CMDIChildWnd; },
            [] { return new tn::ui::CView; });
        tmpl->SetHost(&frame);
        frame.resize(800, 600);
        frame.show();
        doc = dynamic_cast<CGeomDocument*>(tmpl->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override { tmpl->CloseAllDocuments(); }
    MeshSchemeSettings& Scheme() { return doc->Doc().scheme; }
    // "Param" set to `text`, then "OK"; the project's advanced-mesh switch and ratio after it.
    std::pair<int, float> RunWith(CTestDlg& dlg, const QString& text) {
        Scheme().advancedMesh = 0;
        Scheme().thresholdRatio = 0.0f;
        dlg.SetDlgItemText(CTestDlg::IDC_PARAM, text);
        dlg.GetDlgItemAs<QAbstractButton>(tn::ui::IDOK)->click();
        return {Scheme().advancedMesh, Scheme().thresholdRatio};
    }

    tn::ui::CMDIFrameWnd frame;
    std::unique_ptr<tn::ui::CDocTemplate> tmpl;
    CGeomDocument* doc = nullptr;
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService scopedMessages{&messages};
};

TEST_F(TestRunnerWindow, OkRunsTheChosenItemOnTheEditedParametersAndStaysOpen) {
    CTestDlg& dlg = CTestDlg::Instance();
    dlg.Show();
    ASSERT_TRUE(dlg.IsOpen());
    EXPECT_EQ(dlg.windowTitle(), "Test Dialog");
    auto* tabs = dlg.GetDlgItemAs<QTabBar>(CTestDlg::IDC_TABS);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), "CAD");
    auto* general = dlg.GetDlgItemAs<QListWidget>(CTestDlg::IDC_LIST0);
    ASSERT_EQ(general->count(), 3);
    EXPECT_EQ(general->item(2)->text(), "Test Advanced Uniform Mesh");
    EXPECT_EQ(dlg.GetDlgItemAs<QListWidget>(CTestDlg::IDC_LIST1)->count(), 0);
    EXPECT_EQ(dlg.GetDlgItemAs<QListWidget>(CTestDlg::IDC_LIST2)->count(), 0);

    // Nothing chosen: OK does nothing.
    EXPECT_EQ(RunWith(dlg, "1 0.02"), (std::pair<int, float>{0, 0.0f}));
    general->setCurrentRow(2);
    EXPECT_EQ(dlg.GetDlgItemText(CTestDlg::IDC_PARAM), "1 0.02");
    const auto blanks = RunWith(dlg, "1 0.02");
    EXPECT_EQ(blanks, (std::pair<int, float>{1, 0.02f}));
    EXPECT_EQ(RunWith(dlg, "1,0.02"), blanks);
    EXPECT_EQ(RunWith(dlg, "2\t0.5"), (std::pair<int, float>{2, 0.5f}));
    EXPECT_TRUE(messages.records.empty());
    EXPECT_TRUE(dlg.IsOpen());

    // One field: refused with a message, nothing changed.
    Scheme().advancedMesh = 7;
    dlg.SetDlgItemText(CTestDlg::IDC_PARAM, "1");
    dlg.GetDlgItemAs<QAbstractButton>(tn::ui::IDOK)->click();
    EXPECT_EQ(Scheme().advancedMesh, 7);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Invalid argument.");

    // The stored default comes back when the item is chosen again.
    general->setCurrentRow(0);
    EXPECT_EQ(dlg.GetDlgItemText(CTestDlg::IDC_PARAM), "1 2 3 4 5");
    general->setCurrentRow(2);
    EXPECT_EQ(dlg.GetDlgItemText(CTestDlg::IDC_PARAM), "1 0.02");
    // Another tab shows its own (empty) list; Cancel hides the window.
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(general->isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(CTestDlg::IDC_LIST1)->isVisible());
    dlg.GetDlgItemAs<QAbstractButton>(tn::ui::IDCANCEL)->click();
    EXPECT_FALSE(dlg.IsOpen());
}

TEST(TestRunnerSetting, OnlyTheDeveloperDwordOfOneOpensIt) {
    QTemporaryDir dir;
    tn::SettingsStore store(QDir(dir.path()).filePath("tnsetup.xml").toStdString());
    EXPECT_FALSE(DeveloperSetting(nullptr));
    EXPECT_FALSE(DeveloperSetting(&store));
    store.setString("Settings", "Developer", "1");
    EXPECT_FALSE(DeveloperSetting(&store));
    store.setDword("Settings", "Developer", 0);
    EXPECT_FALSE(DeveloperSetting(&store));
    store.setDword("Settings", "Developer", 1);
    EXPECT_TRUE(DeveloperSetting(&store));
}

} // namespace
} // namespace tn::setup
