// "FEM Volume Mapping" in the running program over a generated result: no module, the VTK
// module from model file to written result, and a module that works on its own thread, by
// control ids.
#include "view/app/apptest.h"
#include "view/app/femwizard.h"

#include "platform/tnplugins/pluginmgr.h"
#include "view/analysis/fem/vtkgrid.h"
#include "view/app/postdoc.h"
#include "view/results/mesh.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <chrono>
#include <fstream>
#include <sstream>

namespace tn::view::test {
namespace {

class FemWizard : public AppFixture {
protected:
    CTQPostDoc* OpenWithResult() {
        if (!Start()) return nullptr;
        if (!app->OpenDocumentFile(CopyProject(dir / "v2", "v2"))) return nullptr;
        QCoreApplication::processEvents();
        CTQPostDoc* doc = Frame().ActivePostDoc();
        if (!doc || Frame().SelectResult(0, 0, -1, -1) != 1) return nullptr;
        return doc;
    }
    static bool Enabled(CFEMTransWiz& w, int id) { return w.GetDlgItem(id)->isEnabled(); }
    static std::array<bool, 3> Buttons(CFEMTransWiz& w) {
        return {Enabled(w, CFEMTransWiz::IDC_NEXT), Enabled(w, tn::ui::IDCANCEL), Enabled(w, CFEMTransWiz::IDC_FINISH)};
    }
    // Chooses the module named `name` on the module page.
    static void ChooseModule(CFEMTransWiz& w, const char* name) {
        auto* list = w.m_pageModule.GetDlgItemAs<QComboBox>(CFVWizPageModule::IDC_MODULE);
        list->setCurrentIndex(list->findText(name));
        w.m_pageModule.OnSelChangeModule();
    }
    static bool WaitForStep(CFEMTransWiz& w, int step) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (w.Step() != step && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return w.Step() == step;
    }
};

TEST_F(FemWizard, WithoutAModuleOnlyTheErrorPageAndCancelRemain) {
    ASSERT_TRUE(Start());
    // No document, nothing happens; a document without a shown result asks for one.
    Frame().SendCommand(32870);
    EXPECT_TRUE(messages.records.empty());
    ASSERT_TRUE(app->OpenDocumentFile(CopyProject(dir / "v2", "v2")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(*Frame().QueryCommand(32870).enabled_);
    ASSERT_LT(Frame().ActivePostDoc()->m_nMainType, 0) << "no result is shown after opening";
    Frame().SendCommand(32870);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Choose the result to export in the Final Result or Progress Result pane "
                                        "first: the FEM export takes the shown result.");
    CTQPluginMgr none;
    CFEMTransWiz w(&none, nullptr, 0);
    w.Create();
    EXPECT_EQ(w.Step(), 0);
    EXPECT_EQ(w.CurrentPage(), &w.m_pageDesc);
    EXPECT_EQ(w.m_pageDesc.Title(), "Error Founded");
    EXPECT_EQ(w.m_pageDesc.GetDlgItemText(CFVWizPageDesc::IDC_DESCRIPTION),
              "Import/Export Plugins for FEM transformation cannot found!");
    EXPECT_EQ(w.m_pageDesc.GetDlgItemText(CFVWizPageDesc::IDC_LINE1), "Check your 'Plugins' folder.");
    EXPECT_EQ(Buttons(w), (std::array<bool, 3>{false, true, false}));
}

TEST_F(FemWizard, TheVtkModuleCarriesTheShownFieldOntoAModelAndWritesIt) {
    CTQPostDoc* doc = OpenWithResult();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->m_pVOF, nullptr);
    CTQPluginMgr plugins;
    ASSERT_GE(plugins.Initialize(TN_FEM_PLUGINS), 1);

    // A box inside the result's grid, in metres (the position step scales it by 1000).
    const CMesh& mesh = *theResultProject->mesh;
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        const float* node = mesh.NodeArray(a);
        const int n = mesh.Count(a);
        lo[a] = node[0] + 0.25f * (node[n] - node[0]);
        hi[a] = node[0] + 0.75f * (node[n] - node[0]);
    }
    std::ostringstream vtk;
    vtk << "# vtk DataFile Version 3.0\nbox\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 8 float\n";
    for (int c = 0; c < 8; ++c)
        vtk << (c & 1 ? hi[0] : lo[0]) / 1000 << ' ' << (c & 2 ? hi[1] : lo[1]) / 1000 << ' '
            << (c & 4 ? hi[2] : lo[2]) / 1000 << '\n';
    vtk << "CELLS 5 25\n4 0 1 2 4\n4 1 3 2 7\n4 1 4 5 7\n4 2 4 6 7\n4 1 2 4 7\nCELL_TYPES 5\n10\n10\n10\n10\n10\n";
    const fs::path in = dir / "box.vtk", out = dir / "box_mapped.vtk";
    std::ofstream(in) << vtk.str();

    CFEMTransWiz w(&plugins, doc->m_pVOF, doc->m_nResultType);
    w.Create();
    ASSERT_EQ(w.Step(), 1);
    EXPECT_EQ(w.m_pageModule.Title(), "Select Plugin Module for FEM Transformation");
    ChooseModule(w, "VTK Unstructured Grid");
    EXPECT_FALSE(w.m_pageModule.GetDlgItem(CFVWizPageModule::IDC_GROUP)->isVisible()) << "not an ABAQUS module";
    w.OnNext();
    ASSERT_EQ(w.Step(), 2);
    EXPECT_EQ(w.m_pageFile.m_strMode, "[SINGLE]");
    EXPECT_TRUE(w.m_pageFile.GetDlgItem(CFVWizPageFile::IDC_EDIT0)->isVisible());
    w.OnNext(); // nothing chosen
    EXPECT_EQ(w.Step(), 2);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Please select a file.");
    // "..." asks the open dialog with the module's filter.
    dialogs.ScriptFile(QString::fromStdString(in.string()));
    w.m_pageFile.OnBrowse(CFVWizPageFile::IDC_BROWSE0);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_TRUE(dialogs.fileRequests[0].open);
    EXPECT_TRUE(dialogs.fileRequests[0].filter.startsWith("VTK Unstructured Grid (*.vtk)|*.vtk|"));
    w.OnNext(); // a synchronous import goes straight to the entities
    ASSERT_EQ(w.Step(), 4);
    EXPECT_EQ(w.m_pageEntity.Title(), "Entity Matching");
    QListWidget* entities = w.m_pageEntity.List();
    ASSERT_EQ(entities->count(), theResultProject->entitySet->GetCount());
    for (int i = 0; i < entities->count(); ++i)
        if (theResultProject->entitySet->TypeOf(entities->item(i)->data(Qt::UserRole).toInt()) == 1)
            entities->item(i)->setCheckState(Qt::Checked);
    w.OnNext();
    ASSERT_EQ(w.Step(), 5);
    EXPECT_EQ(w.m_pageTrans.Title(), "Position Adjustment");
    // The estimate puts the box at the size of the cast entities' outline; set the plain
    // metre-to-millimetre position by hand.
    w.m_pageTrans.SetDlgItemText(CFVWizPageTrans::IDC_SCALE, "1000");
    for (int id : {CFVWizPageTrans::IDC_OFFSET_X, CFVWizPageTrans::IDC_OFFSET_Y, CFVWizPageTrans::IDC_OFFSET_Z})
        w.m_pageTrans.SetDlgItemText(id, "0");
    messages.records.clear();
    w.OnNext(); // mapping, then the export file step
    ASSERT_EQ(w.Step(), 7) << (messages.records.empty() ? "" : messages.records[0].text.toStdString());
    EXPECT_EQ(w.m_pageFile.m_bOpen, 0);
    w.m_pageFile.SetDlgItemText(CFVWizPageFile::IDC_EDIT0, QString::fromStdString(in.string()));
    w.OnNext(); // the imported file itself
    EXPECT_EQ(w.Step(), 7);
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "The File is same as the imported file\r\nPlease select another file.");
    w.m_pageFile.SetDlgItemText(CFVWizPageFile::IDC_EDIT0, QString::fromStdString(out.string()));
    w.OnNext();
    ASSERT_EQ(w.Step(), 0);
    EXPECT_EQ(w.m_pageDesc.Title(), "Job Finished");
    EXPECT_EQ(w.m_pageDesc.GetDlgItemText(CFVWizPageDesc::IDC_LINE1), "Total Number of Node : 8");
    EXPECT_EQ(w.m_pageDesc.GetDlgItemText(CFVWizPageDesc::IDC_LINE1 + 1), "Total Number of Element : 5");
    EXPECT_EQ(w.m_pageDesc.GetDlgItemText(CFVWizPageDesc::IDC_LINE1 + 2), "Number of Mis-matching element : 0");
    EXPECT_EQ(Buttons(w), (std::array<bool, 3>{false, false, true}));

    // The written model carries the mapped values: each between the field's extremes.
    tn::view::fem::VtkGrid back;
    std::string error;
    ASSERT_TRUE(tn::view::fem::ReadVtkGridFile(out.string(), back, &error)) << error;
    EXPECT_EQ(back.PointCount(), 8u);
    const float* mapped = w.m_femTrans.NodeValues();
    ASSERT_NE(mapped, nullptr);
    std::ifstream written(out);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    std::istringstream rest(text.substr(text.find("LOOKUP_TABLE default") + 20));
    for (int c = 0; c < 8; ++c) {
        float v = 0;
        rest >> v;
        EXPECT_EQ(v, mapped[c]) << c;
        EXPECT_NE(v, tn::view::fem::kNoValue) << c;
    }
}

TEST_F(FemWizard, AModuleOnItsOwnThreadIsWaitedForAndCancelledCleanly) {
    CTQPostDoc* doc = OpenWithResult();
    ASSERT_NE(doc, nullptr);
    CTQPluginMgr plugins;
    ASSERT_GE(plugins.Initialize(TN_FEM_TEST_PLUGINS), 1);
    // The module's work ends when this lets it.
    void (*go)() = nullptr;
    for (CTQPluginItem* item : plugins.GetItems(2))
        if (item->GetName() == "Async Sample") go = reinterpret_cast<void (*)()>(item->Symbol("AsyncSample_Go"));
    ASSERT_NE(go, nullptr);
    {
        // Cancel while the import runs: nothing happens until the module reports the end.
        CFEMTransWiz w(&plugins, doc->m_pVOF, doc->m_nResultType);
        w.Create();
        ChooseModule(w, "Async Sample");
        w.OnNext(); // "[NONE]": no file step, straight to the import on the module's thread
        ASSERT_EQ(w.Step(), 3);
        EXPECT_EQ(w.m_pageProgress.Title(), "Importing Procedure");
        EXPECT_EQ(Buttons(w), (std::array<bool, 3>{false, false, false}));
        w.PressCancel();
        EXPECT_EQ(w.Step(), 3);
        EXPECT_TRUE(w.isVisible());
        go();
        ASSERT_TRUE(WaitForStep(w, 0));
        EXPECT_EQ(w.m_pageDesc.Title(), "Canceled");
        EXPECT_EQ(w.m_pageDesc.GetDlgItemText(CFVWizPageDesc::IDC_DESCRIPTION), "User Canceled");
    }
    {
        // Left alone, the import ends on the entity page; Cancel there shows "Canceled" and a
        // second Cancel closes the wizard.
        CFEMTransWiz w(&plugins, doc->m_pVOF, doc->m_nResultType);
        w.Create();
        ChooseModule(w, "Async Sample");
        w.OnNext();
        go();
        ASSERT_TRUE(WaitForStep(w, 4));
        EXPECT_EQ(w.m_model.nodeCount, 8);
        w.PressCancel();
        EXPECT_EQ(w.Step(), 0);
        EXPECT_EQ(w.m_pageDesc.Title(), "Canceled");
        EXPECT_EQ(Buttons(w), (std::array<bool, 3>{false, true, false}));
        w.PressCancel();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), tn::ui::IDCANCEL);
    }
}

TEST(FemWizardFilePage, LayoutsSelectionsAndSplitting) {
    QStringList parts;
    CFVWizPageFile::SplitText("a||b|c|", parts);
    EXPECT_EQ(parts, (QStringList{"a", "b", "c"}));

    CFVWizPageFile page;
    page.Create();
    page.resize(page.DialogSize());
    // A sequence of seven pairs and an odd last part: five rows, each label its pair's.
    page.m_strMode = "[SEQUENCE]";
    page.m_strModeData = "A|*.a|B|*.b|C|*.c|D|*.d|E|*.e|F|*.f|G|*.g|odd";
    page.SetSelection("/x.a|[NONE]|/x.c|");
    page.OnShowPage();
    EXPECT_EQ(page.SequenceRows(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_FALSE(page.GetDlgItem(CFVWizPageFile::IDC_EDIT0 + n)->isHidden()) << n;
        EXPECT_EQ(page.GetDlgItemText(CFVWizPageFile::IDC_LABEL0 + n), QString(QChar('A' + n)));
    }
    EXPECT_EQ(page.GetDlgItemText(CFVWizPageFile::IDC_EDIT0 + 1), "");
    EXPECT_EQ(page.GetDlgItemText(CFVWizPageFile::IDC_EDIT0 + 2), "/x.c");
    page.UpdatePage(1);
    EXPECT_EQ(page.m_strSelection, "/x.a|[NONE]|/x.c|[NONE]|[NONE]|");

    // Several files: an empty list gives an empty selection; DEL without a selection does
    // nothing; ADD appends what the dialog chose.
    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService use(&dialogs);
    page.m_strMode = "[MULTIPLE]";
    page.m_strModeData = "Parts (*.stl)|stl|";
    page.SetSelection("");
    page.OnShowPage();
    EXPECT_TRUE(page.GetDlgItem(CFVWizPageFile::IDC_EDIT0)->isHidden());
    EXPECT_FALSE(page.GetDlgItem(CFVWizPageFile::IDC_LIST)->isHidden());
    page.UpdatePage(1);
    EXPECT_EQ(page.m_strSelection, "");
    dialogs.ScriptFile("/m/one.stl");
    page.OnAdd();
    EXPECT_EQ(dialogs.fileRequests.at(0).defaultExtension, "stl");
    page.OnDel();
    EXPECT_EQ(page.m_strSelection, "/m/one.stl|");
}

} // namespace
} // namespace tn::view::test
