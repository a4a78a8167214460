// RealShape in the running program on the demo's result: "Build RealShape" from the demo's
// model project compiles the real surface, writes it beside the result and switches the display
// on; the view then draws the real surface; "Enable RealShape" switches it off and on again; a
// model project held open by the set-up program is refused. The demo is made at its 5 mm cells
// here (makedemo, then a tncompute run of its first twentieth of a second), so that its boxes
// fill whole cells.
#include "view/app/apptest.h"

#include "platform/base/process.h"
#include "platform/base/projectlock.h"
#include "view/app/displaydlgs.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/render/realshape/realshape_testutil.h"
#include "view/render/realshape/vxentity.h"
#include "view/render/realshape/vxmanager.h"

#include <QApplication>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <map>

namespace tn::view::test {
namespace {

class RealShapeDemo : public AppFixture {
protected:
    // The demo at 5 mm, run briefly: its result project's path, empty when a step failed.
    std::string MakeDemo() {
        const fs::path to = dir / "demo";
        const auto made =
            tn::RunProcess(TN_MAKEDEMO, {to.string(), "5", "--end-time", "0.05"}, std::chrono::minutes(1));
        EXPECT_EQ(made.exitCode, 0) << made.err;
        fs::create_directories(to / "config");
        const auto run = tn::RunProcess("/usr/bin/env",
                                        {"-u", "DISPLAY", "HOME=" + to.string(),
                                         "XDG_CONFIG_HOME=" + (to / "config").string(), TN_TNCOMPUTE, "-file",
                                         (to / "demo.prpx").string(), "-core", "2"},
                                        std::chrono::minutes(1), {}, to);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const fs::path project = to / "demo_Res" / "demo.rltx";
        return made.exitCode == 0 && run.exitCode == 0 && fs::exists(project) ? project.string()
                                                                              : std::string();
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
    const std::string project = MakeDemo();
    ASSERT_FALSE(project.empty());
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
    // cast entities with their whole cells, never the mould the dialog does not offer.
    const std::map<std::string, std::size_t> innerCells = {
        {"Plate", 30 * 20 * 4}, {"Ingate", 4 * 4 * 2}, {"Runner", 8 * 4 * 4}, {"Sprue", 4 * 4 * 16}};
    std::map<std::string, std::size_t> built;
    for (const auto& e : theResultProject->realShape.geometry->m_entities) {
        EXPECT_EQ(e->m_nType, 1) << "entity " << e->m_nIndex << " is no cast entity";
        built[theResultProject->entitySet->Get(e->m_nIndex)->name] = e->m_innerCells.size();
    }
    EXPECT_EQ(built, innerCells);
    // The file read back: the plate's surface is closed, with the box's area and volume.
    tn::realshape::CVXManager file;
    std::string why;
    ASSERT_EQ(file.LoadFile(theResultProject->RealShapePath(), theResultProject->mesh.get(), &why), 1) << why;
    const CVXEntity* plate = nullptr;
    for (const auto& e : file.m_entities)
        if (theResultProject->entitySet->Get(e->m_nIndex)->name == "Plate") plate = e.get();
    ASSERT_NE(plate, nullptr);
    rstest::Surface surface;
    for (const auto& v : plate->m_vertices)
        surface.v.push_back({v.x, v.y, v.z});
    for (const auto& f : plate->m_facets)
        surface.f.push_back({f.a, f.b, f.c});
    EXPECT_EQ(surface.OpenEdges(), 0);
    EXPECT_NEAR(surface.Area(), 40000.0, 0.01);
    EXPECT_NEAR(surface.Volume(), 300000.0, 0.1);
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
