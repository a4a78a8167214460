// "Calculate Retained Cavity Modules" and "Calculate Surface Folding" in the running program
// over a real two-cycle run of the solver (TN_CRITERIA_RUNS, written by the criteria fixture):
// the dialogs' reference values, the files beside the fill-front file, the results they make
// available and shown in a view, and the failures told to the user.
#include "view/app/apptest.h"

#include "view/analysis/criteria/fillfront.h"
#include "view/analysis/grid.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/setupdlgs.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace tn::view::test {
namespace {

std::vector<float> Floats(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> v(b.size() / 4);
    std::memcpy(v.data(), b.data(), v.size() * 4);
    return v;
}

// Answers the next threshold dialog once it shows: records its reference value, enters
// `critical` and presses OK (or Cancel when `critical` is empty).
void AnswerThreshold(float* reference, QString critical, int tries = 500) {
    QTimer::singleShot(10, [reference, critical, tries] {
        auto* d = dynamic_cast<CSetCriticalDlg*>(QApplication::activeModalWidget());
        if (d == nullptr) {
            if (tries > 0)
                AnswerThreshold(reference, critical, tries - 1);
            else
                ADD_FAILURE() << "no threshold dialog";
            return;
        }
        *reference = d->GetDlgItemText(CSetCriticalDlg::IDC_REFERENCE).toFloat();
        if (critical.isEmpty()) {
            d->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
            return;
        }
        d->SetDlgItemText(CSetCriticalDlg::IDC_CRITICAL, critical);
        d->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
}

class CavityCommandsRun : public AppFixture {};

TEST_F(CavityCommandsRun, RetainedCavityAndFoldingFromTheRunsFillFront) {
    const char* runs = std::getenv("TN_CRITERIA_RUNS");
    if (!runs) GTEST_SKIP() << "TN_CRITERIA_RUNS not set";
    const fs::path run = dir / "cyclic";
    fs::create_directories(run);
    fs::copy(fs::path(runs) / "cyclic", run,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path res = run / "demo_Res", tvf = res / "demo0001.tvf", rcm = res / "demo0001.rcm",
                   sfr = res / "demo0001.sfr";
    ASSERT_TRUE(fs::exists(tvf)) << "the solver writes the fill-front file while the mold fills";
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    f.resize(900, 650);
    f.show();
    ASSERT_NE(app->OpenDocumentFile((res / "demo.rltx").string()), nullptr);
    QCoreApplication::processEvents();
    CResultProject* p = theResultProject;
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(*f.QueryCommand(32855).enabled_);
    EXPECT_TRUE(*f.QueryCommand(32854).enabled_) << "the run holds its filling sequence";
    for (int type : {25, 26, 27, 28})
        EXPECT_EQ(p->IsResultAvailable(type, 0, 0), 0) << type;
    // The solver stamps times that count on through the cycles: the second cycle's frames and
    // fill-front records, filling ones included, come after the first cycle's end.
    const float cycleTime = p->properties->FloatOr("CYCLE_TIME", 0.0f);
    ASSERT_GT(cycleTime, 0.0f);
    int secondCycleFrames = 0;
    for (const auto& frame : p->progressFrames)
        if (frame->cycleIndex == 1) {
            EXPECT_GT(frame->time, cycleTime) << frame->path;
            ++secondCycleFrames;
        }
    EXPECT_GT(secondCycleFrames, 0);
    std::vector<FillFrontRecord> second;
    ASSERT_TRUE(ReadFillFront((res / "demo0002.tvf").string(), second));
    ASSERT_FALSE(second.empty());
    for (const FillFrontRecord& r : second)
        ASSERT_GT(r.time, cycleTime);
    const AnalysisGrid grid = AnalysisGrid::FromMesh(*p->mesh, *p->entitySet);
    const std::size_t cells = grid.CellCount();
    // Graded differently along x, y and z, so a stride of the wrong axis shows.
    ASSERT_NE(grid.size[0][0], grid.size[1][0]);
    ASSERT_NE(grid.size[1][0], grid.size[2][0]);

    // Cancel: nothing written, nothing said.
    float reference = -1.0f;
    AnswerThreshold(&reference, "");
    ASSERT_TRUE(f.SendCommand(32855));
    EXPECT_FALSE(fs::exists(rcm));
    EXPECT_TRUE(messages.records.empty());

    // A fill-front file that cannot be replayed: told, nothing written, nothing made available.
    fs::rename(tvf, res / "keep.bin");
    { std::ofstream(tvf, std::ios::binary); }
    AnswerThreshold(&reference, "0");
    ASSERT_TRUE(f.SendCommand(32855));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_TRUE(messages.records[0].text.startsWith("The retained cavity calculation failed:"))
        << messages.records[0].text.toStdString();
    EXPECT_FALSE(fs::exists(rcm));
    EXPECT_EQ(p->IsResultAvailable(25, 0, 0), 0);
    messages.records.clear();
    fs::rename(res / "keep.bin", tvf);

    // Critical volume 0: the file beside the fill-front file, volumes then surfaces.
    AnswerThreshold(&reference, "0");
    ASSERT_TRUE(f.SendCommand(32855));
    EXPECT_TRUE(messages.records.empty()) << messages.records[0].text.toStdString();
    EXPECT_NEAR(reference, TotalCastVolume(grid) / 1000.0f, 1e-3f * reference);
    ASSERT_TRUE(fs::exists(rcm));
    const std::vector<float> v = Floats(rcm);
    ASSERT_EQ(v.size(), 2 * cells);
    for (int type : {25, 26, 27})
        EXPECT_EQ(p->IsResultAvailable(type, 0, 0), 1) << type;
    // The first cell to fill was last empty while the whole cavity was one region: it holds
    // the total cast volume that the dialog showed.
    std::vector<FillFrontRecord> records;
    ASSERT_TRUE(ReadFillFront(tvf.string(), records));
    ASSERT_FALSE(records.empty());
    const FillFrontRecord& first = records.front();
    const std::size_t firstCell = grid.Flat(first.i - 2, first.j - 2, first.k - 2);
    EXPECT_NEAR(v[firstCell], reference, 1e-4f * reference);
    EXPECT_GT(v[cells + firstCell], 0.0f);
    std::size_t withVolume = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        ASSERT_GE(v[c], 0.0f);
        ASSERT_LE(v[c], reference * 1.0001f);
        if (grid.KindOf(grid.entity[c]) != 1) {
            ASSERT_EQ(v[c], 0.0f) << "mould cell " << c;
        }
        withVolume += v[c] > 0.0f;
    }
    EXPECT_GT(withVolume, cells / 20);

    // Shown: the results load into the view; a view showing one reads it again after the next
    // calculation. A critical volume above the whole cast leaves only zeros.
    ASSERT_EQ(f.SelectResult(0, 27, -1, -1), 1);
    ASSERT_EQ(f.SelectResult(0, 25, -1, -1), 1);
    CTQPostDoc* doc = f.ActivePostDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pVOF, nullptr);
    EXPECT_EQ(doc->m_pVOF[first.i - 2][first.j - 2][first.k - 2].f, v[firstCell]);
    AnswerThreshold(&reference, QString::number(double(reference) * 2.0));
    ASSERT_TRUE(f.SendCommand(32855));
    for (float x : Floats(rcm))
        ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(doc->m_nResultType, 25);
    ASSERT_NE(doc->m_pVOF, nullptr);
    EXPECT_EQ(doc->m_pVOF[first.i - 2][first.j - 2][first.k - 2].f, 0.0f);

    // Surface folding: the filling end time shown, a 0/1 field over the mesh, type 28 available.
    AnswerThreshold(&reference, "0");
    ASSERT_TRUE(f.SendCommand(32854));
    EXPECT_TRUE(messages.records.empty()) << messages.records[0].text.toStdString();
    EXPECT_EQ(reference, p->properties->FloatOr("FILLING_END_TIME", 0.0f));
    EXPECT_GT(reference, 0.0f);
    const std::vector<float> s = Floats(sfr);
    ASSERT_EQ(s.size(), cells);
    for (std::size_t c = 0; c < cells; ++c) {
        ASSERT_TRUE(s[c] == 0.0f || s[c] == 1.0f) << c;
        if (s[c] == 1.0f) {
            ASSERT_EQ(grid.KindOf(grid.entity[c]), 1) << c;
        }
    }
    EXPECT_EQ(p->IsResultAvailable(28, 0, 0), 1);
    ASSERT_EQ(f.SelectResult(0, 28, -1, -1), 1);

    // A critical time a quarter through the filling leaves out the cells that filled before it;
    // it counts within the fill-front file's cycle (stored times count on through the
    // cycles), whichever cycle the views show. (Not a subset of the run from 0: a cell found
    // folding leaves the later counts, so a later start may find cells the earlier one did not.)
    const float half = reference / 4.0f;
    AnswerThreshold(&reference, QString::number(double(half)));
    ASSERT_TRUE(f.SendCommand(32854));
    const std::vector<float> late = Floats(sfr);
    auto ones = [](const std::vector<float>& a) { return std::count(a.begin(), a.end(), 1.0f); };
    EXPECT_GT(ones(s), 0);
    EXPECT_GT(ones(late), 0);
    const std::unique_ptr<CMeshBasedData> filling = p->GetMeshBasedData(0, 0, 0);
    ASSERT_TRUE(filling && filling->values.size() >= cells);
    std::size_t earlyFolds = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        if (filling->values[c] <= half) {
            EXPECT_EQ(late[c], 0.0f) << "cell " << c << " filled at " << filling->values[c];
            earlyFolds += s[c] == 1.0f;
        }
    }
    EXPECT_GT(earlyFolds, 0u) << "no fold before the critical time for it to leave out";
    ASSERT_EQ(p->cycleNumbers.size(), 2u);
    p->SetCurrentCycle(2);
    AnswerThreshold(&reference, QString::number(double(half)));
    ASSERT_TRUE(f.SendCommand(32854));
    EXPECT_EQ(Floats(sfr), late);

    // Without the fill-front file the folding command is off, and the cavity command says why.
    fs::remove(tvf);
    fs::remove(res / "demo0002.tvf");
    p->ScanSideFiles();
    EXPECT_FALSE(*f.QueryCommand(32854).enabled_);
    ASSERT_TRUE(f.SendCommand(32855));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_TRUE(messages.records[0].text.startsWith("No fill-front file"))
        << messages.records[0].text.toStdString();
}

} // namespace
} // namespace tn::view::test
