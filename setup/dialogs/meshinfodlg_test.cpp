/*
 * Checks the list's contents, the handling of keys and the message shown without a mesh. The
 * dialogs are made with Create rather than run modally, so the test can read the list and send
 * input while they are open.
 */
#include "setup/dialogs/meshinfodlg.h"

#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(MeshInfoDlg, ListsTheStatisticsInEightRows) {
    CGeomEntityPool pool;
    pool.createEntity("a", nullptr);
    pool.createEntity("b", nullptr);
    COrthoMesh mesh;
    // The coordinates 0, 1, 3 make two cells of widths 1 and 2, hence "1, 2" in the dx row. With 3
    // cells in y and 4 in z the total is 2 * 3 * 4 = 24.
    mesh.setAxis(0, {0.0f, 1.0f, 3.0f});
    mesh.setUniformAxis(1, 0.0f, 0.5f, 3);
    mesh.setUniformAxis(2, 0.0f, 2.0f, 4);
    mesh.allocateCells();
    CMeshInfoDlg dlg;
    dlg.setFrom(mesh, pool);
    dlg.Create();
    tn::ui::ListCtrl* l = dlg.list();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->GetColumnCount(), 2);
    EXPECT_EQ(l->headerItem()->text(0), "Type");
    EXPECT_EQ(l->headerItem()->text(1), "Value");
    EXPECT_EQ(l->GetColumnWidth(0), 115);
    ASSERT_EQ(l->GetItemCount(), 8);
    const char* expected[8][2] = {{"Entity", "2"},
                                  {"Surface Element", "0"},
                                  {"Total Mesh", "24"},
                                  {"Size of Mesh(dx)", "1, 2"},
                                  {"Size of Mesh(dy)", "0.5, 0.5"},
                                  {"Size of Mesh(dz)", "2, 2"},
                                  {"", ""},
                                  {"Generation Time", "-"}};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(l->GetItemText(r, 0), expected[r][0]) << r;
        EXPECT_EQ(l->GetItemText(r, 1), expected[r][1]) << r;
    }
    mesh.generationTime = 1.25f;
    // The list is filled once, at initialisation, so the changed time needs a new dialog.
    CMeshInfoDlg timed;
    timed.setFrom(mesh, pool);
    timed.Create();
    EXPECT_EQ(timed.list()->GetItemText(7, 1), "1.25sec");
}

TEST(MeshInfoDlg, EscapeIsSwallowedEnterCloses) {
    CGeomEntityPool pool;
    COrthoMesh mesh;
    mesh.allocateGrid(1, 1, 1);
    CMeshInfoDlg dlg;
    dlg.setFrom(mesh, pool);
    dlg.Create();
    // Escape goes to the list and then to the dialog itself, which covers both eventFilter and
    // keyPressEvent.
    QTest::keyClick(dlg.list(), Qt::Key_Escape);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(dlg.list(), Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);

    // setFrom is left out here: the members' initial values are enough to fill the rows.
    CMeshInfoDlg ok;
    ok.Create();
    QTest::mouseClick(ok.GetDlgItemAs<QPushButton>(tn::ui::IDOK), Qt::LeftButton);
    EXPECT_FALSE(ok.isVisible());
}

TEST(MeshInfoDlg, NoMeshShowsTheMessage) {
    tn::ui::MessageRecorder rec;
    // The recorder takes the message in this scope, so the test can read its text afterwards.
    tn::ui::ScopedMessageService scope(&rec);
    CGeomEntityPool pool;
    EXPECT_EQ(ShowMeshInformation(nullptr, pool), tn::ui::IDOK);
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].text, "No mesh is built.");
}
