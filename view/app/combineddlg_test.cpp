// The combined-defect parameter dialogs by control id: the list of sets, its file and the
// choice, and the editor of one set, over the two-cycle result of the criteria runs.
#include <gtest/gtest.h>

#include <QComboBox>

#include <cstring>
#include <filesystem>

#include "platform/base/settings.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/app/criteriadlgs.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

namespace fs = std::filesystem;

namespace tn::view {
namespace {

class CombinedDefectDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        CResultTypeHelper::GetInstance().Initialize();
        tn::view::SetActivePostDoc(&doc);
        p = std::make_unique<CResultProject>();
        ASSERT_EQ(p->Load(std::string(TN_CRITERIA_RUNS) + "/cyclic/demo_Res/demo.rltx", 0), 1);
        theResultProject = p.get();
        dir = fs::temp_directory_path() /
              ("tn_combineddlg_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "program");
        settings = std::make_unique<tn::SettingsStore>(dir / "settings.xml");
        // Two final results this result has, in the editor's order.
        CCombineParam probe;
        probe.Create();
        auto* a = probe.GetDlgItemAs<QComboBox>(CCombineParam::IDC_A);
        ASSERT_GE(a->count(), 3);
        EXPECT_EQ(a->itemText(0), "none");
        for (int i = 1; i < a->count(); ++i) {
            const int id = a->itemData(i).toInt();
            EXPECT_NE(id, 7);
            EXPECT_EQ(p->IsResultAvailable(id, 0, 0), 1);
        }
        first = a->itemData(1).toInt();
        second = a->itemData(2).toInt();
        probe.close();
    }
    void TearDown() override {
        theResultProject = nullptr;
        tn::view::SetActivePostDoc(nullptr);
        fs::remove_all(dir);
    }
    // An editor run that fills the set and answers OK.
    static std::function<int(CCombineParam&)> Fill(int32_t a, int32_t b, const char* title = nullptr) {
        return [=](CCombineParam& e) {
            e.m_a = a;
            e.m_b = b;
            e.m_exp[0] = e.m_exp[1] = e.m_exp[3] = 1.0f;
            e.m_fK = 2.0f;
            if (title) e.m_strTitle = title;
            return static_cast<int>(tn::ui::IDOK);
        };
    }
    void Select(CCSPSelDlg& dlg, int row) {
        auto* list = dlg.GetDlgItemAs<tn::ui::ListCtrl>(CCSPSelDlg::IDC_LIST);
        list->setCurrentItem(list->topLevelItem(row));
    }

    CResultDocData doc;
    std::unique_ptr<CResultProject> p;
    fs::path dir;
    std::unique_ptr<tn::SettingsStore> settings;
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService useMessages{&messages};
    int first = -1, second = -1;
};

TEST_F(CombinedDefectDialogs, FirstRunIsEmptyThenTheSampleListReplacesAStalePath) {
    {
        CCSPSelDlg dlg(settings.get(), (dir / "program").string() + "/");
        dlg.Create();
        EXPECT_EQ(dlg.windowTitle(), "Combined Defect Parameter");
        EXPECT_EQ(dlg.GetDlgItemAs<tn::ui::ListCtrl>(CCSPSelDlg::IDC_LIST)->GetItemCount(), 0);
        EXPECT_EQ(dlg.GetDlgItemText(CCSPSelDlg::IDC_PATH), "");
        EXPECT_FALSE(dlg.GetDlgItem(CCSPSelDlg::IDC_SAVE_LIST)->isEnabled());
    }
    fs::copy_file(TN_SAMPLE_CSP, dir / "program" / "ParametricShrinkage.csp");
    settings->setString("Paths", "CSP", (dir / "gone.dpc").string());
    CCSPSelDlg dlg(settings.get(), (dir / "program").string() + "/");
    dlg.Create();
    const std::string sample = (dir / "program" / "ParametricShrinkage.csp").string();
    EXPECT_EQ(dlg.GetDlgItemText(CCSPSelDlg::IDC_PATH).toStdString(), sample);
    EXPECT_GT(dlg.GetDlgItemAs<tn::ui::ListCtrl>(CCSPSelDlg::IDC_LIST)->GetItemCount(), 0);
    std::string stored = "x";
    ASSERT_TRUE(settings->getString("Paths", "CSP", stored));
    EXPECT_EQ(stored, "");
}

TEST_F(CombinedDefectDialogs, AddEditDeleteSaveAndSelect) {
    CCSPSelDlg dlg(settings.get(), (dir / "program").string() + "/");
    dlg.Create();
    // Titles proposed: the first free ParameterNN.
    std::vector<std::string> proposed;
    auto record = [&](int32_t a, int32_t b) {
        auto fill = Fill(a, b);
        return [&, fill](CCombineParam& e) {
            proposed.push_back(e.m_strTitle);
            return fill(e);
        };
    };
    dlg.OnAdd(record(first, second));
    dlg.OnAdd(record(first, second));
    ASSERT_EQ(dlg.m_sets.size(), 2u);
    std::strcpy(dlg.m_sets[0].name, "Parameter03");
    dlg.OnAdd(record(first, -5)); // B that the result does not have
    EXPECT_EQ(proposed, (std::vector<std::string>{"Parameter01", "Parameter02", "Parameter01"}));
    EXPECT_EQ(dlg.m_bSaved, 0);
    EXPECT_TRUE(dlg.GetDlgItem(CCSPSelDlg::IDC_SAVE_LIST)->isEnabled());

    // "Select" right after "Add": nothing selected.
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Please select an item.");
    dlg.OnDelete(); // no selection mark either
    EXPECT_EQ(messages.records.back().text, "Please select an item.");

    // Save under a chosen name, then an unchanged edit keeps the list saved.
    tn::ui::CommonDialogRecorder files;
    tn::ui::ScopedCommonDialogService useFiles(&files);
    files.ScriptFile(QString::fromStdString((dir / "list.dpc").string()));
    dlg.SendNotify(CCSPSelDlg::IDC_SAVE_LIST, tn::ui::Notify::Clicked);
    EXPECT_EQ(messages.records.back().text, "The file is successfully saved.");
    EXPECT_EQ(dlg.m_bSaved, 1);
    Select(dlg, 1);
    dlg.OnEdit([](CCombineParam&) { return static_cast<int>(tn::ui::IDOK); });
    EXPECT_EQ(dlg.m_bSaved, 1);
    EXPECT_TRUE(dlg.GetDlgItem(CCSPSelDlg::IDC_SAVE_LIST)->isEnabled());
    const std::size_t shown = messages.records.size();
    dlg.OnSaveList(); // saved: nothing happens
    EXPECT_EQ(messages.records.size(), shown);

    // The set with the missing B cannot be chosen; the message ends with its name.
    Select(dlg, 2);
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_NE(dlg.result(), tn::ui::IDOK);
    const QString last = messages.records.back().text;
    EXPECT_TRUE(last.startsWith("Following results does not support this process:")) << last.toStdString();
    EXPECT_TRUE(last.endsWith("] ")) << last.toStdString();
    EXPECT_FALSE(last.contains(QString::fromStdString(GetResultNameOrNone(first)))) << "A is there";

    // Delete it; the list is no longer saved, so "Select" asks (No) and chooses.
    Select(dlg, 2);
    dlg.OnDelete();
    ASSERT_EQ(dlg.m_sets.size(), 2u);
    Select(dlg, 0);
    messages.Script({tn::ui::IDNO});
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(messages.records.back().text, "The current list should be saved.\nDo you want to save it now?");
    EXPECT_STREQ(dlg.m_chosen.name, "Parameter03");
    ApplyCombinedDefectSet(*p, dlg.m_chosen);
    EXPECT_EQ(p->combinedDefectArgs.resultA, first);
    EXPECT_EQ(p->combinedDefectArgs.paramK, 2.0f);
    EXPECT_EQ(p->combinedDefectArgs.name, "Parameter03");

    // The list saved before the delete opens next time, with its three sets.
    CCSPSelDlg again(settings.get(), (dir / "program").string() + "/");
    again.Create();
    EXPECT_EQ(again.GetDlgItemText(CCSPSelDlg::IDC_PATH).toStdString(), (dir / "list.dpc").string());
    EXPECT_EQ(again.m_sets.size(), 3u);
}

TEST_F(CombinedDefectDialogs, EditorNeedsAAndBAndAFreeTitle) {
    CCombineParam editor;
    editor.SetTitles({"Parameter01", "Parameter03"}, -1);
    EXPECT_EQ(editor.m_strTitle, "Parameter02");
    editor.Create();
    auto* a = editor.GetDlgItemAs<QComboBox>(CCombineParam::IDC_A);
    auto* b = editor.GetDlgItemAs<QComboBox>(CCombineParam::IDC_B);
    EXPECT_EQ(a->currentIndex(), 0); // "none" for a new set
    editor.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Please select A and B parameters.");
    a->setCurrentIndex(1);
    b->setCurrentIndex(2);
    editor.SetDlgItemText(CCombineParam::IDC_TITLE, "Parameter03");
    editor.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(messages.records.back().text, "Parameter03 is Already exist.\nPlease enter another title.");
    EXPECT_NE(editor.result(), tn::ui::IDOK);
    editor.SetDlgItemText(CCombineParam::IDC_TITLE, "Mine");
    editor.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(editor.result(), tn::ui::IDOK);
    EXPECT_EQ(editor.m_a, first);
    EXPECT_EQ(editor.m_b, second);
    EXPECT_EQ(editor.m_c, -1);

    // Editing keeps its own title without complaint.
    CCombineParam edit;
    CombinedDefectParamSet set;
    std::strcpy(set.name, "Parameter03");
    set.resultA = first;
    set.resultB = second;
    set.resultC = -1;
    edit.SetTitles({"Parameter01", "Parameter03"}, 1);
    edit.LoadFromSet(set);
    edit.Create();
    edit.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(edit.result(), tn::ui::IDOK);
}

} // namespace
} // namespace tn::view
