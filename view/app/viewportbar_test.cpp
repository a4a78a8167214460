#include "view/app/apptest.h"

#include "libs/viewpoint/viewpoint.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/viewportbar.h"

#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>

namespace tn::view::test {
namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<std::string> Texts(QTreeWidgetItem* group) {
    std::vector<std::string> out;
    for (int i = 0; i < group->childCount(); ++i)
        out.push_back(group->child(i)->text(0).toStdString());
    return out;
}

using ViewpointPane = AppFixture;

TEST_F(ViewpointPane, SixFixedDirectionsAndTheUserViewpoints) {
    ASSERT_TRUE(Start());
    Viewpoint_Clear();
    Viewpoint_Add(u"Gate", kIdentity, 0, 0, 1);
    Viewpoint_Add(u"Riser", kIdentity, 0, 0, 1);
    CViewportBar& bar = *Frame().ViewportBar();
    bar.FillTree();
    QTreeWidget* tree = bar.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "General Viewpoint");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "User Viewpoint");
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(Texts(bar.GeneralGroup()),
              (std::vector<std::string>{"West(-x)", "East(+x)", "South(-y)", "North(+y)", "Backward(-z)",
                                        "Forward(+z)"}));
    const int data[] = {1001, 1000, 1004, 1002, 1006, 1005};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar.GeneralGroup()->child(i)->data(0, Qt::UserRole).toInt(), data[i]);
    EXPECT_EQ(Texts(bar.UserGroup()), (std::vector<std::string>{"Gate", "Riser"}));
    EXPECT_EQ(bar.HasUserViewpoint("Gate"), 1);
    EXPECT_EQ(bar.HasUserViewpoint("gate"), 0);
    bar.AddUserViewpointItem("Gate"); // once
    bar.AddUserViewpointItem("Top");
    EXPECT_EQ(Texts(bar.UserGroup()).size(), 3u);
}

TEST_F(ViewpointPane, GroupsAndDirectionsCanNeitherBeDeletedNorRenamed) {
    ASSERT_TRUE(Start());
    Viewpoint_Clear();
    Viewpoint_Add(u"Gate", kIdentity, 0, 0, 1);
    CViewportBar& bar = *Frame().ViewportBar();
    bar.FillTree();
    int asked = 0;
    bar.askName = [&](const QString&) {
        ++asked;
        return QString("Other");
    };
    for (QTreeWidgetItem* item : {bar.GeneralGroup(), bar.UserGroup(), bar.GeneralGroup()->child(2)}) {
        bar.Tree()->setCurrentItem(item);
        EXPECT_FALSE(bar.IsCommandEnabled(CViewportBar::ID_DELETE)) << item->text(0).toStdString();
        bar.OnCommand(CViewportBar::ID_DELETE);
        bar.OnCommand(CViewportBar::ID_EDIT);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(bar.GeneralGroup()->childCount(), 6);
    // A user viewpoint is renamed, then deleted, in the library too.
    bar.Tree()->setCurrentItem(bar.UserGroup()->child(0));
    EXPECT_TRUE(bar.IsCommandEnabled(CViewportBar::ID_DELETE));
    bar.OnCommand(CViewportBar::ID_EDIT);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Texts(bar.UserGroup()), (std::vector<std::string>{"Other"}));
    bar.FillTree();
    EXPECT_EQ(bar.HasUserViewpoint("Other"), 1);
    bar.Tree()->setCurrentItem(bar.UserGroup()->child(0));
    bar.OnCommand(CViewportBar::ID_DELETE);
    EXPECT_EQ(bar.UserGroup()->childCount(), 0);
    bar.FillTree();
    EXPECT_EQ(bar.UserGroup()->childCount(), 0);
}

TEST_F(ViewpointPane, ChoosingTurnsTheActiveViewAndNothingWithoutOne) {
    const std::string project = CopyProject(dir);
    ASSERT_TRUE(Start());
    Viewpoint_Clear();
    Viewpoint_Add(u"Gate", kIdentity, 0, 0, 1);
    CViewportBar& bar = *Frame().ViewportBar();
    bar.FillTree();
    int turns = 0;
    Frame().OnCommand(32801, [&] { ++turns; }); // "South" of the view, seen at the frame
    bar.ChooseItem(bar.GeneralGroup()->child(2));
    bar.ChooseItem(bar.UserGroup()->child(0));
    EXPECT_EQ(turns, 0); // no view
    EXPECT_TRUE(bar.LastChosenName().isEmpty());

    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    Viewpoint_Add(u"Gate", kIdentity, 0, 0, 1);
    bar.FillTree();
    // With a view the command reaches it: South turns -y towards the viewer.
    auto* view = static_cast<CTQPostView*>(Frame().GetActiveView());
    bar.ChooseItem(bar.GeneralGroup()->child(2));
    EXPECT_EQ(view->m_transform.m_trackBall.m_rotation.m[4 + 2], -1.0f);
    bar.ChooseItem(bar.UserGroup()->child(0));
    EXPECT_EQ(view->ChosenViewpoint(), "Gate");
    view->m_transform.m_trackBall.m_rotation.LoadIdentity();
    bar.ChooseItem(bar.UserGroup()); // a group: nothing
    EXPECT_TRUE(view->m_transform.m_trackBall.m_rotation.IsIdentity());
    EXPECT_EQ(turns, 0);
    EXPECT_TRUE(bar.IsCommandEnabled(CViewportBar::ID_ADD));
}

TEST_F(ViewpointPane, ImportExportAndTheProjectFile) {
    const std::string project = CopyProject(dir);
    ASSERT_TRUE(Start());
    Viewpoint_Clear();
    Viewpoint_Add(u"Gate", kIdentity, 0, 0, 1);
    CViewportBar& bar = *Frame().ViewportBar();
    bar.FillTree();
    const std::string exported = (dir / "views.xml").string();
    dialogs.ScriptFile(QString::fromStdString((dir / "views").string()));
    bar.OnCommand(CViewportBar::ID_SAVE);
    EXPECT_TRUE(fs::exists(exported));
    // An import the library refuses leaves the tree as it was.
    std::ofstream(dir / "junk.xml") << "not xml";
    dialogs.ScriptFile(QString::fromStdString((dir / "junk.xml").string()));
    bar.OnCommand(CViewportBar::ID_LOAD);
    EXPECT_EQ(bar.HasUserViewpoint("Gate"), 1);
    Viewpoint_Clear();
    bar.FillTree();
    dialogs.ScriptFile(QString::fromStdString(exported));
    bar.OnCommand(CViewportBar::ID_LOAD);
    EXPECT_EQ(bar.HasUserViewpoint("Gate"), 1);

    // Saving in the project writes the model's viewpoint file, asking before replacing one.
    EXPECT_FALSE(bar.IsCommandEnabled(CViewportBar::ID_SAVE_IN_PROJECT));
    ASSERT_NE(app->OpenDocumentFile(project), nullptr);
    Viewpoint_Add(u"Gate", kIdentity, 0, 0, 1);
    const fs::path vpx = (dir / "model" / "cast.vpx");
    bar.OnCommand(CViewportBar::ID_SAVE_IN_PROJECT);
    EXPECT_TRUE(fs::exists(vpx));
    EXPECT_TRUE(messages.records.empty());
    Viewpoint_Add(u"Second", kIdentity, 0, 0, 1);
    messages.Script({tn::ui::IDNO});
    bar.OnCommand(CViewportBar::ID_SAVE_IN_PROJECT);
    ASSERT_EQ(messages.records.size(), 1u);
    Viewpoint_Clear();
    ASSERT_EQ(Viewpoint_LoadFile(vpx.u16string().c_str()), 1);
    bar.FillTree();
    EXPECT_EQ(bar.HasUserViewpoint("Second"), 0); // declined: the old file stays
    Viewpoint_Add(u"Second", kIdentity, 0, 0, 1);
    messages.Script({tn::ui::IDYES});
    bar.OnCommand(CViewportBar::ID_SAVE_IN_PROJECT);
    Viewpoint_Clear();
    Viewpoint_LoadFile(vpx.u16string().c_str());
    bar.FillTree();
    EXPECT_EQ(bar.HasUserViewpoint("Second"), 1);
    // A file that cannot be written is reported.
    fs::remove(vpx);
    fs::create_directories(vpx); // a folder in its place
    messages.Script({tn::ui::IDYES});
    bar.OnCommand(CViewportBar::ID_SAVE_IN_PROJECT);
    EXPECT_TRUE(messages.records.back().text.contains("could not be written"));
}

TEST_F(ViewpointPane, RenamingToAnEmptyNameIsRefusedAndTheDialogStaysOpen) {
    ASSERT_TRUE(Start());
    CSaveVPDlg dlg(nullptr, 0);
    dlg.m_strName = "Gate";
    int result = -1;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dlg.windowTitle(), "Edit User Viewport Name");
        dlg.SetDlgItemText(CSaveVPDlg::IDC_NAME, "");
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        EXPECT_TRUE(dlg.isVisible()); // still open
        dlg.SetDlgItemText(CSaveVPDlg::IDC_NAME, "Gate 2");
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    result = dlg.DoModal();
    EXPECT_EQ(result, tn::ui::IDOK);
    EXPECT_EQ(dlg.m_strName, "Gate 2");
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "Please enter a viewpoint name.");
    CSaveVPDlg add;
    add.Create();
    EXPECT_EQ(add.windowTitle(), "Add User Viewpoint");
}

} // namespace
} // namespace tn::view::test
