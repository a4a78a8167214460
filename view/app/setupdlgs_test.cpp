// The small set-up dialogs by control id.
#include "view/app/apptest.h"

#include "view/app/setupdlgs.h"

#include <QComboBox>
#include <QLineEdit>

namespace tn::view::test {
namespace {

using SetupDialogs = AppFixture;

TEST_F(SetupDialogs, DefectPotentialFollowsTheRatiosAndOutOfRangeRestoresThem) {
    ASSERT_TRUE(Start());
    ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
    CSetQSP dlg;
    dlg.m_nDefectParameter = 4;
    dlg.Create();
    auto* parameters = dlg.GetDlgItemAs<QComboBox>(CSetQSP::IDC_PARAMETER);
    for (int i = 0; i < parameters->count(); ++i) {
        const int type = parameters->itemData(i).toInt();
        EXPECT_EQ(theResultProject->IsResultAvailable(type, 0, 0), 1) << type;
        if (i > 0) {
            EXPECT_GT(type, parameters->itemData(i - 1).toInt()) << "ascending";
        }
    }
    EXPECT_TRUE(dlg.GetDlgItemAs<QLineEdit>(CSetQSP::IDC_POTENTIAL)->isReadOnly()) << "automatic potential";
    const int ids[3] = {CSetQSP::IDC_SHRINKAGE, CSetQSP::IDC_FEEDING, CSetQSP::IDC_SQUEEZING};
    const char* good[3] = {"0.02", "0.5", "1"};
    for (int n = 0; n < 3; ++n)
        dlg.SetDlgItemText(ids[n], good[n]);
    dlg.OnRatioChanged();
    EXPECT_EQ(dlg.GetDlgItemText(CSetQSP::IDC_POTENTIAL), "0.01");
    EXPECT_TRUE(messages.records.empty());

    dlg.SetDlgItemText(CSetQSP::IDC_SQUEEZING, "1.5");
    dlg.OnRatioChanged();
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Invalid Range.");
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(dlg.GetDlgItemText(ids[n]), good[n]) << "the previous values come back";

    // Without the automatic potential the ratios are off and the potential is typed.
    dlg.CheckDlgButton(CSetQSP::IDC_AUTO, 0);
    dlg.SendNotify(CSetQSP::IDC_AUTO, tn::ui::Notify::Clicked);
    EXPECT_FALSE(dlg.GetDlgItem(CSetQSP::IDC_FEEDING)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItemAs<QLineEdit>(CSetQSP::IDC_POTENTIAL)->isReadOnly());
    dlg.close();
}

TEST_F(SetupDialogs, NoOfferedTypeKeepsTheDefectParameter) {
    ASSERT_TRUE(Start());
    CSetQSP dlg; // no project: nothing offered
    dlg.m_nDefectParameter = 18;
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(CSetQSP::IDC_PARAMETER)->count(), 0);
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_nDefectParameter, 18);
}

TEST_F(SetupDialogs, AnimationOptionsAndCriticalValues) {
    ASSERT_TRUE(Start());
    CSetMovieDlg movie;
    movie.m_nDivide = 12;
    movie.m_bDivideReadOnly = 1;
    movie.Create();
    EXPECT_EQ(movie.windowTitle(), "Animation Options");
    EXPECT_TRUE(movie.GetDlgItemAs<QLineEdit>(CSetMovieDlg::IDC_DIVIDE)->isReadOnly());
    EXPECT_EQ(movie.GetDlgItemText(CSetMovieDlg::IDC_FPS_RANGE), "(1-50)");
    EXPECT_EQ(movie.GetDlgItemText(CSetMovieDlg::IDC_DIVIDE), "12");
    movie.SetDlgItemText(CSetMovieDlg::IDC_FPS, "60");
    movie.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(movie.isVisible()) << "60 frames per second are refused";
    ASSERT_EQ(messages.records.size(), 1u);
    movie.SetDlgItemText(CSetMovieDlg::IDC_FPS, "25");
    movie.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(movie.m_nFps, 25);

    CSetRCMDlg rcm;
    rcm.m_fReference = 12.5f;
    rcm.Create();
    EXPECT_EQ(rcm.windowTitle(), "Retained Cavity Modules Calculation");
    EXPECT_TRUE(rcm.GetDlgItemAs<QLineEdit>(CSetCriticalDlg::IDC_REFERENCE)->isReadOnly());
    rcm.SetDlgItemText(CSetCriticalDlg::IDC_CRITICAL, "3.25");
    rcm.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(rcm.m_fCritical, 3.25f);
    CSetSFRDlg sfr;
    sfr.Create();
    EXPECT_EQ(sfr.windowTitle(), "Surface Folding Calculation");
    sfr.close();
}

} // namespace
} // namespace tn::view::test
