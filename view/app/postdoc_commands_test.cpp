// The result document's commands through the main frame's command route: update rules in
// each section state, what the section commands change, the display toggles, deleting eject
// pins, and the entries that later layers fill staying disabled.
#include "view/app/apptest.h"

#include "view/app/postdoc.h"
#include "view/results/resultproject.h"

namespace tn::view::test {
namespace {

using tn::ui::CCmdUI;

struct DocCommands : AppFixture {
    CTQPostDoc* doc = nullptr;
    void Open() {
        ASSERT_TRUE(Start());
        ASSERT_NE(app->OpenDocumentFile(CopyProject(dir)), nullptr);
        doc = Frame().ActivePostDoc();
        ASSERT_NE(doc, nullptr);
    }
    // enabled, checked (-1: no check set)
    std::pair<int, int> State(int id) {
        const CCmdUI ui = Frame().QueryCommand(id);
        return {ui.enabled_ ? int(*ui.enabled_) : 1, ui.check_ ? int(*ui.check_ != 0) : -1};
    }
};

TEST_F(DocCommands, SectionCommandsFollowTheSectionState) {
    Open();
    CMainFrame& f = Frame();
    // Inactive: only the switch itself.
    EXPECT_EQ(State(32782), std::make_pair(1, 0));
    for (int id : {32773, 32774, 32775, 32772, 32791, 32792, 32877})
        EXPECT_EQ(State(id).first, 0) << id;
    // Flip invoked anyway does nothing.
    doc->OnSectionFlip();
    EXPECT_EQ(doc->m_section.m_state.flipClipX, 1);

    ASSERT_TRUE(f.SendCommand(32782));
    EXPECT_EQ(State(32782), std::make_pair(1, 1));
    ASSERT_TRUE(f.SendCommand(32774));
    EXPECT_EQ(doc->m_section.Axis(), 1);
    EXPECT_EQ(State(32773), std::make_pair(1, 0));
    EXPECT_EQ(State(32774), std::make_pair(1, 1));
    EXPECT_EQ(State(32772).first, 1);
    // Free mode needs the real surface, which this project has not.
    EXPECT_EQ(State(32877), std::make_pair(0, 0));

    const int shown = doc->m_section.IsPlaneVisible();
    ASSERT_TRUE(f.SendCommand(32772));
    EXPECT_EQ(doc->m_section.IsPlaneVisible(), shown ? 0 : 1);
    EXPECT_EQ(State(32772).second, shown ? 0 : 1);

    // Flip turns the side of the current axis only; Reset brings every side and cut back.
    ASSERT_TRUE(f.SendCommand(32791));
    EXPECT_EQ(doc->m_section.m_state.flipClipY, 0);
    EXPECT_EQ(doc->m_section.m_state.flipClipX, 1);
    doc->m_section.SetCut(1, theResultProject->mesh->GetCellCenter(1, 1));
    ASSERT_TRUE(f.SendCommand(32792));
    EXPECT_EQ(doc->m_section.m_state.flipClipY, 1);
    // Back at the box minimum, which the section field then snaps to the first cell.
    EXPECT_FLOAT_EQ(doc->m_section.Cut(1), theResultProject->mesh->GetCellCenter(0, 1));
    EXPECT_TRUE(doc->m_section.IsActive());

    ASSERT_TRUE(f.SendCommand(32782));
    EXPECT_FALSE(doc->m_section.IsActive());
    EXPECT_EQ(State(32791).first, 0);
}

TEST_F(DocCommands, DisplayTogglesAndTheirRules) {
    Open();
    CMainFrame& f = Frame();
    // Without a result: trims and the contour dialogs are disabled; no filter to clear.
    for (int id : {32815, 32984, 32785, 61675, 32980})
        EXPECT_EQ(State(id).first, 0) << id;
    ASSERT_EQ(f.SelectResult(1, 0, 0, -1), 1);
    for (int id : {32815, 32984, 32785, 61675})
        EXPECT_EQ(State(id).first, 1) << id;

    struct Toggle {
        int id;
        int* flag;
    };
    for (Toggle t : {Toggle{32853, &doc->m_bInverse}, Toggle{32922, &doc->m_bSegmented},
                     Toggle{32815, &doc->m_bTrimAbove}, Toggle{32984, &doc->m_bTrimBelow}}) {
        const int before = *t.flag;
        ASSERT_TRUE(f.SendCommand(t.id)) << t.id;
        EXPECT_EQ(*t.flag, before ? 0 : 1) << t.id;
        EXPECT_EQ(State(t.id).second, *t.flag) << t.id;
    }
    EXPECT_EQ(doc->m_legend.m_bBanded, doc->m_bSegmented);

    doc->m_bFilterActive = 1;
    EXPECT_EQ(State(32980).first, 1);
    ASSERT_TRUE(f.SendCommand(32980));
    EXPECT_EQ(doc->m_bFilterActive, 0);
    EXPECT_EQ(State(32980).first, 0);
}

TEST_F(DocCommands, DeleteAllEjectPinsAsksAndIsOfferedOnlyWithPins) {
    Open();
    CMainFrame& f = Frame();
    CEjectPinSet& pins = *theResultProject->ejectPins;
    pins.Clear();
    EXPECT_EQ(State(33141).first, 0);
    pins.AddPin();
    pins.AddPin();
    EXPECT_EQ(State(33141).first, 1);
    messages.Script({tn::ui::IDCANCEL});
    ASSERT_TRUE(f.SendCommand(33141));
    EXPECT_EQ(pins.Pins().size(), 2u);
    messages.Script({tn::ui::IDOK});
    ASSERT_TRUE(f.SendCommand(33141));
    EXPECT_TRUE(pins.Pins().empty());
    EXPECT_EQ(State(33141).first, 0);
}

TEST_F(DocCommands, EntriesThatLaterLayersFillStayDisabled) {
    Open();
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    ASSERT_TRUE(Frame().SendCommand(32782)); // with the section on, too
    const int later[] = {
        33148, // Quantitative Analysis
        32783, // Apply Result Filter
        32843, // Save Result As Filter (document export)
        32991, // Calculate Quantitative Defect (document export)
        32935, // Isolated Volume
        32865, // Toggle Leak Parts
        1120,  // porosity list export
        33145, // Show/Hide Eject-Pin
        33146, // Install Eject-Pin
        33138, // Import eject pins
        32989, // Custom Window Size...
    };
    for (int id : later)
        EXPECT_EQ(State(id).first, 0) << id;
}

} // namespace
} // namespace tn::view::test
