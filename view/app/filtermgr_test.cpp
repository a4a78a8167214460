// The result filter manager over a generated project: real .frx files written by the saved
// result record, rows and bits, the single and combined previews in the document's mask, the
// refusals and OK's filter switch, driven by control ids.
#include "platform/ui/commondlg.h"
#include "platform/ui/listctrl.h"
#include "platform/ui/messagebox.h"
#include "view/app/filtermgr.h"
#include "view/document/postdoccore.h"
#include "view/document/savedresult.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace tn::view;
namespace fs = std::filesystem;

namespace {

class FilterManager : public testing::Test {
protected:
    void SetUp() override {
        CResultTypeHelper::GetInstance().Initialize();
        ASSERT_EQ(CResultProject::OpenProject(std::string(TN_GENERATED_DIR) + "/v2/cast_Res/cast.rltx"), 1);
        nx = theResultProject->mesh->nx;
        ny = theResultProject->mesh->ny;
        nz = theResultProject->mesh->nz;
        ASSERT_GE(nx, 2);
        ASSERT_GE(ny, 2);
        ASSERT_GE(nz, 2);
        dir = fs::temp_directory_path() / ("tn_filtermgr_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        doc = std::make_unique<CPostDocCore>();
    }
    void TearDown() override {
        doc.reset();
        CloseResultProject();
        fs::remove_all(dir);
    }
    // A filter file passing the cells where `pass` holds (values 1 in [0.5, 1], else 0).
    std::string Write(const std::string& name, std::function<bool(int, int, int)> pass, int mx = 0) {
        CSavedResult r;
        r.nx = mx ? mx : nx;
        r.ny = ny;
        r.nz = nz;
        r.flags = 1;
        r.lower = 0.5f;
        r.upper = 1.0f;
        r.threshold = 0.75f;
        r.SetName(u"Filling Time");
        r.array1 = Alloc3DInt(r.nx, ny, nz);
        Zero3DInt(r.array1, r.nx, ny, nz);
        for (int i = 0; i < r.nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    r.array1[i][j][k].f = pass(i, j, k) ? 1.0f : 0.0f;
        const std::string path = (dir / name).string();
        EXPECT_EQ(r.Save(path), 1);
        Release3DInt(r.array1, r.nx, ny);
        r.array1 = nullptr;
        return path;
    }
    // Cells where the document's mask is 1 equal the cells where `expect` holds.
    void ExpectMask(std::function<bool(int, int, int)> expect, const char* what) {
        int wrong = 0;
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                for (int k = 0; k < nz; ++k)
                    wrong += (doc->m_pFilterMask[i][j][k].i == 1) != expect(i, j, k);
        EXPECT_EQ(wrong, 0) << what;
    }
    static void Select(tn::ui::ListCtrl* list, int row) {
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
    }

    int nx = 0, ny = 0, nz = 0;
    fs::path dir;
    std::unique_ptr<CPostDocCore> doc;
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService useMessages{&messages};
    tn::ui::CommonDialogRecorder dialogs;
    tn::ui::ScopedCommonDialogService useDialogs{&dialogs};
};

} // namespace

TEST_F(FilterManager, RowsBitsPreviewsAndOk) {
    auto x0 = [](int i, int, int) { return i == 0; };
    auto y0 = [](int, int j, int) { return j == 0; };
    auto z0 = [](int, int, int k) { return k == 0; };
    const std::string a = Write("lowx.frx", x0), b = Write("lowy.frx", y0), c = Write("lowz.frx", z0);
    CResultFilterManagerDlg dlg(nx, ny, nz);
    dlg.activeDocument = [this] { return doc.get(); };
    dlg.Show();
    tn::ui::ListCtrl* list = dlg.List();
    ASSERT_EQ(list->GetColumnCount(), 3);
    for (const std::string& p : {a, b, c})
        EXPECT_EQ(dlg.AddFilter(p), 1);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 0), "lowx");
    EXPECT_EQ(list->GetItemText(0, 1), "Filling Time");
    EXPECT_EQ(list->GetItemText(2, 2), QString::fromStdString(c));
    EXPECT_EQ(list->GetItemData(0), 1);
    EXPECT_EQ(list->GetItemData(1), 2);
    EXPECT_EQ(list->GetItemData(2), 4);

    // Selecting a row previews it alone and shows its header; the filter stays off.
    Select(list, 1);
    EXPECT_EQ(dlg.GetDlgItemText(CResultFilterManagerDlg::IDC_TYPE), "Filling Time");
    EXPECT_EQ(dlg.GetDlgItemText(CResultFilterManagerDlg::IDC_MAX), "1");
    EXPECT_EQ(dlg.GetDlgItemText(CResultFilterManagerDlg::IDC_MIN), "0.5");
    EXPECT_EQ(dlg.GetDlgItemText(CResultFilterManagerDlg::IDC_CRIT), "0.75");
    ExpectMask(y0, "row 2 alone");
    // Preview: the cells that pass every row; the details empty.
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(CResultFilterManagerDlg::IDC_PREVIEW), Qt::LeftButton);
    EXPECT_EQ(dlg.GetDlgItemText(CResultFilterManagerDlg::IDC_TYPE), "");
    ExpectMask([](int i, int j, int k) { return i == 0 && j == 0 && k == 0; }, "intersection");
    EXPECT_EQ(doc->m_bFilterActive, 0);

    // The right-click menu: all four with a selected row.
    {
        std::unique_ptr<QMenu> menu(dlg.BuildContextMenu());
        ASSERT_EQ(menu->actions().size(), 4);
        for (QAction* a : menu->actions())
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    }

    // Delete the second row: its bit is freed and the next filter takes it again.
    Select(list, 1);
    messages.Script({tn::ui::IDOK});
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(CResultFilterManagerDlg::ID_DELETE), Qt::LeftButton);
    EXPECT_EQ(messages.records.back().text, "Do you want to delete all selected items?");
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 0), "lowz");
    EXPECT_EQ(dlg.Bits().UsedBits(), 5);
    EXPECT_EQ(dlg.AddFilter(b), 1);
    EXPECT_EQ(list->GetItemData(2), 2);

    // A file of another mesh, or one that is not a filter file, takes no bit.
    const std::string other = Write("other.frx", x0, nx + 1);
    fs::path junk = dir / "junk.frx";
    std::ofstream(junk) << "not a filter";
    EXPECT_EQ(dlg.AddFilter(other), 0);
    EXPECT_EQ(dlg.AddFilter(junk.string()), 0);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(dlg.Bits().UsedBits(), 7);

    // OK: the intersection becomes the document's filter.
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(tn::ui::IDOK), Qt::LeftButton);
    EXPECT_EQ(doc->m_bFilterActive, 1);
    ExpectMask([](int i, int j, int k) { return i == 0 && j == 0 && k == 0; }, "after OK");
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(FilterManager, TheThirtySecondIsRefusedAndAnEmptyListSwitchesTheFilterOff) {
    const std::string a = Write("all.frx", [](int, int, int) { return true; });
    CResultFilterManagerDlg dlg(nx, ny, nz);
    dlg.activeDocument = [this] { return doc.get(); };
    dlg.Show();
    for (int n = 0; n < 31; ++n)
        ASSERT_EQ(dlg.AddFilter(a), 1) << n;
    EXPECT_EQ(dlg.Bits().UsedBits(), 0x7FFFFFFF);
    EXPECT_EQ(dlg.AddFilter(a), 0);
    ASSERT_FALSE(messages.records.empty());
    EXPECT_EQ(messages.records.back().text, "You cannot add filters no more.");
    EXPECT_EQ(dlg.List()->GetItemCount(), 31);

    // Delete All asks; Cancel keeps the rows.
    messages.Script({tn::ui::IDCANCEL, tn::ui::IDOK});
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(CResultFilterManagerDlg::ID_DELETE_ALL), Qt::LeftButton);
    EXPECT_EQ(dlg.List()->GetItemCount(), 31);
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(CResultFilterManagerDlg::ID_DELETE_ALL), Qt::LeftButton);
    EXPECT_EQ(messages.records.back().text, "Do you want to delete all items?");
    EXPECT_EQ(dlg.List()->GetItemCount(), 0);
    EXPECT_EQ(dlg.Bits().UsedBits(), 0);
    {
        // An empty list: only Add.
        std::unique_ptr<QMenu> menu(dlg.BuildContextMenu());
        std::vector<bool> enabled;
        for (QAction* a : menu->actions())
            enabled.push_back(a->isEnabled());
        EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, false}));
    }

    doc->m_bFilterActive = 1;
    doc->m_pFilterMask[0][0][0].i = 1;
    dlg.Apply();
    EXPECT_EQ(doc->m_bFilterActive, 0);
    EXPECT_EQ(doc->m_pFilterMask[0][0][0].i, 0);
}

TEST_F(FilterManager, TheChooserTakesOnlyAFileOfThisMesh) {
    const std::string good = Write("good.frx", [](int, int, int) { return true; });
    const std::string other = Write(
        "other.frx", [](int, int, int) { return true; }, nx + 1);
    {
        // Nothing chosen: the file dialog that opens at once is cancelled, OK cancels.
        CResFilterDlg dlg(nx, ny, nz, QString());
        dlg.Create(); // the file dialog opens once the dialog's event loop runs
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.fileRequests.empty(); }, 5000));
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "frx");
        QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(tn::ui::IDOK), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), tn::ui::IDCANCEL);
    }
    CResFilterDlg dlg(nx, ny, nz, QString());
    dialogs.ScriptFile(QString::fromStdString(other));
    dialogs.ScriptFile(QString::fromStdString(good));
    const size_t before = messages.records.size();
    dlg.Create();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.records.size() > before; }, 5000));
    EXPECT_EQ(messages.records.back().text, "The Mesh Dimension does not match.");
    EXPECT_TRUE(dlg.m_strPath.isEmpty());
    dlg.OnBrowse();
    EXPECT_EQ(dlg.m_strPath, QString::fromStdString(good));
    EXPECT_EQ(dlg.GetDlgItemText(CResFilterDlg::IDC_TYPE), "Filling Time");
    QTest::mouseClick(dlg.GetDlgItemAs<QPushButton>(tn::ui::IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
}
