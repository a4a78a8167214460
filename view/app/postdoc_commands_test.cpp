// The result document's commands through the main frame's command route: update rules in
// each section state, what the section commands change, the display toggles, deleting eject
// pins, and the analysis toggles' rules.
#include "view/app/apptest.h"

#include "view/app/postdoc.h"
#include "view/app/displaydlgs.h"
#include "view/app/pindlgs.h"
#include "platform/ui/modeless.h"
#include "view/render/postviewcore.h"

#include "view/results/mesh.h"
#include "view/results/resultproject.h"
#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <algorithm>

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

    // The middle of the cast cells' box on an axis, at the centre of the cell that holds it.
    const CMesh& m = *theResultProject->mesh;
    auto middle = [&m](int a) {
        int lo = m.Count(a), hi = -1;
        for (const MeshCastCell& c : m.castCells) {
            const int v = a == 0 ? c.x : a == 1 ? c.y : c.z;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const float mid = 0.5f * (m.NodeArray(a)[lo] + m.NodeArray(a)[hi + 1]);
        int cell = lo;
        while (m.NodeArray(a)[cell + 1] <= mid)
            ++cell;
        return m.GetCellCenter(cell, a);
    };
    const CSectionState& st = doc->m_section.m_state;

    // Switched on, the cut of its axis runs through the casting's middle, the others stay
    // below the mesh; another axis takes that place, the untouched cut going back.
    ASSERT_TRUE(f.SendCommand(32782));
    EXPECT_EQ(State(32782), std::make_pair(1, 1));
    EXPECT_EQ(doc->m_section.Cut(0), middle(0));
    EXPECT_EQ(doc->m_section.Cut(1), st.box.lower[1]);
    ASSERT_TRUE(f.SendCommand(32774));
    EXPECT_EQ(doc->m_section.Axis(), 1);
    EXPECT_EQ(doc->m_section.Cut(1), middle(1));
    EXPECT_EQ(doc->m_section.Cut(0), st.box.lower[0]);
    // A cut the user moved stays when the axis changes (several cuts clip together).
    doc->m_section.SetCut(1, m.GetCellCenter(1, 1));
    ASSERT_TRUE(f.SendCommand(32775));
    EXPECT_EQ(doc->m_section.Cut(1), m.GetCellCenter(1, 1));
    EXPECT_EQ(doc->m_section.Cut(2), middle(2));
    ASSERT_TRUE(f.SendCommand(32774));
    EXPECT_EQ(doc->m_section.Cut(1), m.GetCellCenter(1, 1));
    EXPECT_EQ(doc->m_section.Cut(2), st.box.lower[2]);
    EXPECT_EQ(State(32773), std::make_pair(1, 0));
    EXPECT_EQ(State(32774), std::make_pair(1, 1));
    EXPECT_EQ(State(32772).first, 1);
    // Free mode needs the real surface.
    EXPECT_EQ(State(32877), std::make_pair(0, 0));
    theResultProject->realShape.loaded = 1;
    EXPECT_EQ(State(32877), std::make_pair(1, 0));
    ASSERT_TRUE(f.SendCommand(32877));
    EXPECT_EQ(State(32877), std::make_pair(1, 1));
    // Type 2 with "section contour only" has no free plane: switched off and disabled.
    doc->m_nResultType = 2;
    dynamic_cast<CPostViewCore*>(f.GetActiveView())->m_showState.showClipOnly = 1;
    EXPECT_EQ(State(32877), std::make_pair(0, 0));
    EXPECT_FALSE(doc->m_section.IsFreeMode());
    dynamic_cast<CPostViewCore*>(f.GetActiveView())->m_showState.showClipOnly = 0;
    doc->m_nResultType = -1;
    theResultProject->realShape.loaded = 0;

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
    // Back through the middle, the other cuts below the mesh.
    EXPECT_FLOAT_EQ(doc->m_section.Cut(1), middle(1));
    EXPECT_EQ(doc->m_section.Cut(0), st.box.lower[0]);
    EXPECT_EQ(doc->m_section.Cut(2), st.box.lower[2]);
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

// Runs `steps` on the modal dialog of class D once it shows.
template <class D> void OnDialog(std::function<void(D&)> steps) {
    QTimer::singleShot(0, [steps] {
        auto* d = dynamic_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        steps(*d);
    });
}

TEST_F(DocCommands, EjectPinDialogsStoreWhatTheyEditAndDeleteAsksFirst) {
    Open();
    CMainFrame& f = Frame();
    CEjectPinSet& pins = *theResultProject->ejectPins;
    pins.Clear();
    CEjectPin* a = pins.AddPin();
    CEjectPin* b = pins.AddPin();
    a->m_name = "a";
    a->m_radius = 2.0f;
    a->m_length = 40.0f;
    // Nothing selected: delete and properties are not offered; the machine only for its result.
    for (int id : {33139, 33140, 33142, 33143})
        EXPECT_EQ(State(id).first, 0) << id;
    pins.SetSelection(a);
    ASSERT_TRUE(a->m_selected);
    EXPECT_EQ(State(33140).first, 1);
    EXPECT_EQ(State(33142).first, 1);

    // Properties: the diameter is shown as twice the radius; the radius stored is half the
    // diameter entered.
    float shownDiameter = 0;
    OnDialog<CEjectPinPropertyDlg>([&](CEjectPinPropertyDlg& d) {
        shownDiameter = d.GetDlgItemText(CEjectPinPropertyDlg::IDC_DIAMETER).toFloat();
        d.SetDlgItemText(CEjectPinPropertyDlg::IDC_NAME, "pin 7");
        d.SetDlgItemText(CEjectPinPropertyDlg::IDC_LENGTH, "55");
        d.SetDlgItemText(CEjectPinPropertyDlg::IDC_DIAMETER, "6");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    ASSERT_TRUE(f.SendCommand(33142));
    EXPECT_FLOAT_EQ(shownDiameter, 4.0f);
    EXPECT_EQ(a->m_name, "pin 7");
    EXPECT_FLOAT_EQ(a->m_length, 55.0f);
    EXPECT_FLOAT_EQ(a->m_radius, 3.0f);

    // The machine's data (asked for directly: its rule wants the safety-factor result).
    OnDialog<CEjectingConfigDlg>([&](CEjectingConfigDlg& d) {
        d.GetDlgItemAs<QComboBox>(CEjectingConfigDlg::IDC_DIRECTION)->setCurrentIndex(5);
        d.SetDlgItemText(CEjectingConfigDlg::IDC_FORCE, "12000");
        d.SetDlgItemText(CEjectingConfigDlg::IDC_Z, "-3.5");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    doc->OnEjectPinCommand(33139);
    EXPECT_FLOAT_EQ(pins.m_ejectForce, 12000.0f);
    EXPECT_EQ(pins.m_ejectDirection, 5);
    EXPECT_FLOAT_EQ(pins.m_ejectCenter[2], -3.5f);

    // Delete the selected pin: Cancel keeps it, OK removes it and only it.
    messages.Script({tn::ui::IDCANCEL});
    ASSERT_TRUE(f.SendCommand(33140));
    EXPECT_EQ(pins.Pins().size(), 2u);
    messages.Script({tn::ui::IDOK});
    ASSERT_TRUE(f.SendCommand(33140));
    ASSERT_EQ(pins.Pins().size(), 1u);
    EXPECT_EQ(pins.Pins()[0].get(), b);

    // Contact area, offered for the progress temperature: the lists put the entities after
    // their prompts, and the settings keep what OK took.
    ASSERT_EQ(f.SelectResult(1, 0, 0, -1), 1);
    EXPECT_EQ(State(33143).first, 1);
    int listed = 0;
    OnDialog<CEjectPinContactAreaDlg>([&](CEjectPinContactAreaDlg& d) {
        auto* first = d.GetDlgItemAs<QComboBox>(CEjectPinContactAreaDlg::IDC_ENTITY1);
        listed = first->count();
        EXPECT_EQ(first->itemText(0), "Select first entity");
        first->setCurrentIndex(1);
        d.GetDlgItemAs<QComboBox>(CEjectPinContactAreaDlg::IDC_ENTITY2)->setCurrentIndex(2);
        d.SetDlgItemText(CEjectPinContactAreaDlg::IDC_TEMPERATURE, "150");
        d.SendNotify(CEjectPinContactAreaDlg::IDC_CALCULATE, tn::ui::Notify::Clicked);
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    ASSERT_TRUE(f.SendCommand(33143));
    EXPECT_EQ(listed, theResultProject->entitySet->GetCount() + 1);
    const auto& s = CEjectPinContactAreaDlg::Kept();
    EXPECT_EQ(s.entity1, 1);
    EXPECT_EQ(s.entity2, 2);
    EXPECT_FLOAT_EQ(s.temperature, 150.0f);
    EXPECT_GE(s.area, 0.0f);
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

TEST_F(DocCommands, AnalysisTogglesFollowTheShownResult) {
    Open();
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    ASSERT_TRUE(Frame().SendCommand(32782)); // with the section on, too
    EXPECT_EQ(State(32935), std::make_pair(1, 0)); // Isolated Volume: data loaded, no tab
    EXPECT_EQ(State(32865).first, 0);              // Toggle Leak Parts: the leak result only
}

} // namespace
} // namespace tn::view::test

namespace tn::view::test {
namespace {

TEST_F(DocCommands, VectorSettingEditsTheProjectsRecordAndParticleSettingWaitsForParticles) {
    Open();
    CMainFrame& f = Frame();
    ASSERT_EQ(f.SelectResult(1, 2, 0, -1), 1);
    EXPECT_EQ(State(32796).first, 1);
    const int particles = theResultProject->sideFileFlags[kSidePtc] == 1 || theResultProject->sideFileFlags[kSideClp] == 1;
    EXPECT_EQ(State(32996).first, particles) << "offered with a particle file";
    theResultProject->vectorInfo.skipX = 3;
    int shownSkip = 0;
    OnDialog<CVectorDlg>([&](CVectorDlg& d) {
        shownSkip = d.GetDlgItemText(CVectorDlg::IDC_SKIP_X).toInt();
        d.SetDlgItemText(CVectorDlg::IDC_SKIP_X, "4");
        d.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    ASSERT_TRUE(f.SendCommand(32796));
    EXPECT_EQ(shownSkip, 3);
    EXPECT_EQ(theResultProject->vectorInfo.skipX, 4);
    // Cancel keeps the record.
    OnDialog<CVectorDlg>([&](CVectorDlg& d) {
        d.SetDlgItemText(CVectorDlg::IDC_SKIP_X, "7");
        d.SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    });
    ASSERT_TRUE(f.SendCommand(32796));
    EXPECT_EQ(theResultProject->vectorInfo.skipX, 4);
}

TEST_F(DocCommands, EjectPinsShownThenTheInstallDialogOpensForTheView) {
    Open();
    CMainFrame& f = Frame();
    ASSERT_EQ(f.SelectResult(1, 0, 0, -1), 1);
    EXPECT_EQ(State(33146).first, 0) << "pins hidden";
    EXPECT_EQ(State(33145), std::make_pair(1, 0));
    ASSERT_TRUE(f.SendCommand(33145));
    EXPECT_EQ(State(33145), std::make_pair(1, 1));
    EXPECT_EQ(State(33146).first, 1);
    ASSERT_TRUE(f.SendCommand(33146));
    QCoreApplication::processEvents();
    auto* dialog = dynamic_cast<CEjectPinInstallDlg*>(tn::ui::CurrentModelessDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsOpen());
    dialog->Close();
}

} // namespace
} // namespace tn::view::test
