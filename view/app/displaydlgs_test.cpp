// The display setting dialogs by control id.
#include "view/app/apptest.h"

#include "view/app/displaydlgs.h"
#include "view/app/postdoc.h"

#include <QComboBox>
#include <QTreeWidget>

#include <fstream>

namespace tn::view::test {
namespace {

using DisplayDialogs = AppFixture;

TEST_F(DisplayDialogs, VectorDialogEnablesByModeConvertsFactorsAndRefusesSkipZero) {
    ASSERT_TRUE(Start());
    ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
    ASSERT_EQ(Frame().SelectResult(1, 2, 0, -1), 1);
    ASSERT_GT(CVectorDlg::RangeMaximum(), 0.0);
    ASSERT_GT(CVectorDlg::MeanCellSize(), 0.0);

    CVectorDlg dlg;
    dlg.m_nLengthMode = 1;
    dlg.m_fFactor = 2.5f;
    dlg.m_nSkipX = 3;
    dlg.Create();
    EXPECT_FALSE(dlg.GetDlgItem(CVectorDlg::IDC_QUANTITY)->isEnabled());
    EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(CVectorDlg::IDC_QUANTITY)->currentText(), "Volume of Fluid");
    struct Enabled {
        int lengthMode, colorMode, radio;
        bool pixel, radios, velocity, length, color;
    };
    const Enabled cases[] = {
        {1, 0, CVectorDlg::IDC_BY_VELOCITY, true, false, false, false, false},
        {0, 1, CVectorDlg::IDC_BY_VELOCITY, false, true, true, false, true},
        {0, 0, CVectorDlg::IDC_BY_LENGTH, false, true, false, true, false},
    };
    for (const Enabled& c : cases) {
        dlg.GetDlgItemAs<QComboBox>(CVectorDlg::IDC_LENGTH_MODE)->setCurrentIndex(c.lengthMode);
        dlg.GetDlgItemAs<QComboBox>(CVectorDlg::IDC_COLOR_MODE)->setCurrentIndex(c.colorMode);
        dlg.SendNotify(CVectorDlg::IDC_LENGTH_MODE, tn::ui::Notify::SelChange);
        dlg.SendNotify(c.radio, tn::ui::Notify::Clicked);
        const std::string at =
            "length mode " + std::to_string(c.lengthMode) + ", radio " + std::to_string(c.radio);
        EXPECT_EQ(dlg.GetDlgItem(CVectorDlg::IDC_PIXEL_LENGTH)->isEnabled(), c.pixel) << at;
        EXPECT_EQ(dlg.GetDlgItem(CVectorDlg::IDC_BY_VELOCITY)->isEnabled(), c.radios) << at;
        EXPECT_EQ(dlg.GetDlgItem(CVectorDlg::IDC_BY_LENGTH)->isEnabled(), c.radios) << at;
        EXPECT_EQ(dlg.GetDlgItem(CVectorDlg::IDC_VELOCITY_FACTOR)->isEnabled(), c.velocity) << at;
        EXPECT_EQ(dlg.GetDlgItem(CVectorDlg::IDC_LENGTH_FACTOR)->isEnabled(), c.length) << at;
        EXPECT_EQ(dlg.GetDlgItem(CVectorDlg::IDC_COLOR)->isEnabled(), c.color) << at;
    }

    // The two factors convert into each other and back.
    dlg.SendNotify(CVectorDlg::IDC_BY_VELOCITY, tn::ui::Notify::Clicked);
    dlg.SetDlgItemText(CVectorDlg::IDC_VELOCITY_FACTOR, "4.000000");
    const double expected = CVectorDlg::RangeMaximum() / (CVectorDlg::MeanCellSize() * 4.0);
    EXPECT_NEAR(dlg.GetDlgItemText(CVectorDlg::IDC_LENGTH_FACTOR).toDouble(), expected,
                1e-6 * expected + 1e-6);
    dlg.SendNotify(CVectorDlg::IDC_BY_LENGTH, tn::ui::Notify::Clicked);
    dlg.SetDlgItemText(CVectorDlg::IDC_LENGTH_FACTOR, dlg.GetDlgItemText(CVectorDlg::IDC_LENGTH_FACTOR));
    EXPECT_NEAR(dlg.GetDlgItemText(CVectorDlg::IDC_VELOCITY_FACTOR).toDouble(), 4.0, 1e-4);
    EXPECT_EQ(CVectorDlg::ConvertFactor(10.0, 0.5, 0.0), 0.0) << "no infinite factor";

    // Skip X of 0 keeps the dialog open with the message; OK then takes the values.
    dlg.SetDlgItemText(CVectorDlg::IDC_SKIP_X, "0");
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Skip Factor must be more than or equal to 1.");
    dlg.SetDlgItemText(CVectorDlg::IDC_SKIP_X, "2");
    dlg.SetDlgItemText(CVectorDlg::IDC_THICKNESS, "11");
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_TRUE(dlg.isVisible()) << "a thickness of 11 is refused";
    dlg.SetDlgItemText(CVectorDlg::IDC_THICKNESS, "3");
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_nSkipX, 2);
    EXPECT_EQ(dlg.m_nThickness, 3);
    EXPECT_EQ(dlg.m_nValueMode, 2);
    EXPECT_NEAR(dlg.m_fFactor, 4.0f, 1e-4f);
}

TEST_F(DisplayDialogs, VectorDialogWithConstantLengthKeepsTheStoredFactor) {
    ASSERT_TRUE(Start());
    CVectorDlg dlg;
    dlg.m_nLengthMode = 1;
    dlg.m_nValueMode = 2;
    dlg.m_fFactor = 6.5f;
    dlg.Create();
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_fFactor, 6.5f);
    EXPECT_EQ(dlg.m_nValueMode, 2);
}

TEST_F(DisplayDialogs, ParticlePageReadsSeparatedNumbersAndFollowsSingleColor) {
    ASSERT_TRUE(Start());
    ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
    CParticleSheet sheet;
    CParticleConfigTab& page = sheet.m_page;
    page.EnsureWindow();
    EXPECT_FALSE(page.IsModified()) << "loading marks nothing";
    EXPECT_FALSE(page.GetDlgItem(CParticleConfigTab::IDC_COLOR)->isEnabled());
    page.CheckDlgButton(CParticleConfigTab::IDC_SINGLE_COLOR, 1);
    page.SendNotify(CParticleConfigTab::IDC_SINGLE_COLOR, tn::ui::Notify::Clicked);
    EXPECT_TRUE(page.GetDlgItem(CParticleConfigTab::IDC_COLOR)->isEnabled());
    page.SetDlgItemText(CParticleConfigTab::IDC_TAIL_LENGTH, "1,000");
    page.SetDlgItemText(CParticleConfigTab::IDC_TAIL_THICKNESS, "50");
    EXPECT_TRUE(page.IsModified());
    page.SetDlgItemText(CParticleConfigTab::IDC_TAIL_THICKNESS, "101");
    EXPECT_FALSE(page.OnApply()) << "a thickness of 101 is refused";
    EXPECT_EQ(messages.records.size(), 1u);
    page.SetDlgItemText(CParticleConfigTab::IDC_TAIL_THICKNESS, "50");
    CPreference record;
    page.Exchange(record, 1);
    EXPECT_EQ(record.m_nParticleTailLength, 1000);
    EXPECT_EQ(record.m_nParticleTailThickness, 50);
    EXPECT_TRUE(record.m_bParticleSingleColor);
    ASSERT_NE(GetActivePostDoc(), nullptr);
    EXPECT_EQ(GetActivePostDoc()->particles.trailLength, 1000.0f);
}

TEST_F(DisplayDialogs, NavigationAngleStaysWithinHalfATurn) {
    ASSERT_TRUE(Start());
    CEditNavAngleDlg dlg;
    dlg.m_nAngle = 30;
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItemText(CEditNavAngleDlg::IDC_ANGLE), "30");
    for (const char* bad : {"0", "181"}) {
        dlg.SetDlgItemText(CEditNavAngleDlg::IDC_ANGLE, bad);
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_TRUE(dlg.isVisible()) << bad;
    }
    dlg.SetDlgItemText(CEditNavAngleDlg::IDC_ANGLE, "180");
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_nAngle, 180);
}

TEST_F(DisplayDialogs, RealShapeDialogListsCastEntitiesAndChecksItsPath) {
    ASSERT_TRUE(Start());
    const std::string project = CopyProject(dir);
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    // No model project beside the results yet: no default path.
    EXPECT_TRUE(CSetVXEntityDlg::DefaultProjectPath().isEmpty());
    const fs::path old = fs::path(project).parent_path().parent_path() / "cast.gsc";
    std::ofstream(old) << "x";
    EXPECT_EQ(CSetVXEntityDlg::DefaultProjectPath(), QString::fromStdString(old.string()))
        << "the other form";
    const fs::path packed = fs::path(project).parent_path().parent_path() / "cast.gscx";
    std::ofstream(packed) << "x";
    EXPECT_EQ(CSetVXEntityDlg::DefaultProjectPath(), QString::fromStdString(packed.string()));

    CSetVXEntityDlg dlg;
    dlg.Create();
    auto* list = dlg.GetDlgItemAs<QTreeWidget>(CSetVXEntityDlg::IDC_LIST);
    ASSERT_EQ(list->topLevelItemCount(), 2) << "casting and ingate; not the mould";
    EXPECT_EQ(list->topLevelItem(0)->text(1), "casting");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "ingate");
    EXPECT_EQ(list->headerItem()->text(1), "Name");
    EXPECT_EQ(list->headerItem()->text(2), "Type");
    dlg.SetRowChecked(0, false);
    EXPECT_TRUE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled());
    dlg.SetRowChecked(1, false);
    EXPECT_FALSE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled()) << "nothing left to build from";
    dlg.SetRowChecked(1, true);
    EXPECT_TRUE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled());

    const struct {
        QString path;
        const char* message;
    } refusals[] = {
        {"", "Please input tnsetup file path."},
        {QString::fromStdString((dir / "none.gscx").string()),
         "The tnsetup file could not be found. Please make sure the path."},
    };
    for (const auto& r : refusals) {
        messages.records.clear();
        dlg.SetDlgItemText(CSetVXEntityDlg::IDC_PATH, r.path);
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(messages.records.size(), 1u);
        EXPECT_EQ(messages.records[0].text, r.message);
    }
    dlg.SetDlgItemText(CSetVXEntityDlg::IDC_PATH, QString::fromStdString(packed.string()));
    dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.m_entities, (std::map<int, bool>{{1, false}, {3, true}}));
}

} // namespace
} // namespace tn::view::test
