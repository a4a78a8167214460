// A pick in the off-screen result view while the install dialog is attached adds a pin at the
// picked point of the model; after the dialog closes a pick adds nothing.
#include "view/render/render_testutil.h"

#include "view/app/pindlgs.h"

namespace tn::view::test {
namespace {

using PinPick = ProjectTest;

TEST_F(PinPick, APickOnTheModelAddsAPinThere) {
    GridSpec g;
    g.sizes[0] = {10, 10};
    g.sizes[1] = {8, 8, 8};
    g.sizes[2] = {6};
    g.entity = [](int, int, int) { return 1; };
    g.entities = {{1, 1, 1, "casting"}};
    FrameSpec f;
    f.grid[0] = GridValues(g, [](int, int, int) { return 1.0f; });
    f.grid[5] = GridValues(g, [](int, int, int) { return 600.0f; });
    Open(WriteProject(TestFolder("pinpick"), g, {f}));
    Show(0);
    OffscreenView& v = View(400, 300);
    CEjectPinInstallDlg dlg;
    dlg.Show();
    std::vector<int> modes;
    dlg.AttachView(&v, [&](int m) { modes.push_back(m); });
    EXPECT_EQ(v.GetOperation(), dlg.Operation());
    v.Frame();
    // The top face's point over cell (1, 2): x 15, y 20, z 6.
    const float target[3] = {15.0f, 20.0f, 6.0f};
    double x = 0, y = 0;
    ASSERT_TRUE(v.Project(target, x, y));
    EXPECT_EQ(v.PickOperationPoint(int(x), int(y)), 1);
    ASSERT_EQ(theResultProject->ejectPins->Pins().size(), 1u);
    const CEjectPin& pin = *theResultProject->ejectPins->Pins()[0];
    EXPECT_EQ(pin.m_name, "EjectPin01");
    // Within a pixel's reach of the target, in the picked cell.
    EXPECT_NEAR(pin.m_position[0], 15.0f, 0.5f);
    EXPECT_NEAR(pin.m_position[1], 20.0f, 0.5f);
    EXPECT_NEAR(pin.m_position[2], 6.0f, 0.5f);
    EXPECT_EQ(theResultProject->mesh->FindCellIndex(pin.m_position[0], 0), 1);
    EXPECT_EQ(theResultProject->mesh->FindCellIndex(pin.m_position[1], 1), 2);
    // Beside the model: no depth, no pin.
    EXPECT_EQ(v.PickOperationPoint(2, 2), 0);
    dlg.Close();
    EXPECT_EQ(v.GetOperation(), nullptr);
    EXPECT_EQ(v.PickOperationPoint(int(x), int(y)), 0);
    EXPECT_EQ(theResultProject->ejectPins->Pins().size(), 1u);
    EXPECT_EQ(modes, (std::vector<int>{7, 1}));
}

} // namespace
} // namespace tn::view::test
