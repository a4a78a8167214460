// RealShape in the running program on the demo's result: "Build RealShape" from the demo's
// model project compiles the real surface, writes it beside the result and switches the display
// on; the view then draws the real surface; "Enable RealShape" switches it off and on again; a
// model project held open by the set-up program is refused.
#include "view/app/apptest.h"

#include "platform/base/projectlock.h"
#include "view/app/displaydlgs.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/render/realshape/vxentity.h"
#include "view/render/realshape/vxmanager.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <algorithm>

namespace tn::view::test {
namespace {

class RealShapeDemo : public AppFixture {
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
    // Answers the entity dialog with its defaults (the model beside the result, every cast
    // entity) once it shows.
    static void AcceptEntityDialog() {
        QTimer::singleShot(0, [] {
            auto* d = dynamic_cast<CSetVXEntityDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            ASSERT_FALSE(d->m_strPath.isEmpty()) << "the demo's model project is found beside its result";
            d->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        });
    }
};

TEST_F(RealShapeDemo, BuildWritesTheSurfaceShowsItAndTheSwitchTogglesIt) {
    const std::string project = CopyDemo();
    ASSERT_FALSE(project.empty()) << "no demo result under " << TN_DEMO_RUN;
    ASSERT_TRUE(Start());
    CMainFrame& f = Frame();
    f.resize(1000, 700);
    f.show();
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    QCoreApplication::processEvents();
    CTQPostDoc* doc = f.ActivePostDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(f.SelectResult(0, 0, -1, -1), 1);
    auto* view = dynamic_cast<CTQPostView*>(f.GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(*f.QueryCommand(32879).enabled_) << "nothing to show before a build";
    EXPECT_TRUE(*f.QueryCommand(32884).enabled_);

    // The model project held open by the set-up program: refused, nothing built.
    const fs::path model = dir / "demo" / "demo.gscx";
    ASSERT_TRUE(fs::exists(model));
    const int lock = LockProjectFile(model);
    ASSERT_GE(lock, 0);
    AcceptEntityDialog();
    ASSERT_TRUE(f.SendCommand(32884));
    UnlockProjectFile(lock);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_TRUE(messages.records[0].text.startsWith("'.gscx' file is already open in tnsetup."));
    EXPECT_EQ(theResultProject->realShape.geometry, nullptr);
    messages.records.clear();

    // Built: the file beside the result, the message, the display on with its data.
    const QImage cells = view->Picture();
    AcceptEntityDialog();
    ASSERT_TRUE(f.SendCommand(32884));
    ASSERT_EQ(messages.records.size(), 1u) << messages.records[0].text.toStdString();
    EXPECT_EQ(messages.records[0].text, "The pre-compiled data of RealShape is prepared successfully.");
    EXPECT_TRUE(fs::exists(theResultProject->RealShapePath()));
    ASSERT_NE(theResultProject->realShape.geometry, nullptr);
    // The dialog's choice (every cast entity, by its number from 1) is what was built: the four
    // cast entities, never the mould the dialog does not offer.
    const auto& built = theResultProject->realShape.geometry->m_entities;
    ASSERT_EQ(built.size(), 4u);
    std::vector<std::size_t> inner;
    for (const auto& e : built) {
        EXPECT_EQ(e->m_nType, 1) << "entity " << e->m_nIndex << " is no cast entity";
        inner.push_back(e->m_innerCells.size());
    }
    EXPECT_GT(*std::max_element(inner.begin(), inner.end()), 100u) << "the plate is built";
    EXPECT_EQ(theResultProject->realShape.enabled, 1);
    EXPECT_NE(doc->m_pRealShapeData, nullptr);
    EXPECT_EQ(*f.QueryCommand(32879).check_, 1);
    view->PaintFrame();
    const QImage real = view->Picture();
    ASSERT_FALSE(real.isNull());
    EXPECT_NE(real, cells) << "the real surface draws differently from the cells";

    // Switched off and on: the display data go and come back.
    ASSERT_TRUE(f.SendCommand(32879));
    EXPECT_EQ(theResultProject->realShape.enabled, 0);
    EXPECT_EQ(doc->m_pRealShapeData, nullptr);
    ASSERT_TRUE(f.SendCommand(32879));
    EXPECT_EQ(theResultProject->realShape.enabled, 1);
    EXPECT_NE(doc->m_pRealShapeData, nullptr);
}

} // namespace
} // namespace tn::view::test
