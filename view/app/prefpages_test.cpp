#include "view/app/prefpages.h"
#include "view/app/strings.h"

#include "platform/ui/colorpicker.h"
#include "platform/ui/commondlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace tn::view {
namespace {

using tn::ui::CColorPicker;

struct PrefSheet : testing::Test {
    tn::ui::CommonDialogRecorder dialogs;
    std::unique_ptr<tn::ui::ScopedCommonDialogService> use;
    CPreference saved;
    void SetUp() override {
        tn::ui::SetProgramStrings(&TnviewStrings());
        use = std::make_unique<tn::ui::ScopedCommonDialogService>(&dialogs);
        saved = CPreference::Instance();
        CPreference& p = CPreference::Instance();
        p = CPreference();
        p.SetBackground(0x202020);
        p.m_bGradient = false;
        p.SetEdgeWidth(3);
        p.m_strTemplatePath = "/t/mine.pot";
        p.m_nColorMap = 4;
        p.m_bRecognitionColor = true;
        p.m_bSequenceSingleColor = false;
    }
    void TearDown() override { CPreference::Instance() = saved; }
};

TEST_F(PrefSheet, SheetHasThreePagesAndItsOwnButtons) {
    CPrpSheetPref sheet;
    sheet.Create();
    EXPECT_EQ(sheet.windowTitle(), "Preference");
    ASSERT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(sheet.GetPage(0)->windowTitle(), " Color1 ");
    EXPECT_EQ(sheet.GetPage(1)->windowTitle(), " Color2 ");
    EXPECT_EQ(sheet.GetPage(2)->windowTitle(), " Misc ");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(sheet.GetPage(i)->HasWindow()) << i;
    EXPECT_EQ(sheet.GetButton(CPrpSheetPref::ID_SET_DEFAULT)->text(), "Set Default");
    EXPECT_TRUE(sheet.GetButton(tn::ui::IDOK)->isDefault());
    EXPECT_EQ(sheet.GetButton(tn::ui::IDCANCEL)->text(), "Cancel");
    // The pages show the record.
    EXPECT_EQ(sheet.m_pageColor.GetDlgItemAs<CColorPicker>(CDlgPreferenceColor::IDC_BACKGROUND)->GetColor(),
              0x202020u);
    EXPECT_EQ(sheet.m_pageColor.IsDlgButtonChecked(CDlgPreferenceColor::IDC_GRADIENT), 0);
    EXPECT_EQ(sheet.m_pageColor2.GetDlgItemText(CDlgPreferenceColor2::IDC_EDGE_WIDTH), "3");
    EXPECT_EQ(sheet.m_pageMisc.GetDlgItemText(CDlgPreferenceMisc::IDC_TEMPLATE), "/t/mine.pot");
    EXPECT_FALSE(sheet.m_pageColor.IsModified()); // loading is no change
}

TEST_F(PrefSheet, SetDefaultThenCancelChangesNothing) {
    const CPreference before = CPreference::Instance();
    CPrpSheetPref sheet;
    sheet.Create();
    sheet.PressButton(CPrpSheetPref::ID_SET_DEFAULT);
    // The controls show the defaults ...
    EXPECT_EQ(sheet.m_pageColor.GetDlgItemAs<CColorPicker>(CDlgPreferenceColor::IDC_BACKGROUND)->GetColor(),
              0x996666u);
    EXPECT_EQ(sheet.m_pageColor.IsDlgButtonChecked(CDlgPreferenceColor::IDC_GRADIENT), 1);
    EXPECT_EQ(sheet.m_pageColor2.GetDlgItemText(CDlgPreferenceColor2::IDC_EDGE_WIDTH), "1");
    EXPECT_EQ(sheet.m_pageMisc.GetDlgItemText(CDlgPreferenceMisc::IDC_TEMPLATE), "");
    // ... the record does not.
    EXPECT_EQ(CPreference::Instance().m_colBackground, 0x202020u);
    sheet.PressButton(tn::ui::IDCANCEL);
    EXPECT_EQ(sheet.result(), tn::ui::IDCANCEL);
    const CPreference& now = CPreference::Instance();
    EXPECT_EQ(now.m_colBackground, before.m_colBackground);
    EXPECT_EQ(now.m_bGradient, before.m_bGradient);
    EXPECT_EQ(now.m_nFreesurfaceLineWidth, 3);
    EXPECT_EQ(now.m_strTemplatePath, "/t/mine.pot");
}

TEST_F(PrefSheet, SetDefaultThenOkTakesTheDefaultsButNeverTheColourMap) {
    CPrpSheetPref sheet;
    sheet.Create();
    sheet.PressButton(CPrpSheetPref::ID_SET_DEFAULT);
    sheet.PressButton(tn::ui::IDOK);
    EXPECT_EQ(sheet.result(), tn::ui::IDOK);
    const CPreference& p = CPreference::Instance();
    EXPECT_EQ(p.m_colBackground, 0x996666u);
    EXPECT_EQ(p.m_colText, 0xFFFFFFu); // a dark background: white text
    EXPECT_TRUE(p.m_bGradient);
    EXPECT_EQ(p.m_nFreesurfaceLineWidth, 1);
    EXPECT_TRUE(p.m_bDrawEdge);
    EXPECT_FALSE(p.m_bThickEdge);
    EXPECT_TRUE(p.m_strTemplatePath.empty());
    EXPECT_EQ(p.m_nColorMap, 4); // no page shows it
}

TEST_F(PrefSheet, EdgeWidthSetsTheDerivedFlagsAndCheckBoxesGateTheirPickers) {
    CPrpSheetPref sheet;
    sheet.Create();
    CDlgPreferenceColor2& page = sheet.m_pageColor2;
    EXPECT_FALSE(page.GetDlgItem(CDlgPreferenceColor2::IDC_SECTION_EDGE)->isEnabled()); // auto colour on
    EXPECT_FALSE(page.GetDlgItem(CDlgPreferenceColor2::IDC_SEQUENCE)->isEnabled());     // single colour off
    page.GetDlgItemAs<QAbstractButton>(CDlgPreferenceColor2::IDC_AUTO_COLOR)->click();
    page.GetDlgItemAs<QAbstractButton>(CDlgPreferenceColor2::IDC_SINGLE_COLOR)->click();
    EXPECT_TRUE(page.GetDlgItem(CDlgPreferenceColor2::IDC_SECTION_EDGE)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(CDlgPreferenceColor2::IDC_SEQUENCE)->isEnabled());
    EXPECT_TRUE(page.IsModified());
    page.SetDlgItemText(CDlgPreferenceColor2::IDC_EDGE_WIDTH, "0");
    sheet.PressButton(tn::ui::IDOK);
    const CPreference& p = CPreference::Instance();
    EXPECT_EQ(p.m_nFreesurfaceLineWidth, 0);
    EXPECT_FALSE(p.m_bDrawEdge);
    EXPECT_FALSE(p.m_bRecognitionColor);
    EXPECT_TRUE(p.m_bSequenceSingleColor);
}

TEST_F(PrefSheet, PickersAndBrowseEditTheirValues) {
    CPrpSheetPref sheet;
    sheet.Create();
    dialogs.ScriptColor(0xC0C0C0);
    sheet.m_pageColor.GetDlgItemAs<CColorPicker>(CDlgPreferenceColor::IDC_BACKGROUND)->click();
    EXPECT_TRUE(sheet.m_pageColor.IsModified());
    sheet.m_pageColor.GetDlgItemAs<QSlider>(CDlgPreferenceColor::IDC_OPACITY)->setValue(9);
    dialogs.ScriptFile("/templates/report.pot");
    sheet.m_pageMisc.GetDlgItemAs<QAbstractButton>(CDlgPreferenceMisc::IDC_BROWSE)->click();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filter, "PowerPoint Template File(*.pot)|*.pot||");
    EXPECT_TRUE(dialogs.fileRequests[0].flags & tn::ui::OFN_FILEMUSTEXIST);
    sheet.PressButton(tn::ui::IDOK);
    const CPreference& p = CPreference::Instance();
    EXPECT_EQ(p.m_colBackground, 0xC0C0C0u);
    EXPECT_EQ(p.m_colText, 0u);
    EXPECT_EQ(p.m_nOpacity, 9);
    EXPECT_EQ(p.m_strTemplatePath, "/templates/report.pot");
}

} // namespace
} // namespace tn::view
