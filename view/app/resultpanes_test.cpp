// The result panes, the entity pane, result selection and the animation and section fields,
// through the running program with generated result projects, by control and command id.
#include "view/app/apptest.h"

#include "common/controls/tnedit.h"
#include "platform/ui/dialog.h"
#include "view/app/outputbar.h"
#include "view/app/postdoc.h"
#include "view/app/resultbars.h"
#include "view/app/strings.h"
#include "view/document/anicon.h"
#include "view/results/resulttypes.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QTimer>

namespace tn::view::test {
namespace {

class ResultPanes : public AppFixture {
protected:
    // Starts the program and opens a copy of the generated project `generated`.
    CTQPostDoc* OpenGenerated(const char* generated) {
        if (!app && !Start()) return nullptr;
        const fs::path sub = dir / generated;
        if (!app->OpenDocumentFile(CopyProject(sub, generated))) return nullptr;
        QCoreApplication::processEvents();
        return Frame().ActivePostDoc();
    }
    QComboBox* CycleCombo() { return Frame().findChild<QComboBox*>("32906"); }
    QComboBox* TypeCombo() { return Frame().findChild<QComboBox*>("32909"); }
    template <class T> T* Field(int id) { return qobject_cast<T*>(Frame().ToolbarControl(id)); }
    // The final types listed in each folder, in order.
    std::vector<std::vector<int>> Folders() {
        CResultOutBar* bar = Frame().FinalResultBar()->OutBar();
        std::vector<std::vector<int>> out(size_t(bar->GetFolderCount()));
        for (int f = 0; f < bar->GetFolderCount(); ++f)
            for (int i = 0; i < bar->GetItemCount(f); ++i)
                out[size_t(f)].push_back(int(bar->GetItemData(f, i)));
        return out;
    }
};

TEST_F(ResultPanes, CycleChooserForThreeOneAndNoCycles) {
    const struct {
        const char* project;
        QStringList items;
        bool enabled;
    } cases[] = {
        {"v2", {"Cycle 1", "Cycle 2", "Cycle 3"}, true},
        {"row3", {"Cycle 1"}, false},
        {"nocycle", {"No Cycle"}, false},
    };
    for (const auto& c : cases) {
        if (std::string(c.project) == "nocycle") {
            // The three-cycle project without its final files and cell-event files.
            const std::string path = CopyProject(dir / "nocycle", "v2");
            for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
                if (e.path().extension() == ".tqfx" || e.path().extension() == ".tcs") fs::remove(e.path());
            ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        } else {
            ASSERT_NE(OpenGenerated(c.project), nullptr) << c.project;
        }
        QComboBox* combo = CycleCombo();
        ASSERT_NE(combo, nullptr);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(items, c.items) << c.project;
        EXPECT_EQ(combo->isEnabled(), c.enabled) << c.project;
        if (c.enabled) {
            EXPECT_EQ(combo->currentData().toInt(), theResultProject->currentCycle);
        }
    }
    // Choosing another cycle moves the project to it.
    ASSERT_NE(OpenGenerated("v2"), nullptr);
    QComboBox* combo = CycleCombo();
    combo->setCurrentIndex(0);
    Frame().FinalResultBar()->OnCycleChosen();
    EXPECT_EQ(theResultProject->currentCycle, 1);
}

TEST_F(ResultPanes, FoldersListTheAvailableFinalTypesWithoutGaps) {
    ASSERT_NE(OpenGenerated("v2"), nullptr);
    std::vector<std::vector<int>> expected(5);
    for (const FinalFolderEntry& e : kFinalFolders)
        if (theResultProject->IsResultAvailable(e.type, 0, 0)) expected[size_t(e.folder)].push_back(e.type);
    EXPECT_EQ(Folders(), expected);
    EXPECT_FALSE(expected[0].empty());
    CResultOutBar* bar = Frame().FinalResultBar()->OutBar();
    EXPECT_EQ(bar->GetFolderCount(), 5);
    EXPECT_EQ(bar->itemText(0), "History Data");
    EXPECT_EQ(bar->itemText(4), "Mechanical Properties");
    EXPECT_EQ(bar->GetItemText(0, 0), "Filling Time");
}

TEST_F(ResultPanes, ClickingAFinalResultLoadsItAndTheSliderStepsItsValues) {
    CTQPostDoc* doc = OpenGenerated("v2");
    ASSERT_NE(doc, nullptr);
    QListWidget* history = Frame().FinalResultBar()->OutBar()->FolderList(0);
    ASSERT_GT(history->count(), 0);
    emit history->itemClicked(history->item(0)); // Filling Time
    EXPECT_EQ(doc->m_nMainType, 0);
    EXPECT_EQ(doc->m_nResultType, 0);
    EXPECT_EQ(Frame().GetPaneText(0), "Ready");
    Frame().ApplyFieldStates();
    auto* slider = Field<QSlider>(32787);
    ASSERT_NE(slider, nullptr);
    const int count = doc->m_pAniController->GetCount();
    EXPECT_EQ(slider->maximum(), count - 1);
    EXPECT_EQ(slider->value(), count - 1) << "a final result starts at its last step";
    EXPECT_TRUE(slider->isEnabled());
    slider->setValue(0); // the slider's command moves the controller
    EXPECT_EQ(doc->m_fCriticalValue, doc->m_legend.m_fMinimum);
    EXPECT_EQ(Field<QLineEdit>(32838)->text(), QString::asprintf("%3.4f", double(doc->m_legend.m_fMinimum)));
    EXPECT_EQ(Field<QLineEdit>(32844)->text(), "0.00");
    // The value field: Enter applies the typed value.
    const float middle = (doc->m_legend.m_fMinimum + doc->m_legend.m_fMaximum) / 2.0f;
    Field<QLineEdit>(32838)->setText(QString::number(double(middle), 'f', 6));
    tn::ui::SendOwnerMessage(&Frame(), 32899, 0, 0);
    EXPECT_NEAR(doc->m_fCriticalValue, middle, 1e-5f);
    EXPECT_EQ(Field<QLineEdit>(32844)->text(), "50.00");
}

TEST_F(ResultPanes, ProgressPaneOffersTypesListsFramesAndChoosesOne) {
    CTQPostDoc* doc = OpenGenerated("v2");
    ASSERT_NE(doc, nullptr);
    theResultProject->SetCurrentCycle(1);
    Frame().RefreshResultPanes(doc);
    CRltBBar* pane = Frame().ProgressResultBar();
    QComboBox* types = TypeCombo();
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->isEnabled());
    EXPECT_EQ(types->itemText(0), "Temperature");
    // Solid fraction needs slot 12, which only one frame of the cycle holds.
    const int solid = types->findData(3);
    ASSERT_GE(solid, 0);
    const int frames = int(theResultProject->cycleFrames.size());
    ASSERT_EQ(pane->List()->GetItemCount(), frames);
    EXPECT_EQ(pane->List()->GetItemText(0, 0), " 1");
    EXPECT_EQ(pane->List()->GetItemText(0, 1),
              QString::asprintf("%8.4f", double(theResultProject->cycleFrames[0]->time)));

    // Choosing a row selects that frame; the same row again does nothing.
    types->setCurrentIndex(0);
    pane->List()->SetItemState(1, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                               tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    EXPECT_EQ(doc->m_nMainType, 1);
    EXPECT_EQ(doc->m_nFrame, 1);
    EXPECT_EQ(pane->LastChosenRow(), 1);
    GridArray shown = doc->m_pValue;
    pane->OnRowChosen(1);
    EXPECT_EQ(doc->m_pValue, shown);

    // Another type: the frames without it stay listed in grey.
    types->setCurrentIndex(solid);
    pane->OnTypeChosen();
    int grey = 0;
    for (int row = 0; row < frames; ++row) {
        const bool available = theResultProject->IsResultAvailable(3, 1, row) == 1;
        const QColor c = pane->List()->topLevelItem(row)->foreground(0).color();
        EXPECT_EQ(c == QColor(128, 128, 128), !available) << row;
        grey += available ? 0 : 1;
    }
    EXPECT_GT(grey, 0);

    // A document showing another cycle than the project's leaves no row selected.
    types->setCurrentIndex(0);
    doc->m_nCycle = 2;
    pane->ResetList(doc);
    EXPECT_EQ(pane->List()->GetSelectedRow(), -1);
    doc->m_nCycle = -1; // the current cycle
    pane->ResetList(doc);
    EXPECT_EQ(pane->List()->GetSelectedRow(), doc->m_nFrame);
}

TEST_F(ResultPanes, ACancelledParameterStepKeepsTheShownResult) {
    CTQPostDoc* doc = OpenGenerated("v2");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(Frame().SelectResult(0, 0, -1, -1), 1);
    GridArray shown = doc->m_pVOF;
    // Every derived type whose parameters are asked for first.
    for (int type : {8, 15, 19, 20, 21, 22}) {
        messages.records.clear();
        bool asked = false;
        QTimer::singleShot(0, [&] {
            auto* d = dynamic_cast<tn::ui::Dialog*>(QApplication::activeModalWidget());
            asked = d != nullptr;
            if (d) d->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
        });
        EXPECT_EQ(Frame().SelectResult(0, type, -1, -1), 0) << type;
        EXPECT_TRUE(asked) << type;
        EXPECT_TRUE(messages.records.empty()) << type;
        EXPECT_EQ(doc->m_nResultType, 0) << type;
        EXPECT_EQ(doc->m_nMainType, 0) << type;
        EXPECT_EQ(doc->m_pVOF, shown) << type;
    }
    // Saving the probabilistic parameters needs final result 8 on show.
    tn::ui::CCmdUI dump = Frame().QueryCommand(32864);
    ASSERT_TRUE(dump.enabled_.has_value());
    EXPECT_FALSE(*dump.enabled_);
    // Flow tracking opens with a project.
    EXPECT_TRUE(Frame().QueryCommand(32950).enabled_.value_or(false));
}

TEST_F(ResultPanes, PercentSpinMovesAFrameEvenWhenThePercentReachesNone) {
    CTQPostDoc* doc = OpenGenerated("v2");
    ASSERT_NE(doc, nullptr);
    theResultProject->SetCurrentCycle(1);
    ASSERT_EQ(Frame().SelectResult(1, 0, 0, -1), 1);
    const int frames = doc->m_pAniController->GetCount();
    ASSERT_GE(frames, 2);
    EXPECT_EQ(Field<QLineEdit>(32844)->text(), "0.00");
    // A spin step of one percent reaches no other frame: the spin still moves one frame.
    tn::ui::SendOwnerMessage(&Frame(), 32898, -1, 0);
    EXPECT_EQ(doc->m_nFrame, 1);
    tn::ui::SendOwnerMessage(&Frame(), 32898, 1, 0);
    EXPECT_EQ(doc->m_nFrame, 0);
}

TEST_F(ResultPanes, SectionFieldsHoldThePositionToTheModel) {
    CTQPostDoc* doc = OpenGenerated("v2");
    ASSERT_NE(doc, nullptr);
    doc->m_section.SetActive(1);
    doc->m_section.m_state.clipDir = 1; // across y: three cells of 5, 5 and 15 mm
    const CMesh& m = *theResultProject->mesh;
    auto* position = Field<QLineEdit>(32831);
    auto* index = Field<QLineEdit>(32832);
    position->setText("1e6");
    tn::ui::SendOwnerMessage(&Frame(), 32859, 0, 0);
    EXPECT_EQ(index->text(), "3") << "beyond the model: the last cell";
    EXPECT_EQ(position->text(), QString::asprintf("%.4f", double(m.GetCellCenter(2, 1))));
    position->setText("-1e6");
    tn::ui::SendOwnerMessage(&Frame(), 32859, 0, 0);
    EXPECT_EQ(index->text(), "1");
    index->setText("2");
    tn::ui::SendOwnerMessage(&Frame(), 32860, 0, 0);
    EXPECT_EQ(doc->m_section.Cut(1), m.GetCellCenter(1, 1));
    tn::ui::SendOwnerMessage(&Frame(), 32858, 5, 0); // the index spin, held to the mesh
    EXPECT_EQ(index->text(), "3");
    Frame().ApplyFieldStates();
    EXPECT_TRUE(position->isEnabled());
    doc->m_section.SetFreeMode(1);
    Frame().ApplyFieldStates();
    EXPECT_FALSE(position->isEnabled());
    EXPECT_FALSE(index->isEnabled());
}

TEST_F(ResultPanes, EntityPaneChecksFollowTheDocument) {
    CTQPostDoc* doc = OpenGenerated("v2");
    ASSERT_NE(doc, nullptr);
    COutputBar* pane = Frame().OutputBar();
    CColorListCtrl* list = pane->Entities();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 2), "casting");
    EXPECT_EQ(list->GetItemText(1, 7), "2");
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked) << "cast entities start visible";
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(list->GetItemColor(0), QColor(255, 0, 0)) << "entity 1's colour 0x0000FF";
    // Unchecking an entity hides it in the document.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(doc->m_pEntityVisible[1], 0);
    // Setting the checks from the document changes nothing in it.
    const std::vector<int32_t> before = doc->m_pEntityVisible;
    pane->SetEntityChecks(doc->m_pEntityVisible);
    EXPECT_EQ(doc->m_pEntityVisible, before);
    // Sensors: one row each, "Installed at" the owner entity's type.
    ASSERT_EQ(pane->Sensors()->GetItemCount(), 2);
    EXPECT_EQ(pane->Sensors()->GetItemText(0, 1), "01");
    EXPECT_EQ(pane->Sensors()->GetItemText(0, 2), "Probe");

    // Eject pins: one row per pin of the project's set; the check box is the pin's visible
    // flag, a change selects the pin, focus leaving the list unselects every pin.
    CEjectPinSet& pins = *theResultProject->ejectPins;
    for (int n = 0; n < 2; ++n) {
        CEjectPin* pin = pins.AddPin();
        pin->m_index = n;
        pin->m_name = n ? "P2" : "P1";
        pin->m_position[0] = 1.5f + float(n);
        pin->m_position[1] = -2.0f;
        pin->m_position[2] = 40.0f;
        pin->m_radius = 3.0f;
        pin->m_length = 120.0f;
        pin->m_force = 2500.0f;
        pin->m_safetyFactor = 1.25f;
    }
    pins.Pins()[1]->m_visible = 0;
    ASSERT_EQ(pane->FillEjectPinList(), 1);
    auto* pinList = pane->Pins();
    ASSERT_EQ(pinList->GetItemCount(), 2);
    const QStringList row0 = {"01", "P1", "1.5, -2, 40", "6", "120", "2500", "1.25"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(pinList->GetItemText(0, c), row0[c - 1]) << c;
    EXPECT_EQ(pinList->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(pinList->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(pins.Pins()[1]->m_visible, 0) << "filling changes no pin";
    pinList->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(pins.Pins()[1]->m_visible, 1);
    EXPECT_EQ(pins.Pins()[1]->m_selected, 1);
    EXPECT_EQ(pins.Pins()[0]->m_selected, 0);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(pinList, &out);
    EXPECT_EQ(pins.Pins()[1]->m_selected, 0);
}

TEST(EntityPaneAlone, SortsNumbersAsNumbersAndTextsAsTexts) {
    tn::ui::SetProgramStrings(&TnviewStrings());
    COutputBar pane(nullptr);
    tn::ui::ListCtrl* list = pane.Entities();
    for (const char* id : {"9", "10", "2"}) {
        const int row = list->InsertItem(list->GetItemCount(), "");
        list->SetItemText(row, 7, id);
        list->SetItemText(row, 2, id);
    }
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out << list->GetItemText(r, c);
        return out;
    };
    pane.OnColumnClick(list, 7);
    EXPECT_EQ(column(7), (QStringList{"2", "9", "10"}));
    EXPECT_EQ(pane.HeaderImage(list, 7), 5);
    pane.OnColumnClick(list, 7);
    EXPECT_EQ(column(7), (QStringList{"10", "9", "2"}));
    pane.OnColumnClick(list, 2);
    EXPECT_EQ(column(2), (QStringList{"10", "2", "9"}));
    EXPECT_EQ(pane.HeaderImage(list, 7), 3) << "the other column resets";
    pane.OnColumnClick(list, 1); // the colour column does not sort
    EXPECT_EQ(pane.HeaderImage(list, 1), -1);
    // No menu on the first column of a row; the entity menu elsewhere.
    list->resize(600, 200);
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    EXPECT_EQ(pane.MakeContextMenu(list, QPoint(3, first.center().y())), nullptr);
    std::unique_ptr<QMenu> menu(pane.MakeContextMenu(list, QPoint(200, first.center().y())));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "245");
    EXPECT_EQ(menu->actions()[2]->data().toInt(), 32934);
    // The isolated-volume tab: added at the end and selected; removed, the one before shows.
    pane.ShowIsolatedVolumeTab();
    EXPECT_EQ(pane.Tabs()->count(), 4);
    EXPECT_EQ(pane.Tabs()->tabText(3), "4 Isolated Volume");
    EXPECT_EQ(pane.ShownList(), pane.IsolatedVolumes());
    EXPECT_EQ(pane.HasIsolatedVolumeTab(), 1);
    pane.RemoveIsolatedVolumeTab();
    EXPECT_EQ(pane.Tabs()->count(), 3);
    EXPECT_EQ(pane.Tabs()->currentIndex(), 2);
    EXPECT_EQ(pane.ShownList(), pane.Pins());
}

} // namespace
} // namespace tn::view::test
