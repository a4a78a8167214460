// The soldering and leak settings dialogs by control id, over the two-cycle result of the
// criteria runs.
#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <fstream>

#include "platform/ui/commondlg.h"
#include "platform/ui/listctrl.h"
#include "view/app/criteriadlgs.h"
#include "view/results/postservices.h"
#include "view/results/resultproject.h"

namespace fs = std::filesystem;

namespace tn::view {
namespace {

class CriteriaDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        tn::view::SetActivePostDoc(&doc);
        p = std::make_unique<CResultProject>();
        ASSERT_EQ(p->Load(std::string(TN_CRITERIA_RUNS) + "/cyclic/demo_Res/demo.rltx", 0), 1);
        theResultProject = p.get();
        dir = fs::temp_directory_path() /
              ("tn_criteriadlgs_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        theResultProject = nullptr;
        tn::view::SetActivePostDoc(nullptr);
        fs::remove_all(dir);
    }
    std::string Touch(const std::string& name) {
        std::ofstream(dir / name) << "solid x\nendsolid x\n";
        return (dir / name).string();
    }
    QComboBox* Combo(tn::ui::Dialog& d, int id) { return d.GetDlgItemAs<QComboBox>(id); }

    CResultDocData doc;
    std::unique_ptr<CResultProject> p;
    fs::path dir;
};

TEST_F(CriteriaDialogs, SolderingCyclesFramesAndBothRecords) {
    // The chosen frame: the third of cycle 2.
    const CResFile* chosen = nullptr;
    int seen = 0;
    for (const auto& f : p->progressFrames)
        if (f->cycleIndex == 1 && ++seen == 3) chosen = f.get();
    ASSERT_NE(chosen, nullptr);
    p->solderingArgs.cycleFrame = chosen;
    p->solderingArgs.solderingTemperature = 321.0f;
    CSolderingDlg dlg;
    LoadSolderingDialog(*p, dlg);
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), "Soldering Analysis");
    EXPECT_EQ(dlg.GetDlgItemText(CSolderingDlg::IDC_TEMPERATURE), "321");
    QComboBox* cycles = Combo(dlg, CSolderingDlg::IDC_CYCLE);
    ASSERT_EQ(cycles->count(), 2);
    EXPECT_TRUE(cycles->isEnabled());
    EXPECT_EQ(cycles->currentText(), "2");
    QComboBox* times = Combo(dlg, CSolderingDlg::IDC_TIME);
    EXPECT_EQ(times->currentIndex(), 2);
    EXPECT_EQ(times->currentText(), QString::asprintf("03  %g", chosen->time));
    // Another cycle refills Time without a preselection.
    cycles->setCurrentIndex(0);
    dlg.SendNotify(CSolderingDlg::IDC_CYCLE, tn::ui::Notify::SelChange);
    EXPECT_EQ(times->currentIndex(), 0);
    EXPECT_TRUE(times->currentText().startsWith("01  "));
    dlg.SetDlgItemText(CSolderingDlg::IDC_TEMPERATURE, "250");
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(dlg.result(), tn::ui::IDOK);
    StoreSolderingDialog(*p, dlg);
    EXPECT_EQ(p->solderingArgs.solderingTemperature, 250.0f);
    EXPECT_EQ(p->leakArgs.solderingTemperature, 250.0f);
    ASSERT_NE(p->solderingArgs.cycleFrame, nullptr);
    EXPECT_EQ(p->solderingArgs.cycleFrame->cycleIndex, 0);
    EXPECT_EQ(p->leakArgs.solderingFrame, p->solderingArgs.cycleFrame);
}

TEST_F(CriteriaDialogs, LeakPresetsPartsAndTheOkState) {
    const float defaults[3] = {1.723366f, 0.646369f, -2.410602f};
    EXPECT_EQ(CLeakDlg::MatchPreset(defaults), 1);
    const float block[3] = {-0.45682f, 0.003901f, -0.14302f};
    EXPECT_EQ(CLeakDlg::MatchPreset(block), 0);
    const float nearly[3] = {1.723366f * 1.00001f, 0.646369f, -2.410602f}; // within 1e-4 relative
    EXPECT_EQ(CLeakDlg::MatchPreset(nearly), 1);
    const float off[3] = {1.723366f, 0.646369f * 1.001f, -2.410602f};
    EXPECT_EQ(CLeakDlg::MatchPreset(off), 2);

    tn::ui::CommonDialogRecorder files;
    tn::ui::ScopedCommonDialogService use(&files);
    const std::string part = Touch("Cover.stl");
    CLeakDlg dlg;
    LoadLeakDialog(*p, dlg);
    dlg.Create();
    EXPECT_EQ(Combo(dlg, CLeakDlg::IDC_PRESET)->currentText(), "A.T. Case");
    EXPECT_FALSE(dlg.GetDlgItem(CLeakDlg::IDC_C0)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled()); // no filter file, no part
    // The result carries no shrinkage volume: the check box is off.
    EXPECT_FALSE(dlg.GetDlgItem(CLeakDlg::IDC_USE_SHRINKAGE)->isEnabled());

    // Parts: oil for the next additions; the same file in other letter case once.
    Combo(dlg, CLeakDlg::IDC_PART_MEDIUM)->setCurrentIndex(1);
    files.ScriptFile(QString::fromStdString(part));
    dlg.SendNotify(CLeakDlg::IDC_ADD, tn::ui::Notify::Clicked);
    std::string upper = part;
    upper.replace(upper.find("Cover"), 5, "COVER");
    files.ScriptFile(QString::fromStdString(upper));
    dlg.SendNotify(CLeakDlg::IDC_ADD, tn::ui::Notify::Clicked);
    auto* list = dlg.GetDlgItemAs<tn::ui::ListCtrl>(CLeakDlg::IDC_PARTS);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), "Cover");
    EXPECT_EQ(list->GetItemText(0, 1), "Oil");
    EXPECT_FALSE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled()) << "still no filter file";

    // A filter file that exists enables OK.
    files.ScriptFile(QString::fromStdString(Touch("shrink.frx")));
    dlg.SendNotify(CLeakDlg::IDC_BROWSE, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled());

    // "C. Block" loads its coefficients; "User Define" opens the edits.
    Combo(dlg, CLeakDlg::IDC_PRESET)->setCurrentIndex(0);
    dlg.SendNotify(CLeakDlg::IDC_PRESET, tn::ui::Notify::SelChange);
    EXPECT_EQ(dlg.GetDlgItemText(CLeakDlg::IDC_C0), "-0.45682");
    Combo(dlg, CLeakDlg::IDC_PRESET)->setCurrentIndex(2);
    dlg.SendNotify(CLeakDlg::IDC_PRESET, tn::ui::Notify::SelChange);
    EXPECT_TRUE(dlg.GetDlgItem(CLeakDlg::IDC_C2)->isEnabled());
    dlg.SetDlgItemText(CLeakDlg::IDC_C2, "-0.2");
    Combo(dlg, CLeakDlg::IDC_SOLDER_MEDIUM)->setCurrentIndex(2);

    const CLeakArgs before = p->leakArgs; // OK only changes the project when stored
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(p->leakArgs.machiningParts, before.machiningParts);
    StoreLeakDialog(*p, dlg);
    const CLeakArgs& a = p->leakArgs;
    EXPECT_EQ(a.machiningParts, std::vector<std::string>{part});
    EXPECT_EQ(a.machiningMedia, std::vector<int32_t>{kLeakOil});
    EXPECT_EQ(a.c0, -0.45682f);
    EXPECT_EQ(a.c2, -0.2f);
    EXPECT_EQ(a.solderingMedium, kLeakWater);
    EXPECT_EQ(a.shrinkageFile, (dir / "shrink.frx").string());
    EXPECT_EQ(p->solderingArgs.cycleFrame, a.solderingFrame);
}

TEST_F(CriteriaDialogs, LeakPartsThatVanishAreDroppedAtOk) {
    p->leakArgs.machiningParts = {Touch("a.stl"), Touch("b.stl")};
    p->leakArgs.machiningMedia = {kLeakOil, kLeakWater};
    p->leakArgs.shrinkageFile = Touch("s.frx");
    CLeakDlg dlg;
    LoadLeakDialog(*p, dlg);
    dlg.Create();
    EXPECT_TRUE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled());
    // Cycle list: the two cycles with frames, the latest cycle's frames offered.
    EXPECT_EQ(Combo(dlg, CLeakDlg::IDC_CYCLE)->count(), 2);
    fs::remove(dir / "a.stl");
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    ASSERT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_parts, std::vector<std::string>{(dir / "b.stl").string()});
    EXPECT_EQ(dlg.m_media, std::vector<int32_t>{kLeakWater});
}

} // namespace
} // namespace tn::view
