// The record list dialog base and the state batch dialogs, by control and command id.
#include "view/app/apptest.h"

#include "libs/tndossier/reportpool.h"
#include "view/app/postview.h"
#include "view/app/statebatch.h"
#include "view/app/storelistdlg.h"
#include "view/document/state.h"
#include "view/results/resulttypes.h"

#include <chrono>

#include <fstream>

namespace tn::view::test {
namespace {

// Records named by a letter (kept in the window state's width) in one row each.
class LetterList : public CStoreList {
public:
    std::string GetName() const override { return "Letters"; }
    std::unique_ptr<CStore> CreateItem() const override { return std::make_unique<CWinState>(); }
    std::unique_ptr<CStore> CloneItem(const CStore& item) const override { return item.CloneStore(); }
};

class LetterDialog : public CStoreListDialog {
public:
    std::string initial = "ABCD";
    CStore* lastSelected = nullptr;
    static char Letter(const CStore* r) { return char(static_cast<const CWinState*>(r)->width); }
    std::string Rows() const {
        std::string s;
        for (int i = 0; i < List()->GetItemCount(); ++i)
            s += List()->GetItemText(i, 0).toStdString();
        return s;
    }
    std::string RecordLetters() const {
        std::string s;
        for (int i = 0; i < Records()->GetCount(); ++i)
            s += Letter(Records()->GetAt(i));
        return s;
    }
    // Selects the rows marked '*' in a pattern like "AB*CD*".
    void Select(const std::string& pattern) {
        List()->clearSelection();
        int row = -1;
        for (char c : pattern)
            if (c == '*')
                List()->SetItemState(row, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
            else
                ++row;
    }

protected:
    int FillList() override {
        List()->InsertColumn(0, "Letter", 50);
        for (char c : initial) {
            auto r = std::make_unique<CWinState>();
            r->width = c;
            AddListItem(Records()->Add(std::move(r)));
        }
        return 1;
    }
    void UpdateListItem(int index, CStore* record) override {
        List()->SetItemText(index, 0, QString(Letter(record)));
    }
    void AddListItem(CStore* record) override {
        List()->InsertItem(List()->GetItemCount(), QString(Letter(record)));
    }
    void OpenItem(CStore*) override {}
    void SelectItem(CStore* record) override { lastSelected = record; }
    std::unique_ptr<CStoreList> CreateStoreList() override { return std::make_unique<LetterList>(); }
    void OnAdd() override {}
    QString GetDefaultExt() const override { return "lst"; }
    QString GetFilter() const override { return "Letters (*.lst)|*.lst||"; }
};

using StoreListDialog = AppFixture;

TEST_F(StoreListDialog, MovesReorderRowsAndRecordsTogether) {
    struct Case {
        const char* selection;
        int command;
        const char* result;
    } cases[] = {
        {"AB*C*D", CStoreListDialog::ID_UP, "BCAD"},
        {"A*BC*D", CStoreListDialog::ID_UP, "ACBD"},
        {"AB*CD*", CStoreListDialog::ID_TOP, "BDAC"},
        {"AB*CD*", CStoreListDialog::ID_BOTTOM, "ACBD"},
        {"A*B*CD", CStoreListDialog::ID_DOWN, "CABD"},
        {"ABCD", CStoreListDialog::ID_TOP, "ABCD"}, // nothing selected: nothing moves
    };
    for (const Case& c : cases) {
        LetterDialog dlg;
        dlg.Create();
        dlg.Select(c.selection);
        dlg.OnCommandId(c.command);
        EXPECT_EQ(dlg.Rows(), c.result) << c.selection;
        EXPECT_EQ(dlg.RecordLetters(), c.result) << c.selection;
        dlg.close();
    }
}

TEST_F(StoreListDialog, DeleteKeepsOrderAndTheSelectedRecordAlive) {
    LetterDialog dlg;
    dlg.initial = "ABC";
    dlg.Create();
    EXPECT_FALSE(dlg.IsCommandEnabled(CStoreListDialog::ID_DELETE));
    EXPECT_TRUE(dlg.IsCommandEnabled(CStoreListDialog::ID_SAVE));
    dlg.Select("AB*C");
    ASSERT_NE(dlg.lastSelected, nullptr);
    CStore* shown = dlg.lastSelected;
    EXPECT_EQ(dlg.FindRecordIndex(shown), 1);
    dlg.OnCommandId(CStoreListDialog::ID_DELETE);
    EXPECT_EQ(dlg.Rows(), "AC");
    EXPECT_EQ(dlg.RecordLetters(), "AC");
    EXPECT_EQ(dlg.FindRecordIndex(shown), -1);
    EXPECT_EQ(LetterDialog::Letter(shown), 'B'); // still a valid record
    dlg.close();
}

TEST_F(StoreListDialog, SaveAndLoadAndAFileThatDoesNotLoad) {
    const std::string file = (dir / "letters.lst").string();
    {
        LetterDialog dlg;
        dlg.initial = "XY";
        dlg.Create();
        dialogs.ScriptFile(QString::fromStdString(file));
        dlg.OnCommandId(CStoreListDialog::ID_SAVE);
        dlg.close();
    }
    LetterDialog dlg;
    dlg.Create();
    std::ofstream(dir / "bad.lst") << "not xml";
    dialogs.ScriptFile(QString::fromStdString((dir / "bad.lst").string()));
    dlg.OnCommandId(CStoreListDialog::ID_LOAD);
    EXPECT_EQ(dlg.Rows(), "ABCD");
    EXPECT_EQ(dlg.RecordLetters(), "ABCD");
    dialogs.ScriptFile(QString::fromStdString(file));
    dlg.OnCommandId(CStoreListDialog::ID_LOAD);
    EXPECT_EQ(dlg.Rows(), "XY");
    EXPECT_EQ(dlg.RecordLetters(), "XY");
    dlg.close();
}

TEST_F(StoreListDialog, LayoutFlagsHideTheirControls) {
    LetterDialog dlg;
    dlg.m_nFlags =
        CStoreListDialog::kHideSaveLoad | CStoreListDialog::kHideAddDelete | CStoreListDialog::kHideList;
    dlg.Create();
    EXPECT_TRUE(dlg.GetDlgItem(CStoreListDialog::ID_SAVE)->isHidden());
    EXPECT_TRUE(dlg.GetDlgItem(CStoreListDialog::ID_ADD)->isHidden());
    EXPECT_TRUE(dlg.List()->isHidden());
    EXPECT_FALSE(dlg.GetDlgItem(tn::ui::IDOK)->isHidden());
    dlg.close();
}

// ---- state batch ------------------------------------------------------------------------

struct StateBatch : AppFixture {
    // A state file naming `result` (made to exist unless missing), with its snapshot beside it.
    std::string MakeState(const std::string& name, int resType, bool resultExists = true) {
        const fs::path result = dir / "res" / (name + ".rltx");
        fs::create_directories(result.parent_path());
        if (resultExists) std::ofstream(result) << "r";
        CState s;
        s.m_docState.path = result.string();
        s.m_resState.mainType = 0;
        s.m_resState.resType = resType;
        const std::string path = (dir / (name + ".sta")).string();
        s.SetFilePath(path);
        std::ofstream(dir / (name + ".jpg")) << "jpg";
        s.SetMediaPath((dir / (name + ".jpg")).string(), 1);
        EXPECT_EQ(s.SaveFile(path), 1);
        return path;
    }
};

TEST_F(StateBatch, AddingListsStatesWithTheirResultAndRefusesMissingResults) {
    const std::string a = MakeState("a", 3), missing = MakeState("gone", 1, false);
    std::ofstream(dir / "junk.sta") << "junk";
    CStateDlg dlg;
    dlg.Create();
    ASSERT_EQ(dlg.List()->GetColumnCount(), 2);
    EXPECT_EQ(dlg.List()->headerItem()->text(0), "Result Type");
    EXPECT_EQ(dlg.List()->GetColumnWidth(1), 400);
    dlg.AddStates({QString::fromStdString(a), QString::fromStdString((dir / "junk.sta").string()),
                   QString::fromStdString(missing), QString::fromStdString(a)});
    ASSERT_EQ(dlg.List()->GetItemCount(), 2); // the same state twice is listed twice
    EXPECT_EQ(dlg.List()->GetItemText(1, 1).toStdString(), a);
    EXPECT_EQ(dlg.List()->GetItemText(0, 0).toStdString(),
              CResultTypeHelper::GetInstance().GetFinalResultName(3));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Failed to open a file. : gone");

    // One row: grid and preview; two rows: both cleared.
    dlg.List()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_GT(dlg.Grid()->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.PreviewWindow()->CurrentPath().toStdString(), (dir / "a.jpg").string());
    dlg.List()->SetItemState(1, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_EQ(dlg.Grid()->topLevelItemCount(), 0);
    EXPECT_TRUE(dlg.PreviewWindow()->CurrentPath().isEmpty());
    dlg.close();
}

TEST_F(StateBatch, DeleteFileRemovesOnlyTheStatesOwnSnapshot) {
    const std::string a = MakeState("a", 0), b = MakeState("b", 0);
    // b's state names a picture of the user's elsewhere: it must survive.
    std::ofstream(dir / "mine.jpg") << "user";
    {
        CState s;
        ASSERT_EQ(s.LoadFile(b), 1);
        s.SetMediaPath((dir / "mine.jpg").string(), 1);
        ASSERT_EQ(s.SaveFile(b), 1);
    }
    CStateDlg dlg;
    dlg.Create();
    dlg.AddStates({QString::fromStdString(a), QString::fromStdString(b)});
    dlg.List()->selectAll();
    messages.Script({tn::ui::IDYES});
    dlg.OnCommandId(CStateDlg::ID_DELETE_FILE);
    EXPECT_EQ(messages.records.back().text, "Do you really want to delete state file(s)?");
    EXPECT_EQ(dlg.List()->GetItemCount(), 0);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(dir / "a.jpg"));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(dir / "mine.jpg"));
    EXPECT_TRUE(fs::exists(dir / "b.jpg")); // not b's snapshot any more: the user's file
    dlg.close();
}

TEST_F(StateBatch, OkChecksMoviesWithoutCreatingThemAndReordersPaths) {
    const std::string a = MakeState("a", 0), b = MakeState("b", 1), c = MakeState("c", 2);
    CStateDlg dlg;
    dlg.Create();
    dlg.AddStates({QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(c)});
    dlg.List()->SetItemState(2, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    dlg.OnCommandId(CStateDlg::ID_TOP);
    dlg.CheckDlgButton(CStateDlg::IDC_EXPORT, 1);
    dlg.SendNotify(CStateDlg::IDC_EXPORT, tn::ui::Notify::Clicked);
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_bExport, 1);
    ASSERT_EQ(dlg.m_chosenPaths.size(), 3);
    EXPECT_EQ(dlg.m_chosenPaths[0].toStdString(), c);
    EXPECT_EQ(dlg.m_chosenPaths[1].toStdString(), a);
    EXPECT_FALSE(fs::exists(dir / "a.avi"));

    CStateDlg empty;
    empty.Create();
    empty.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(empty.result(), tn::ui::IDOK);
    EXPECT_TRUE(empty.m_chosenPaths.isEmpty());
}

TEST_F(StateBatch, AnimationSettingsClampTheRateAndCheckTheRange) {
    struct Case {
        const char* fps;
        const char* first;
        const char* last;
        int fpsAfter;
        const char* message; // empty: closes with OK
    } cases[] = {
        {"0", "1", "5", 1, ""},
        {"80", "2", "11", 50, ""},
        {"10", "5", "4", 10, "Frame is in invalid range."},
        {"10", "0", "4", 10, "Frame is out of range."},
        {"10", "1", "12", 10, "Frame is out of range."},
    };
    for (const Case& c : cases) {
        messages.records.clear();
        CStateInitDlg dlg;
        dlg.m_nFrames = 11;
        dlg.m_nFps = 70;
        dlg.m_bDivideReadOnly = 1;
        dlg.Create();
        EXPECT_EQ(dlg.GetDlgItemText(CStateInitDlg::IDC_DIVIDE), "10");
        EXPECT_EQ(dlg.GetDlgItemText(CStateInitDlg::IDC_FPS), "50");
        EXPECT_EQ(dlg.GetDlgItemText(CStateInitDlg::IDC_FPS_LABEL), "FPS (1-50)");
        dlg.SetDlgItemText(CStateInitDlg::IDC_FPS, c.fps);
        dlg.SetDlgItemText(CStateInitDlg::IDC_FIRST, c.first);
        dlg.SetDlgItemText(CStateInitDlg::IDC_LAST, c.last);
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_EQ(dlg.m_nFps, c.fpsAfter) << c.fps;
        if (*c.message) {
            ASSERT_EQ(messages.records.size(), 1u);
            EXPECT_EQ(messages.records[0].text, c.message);
            EXPECT_TRUE(dlg.isVisible());
        } else {
            EXPECT_TRUE(messages.records.empty());
            EXPECT_EQ(dlg.result(), tn::ui::IDOK);
            EXPECT_EQ(dlg.m_nFrames, 11);
        }
        dlg.close();
    }
}

} // namespace
} // namespace tn::view::test

namespace tn::view::test {
namespace {

// Three states of the generated project run into movies, pool entries and (ticked) slides.
struct StateRun : AppFixture {
    std::string project;
    std::string SaveState(const std::string& name, int resType, int begin, int end) {
        CState s;
        s.m_docState.path = project;
        s.m_resState.mainType = 0;
        s.m_resState.resType = resType;
        s.m_aniState.frameBegin = begin;
        s.m_aniState.frameEnd = end;
        const std::string path = (dir / (name + ".sta")).string();
        s.SetFilePath(path);
        EXPECT_EQ(s.SaveFile(path), 1);
        return path;
    }
};

TEST_F(StateRun, ThreeStatesMakeThreeMoviesAndPoolEntriesAndSlidesOnlyWhenAsked) {
    project = CopyProject(dir);
    ASSERT_TRUE(Start());
    Frame().show();
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    project = theResultProject->GetPath();
    CTQPostView::SetRecordWithoutDialog(true);
    const QStringList states = {QString::fromStdString(SaveState("one", 1, 1, 4)),
                                QString::fromStdString(SaveState("two", 0, 2, 5)),
                                QString::fromStdString(SaveState("three", 1, 1, 3))};
    const int before = CReportPool::instance().getReportItemCount("RESULT");
    std::string saved;
    EXPECT_EQ(RunStateBatchwork(&Frame(), states, false, {}, &saved), 0);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(CReportPool::instance().getReportItemCount("RESULT"), before + 3);
    for (const char* name : {"one", "two", "three"}) {
        EXPECT_TRUE(fs::exists(dir / (std::string(name) + ".avi"))) << name;
        CState s;
        ASSERT_EQ(s.LoadFile((dir / (std::string(name) + ".sta")).string()), 1);
        EXPECT_EQ(s.GetMediaPath(0), (dir / (std::string(name) + ".avi")).string());
    }
    EXPECT_FALSE(fs::exists(dir / "StateBatchwork.pptx"));
    // The state's range 1 to 4 of a final result: its steps 0 to 4 (the end step included).
    const auto probe =
        tn::RunProcess("/usr/bin/ffprobe",
                       {"-v", "error", "-count_frames", "-show_entries", "stream=nb_read_frames", "-of",
                        "default=nw=1", (dir / "one.avi").string()},
                       std::chrono::seconds(60));
    EXPECT_NE(probe.out.find("nb_read_frames=5"), std::string::npos) << probe.out << probe.err;

    // A state of another project fails and gets no slide; the others do.
    CState other;
    ASSERT_EQ(other.LoadFile(states[1].toStdString()), 1);
    other.m_docState.path = (dir / "elsewhere.rltx").string();
    ASSERT_EQ(other.SaveFile(states[1].toStdString()), 1);
    fs::remove(dir / "two.avi");
    CPreference::Instance().m_strTemplatePath = std::string(TN_SLIDE_TEMPLATES_DIR) + "/template1.potx";
    messages.records.clear();
    EXPECT_EQ(RunStateBatchwork(&Frame(), states, true, {}, &saved), 1);
    ASSERT_FALSE(messages.records.empty());
    EXPECT_EQ(messages.records[0].text, "The result file path is invalid");
    ASSERT_EQ(saved, (dir / "StateBatchwork.pptx").string());
    const std::string facts =
        tn::RunProcess("/usr/bin/python3", {TN_PPTX_READBACK, saved}, std::chrono::seconds(60)).out;
    EXPECT_NE(facts.find("slides 2\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("movie 1 3 ppt/media/"), std::string::npos) << facts;
    EXPECT_NE(facts.find("movie 2 3 ppt/media/"), std::string::npos) << facts;
    CTQPostView::SetRecordWithoutDialog(false);
}

} // namespace
} // namespace tn::view::test
