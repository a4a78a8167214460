// tnview on the demo's result (the whole-demo run's folder, copied): the panes list its
// results, choosing one loads it with every entity's range set, the slider moves through the
// progress frames and the final values, and an offscreen picture of the main window shows
// the filled panes and the legend of the chosen result.
#include "view/app/apptest.h"

#include "platform/ui/colorpicker.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/resultbars.h"
#include "view/document/anicon.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace tn::view::test {
namespace {

class DemoWindow : public AppFixture {
protected:
    std::string CopyDemo() {
        const fs::path from = TN_DEMO_RUN;
        const fs::path to = dir / "demo";
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const char* e : {".rltx", ".rlt"}) {
            const fs::path p = to / "demo_Res" / ("demo" + std::string(e));
            if (fs::exists(p)) return p.string();
        }
        return {};
    }
};

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(DemoWindow, ResultsAreListedChosenRangedAnimatedAndShown) {
    const std::string project = CopyDemo();
    ASSERT_FALSE(project.empty()) << "no demo result under " << TN_DEMO_RUN;
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    f.resize(1200, 800);
    f.show();
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    QCoreApplication::processEvents();
    CTQPostDoc* doc = f.ActivePostDoc();
    ASSERT_NE(doc, nullptr);

    // The panes list the results.
    CRltABar* final = f.FinalResultBar();
    QListWidget* history = final->OutBar()->FolderList(0);
    ASSERT_GE(history->count(), 2);
    EXPECT_EQ(history->item(0)->text(), "Filling Time");
    CRltBBar* progress = f.ProgressResultBar();
    const int frames = int(theResultProject->cycleFrames.size());
    ASSERT_GE(frames, 3);
    EXPECT_EQ(progress->List()->GetItemCount(), frames);
    EXPECT_EQ(progress->TypeCombo()->itemText(0), "Temperature");

    // A final result: loaded, every cast entity ranged, the slider over its steps.
    emit history->itemClicked(history->item(0));
    ASSERT_EQ(doc->m_nResultType, 0);
    for (int e = 1; e <= doc->EntityCount(); ++e) {
        if (doc->m_pEntityDisplay[size_t(e)] == 2 && theResultProject->entitySet->TypeOf(e) == 1) {
            EXPECT_LE(doc->m_pEntityMin[size_t(e)], doc->m_pEntityMax[size_t(e)]) << "entity " << e;
        }
    }
    EXPECT_LT(doc->m_legend.m_fMinimum, doc->m_legend.m_fMaximum);
    f.ApplyFieldStates();
    auto* slider = qobject_cast<QSlider*>(f.ToolbarControl(32787));
    ASSERT_NE(slider, nullptr);
    const int steps = doc->m_pAniController->GetCount();
    EXPECT_EQ(slider->maximum(), steps - 1);
    std::vector<float> values;
    for (int s = 0; s < steps; ++s) {
        slider->setValue(s);
        values.push_back(doc->m_fCriticalValue);
    }
    EXPECT_EQ(values.front(), doc->m_legend.m_fMinimum);
    EXPECT_EQ(values.back(), doc->m_legend.m_fMaximum);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    // A progress result: the slider walks the frames.
    progress->TypeCombo()->setCurrentIndex(0);
    progress->List()->SetItemState(2, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                                   tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    ASSERT_EQ(doc->m_nMainType, 1);
    EXPECT_EQ(doc->m_nFrame, 2);
    EXPECT_EQ(slider->maximum(), frames - 1);
    EXPECT_EQ(slider->value(), 2);
    slider->setValue(frames - 1);
    EXPECT_EQ(doc->m_nFrame, frames - 1);
    auto* value = qobject_cast<QLineEdit*>(f.ToolbarControl(32838));
    EXPECT_EQ(value->text(), QString::asprintf("%3.4f", double(theResultProject->cycleFrames.back()->time)));

    // The picture: filled panes and the legend over the result window.
    QCoreApplication::processEvents();
    const QImage shot = f.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1200, 800));
    // "Final Result": the first item's text darkens its row.
    const QRect item = history->visualItemRect(history->item(0));
    const QPoint itemAt = history->viewport()->mapTo(&f, item.topLeft());
    const QColor itemBack = shot.pixelColor(itemAt + QPoint(item.width() - 3, item.height() / 2));
    bool text = false;
    for (int x = 0; x < item.width() && !text; ++x)
        for (int y = 0; y < item.height() && !text; ++y)
            text = shot.pixelColor(itemAt + QPoint(x, y)).lightness() + 80 < itemBack.lightness();
    EXPECT_TRUE(text) << "no item text in the Final Result pane";
    // "Progress Result": the chosen frame's row is highlighted.
    EXPECT_TRUE(progress->List()->GetItemState(frames - 1, tn::ui::LVIS_SELECTED));
    const QRect row = progress->List()->visualItemRect(progress->List()->topLevelItem(frames - 1));
    const QPoint rowAt = progress->List()->viewport()->mapTo(&f, QPoint(row.left() + 12, row.center().y()));
    EXPECT_NE(shot.pixelColor(rowAt), progress->List()->palette().color(QPalette::Base));
    // The legend: the bar's middle row shows the texel the bar maps there.
    CTQPostView* view = static_cast<CTQPostView*>(f.GetActiveView());
    ASSERT_NE(view, nullptr);
    const CRect r = doc->m_legend.LegendRect(view->height());
    // The middle of the third band (band lines sit at the band edges).
    const int y = r.top + int(2.5f * float(r.bottom - r.top) / float(doc->m_legend.m_nDivisions));
    const float t = (float(y) + 0.5f - float(r.top)) / float(r.bottom - r.top);
    const float top = doc->m_legend.m_fTexUpper * 0.999f, bottom = doc->m_legend.m_fTexLower * 1.001f;
    const float s = top + (bottom - top) * t;
    const COLORREF c = doc->m_legend.TexelColor(int(std::floor(s * 1024.0f)));
    const QColor want(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const QColor got = shot.pixelColor(view->mapTo(&f, QPoint((r.left + r.right) / 2, y)));
    EXPECT_TRUE(Near(got, want, 2)) << got.name().toStdString() << " != " << want.name().toStdString();
    // Its labels, right of the bar, in the overlay text colour.
    const QColor label = tn::ui::ColorFromRef(CPreference::Instance().m_colText);
    int ink = 0;
    for (int x = r.right + 5; x < r.right + 80; ++x)
        for (int yy = r.top - 10; yy < r.bottom + 10; ++yy)
            if (Near(shot.pixelColor(view->mapTo(&f, QPoint(x, yy))), label, 40)) ++ink;
    EXPECT_GT(ink, 30) << "no legend labels";
}

} // namespace
} // namespace tn::view::test
