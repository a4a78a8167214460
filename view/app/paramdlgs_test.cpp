// The mechanical and microstructure parameter dialogs by control id: editing, checking, the
// state of "Apply", the files they write (read back byte by byte here) and what "Apply" hands
// to the project. The microstructure dialog works over a real result (the criteria runs'
// casting with the parametric microstructure model: length scale and arm spacing; it runs when
// TN_CRITERIA_RUNS names those runs, as the ViewParamStepsRun test sets it). The mechanical results need the
// grain density, which the generated project "v2" holds.
#include "platform/base/settings.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "view/app/controls.h"
#include "view/app/paramdlgs.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QApplication>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace tn::view {
namespace {

using tn::ui::IDCANCEL;
using tn::ui::IDOK;
using tn::ui::Notify;

// Runs `steps` on the modal dialog of class D once it shows.
template <class D> void OnModal(std::function<void(D&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no modal dialog of the expected class";
        if (d) steps(*d);
    });
}

// A little-endian reader of the written files, independent of the program's reader.
struct Bytes {
    std::vector<char> b;
    size_t pos = 0;
    explicit Bytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        b.assign(std::istreambuf_iterator<char>(in), {});
    }
    int32_t Int() {
        int32_t v = 0;
        std::memcpy(&v, b.data() + pos, 4);
        pos += 4;
        return v;
    }
    float Float() {
        float v = 0;
        std::memcpy(&v, b.data() + pos, 4);
        pos += 4;
        return v;
    }
    // The 80-byte title: its text, and whether every byte after the terminator is zero.
    std::string Title(bool* zeroFilled = nullptr) {
        const char* p = b.data() + pos;
        const size_t n = strnlen(p, 80);
        bool zero = true;
        for (size_t i = n; i < 80; ++i)
            zero = zero && p[i] == 0;
        if (zeroFilled) *zeroFilled = zero;
        pos += 80;
        return std::string(p, n);
    }
    bool AtEnd() const { return pos == b.size(); }
};

class ParamDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        CResultTypeHelper::GetInstance().Initialize();
        dir =
            fs::temp_directory_path() /
            ("tn_paramdlgs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        settings = std::make_unique<tn::SettingsStore>(dir / "settings.xml");
        CMechanicalParamDlg::ForgetCheckedSets();
        CMicrostructureParamDlg::ForgetCheckedSets();
    }
    // "v2" (generated) or a criteria run by its folder name; false when that run is missing.
    bool Open(const char* run) {
        std::string path = std::string(TN_GENERATED_DIR) + "/v2/cast_Res/cast.rltx";
        if (run) {
            const char* runs = std::getenv("TN_CRITERIA_RUNS");
            if (!runs) return false;
            path = (fs::path(runs) / run / "demo_Res" / "demo.rltx").string();
        }
        return CResultProject::OpenProject(path) == 1;
    }
    void TearDown() override {
        CloseResultProject();
        fs::remove_all(dir);
    }
    static void Type(tn::ui::Dialog& d, std::initializer_list<std::pair<int, const char*>> fields) {
        for (auto [id, text] : fields)
            d.SetDlgItemText(id, text);
        d.SendNotify(IDOK, Notify::Clicked);
    }
    // Adds a set through the list's "&Add" with the editor filled and confirmed.
    template <class Editor>
    static void Add(CParamSetsDlg& dlg, std::initializer_list<std::pair<int, const char*>> fields) {
        std::vector<std::pair<int, const char*>> copy(fields);
        OnModal<Editor>([copy](Editor& e) {
            for (auto [id, text] : copy)
                e.SetDlgItemText(id, text);
            e.SendNotify(IDOK, Notify::Clicked);
        });
        dlg.List(dlg.CurrentTab())->OnMenuCommand(CContextListCtrl::kAdd);
    }
    static bool ApplyEnabled(CParamSetsDlg& dlg) { return dlg.GetDlgItem(IDOK)->isEnabled(); }

    fs::path dir;
    std::unique_ptr<tn::SettingsStore> settings;
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService useMessages{&messages};
    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService useDialogs{&dialogs};
};

TEST_F(ParamDialogs, MechanicalSetsAreEditedCheckedSavedAndApplied) {
    ASSERT_TRUE(Open(nullptr));
    CResultProject& p = *theResultProject;
    for (int type : {19, 20, 21})
        ASSERT_EQ(p.IsResultAvailable(type, 0, 0), 1) << type;
    const fs::path file = dir / "sets.mch";
    {
        CMechanicalParamDlg dlg(settings.get());
        int stops = 0;
        dlg.stopViews = [&] { ++stops; };
        dlg.Create();
        EXPECT_EQ(dlg.windowTitle(), "Set Mechanical Property Parameter");
        auto* tabs = dlg.GetDlgItemAs<QTabBar>(CParamSetsDlg::IDC_TABS);
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(2), "Elongation");
        EXPECT_EQ(dlg.path, "");
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(dlg.List(t)->GetItemCount(), 0);
        EXPECT_TRUE(dlg.GetDlgItem(CMechanicalParamDlg::IDC_VICKERS)->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.GetDlgItem(CMechanicalParamDlg::IDC_TENSILE)->isVisibleTo(&dlg));
        EXPECT_FALSE(ApplyEnabled(dlg));

        Add<CDlgVickers>(dlg, {{CDlgABC::IDC_TITLE, "HV set"},
                               {CDlgABC::IDC_A, "50"},
                               {CDlgABC::IDC_B, "2"},
                               {CDlgABC::IDC_C, "0.5"}});
        CContextListCtrl* vickers = dlg.List(0);
        ASSERT_EQ(vickers->GetItemCount(), 1);
        EXPECT_EQ(vickers->GetItemText(0, 1), "HV set");
        EXPECT_EQ(vickers->GetItemText(0, 2), "50.000000");
        EXPECT_EQ(vickers->GetItemText(0, 4), "0.500000");
        EXPECT_EQ(vickers->GetSelectedRow(), 0);
        EXPECT_FALSE(ApplyEnabled(dlg)) << "nothing checked yet";
        vickers->SetCheck(0, true);
        EXPECT_TRUE(ApplyEnabled(dlg));

        // Tab 1 shows its own list; a 100-character title; edited by a double click.
        dlg.SelectTab(1);
        EXPECT_TRUE(dlg.GetDlgItem(CMechanicalParamDlg::IDC_TENSILE)->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.GetDlgItem(CMechanicalParamDlg::IDC_VICKERS)->isVisibleTo(&dlg));
        EXPECT_FALSE(ApplyEnabled(dlg));
        const std::string longTitle(100, 'x');
        Add<CDlgYeildStress>(dlg, {{CDlgABC::IDC_TITLE, longTitle.c_str()},
                                   {CDlgABC::IDC_A, "100"},
                                   {CDlgABC::IDC_B, "3"},
                                   {CDlgABC::IDC_C, "1"}});
        Add<CDlgYeildStress>(dlg, {{CDlgABC::IDC_TITLE, "second"}, {CDlgABC::IDC_A, "1"}});
        dlg.List(1)->SetCheck(0, true);
        std::string shownTitle;
        OnModal<CDlgYeildStress>([&](CDlgYeildStress& e) {
            shownTitle = e.GetDlgItemText(CDlgABC::IDC_TITLE).toStdString();
            Type(e, {{CDlgABC::IDC_C, "-0.5"}});
        });
        emit dlg.List(1)->itemDoubleClicked(dlg.List(1)->topLevelItem(0), 1);
        EXPECT_EQ(shownTitle, longTitle);
        EXPECT_EQ(dlg.List(1)->GetItemText(0, 4), "-0.500000");
        // An editor left with Cancel changes nothing.
        OnModal<CDlgYeildStress>([](CDlgYeildStress& e) { e.SendNotify(IDCANCEL, Notify::Clicked); });
        dlg.List(1)->OnMenuCommand(CContextListCtrl::kAdd);
        EXPECT_EQ(dlg.List(1)->GetItemCount(), 2);
        EXPECT_GE(stops, 4) << "the views stop before every editor";

        // "Apply" with no file yet asks for one, then says it saved.
        dialogs.ScriptFile(QString::fromStdString(file.string()));
        dlg.SendNotify(IDOK, Notify::Clicked);
        EXPECT_EQ(dlg.result(), IDOK);
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_FALSE(dialogs.fileRequests[0].open);
        EXPECT_EQ(dialogs.fileRequests[0].filter, "Mechanical Parameters File (*.mch)|*.mch||");
        EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "*.mch");
        ASSERT_FALSE(messages.records.empty());
        EXPECT_EQ(messages.records.back().text, "The file is successfully saved.");
        ASSERT_TRUE(dlg.selectedVickers && dlg.selectedYS);
        EXPECT_FALSE(dlg.selectedElongation);
        EXPECT_EQ(dlg.selectedYS->title, std::string(79, 'x')) << "the title as written";
        EXPECT_EQ(dlg.selectedYS->c, -0.5f);
        std::string stored;
        ASSERT_TRUE(settings->getString("Paths", "MechP", stored));
        EXPECT_EQ(stored, file.string());

        // The project takes the checked sets; elongation keeps its slots but loses its mark.
        p.mechanical.elongation = {7.0f, 8.0f, 9.0f, 1};
        ApplyMechanicalSets(p, dlg, 1);
        EXPECT_EQ(p.mechanical.hardness.a, 50.0f);
        EXPECT_EQ(p.mechanical.hardness.chosen, 1);
        EXPECT_EQ(p.mechanical.tensile.a, 100.0f);
        EXPECT_EQ(p.mechanical.tensile.c, -0.5f);
        EXPECT_EQ(p.mechanical.elongation.chosen, 0);
        EXPECT_EQ(p.mechanical.elongation.a, 7.0f);
        EXPECT_EQ(p.parameterTitle, std::string(79, 'x'));
    }

    // The file, byte by byte: version 2, three lists of 92-byte records.
    Bytes b(file);
    ASSERT_EQ(b.b.size(), 4u + 4 + 92 + 4 + 2 * 92 + 4);
    EXPECT_EQ(b.Int(), 2);
    EXPECT_EQ(b.Int(), 1);
    bool zero = false;
    EXPECT_EQ(b.Title(&zero), "HV set");
    EXPECT_TRUE(zero);
    EXPECT_EQ(b.Float(), 50.0f);
    EXPECT_EQ(b.Float(), 2.0f);
    EXPECT_EQ(b.Float(), 0.5f);
    EXPECT_EQ(b.Int(), 2);
    EXPECT_EQ(b.Title(), std::string(79, 'x'));
    EXPECT_EQ(b.Float(), 100.0f);
    b.Float();
    EXPECT_EQ(b.Float(), -0.5f);
    EXPECT_EQ(b.Title(), "second");
    b.pos += 12;
    EXPECT_EQ(b.Int(), 0);
    EXPECT_TRUE(b.AtEnd());

    // Opened again: the file of the last "Apply" with the applied rows checked; "Apply" now
    // writes the known file without asking.
    CMechanicalParamDlg again(settings.get());
    again.initialTab = 1;
    again.Create();
    EXPECT_EQ(again.CurrentTab(), 1);
    ASSERT_EQ(again.List(1)->GetItemCount(), 2);
    EXPECT_TRUE(again.List(0)->GetCheck(0));
    EXPECT_TRUE(again.List(1)->GetCheck(0));
    EXPECT_TRUE(ApplyEnabled(again));
    const size_t boxes = messages.records.size();
    again.List(1)->SetCheck(1, true); // the second check unchecks the first
    again.SendNotify(IDOK, Notify::Clicked);
    EXPECT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(messages.records.size(), boxes);
    ASSERT_TRUE(again.selectedYS);
    EXPECT_EQ(again.selectedYS->title, "second");
    CMechanicalParamDlg third(settings.get());
    third.Create();
    EXPECT_FALSE(third.List(1)->GetCheck(0));
    EXPECT_TRUE(third.List(1)->GetCheck(1)) << "the position applied last";
}

TEST_F(ParamDialogs, ExitSavesNothingAndTheListCommandsKeepToTheirTabs) {
    ASSERT_TRUE(Open(nullptr));
    const fs::path file = dir / "kept.mch";
    MechanicalParamLists lists;
    lists.vickers.resize(2);
    lists.tensile.resize(1);
    lists.elongation.resize(3);
    ASSERT_TRUE(WriteMechanicalParamFile(file.string(), lists));
    const auto before = fs::last_write_time(file);
    settings->setString("Paths", "MechP", file.string());

    CMechanicalParamDlg dlg(settings.get());
    dlg.initialTab = 2;
    dlg.Create();
    EXPECT_EQ(dlg.List(2)->GetItemCount(), 3);
    // Delete on a row removes only it, "Delete All" only the shown tab's list.
    dlg.List(2)->SetItemState(1, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                              tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    dlg.List(2)->OnMenuCommand(CContextListCtrl::kDelete);
    EXPECT_EQ(dlg.m_lists.elongation.size(), 2u);
    dlg.List(2)->OnMenuCommand(CContextListCtrl::kDeleteAll);
    EXPECT_EQ(dlg.List(2)->GetItemCount(), 0);
    EXPECT_EQ(dlg.List(0)->GetItemCount(), 2);
    dlg.SendNotify(IDCANCEL, Notify::Clicked);
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(Bytes(file).b.size(), 4u + 3 * 4 + 6 * 92);

    // "Clear" empties every list and forgets the file; "Open" reads one with nothing checked.
    CMechanicalParamDlg other(settings.get());
    other.Create();
    other.List(0)->SetCheck(0, true);
    other.SendNotify(CParamSetsDlg::IDC_CLEAR, Notify::Clicked);
    EXPECT_EQ(other.path, "");
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(other.List(t)->GetItemCount(), 0);
    EXPECT_FALSE(ApplyEnabled(other));
    dialogs.ScriptFile(QString::fromStdString(file.string()));
    other.SendNotify(CParamSetsDlg::IDC_OPEN, Notify::Clicked);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].open);
    EXPECT_EQ(dialogs.fileRequests[0].flags, 0u);
    EXPECT_EQ(other.path, file.string());
    EXPECT_EQ(other.List(2)->GetItemCount(), 3);
    EXPECT_EQ(GetFirstCheckedItem(*other.List(0)), -1);
    EXPECT_FALSE(ApplyEnabled(other));
    // A file that cannot be read changes nothing and says nothing.
    dialogs.ScriptFile(QString::fromStdString((dir / "missing.mch").string()));
    const size_t boxes = messages.records.size();
    other.SendNotify(CParamSetsDlg::IDC_OPEN, Notify::Clicked);
    EXPECT_EQ(other.List(2)->GetItemCount(), 3);
    EXPECT_EQ(messages.records.size(), boxes);
}

TEST_F(ParamDialogs, MicrostructureDefaultFileEditorChecksAndSdasRecords) {
    if (!Open("micro")) GTEST_SKIP() << "TN_CRITERIA_RUNS not set";
    const fs::path folder = dir / "data" / "Tarnovalis" / "tnview";
    fs::create_directories(folder);
    CResultProject& p = *theResultProject;
    ASSERT_EQ(p.IsResultAvailable(15, 0, 0), 1);
    ASSERT_EQ(p.IsResultAvailable(22, 0, 0), 1);

    CMicrostructureParamDlg dlg(settings.get(), folder.string());
    dlg.initialTab = 1;
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), "Set Microstructure Parameter");
    EXPECT_EQ(dlg.path, (folder / "micro_str.mpf").string());
    EXPECT_EQ(dlg.List(0)->GetColumnCount(), 6);
    EXPECT_EQ(dlg.List(1)->headerItem()->text(3), "n");

    // The length-scale editor: a, b, c in 0 ... 100 and adding up to 1 (within a float's
    // rounding: 0.01 + 0.78 + 0.21 adds up to 0.99999994).
    dlg.SelectTab(0);
    const struct {
        const char *a, *b, *c;
        bool accepted;
        const char* message;
    } cases[] = {
        {"0", "0", "0", false, "Please change input values to satisfy 'a + b + c = 1'."},
        {"0.5", "0.5", "0.5", false, "Please change input values to satisfy 'a + b + c = 1'."},
        {"150", "-49", "-100", false, nullptr},
        {"0.01", "0.78", "0.21", true, nullptr},
        {"0.2", "0.3", "0.5", true, nullptr},
    };
    for (const auto& c : cases) {
        messages.records.clear();
        bool stayed = false;
        QString firstMessage;
        OnModal<CCombineCMLS>([&](CCombineCMLS& e) {
            EXPECT_EQ(e.GetDlgItemText(CCombineCMLS::IDC_MAX_FACTOR), "1");
            Type(e, {{CCombineCMLS::IDC_TITLE, c.a},
                     {CCombineCMLS::IDC_M, "2"},
                     {CCombineCMLS::IDC_A, c.a},
                     {CCombineCMLS::IDC_B, c.b},
                     {CCombineCMLS::IDC_C, c.c}});
            stayed = e.isVisible();
            if (!messages.records.empty()) firstMessage = messages.records.front().text;
            if (stayed) e.SendNotify(IDCANCEL, Notify::Clicked);
        });
        const size_t rows = dlg.m_lists.lengthScale.size();
        dlg.List(0)->OnMenuCommand(CContextListCtrl::kAdd);
        EXPECT_EQ(stayed, !c.accepted) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(dlg.m_lists.lengthScale.size(), rows + (c.accepted ? 1 : 0));
        EXPECT_EQ(messages.records.empty(), c.accepted);
        if (c.message) {
            EXPECT_EQ(firstMessage, c.message);
        }
    }
    ASSERT_EQ(dlg.List(0)->GetItemCount(), 2);
    EXPECT_EQ(dlg.List(0)->GetItemText(1, 2), "2.000000"); // m
    EXPECT_FALSE(ApplyEnabled(dlg)) << "nothing checked";
    dlg.List(0)->SetCheck(1, true);
    EXPECT_TRUE(ApplyEnabled(dlg));

    // SDAS: n within 0 ... 50.
    dlg.SelectTab(1);
    OnModal<CDlgSDAS>([&](CDlgSDAS& e) {
        Type(e, {{CDlgSDAS::IDC_TITLE, "arm"}, {CDlgSDAS::IDC_B, "2"}, {CDlgSDAS::IDC_N, "60"}});
        EXPECT_TRUE(e.isVisible()) << "n = 60 refused";
        Type(e, {{CDlgSDAS::IDC_N, "0.5"}});
    });
    dlg.List(1)->OnMenuCommand(CContextListCtrl::kAdd);
    ASSERT_EQ(dlg.List(1)->GetItemCount(), 1);
    EXPECT_EQ(dlg.List(1)->GetItemText(0, 2), "2.000000");
    EXPECT_EQ(dlg.List(1)->GetItemText(0, 3), "0.500000");
    dlg.List(1)->SetCheck(0, true);
    EXPECT_TRUE(ApplyEnabled(dlg));

    // "Apply" writes the default file without asking.
    messages.records.clear();
    dlg.SendNotify(IDOK, Notify::Clicked);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_TRUE(messages.records.empty());
    Bytes b(folder / "micro_str.mpf");
    ASSERT_EQ(b.b.size(), 4u + 4 + 2 * 104 + 4 + 88);
    EXPECT_EQ(b.Int(), 2);
    EXPECT_EQ(b.Int(), 2);
    EXPECT_EQ(b.Title(), "0.01");
    EXPECT_EQ(b.Float(), 2.0f);  // m
    EXPECT_EQ(b.Float(), 0.01f); // a
    EXPECT_EQ(b.Float(), 0.78f); // b
    EXPECT_EQ(b.Float(), 0.21f); // c
    EXPECT_EQ(b.Float(), 1.0f);  // maximum factor
    EXPECT_EQ(b.Float(), 0.0f);  // minimum factor
    b.pos += 104;
    EXPECT_EQ(b.Int(), 1);
    EXPECT_EQ(b.Title(), "arm");
    EXPECT_EQ(b.Float(), 2.0f); // b before n on disk
    EXPECT_EQ(b.Float(), 0.5f);
    EXPECT_TRUE(b.AtEnd());

    ApplyMicrostructureSets(p, dlg, 1);
    EXPECT_EQ(p.microstructure.sdasB, 2.0f);
    EXPECT_EQ(p.microstructure.sdasN, 0.5f);
    EXPECT_EQ(p.microstructure.sdasChosen, 1);
    EXPECT_EQ(p.microstructure.lengthScaleChosen, 1);
    EXPECT_EQ(p.microstructure.a, 0.2f);
    EXPECT_EQ(p.parameterTitle, "arm");
    // Without a checked length-scale set its slots go back to their neutral values.
    dlg.selectedMLS.reset();
    ApplyMicrostructureSets(p, dlg, 0);
    EXPECT_EQ(p.microstructure.a, 1.0f);
    EXPECT_EQ(p.microstructure.m, 0.0f);
    EXPECT_EQ(p.microstructure.lengthScaleChosen, 0);
    EXPECT_EQ(p.parameterTitle, "arm") << "no set on the requested tab keeps the title";

    // The stored path of an existing file is used as it is.
    std::string stored;
    ASSERT_TRUE(settings->getString("Paths", "MicroS", stored));
    EXPECT_EQ(stored, (folder / "micro_str.mpf").string());
    const fs::path moved = dir / "moved.mpf";
    fs::copy_file(folder / "micro_str.mpf", moved);
    settings->setString("Paths", "MicroS", moved.string());
    CMicrostructureParamDlg again(settings.get(), folder.string());
    again.Create();
    EXPECT_EQ(again.path, moved.string());
    EXPECT_EQ(again.List(1)->GetItemCount(), 1);
    EXPECT_TRUE(again.List(1)->GetCheck(0));
}

} // namespace
} // namespace tn::view
