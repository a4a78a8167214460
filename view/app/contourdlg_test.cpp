// The contour and contour-curve dialogs through the document's commands, by control id.
#include "view/app/apptest.h"

#include "platform/base/numfmt.h"
#include "platform/ui/colorpicker.h"
#include "view/app/contourdlg.h"
#include "view/app/postdoc.h"
#include "view/app/samplelegend.h"

#include "platform/base/debuglog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

#include <fstream>

namespace tn::view::test {
namespace {

using tn::ui::Notify;

class ContourDialogs : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
        doc = Frame().ActivePostDoc();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(Frame().SelectResult(0, 1, -1, -1), 1); // solidification time
    }
    // Runs `steps` on the modal dialog once it shows.
    template <class D> void OnDialog(std::function<void(D&)> steps) {
        QTimer::singleShot(0, [steps] {
            auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            steps(*d);
        });
    }
    CTQPostDoc* doc = nullptr;
};

TEST_F(ContourDialogs, ContourNumberOutsideTwoToFiftyIsHeldAndToldOnce) {
    const struct {
        const char* typed;
        const char* shown;
        int stored;
    } cases[] = {{"1", "2", 2}, {"60", "50", 50}};
    for (const auto& c : cases) {
        messages.records.clear();
        bool stayedOpen = false, defaultChecked = false;
        OnDialog<CContourDlg>([&](CContourDlg& d) {
            defaultChecked = d.IsDlgButtonChecked(CContourDlg::IDC_SET_DEFAULT) == 1;
            d.SetDlgItemText(CContourDlg::IDC_CONTOUR_NUMBER, c.typed);
            d.SendNotify(tn::ui::IDOK, Notify::Clicked);
            stayedOpen = d.isVisible();
            EXPECT_EQ(d.GetDlgItemText(CContourDlg::IDC_CONTOUR_NUMBER), c.shown);
            d.SendNotify(tn::ui::IDOK, Notify::Clicked); // the held value is accepted
        });
        Frame().SendCommand(32785);
        EXPECT_TRUE(defaultChecked) << "\"Set as Default\" starts checked";
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(messages.records.size(), 1u) << c.typed;
        EXPECT_EQ(messages.records[0].text, "Contour number must be in range (1-50).");
        EXPECT_EQ(doc->m_legend.m_nDivisions, c.stored);
        // "Set as Default" changed every result type and the preference.
        EXPECT_EQ(theResultProject->contour.progressEntries[7].countContour, c.stored);
        EXPECT_EQ(CPreference::Instance().m_nDivisionNumber, c.stored);
    }
}

TEST_F(ContourDialogs, SourcesReferencesAndBoundaryColours) {
    std::string maxText, minText, userEnabled;
    bool distributionDisabled = false;
    OnDialog<CContourDlg>([&](CContourDlg& d) {
        EXPECT_EQ(d.GetDlgItemText(CContourDlg::IDC_RESULT_ITEM), "Solidification Time");
        EXPECT_FALSE(d.GetDlgItem(CContourDlg::IDC_FRACTION)->isEnabled()) << "a final result";
        EXPECT_FALSE(d.GetDlgItem(CContourDlg::IDC_MAX_VALUE)->isEnabled()) << "Visible Entity";
        auto* maxSource = d.GetDlgItemAs<QComboBox>(CContourDlg::IDC_MAX_SOURCE);
        EXPECT_EQ(maxSource->itemText(2), "User Define");
        // "Total Entity" shows the computed maximum.
        maxSource->setCurrentIndex(1);
        d.SendNotify(CContourDlg::IDC_MAX_SOURCE, Notify::SelChange);
        maxText = d.GetDlgItemText(CContourDlg::IDC_MAX_VALUE).toStdString();
        // "User Define" on the minimum: its edit and "<" are enabled, the caret goes there.
        auto* minSource = d.GetDlgItemAs<QComboBox>(CContourDlg::IDC_MIN_SOURCE);
        minSource->setCurrentIndex(2);
        d.SendNotify(CContourDlg::IDC_MIN_SOURCE, Notify::SelChange);
        EXPECT_TRUE(d.GetDlgItem(CContourDlg::IDC_MIN_VALUE)->isEnabled());
        EXPECT_TRUE(d.GetDlgItem(CContourDlg::IDC_MIN_REF)->isEnabled());
        EXPECT_TRUE(d.GetDlgItemAs<QLineEdit>(CContourDlg::IDC_MIN_VALUE)->hasSelectedText());
        // "<" beside the minimum and "Solidus Temperature".
        std::unique_ptr<QMenu> menu(d.MakeReferenceMenu(1));
        ASSERT_EQ(menu->actions().size(), 7);
        EXPECT_EQ(menu->actions()[1]->text(), "Solidus Temperature \t 555.00");
        distributionDisabled = !menu->actions()[6]->isEnabled();
        d.OnReferenceCommand(32917);
        minText = d.GetDlgItemText(CContourDlg::IDC_MIN_VALUE).toStdString();
        // Default boundary colours off: the pickers take part.
        EXPECT_FALSE(d.GetDlgItem(CContourDlg::IDC_UPPER_COLOR)->isEnabled());
        d.CheckDlgButton(CContourDlg::IDC_DEFAULT_BOUNDARY, 0);
        d.SendNotify(CContourDlg::IDC_DEFAULT_BOUNDARY, Notify::Clicked);
        EXPECT_TRUE(d.GetDlgItem(CContourDlg::IDC_UPPER_COLOR)->isEnabled());
        d.GetDlgItemAs<tn::ui::CColorPicker>(CContourDlg::IDC_UPPER_COLOR)->SetColor(0x00FF00);
        emit d.GetDlgItemAs<tn::ui::CColorPicker>(CContourDlg::IDC_UPPER_COLOR)->colorChanged(0x00FF00);
        d.CheckDlgButton(CContourDlg::IDC_SET_DEFAULT, 0);
        d.SendNotify(tn::ui::IDOK, Notify::Clicked);
    });
    const int oldCount = theResultProject->contour.progressEntries[0].countContour;
    Frame().SendCommand(32785);
    float mx = 0, mn = 0;
    doc->GetEntityValueRange(1, &mx, &mn);
    EXPECT_EQ(maxText, tn::FormatC("%f", double(mx)));
    EXPECT_EQ(minText, "555.000000");
    EXPECT_FALSE(distributionDisabled); // "Distribution Value" is offered while a result is shown
    EXPECT_EQ(doc->m_legend.m_fMinimum, 555.0f);
    EXPECT_EQ(doc->m_legend.m_colAbove, 0x00FF00u);
    EXPECT_EQ(theResultProject->contour.progressEntries[0].countContour, oldCount) << "not set as default";
}

TEST_F(ContourDialogs, MapChoiceAndCountRepaintTheSample) {
    OnDialog<CContourDlg>([&](CContourDlg& d) {
        CSampleLegendCtrl* sample = d.SampleLegend();
        auto* maps = d.GetDlgItemAs<QComboBox>(CContourDlg::IDC_COLOR_MAP);
        EXPECT_EQ(maps->count(), 6 + int(UserColorMaps().size()));
        EXPECT_EQ(maps->itemText(5), "Thermograph Spectrum");
        maps->setCurrentIndex(2); // gray
        d.SendNotify(CContourDlg::IDC_COLOR_MAP, Notify::SelChange);
        EXPECT_EQ(sample->Legend().m_nColorMap, 2);
        d.SetDlgItemText(CContourDlg::IDC_CONTOUR_NUMBER, "7");
        EXPECT_EQ(sample->Legend().m_nDivisions, 7);
        sample->resize(100, 20);
        // The sample's range is 0 to 1: its strip never shows the boundary colours.
        for (int x = 0; x <= 100; x += 10)
            EXPECT_NE(sample->ColorAtColumn(x, false), sample->Legend().m_colAbove) << x;
        d.SendNotify(tn::ui::IDCANCEL, Notify::Clicked);
    });
    Frame().SendCommand(32785);
    EXPECT_EQ(doc->m_legend.m_nColorMap, 0) << "cancel changes nothing";
}

TEST_F(ContourDialogs, CurveDialogPreviewsAndHandsOverItsFormula) {
    OnDialog<CContourCurveDlg>([&](CContourCurveDlg& d) {
        auto* type = d.GetDlgItemAs<QComboBox>(CContourCurveDlg::IDC_TYPE);
        EXPECT_EQ(type->itemText(1), "Power");
        EXPECT_FALSE(d.GetDlgItem(CContourCurveDlg::IDC_PARAM)->isEnabled()) << "linear: no parameter";
        type->setCurrentIndex(1);
        d.SendNotify(CContourCurveDlg::IDC_TYPE, Notify::SelChange);
        EXPECT_TRUE(d.GetDlgItem(CContourCurveDlg::IDC_PARAM)->isEnabled());
        d.SetDlgItemText(CContourCurveDlg::IDC_PARAM, "1");
        d.SendNotify(CContourCurveDlg::IDC_PREVIEW, Notify::Clicked);
        ASSERT_NE(d.Destination()->Formula(), nullptr);
        EXPECT_EQ(d.Destination()->Formula()->GetType(), 2);
        EXPECT_EQ(d.Destination()->Formula()->Apply(0.5f), 0.25f);
        EXPECT_EQ(d.Source()->Formula()->GetType(), 0) << "the source keeps the straight scale";
        d.SendNotify(tn::ui::IDOK, Notify::Clicked);
    });
    Frame().SendCommand(61675);
    ASSERT_NE(doc->m_legend.GetFormula(), nullptr);
    EXPECT_EQ(doc->m_legend.GetFormula()->GetType(), 2);
    EXPECT_EQ(doc->m_legend.m_nCurveType, 2);
    EXPECT_EQ(doc->m_legend.m_fCurveParam, 1.0f);
    // Opened again, the dialog shows the legend's curve.
    OnDialog<CContourCurveDlg>([&](CContourCurveDlg& d) {
        EXPECT_EQ(d.GetDlgItemAs<QComboBox>(CContourCurveDlg::IDC_TYPE)->currentData().toInt(), 2);
        EXPECT_EQ(d.GetDlgItemText(CContourCurveDlg::IDC_PARAM), "1");
        d.SendNotify(tn::ui::IDCANCEL, Notify::Clicked);
    });
    Frame().SendCommand(61675);
    EXPECT_EQ(doc->m_legend.GetFormula()->GetType(), 2);
}

using ColorMapsAtStartUp = AppFixture;

TEST_F(ColorMapsAtStartUp, ReadBesideTheProgramAndListedAfterTheBuiltInMaps) {
    {
        std::ofstream(dir / "bin" / "colormap.xml") << "<tarnovalis><ColorMapRoot>"
                                                       "<ColorMap title=\"Second\"><ColorValue red=\"1\" "
                                                       "green=\"2\" blue=\"3\" value=\"0\"/></ColorMap>"
                                                       "<ColorMap title=\"First\"><ColorValue red=\"9\" "
                                                       "green=\"9\" blue=\"9\" value=\"1\"/></ColorMap>"
                                                       "</ColorMapRoot></tarnovalis>";
    }
    tn::DebugCapture trace;
    ASSERT_TRUE(Start());
    EXPECT_NE(trace.text().find("User ColorMap file is successfully loaded.\n"), std::string::npos);
    ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
    CTQPostDoc* doc = Frame().ActivePostDoc();
    ASSERT_EQ(Frame().SelectResult(0, 0, -1, -1), 1);
    QStringList maps;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<CContourDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto* combo = d->GetDlgItemAs<QComboBox>(CContourDlg::IDC_COLOR_MAP);
        for (int i = 0; i < combo->count(); ++i)
            maps << combo->itemText(i);
        combo->setCurrentIndex(7);
        d->SendNotify(CContourDlg::IDC_COLOR_MAP, Notify::SelChange);
        d->SendNotify(tn::ui::IDOK, Notify::Clicked);
    });
    Frame().SendCommand(32785);
    EXPECT_EQ(maps, (QStringList{"BRW Spectrum", "BGR Spectrum", "Gray Spectrum", "Autumn Spectrum",
                                 "BCGR Spectrum", "Thermograph Spectrum", "Second", "First"}));
    EXPECT_EQ(doc->m_legend.m_nColorMap, 7);
    EXPECT_EQ(doc->m_legend.m_stopColors[0], 0x090909u);
    ClearUserColorMaps();
}

TEST_F(ContourDialogs, CommandsNeedAShownResult) {
    doc->ClearResult();
    EXPECT_FALSE(*Frame().QueryCommand(32785).enabled_);
    EXPECT_FALSE(*Frame().QueryCommand(61675).enabled_);
}

} // namespace
} // namespace tn::view::test
