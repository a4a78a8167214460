// The module object as a host holds it: a new object, a loaded result, a computed one, and
// the process's one graph window asked through a second object.
#include "kelvra/core/workfolder.h"
#include "kelvra/dialogs/graphdlg.h"
#include "kelvra/dialogs/kelvramodimpl.h"
#include "kelvra/dialogs/resource.h"
#include "platform/base/fileio.h"
#include "platform/ui/commondlg.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace kelvra;
namespace fs = std::filesystem;

namespace {

CGraphDlg* graphWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CGraphDlg*>(w)) return dlg;
    return nullptr;
}

struct Module {
    CKelvraModImpl* impl = static_cast<CKelvraModImpl*>(KELVRAMOD_Create("/opt/tn/"));
    ~Module() { KELVRAMOD_Release(impl); }
};

} // namespace

TEST(KelvraModule, NewLoadedAndComputedResultsAndTheOneGraphWindow) {
    tn::PrivateTempDir tmp("kelvramod");
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    KELVRAMOD_Release(nullptr);
    // A new module: not imported, no path; deleting its files touches no work folder.
    const std::string other = MakeWorkFolder();
    ASSERT_FALSE(other.empty());
    Module a, b;
    ASSERT_NE(a.impl, nullptr);
    EXPECT_EQ(a.impl->IsImported(), 0);
    EXPECT_STREQ(a.impl->GetPropFilePath(), "");
    a.impl->DeleteTempFiles();
    EXPECT_EQ(a.impl->IsImported(), 0);
    EXPECT_STREQ(a.impl->GetPropFilePath(), "");
    EXPECT_EQ(a.impl->computedResult, 1);
    EXPECT_TRUE(fs::is_directory(other));

    // "Load Result...": imported, with the chosen file's path.
    const std::string loaded = (tmp.path() / "mine.out").string();
    std::ofstream(loaded) << "T(K) WT-LIQUID D-TOTAL\n900 1 2.4\n800 0 2.6\n";
    tn::ui::CommonDialogRecorder files;
    tn::ui::ScopedCommonDialogService scoped(&files);
    files.ScriptFile(QString::fromStdString(loaded));
    QTimer::singleShot(50, [] {
        auto* dlg = qobject_cast<tn::ui::Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->SendNotify(IDC_KEL_LOAD_RESULT, tn::ui::Notify::Clicked);
    });
    ASSERT_EQ(a.impl->Query(), 1);
    EXPECT_EQ(a.impl->IsImported(), 1);
    EXPECT_EQ(a.impl->GetPropFilePath(), loaded);

    // One graph window for the process, whichever module asks; a second Show only raises it.
    EXPECT_EQ(b.impl->Graph_IsValid(), 0);
    a.impl->Graph_Show(nullptr);
    CGraphDlg* window = graphWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->GetDlgItem(IDC_GRA_SAVE)->isVisible()); // a loaded result has no Save
    EXPECT_EQ(b.impl->Graph_IsValid(), 1);
    const int curves = window->GetDlgItemAs<QComboBox>(IDC_GRA_CURVES)->count();
    b.impl->Graph_Show(nullptr);
    EXPECT_EQ(graphWindow(), window);
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_GRA_CURVES)->count(), curves);
    // Hidden through the other module: the loaded file stays, the module forgets it.
    EXPECT_EQ(b.impl->Graph_Hide(), 1);
    EXPECT_EQ(graphWindow(), nullptr);
    EXPECT_EQ(a.impl->Graph_IsValid(), 0);
    EXPECT_EQ(b.impl->Graph_IsValid(), 0);
    EXPECT_TRUE(fs::is_regular_file(loaded));
    EXPECT_EQ(a.impl->IsImported(), 0);
    EXPECT_STREQ(a.impl->GetPropFilePath(), "");

    // A computed result: the window's Close removes its work folder, and only that one.
    const std::string work = MakeWorkFolder();
    std::ofstream(work + "input.kmf") << "<x/>";
    fs::copy_file(loaded, work + "zidoduzu.out");
    b.impl->computedResult = 1;
    b.impl->propFilePath = work + "zidoduzu.out";
    b.impl->Graph_Show(nullptr);
    window = graphWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->GetDlgItem(IDC_GRA_SAVE)->isVisible());
    window->SendNotify(tn::ui::IDCANCEL, tn::ui::Notify::Clicked);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(a.impl->Graph_IsValid(), 0);
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::is_directory(other));
    EXPECT_EQ(b.impl->IsImported(), 0);
    EXPECT_STREQ(b.impl->GetPropFilePath(), "");
    ::unsetenv("TMPDIR");
}
