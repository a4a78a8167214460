// The parameter steps, the leak-part toggle and the isolated-volume list in the running
// program. Over real results where a run can give them: the criteria runs that makedemo and
// tncompute write (the two-cycle gravity casting, the casting with the parametric
// microstructure model; used when TN_CRITERIA_RUNS names them, as the ViewParamStepsRun test
// sets it). The mechanical results need the grain density, which only the generated project
// "v2" holds.
#include "view/app/apptest.h"

#include "platform/base/usermsg.h"
#include "view/analysis/criteria/analysisloader.h"
#include "view/document/savedresult.h"

#include "platform/ui/listctrl.h"
#include "view/app/controls.h"
#include "view/app/outputbar.h"
#include "view/app/paramdlgs.h"
#include "view/app/postview.h"
#include "view/app/setupdlgs.h"
#include "view/results/entityset.h"
#include "view/results/resulttypes.h"

#include <QComboBox>
#include <QMdiArea>
#include <QTabBar>
#include <QTimer>

#include <set>

namespace tn::view::test {
namespace {

using tn::ui::CCmdUI;
using tn::ui::IDCANCEL;
using tn::ui::IDOK;
using tn::ui::Notify;

template <class D> void OnModal(std::function<void(D&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no modal dialog of the expected class";
        if (d) steps(*d);
    });
}

struct ParamSteps : AppFixture {
    CTQPostDoc* doc = nullptr;
    CResultProject* p = nullptr;

    void SetUp() override {
        AppFixture::SetUp();
        // The default microstructure list goes to the per-user data folder: one of the test's.
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        CMechanicalParamDlg::ForgetCheckedSets();
        CMicrostructureParamDlg::ForgetCheckedSets();
        InstallAnalysisLayer(); // as the program's main does: results 7, 8, 41, 42, 44
        ASSERT_TRUE(Start());
    }
    // Opens "v2" (generated, null) or a criteria run by its folder name; false when that run
    // is not there.
    bool Open(const char* run) {
        std::string path;
        if (!run) {
            path = CopyProject(dir);
        } else {
            const char* runs = std::getenv("TN_CRITERIA_RUNS");
            if (!runs) return false;
            fs::copy(fs::path(runs) / run, dir / "model", fs::copy_options::recursive);
            path = (dir / "model" / "demo_Res" / "demo.rltx").string();
        }
        if (!app->OpenDocumentFile(path)) return false;
        doc = Frame().ActivePostDoc();
        p = theResultProject;
        return doc && p;
    }
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        AppFixture::TearDown();
    }
    std::pair<int, int> State(int id) {
        const CCmdUI ui = Frame().QueryCommand(id);
        return {ui.enabled_ ? int(*ui.enabled_) : 1, ui.check_ ? int(*ui.check_ != 0) : -1};
    }
    bool Has(int type) const { return p->IsResultAvailable(type, 0, 0) == 1; }
    // The distinct values of the shown final result (its field array) over the cast cells.
    std::set<float> CastValues() const {
        std::set<float> values;
        const GridArray a = doc->m_pVOF;
        if (!a) return values;
        const CMesh& m = *p->mesh;
        for (int i = 0; i < m.nx; ++i)
            for (int j = 0; j < m.ny; ++j)
                for (int k = 0; k < m.nz; ++k)
                    if (p->entitySet->TypeOf(m.EntityAt(i, j, k)) == 1) values.insert(a[i][j][k].f);
        return values;
    }
    // A set added in the parameter dialog's shown list, checked, and "Apply".
    template <class Editor, class Dlg>
    static void AddCheckApply(Dlg& d, std::initializer_list<std::pair<int, const char*>> fields) {
        std::vector<std::pair<int, const char*>> copy(fields);
        OnModal<Editor>([copy](Editor& e) {
            for (auto [id, text] : copy)
                e.SetDlgItemText(id, text);
            e.SendNotify(IDOK, Notify::Clicked);
        });
        CContextListCtrl* list = d.List(d.CurrentTab());
        list->OnMenuCommand(CContextListCtrl::kAdd);
        list->SetCheck(list->GetItemCount() - 1, true);
        d.SendNotify(IDOK, Notify::Clicked);
    }
};

TEST_F(ParamSteps, MechanicalEntryRunsTheDialogAndEveryApplyReloadsTheResult) {
    ASSERT_TRUE(Open(nullptr));
    for (int type : {19, 20, 21})
        ASSERT_TRUE(Has(type)) << type;
    EXPECT_EQ(State(32819).first, 1);
    EXPECT_EQ(State(32788).first, Has(7) ? 1 : 0);
    EXPECT_EQ(State(32789).first, Has(8) ? 1 : 0);
    EXPECT_EQ(State(32818).first, Has(15) || Has(22) ? 1 : 0);

    const std::string file = (dir / "sets.mch").string();
    dialogs.ScriptFile(QString::fromStdString(file));
    int tab = -1;
    OnModal<CMechanicalParamDlg>([&](CMechanicalParamDlg& d) {
        tab = d.CurrentTab();
        AddCheckApply<CDlgVickers>(d, {{CDlgABC::IDC_TITLE, "flat"},
                                       {CDlgABC::IDC_A, "100"},
                                       {CDlgABC::IDC_B, "0"},
                                       {CDlgABC::IDC_C, "1"}});
    });
    ASSERT_TRUE(Frame().SendCommand(32819));
    EXPECT_EQ(tab, 0) << "the first of 19, 20, 21 the result has";
    ASSERT_EQ(doc->m_nMainType, 0);
    ASSERT_EQ(doc->m_nResultType, 19);
    EXPECT_EQ(p->mechanical.hardness.chosen, 1);
    EXPECT_EQ(p->parameterTitle, "flat");
    // a + b d^c with b = 0: every filled cast cell reads a, the others -1.
    std::set<float> values = CastValues();
    EXPECT_TRUE(values.count(100.0f));
    values.erase(-1.0f);
    EXPECT_EQ(values, std::set<float>{100.0f});

    // While 19 is shown the entry does nothing; choosing 19 again runs the step, and the new
    // coefficients are read although the result is the same.
    ASSERT_TRUE(Frame().SendCommand(32819));
    OnModal<CMechanicalParamDlg>([&](CMechanicalParamDlg& d) {
        EXPECT_TRUE(d.List(0)->GetCheck(0)) << "the set applied last";
        OnModal<CDlgVickers>([](CDlgVickers& e) {
            e.SetDlgItemText(CDlgABC::IDC_A, "250");
            e.SendNotify(IDOK, Notify::Clicked);
        });
        emit d.List(0)->itemDoubleClicked(d.List(0)->topLevelItem(0), 1);
        d.SendNotify(IDOK, Notify::Clicked);
    });
    ASSERT_EQ(Frame().SelectResult(0, 19, 0, p->currentCycle), 1);
    values = CastValues();
    values.erase(-1.0f);
    EXPECT_EQ(values, std::set<float>{250.0f});

    // "Exit": nothing changes and the result chosen is not shown.
    OnModal<CMechanicalParamDlg>([](CMechanicalParamDlg& d) {
        EXPECT_EQ(d.CurrentTab(), 2);
        d.SendNotify(IDCANCEL, Notify::Clicked);
    });
    EXPECT_EQ(Frame().SelectResult(0, 21, 0, p->currentCycle), 0);
    EXPECT_EQ(doc->m_nResultType, 19);
    EXPECT_EQ(p->mechanical.hardness.a, 250.0f);
}

TEST_F(ParamSteps, ProbabilisticDefectStepTakesTheMaterialValuesAndDescribesTheResult) {
    if (!Open("cyclic")) GTEST_SKIP() << "TN_CRITERIA_RUNS not set";
    ASSERT_TRUE(Has(8));
    ASSERT_EQ(State(32789).first, 1);
    ProbabilisticDefectParams& d = p->probabilisticDefect;
    d.volumeShrinkage = -1.0f;
    d.feedingRatio = -1.0f;
    const float shrinkage = p->properties->FloatOr("SOLIDIFICATION_SHRINKAGE", 0.0f);
    int criterion = -1;
    // Cancel first: nothing changes, nothing is shown.
    OnModal<CSetQSP>([&](CSetQSP& q) {
        EXPECT_EQ(q.m_fVolumeShrinkage, shrinkage);
        q.SendNotify(IDCANCEL, Notify::Clicked);
    });
    ASSERT_TRUE(Frame().SendCommand(32789));
    EXPECT_EQ(doc->m_nMainType, -1);
    EXPECT_EQ(d.volumeShrinkage, -1.0f);

    OnModal<CSetQSP>([&](CSetQSP& q) {
        auto* combo = q.GetDlgItemAs<QComboBox>(CSetQSP::IDC_PARAMETER);
        ASSERT_GT(combo->count(), 0);
        combo->setCurrentIndex(combo->count() - 1);
        criterion = combo->currentData().toInt();
        q.CheckDlgButton(CSetQSP::IDC_AUTO, 0);
        q.SendNotify(CSetQSP::IDC_AUTO, Notify::Clicked);
        q.SetDlgItemText(CSetQSP::IDC_POTENTIAL, "0.25");
        q.CheckRadioButton(CSetQSP::IDC_DIRECT, CSetQSP::IDC_INVERSE, CSetQSP::IDC_DIRECT);
        q.SetDlgItemText(CSetQSP::IDC_CRITICAL, "0.4");
        q.SendNotify(IDOK, Notify::Clicked);
    });
    ASSERT_TRUE(Frame().SendCommand(32789));
    EXPECT_EQ(d.defectParameter, criterion);
    EXPECT_EQ(d.defectPotential, 0.25f);
    EXPECT_EQ(d.proportionMode, 0);
    EXPECT_EQ(d.criticalVolumeFraction, 0.4f);
    EXPECT_EQ(d.volumeShrinkage, shrinkage) << "the material's value, now the project's";
    ASSERT_EQ(doc->m_nMainType, 0);
    ASSERT_EQ(doc->m_nResultType, 8);
    EXPECT_EQ(doc->GetProcessOutputPath(8),
              "Defect Parameter = " + CResultTypeHelper::GetInstance().GetFinalResultName(criterion) +
                  ",    Defect potential = 0.25");
    // Ranked cells lie in [0, 1]; the rest read -1.
    const CMesh& m = *p->mesh;
    std::vector<float> ranked;
    for (int i = 0; i < m.nx; ++i)
        for (int j = 0; j < m.ny; ++j)
            for (int k = 0; k < m.nz; ++k)
                ranked.push_back(doc->m_pVOF[i][j][k].f);
    for (float v : CastValues())
        EXPECT_TRUE(v == -1.0f || (v >= 0.0f && v <= 1.0f)) << v;

    // Saved with "&Save Probabilistic Defect Parameter...", changed, and read back through
    // the dialog's "Open Saved Result": the saved field and settings come back.
    ASSERT_EQ(State(32864).first, 1);
    const QString prd = QString::fromStdString((dir / "ranked.prd").string());
    dialogs.ScriptFile(prd);
    ASSERT_TRUE(Frame().SendCommand(32864));
    ASSERT_TRUE(fs::exists(prd.toStdString()));
    d.defectPotential = 0.5f;
    dialogs.ScriptFile(prd);
    OnModal<CSetQSP>([](CSetQSP& q) { q.SendNotify(CSetQSP::IDC_OPEN_SAVED, Notify::Clicked); });
    ASSERT_EQ(Frame().SelectResult(0, 8, 0, p->currentCycle), 1);
    EXPECT_EQ(d.savedResultPath, prd.toStdString());
    EXPECT_EQ(d.useSavedResult, 0) << "used by the load";
    EXPECT_EQ(d.defectPotential, 0.25f);
    size_t n = 0, same = 0;
    for (int i = 0; i < m.nx; ++i)
        for (int j = 0; j < m.ny; ++j)
            for (int k = 0; k < m.nz; ++k)
                same += doc->m_pVOF[i][j][k].f == ranked[n++];
    EXPECT_EQ(same, ranked.size());
}

TEST_F(ParamSteps, MicrostructureEntryAndTheTwoResultsTakeTheirSets) {
    if (!Open("micro")) GTEST_SKIP() << "TN_CRITERIA_RUNS not set";
    ASSERT_TRUE(Has(15));
    ASSERT_TRUE(Has(22));
    ASSERT_EQ(State(32818).first, 1);
    // The entry chooses the length scale; m lc^1 lt^0 d0^0 is m times the solute length.
    OnModal<CMicrostructureParamDlg>([](CMicrostructureParamDlg& d) {
        EXPECT_EQ(d.CurrentTab(), 0);
        AddCheckApply<CCombineCMLS>(d, {{CCombineCMLS::IDC_TITLE, "lc"},
                                        {CCombineCMLS::IDC_M, "1"},
                                        {CCombineCMLS::IDC_A, "1"},
                                        {CCombineCMLS::IDC_B, "0"},
                                        {CCombineCMLS::IDC_C, "0"}});
    });
    ASSERT_TRUE(Frame().SendCommand(32818));
    ASSERT_EQ(doc->m_nResultType, 15);
    EXPECT_EQ(p->microstructure.lengthScaleChosen, 1);
    EXPECT_EQ(p->parameterTitle, "lc");
    const CMesh& m = *p->mesh;
    std::vector<float> once;
    for (int i = 0; i < m.nx; ++i)
        for (int j = 0; j < m.ny; ++j)
            for (int k = 0; k < m.nz; ++k)
                once.push_back(doc->m_pVOF[i][j][k].f);
    // The entry again while 15 is shown: its dialog, and m = 3 triples every value.
    OnModal<CMicrostructureParamDlg>([](CMicrostructureParamDlg& d) {
        OnModal<CCombineCMLS>([](CCombineCMLS& e) {
            e.SetDlgItemText(CCombineCMLS::IDC_M, "3");
            e.SendNotify(IDOK, Notify::Clicked);
        });
        emit d.List(0)->itemDoubleClicked(d.List(0)->topLevelItem(0), 1);
        d.SendNotify(IDOK, Notify::Clicked);
    });
    ASSERT_TRUE(Frame().SendCommand(32818));
    ASSERT_EQ(doc->m_nResultType, 15);
    size_t n = 0, valued = 0;
    for (int i = 0; i < m.nx; ++i)
        for (int j = 0; j < m.ny; ++j)
            for (int k = 0; k < m.nz; ++k, ++n) {
                const float v = doc->m_pVOF[i][j][k].f;
                if (once[n] == -1.0f) {
                    EXPECT_EQ(v, -1.0f);
                } else {
                    EXPECT_EQ(v, 3.0f * once[n]);
                    ++valued;
                }
            }
    EXPECT_GT(valued, 0u);

    // SDAS from the result list: b X^0 reads b in every filled cell.
    OnModal<CMicrostructureParamDlg>([](CMicrostructureParamDlg& d) {
        EXPECT_EQ(d.CurrentTab(), 1);
        AddCheckApply<CDlgSDAS>(
            d, {{CDlgSDAS::IDC_TITLE, "arm"}, {CDlgSDAS::IDC_B, "3"}, {CDlgSDAS::IDC_N, "0"}});
    });
    ASSERT_EQ(Frame().SelectResult(0, 22, 0, p->currentCycle), 1);
    EXPECT_EQ(p->microstructure.sdasChosen, 1);
    EXPECT_EQ(p->microstructure.lengthScaleChosen, 1) << "its set stays checked";
    EXPECT_EQ(p->microstructure.m, 3.0f);
    EXPECT_EQ(p->parameterTitle, "arm");
    std::set<float> values = CastValues();
    values.erase(-1.0f);
    EXPECT_EQ(values, std::set<float>{3.0f});
    // The lists went to the per-user data folder without a question.
    EXPECT_TRUE(fs::exists(dir / "data" / "Tarnovalis" / "tnview" / "micro_str.mpf"));
    EXPECT_TRUE(dialogs.fileRequests.empty());
}

TEST_F(ParamSteps, LeakPartsToggleOnlyWithTheLeakResult) {
    if (!Open("cyclic")) GTEST_SKIP() << "TN_CRITERIA_RUNS not set";
    EXPECT_EQ(State(32865), std::make_pair(0, 1));
    // The leak analysis over a shrinkage filter without a region, no machined part and a die
    // too cold to solder: shown, no leak.
    const CMesh& m = *p->mesh;
    CSavedResult none;
    none.nx = m.nx, none.ny = m.ny, none.nz = m.nz;
    none.array1 = Alloc3DIntParallel(m.nx, m.ny, m.nz);
    Zero3DInt(none.array1, m.nx, m.ny, m.nz);
    none.flags = 1;
    const std::string filter = (dir / "none.frx").string();
    ASSERT_EQ(none.Save(filter), 1);
    p->leakArgs.shrinkageFile = filter;
    p->leakArgs.machiningParts.clear();
    p->leakArgs.machiningMedia.clear();
    p->leakArgs.solderingTemperature = 1e6f;
    tn::UserMessageRecorder said;
    tn::IUserMessages* old = tn::SetUserMessages(&said);
    const int loaded = doc->SetCurrentResult(44, 0, 0, p->currentCycle);
    tn::SetUserMessages(old);
    ASSERT_EQ(loaded, 1) << (said.records().empty() ? "" : said.records()[0].text);
    auto* view = dynamic_cast<CTQPostView*>(Frame().GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(State(32865), std::make_pair(1, 1));
    ASSERT_TRUE(Frame().SendCommand(32865));
    EXPECT_EQ(view->m_bShowLeakParts, 0);
    EXPECT_EQ(State(32865), std::make_pair(1, 0));
    ASSERT_TRUE(Frame().SendCommand(32865));
    EXPECT_EQ(view->m_bShowLeakParts, 1);
}

TEST_F(ParamSteps, IsolatedVolumeTabOpensWithTheShownResultsBodiesAndCloses) {
    if (!Open("cyclic")) GTEST_SKIP() << "TN_CRITERIA_RUNS not set";
    COutputBar* bar = Frame().OutputBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(State(32935), std::make_pair(0, 0)) << "nothing loaded";

    ASSERT_EQ(Frame().SelectResult(0, 1, 0, p->currentCycle), 1);
    EXPECT_EQ(State(32935), std::make_pair(1, 0));
    ASSERT_TRUE(Frame().SendCommand(32935));
    ASSERT_EQ(bar->HasIsolatedVolumeTab(), 1);
    EXPECT_EQ(State(32935), std::make_pair(1, 1));
    EXPECT_EQ(bar->Tabs()->currentIndex(), 3);
    ASSERT_FALSE(doc->m_isolatedVolumes.empty());
    tn::ui::ListCtrl* list = bar->IsolatedVolumes();
    ASSERT_EQ(list->GetItemCount(), int(doc->m_isolatedVolumes.size()));
    // Every shown cell belongs to exactly one body: the cell counts add up.
    const CMesh& m = *p->mesh;
    int shown = 0, labelled = 0;
    for (int i = 0; i < m.nx; ++i)
        for (int j = 0; j < m.ny; ++j)
            for (int k = 0; k < m.nz; ++k) {
                const int e = m.EntityAt(i, j, k);
                const bool visible =
                    e >= 1 && e < int(doc->m_pEntityVisible.size()) && doc->m_pEntityVisible[e];
                shown += visible && doc->m_pDisplayFraction[i][j][k].f > 0.5f;
            }
    for (const IsolatedVolume& r : doc->m_isolatedVolumes)
        labelled += r.cellCount;
    EXPECT_EQ(labelled, shown);
    EXPECT_EQ(list->GetItemText(0, 0), "1");

    ASSERT_TRUE(Frame().SendCommand(32935));
    EXPECT_EQ(bar->HasIsolatedVolumeTab(), 0);
    EXPECT_EQ(list->GetItemCount(), 0);
    // The tab goes with the result window.
    ASSERT_TRUE(Frame().SendCommand(32935));
    ASSERT_EQ(bar->HasIsolatedVolumeTab(), 1);
    Frame().MdiClient()->closeActiveSubWindow();
    for (int n = 0; n < 3; ++n)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar->HasIsolatedVolumeTab(), 0);
}

} // namespace
} // namespace tn::view::test
