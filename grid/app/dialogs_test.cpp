// The preference sheet and the extrude dialog as a user works them; the section view's GL base.
#include "grid/app/extrudedlg.h"
#include "grid/app/meview.h"
#include "grid/app/prefsheet.h"
#include "grid/core/preference.h"
#include "platform/ui/colorpicker.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "platform/ui/commondlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace tn::grid::test {
namespace {

TEST(SectionViewBase, PrintTargetIsCutToFourUnlitAndTheWidthsCoverCode255) {
    CMEView view;
    view.resize(1001, 60);
    QResizeEvent resized(QSize(1001, 60), QSize());
    QCoreApplication::sendEvent(&view, &resized);
    ASSERT_TRUE(view.BeginOffscreen());
    ASSERT_NE(view.OffscreenTarget(), nullptr);
    EXPECT_EQ(view.OffscreenTarget()->width(), 1000);
    EXPECT_EQ(view.OffscreenTarget()->height(), 60);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING)); // the flat variant sets up no light
    view.EndOffscreen();
    EXPECT_FALSE(view.IsOffscreen());
    EXPECT_GT(view.CharWidth(255), 0);
    EXPECT_GT(view.CharWidth('W'), view.CharWidth('i'));
    EXPECT_GT(view.TextHeight(), view.TextDescent());
    EXPECT_GT(view.TextDescent(), 0);
}

TEST(PreferenceSheet, CancelKeepsApplyWaitsForAChangeOkStores) {
    CPreference& p = CPreference::Instance();
    p = CPreference();
    {
        CPrpSheetBase sheet;
        sheet.Create();
        EXPECT_FALSE(sheet.GetButton(12321)->isEnabled()); // filling the pickers is no change
        sheet.colorPage.GetDlgItemAs<tn::ui::CColorPicker>(1007)->SetColor(0x00FF00);
        sheet.PressButton(tn::ui::IDCANCEL);
    }
    EXPECT_EQ(p.pick, 0x0000FFu);
    {
        tn::ui::CommonDialogRecorder dialogs;
        tn::ui::ScopedCommonDialogService use(&dialogs);
        dialogs.ScriptColor(0x123456);
        CPrpSheetBase sheet;
        sheet.Create();
        sheet.colorPage.GetDlgItemAs<tn::ui::CColorPicker>(1005)->Pick();
        EXPECT_TRUE(sheet.GetButton(12321)->isEnabled());
        sheet.SetActivePage(1);
        auto* step = sheet.miscPage.GetDlgItemAs<QComboBox>(32844);
        ASSERT_EQ(step->count(), 10);
        EXPECT_EQ(step->currentIndex(), 0);
        step->setCurrentIndex(9);
        sheet.PressButton(tn::ui::IDOK);
    }
    EXPECT_EQ(p.background, 0x123456u);
    EXPECT_EQ(p.sectionStep, 10);
    p = CPreference();
}

TEST(ExtrudeDialog, EnterCorrectsAllEscapeNothingOkOneAtATime) {
    CExtrudeDlg dlg(20, "X", 7);
    dlg.Create();
    EXPECT_EQ(dlg.GetDlgItemText(1015), "7");
    EXPECT_EQ(dlg.GetDlgItemText(1014), "7");
    EXPECT_EQ(dlg.GetDlgItemText(1018), "X");
    EXPECT_EQ(dlg.GetDlgItemText(1019), "20");
    dlg.SetDlgItemText(1015, "25");
    dlg.SetDlgItemText(1014, "0");
    QTest::keyClick(dlg.GetDlgItem(1014), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetDlgItemText(1015), "20");
    EXPECT_EQ(dlg.GetDlgItemText(1014), "20");
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    dlg.SetDlgItemText(1015, "25");
    dlg.SetDlgItemText(1014, "3");
    qobject_cast<QPushButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetDlgItemText(1015), "20");
    qobject_cast<QPushButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    EXPECT_EQ(dlg.GetDlgItemText(1014), "20");
    qobject_cast<QPushButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.startLayer, 20);
    EXPECT_EQ(dlg.endLayer, 20);
}

} // namespace
} // namespace tn::grid::test
