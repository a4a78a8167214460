// The dialogs of tnmaterials driven by their control ids over copies of the delivered
// databases: names, a new database, search, the property dialog with a module library built by
// the test, and the heat-transfer dialog.
#include "materials/app/global.h"
#include "materials/app/htcdlg.h"
#include "materials/app/kelvraload.h"
#include "materials/app/listctrls.h"
#include "materials/app/namedlgs.h"
#include "materials/app/prpdlg.h"
#include "materials/app/resource.h"
#include "materials/app/strings.h"
#include "materials/core/matunits.h"
#include "materials/core/testdb.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tnmat {
namespace {

using namespace tnmat::test;
using tn::ui::MessageRecorder;
using tn::ui::ScopedMessageService;

std::unique_ptr<CMaterialSession> OpenSession(const fs::path& file, int kind) {
    auto s = std::make_unique<CMaterialSession>();
    s->Attach(std::unique_ptr<CArchiveConnection>(OpenArchiveConnection(file)), kind);
    s->path = file;
    return s;
}

void Click(tn::ui::Dialog& dlg, int id) {
    static_cast<QAbstractButton*>(dlg.GetDlgItem(id))->click();
}

struct Dialogs : testing::Test {
    static void SetUpTestSuite() {
        Global().Init();
        InstallMaterialStrings();
        CUnit::AppendTemperatureLetters();
    }
    TempFolder tmp;
    MessageRecorder messages;
    ScopedMessageService scoped{&messages};
    std::vector<QString> Texts() const {
        std::vector<QString> t;
        for (const auto& r : messages.records)
            t.push_back(r.text);
        return t;
    }
};

struct Owner : IMNameDlgOwner {
    int closed = 0;
    void OnNameDlgClosed() override { ++closed; }
};

TEST_F(Dialogs, TheNameDialogFillsMissingNamesAndWritesEachEditAtOnce) {
    const fs::path file = CopyDelivered("tqmat2.tdb", tmp.dir / "user.tdb");
    RawSql(file, "DELETE FROM TB_NM WHERE MAT_ID = 2 AND NMS_ID = 4;");
    auto doc = OpenSession(file, kUserDatabase);
    Owner owner;
    auto* dlg = new CMNameDlg(doc.get(), &owner, 2, QPoint(40, 50));
    dlg->Create();
    CTnNameList* names = dlg->Names();
    ASSERT_EQ(names->GetItemCount(), 5);
    EXPECT_EQ(names->GetItemText(3, 0), "JIS");
    EXPECT_EQ(names->GetItemText(3, 1), "-") << "a naming standard without a name gets \"-\"";

    // A double click on the focused row's name opens the editor, which takes every character.
    names->SetItemState(3, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                        tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    const QRect cell = names->visualItemRect(names->topLevelItem(3));
    QTest::mouseDClick(names->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(names->header()->sectionViewportPosition(1) + 3, cell.center().y()));
    CInPlaceEdit* editor = names->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("");
    QTest::keyClicks(editor, "ADC12 'Z'");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Sqlite(file, "SELECT NM_NAME FROM TB_NM WHERE MAT_ID = 2 AND NMS_ID = 4;"), "ADC12 'Z'\n");
    EXPECT_EQ(dlg->GetName(4), "ADC12 'Z'");

    // A name cleared is never kept: the editor opens again on the same row.
    editor = names->EditSubItem(3, 1);
    editor->setText("");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(names->editing, 1);
    auto* again = names->findChild<CInPlaceEdit*>();
    ASSERT_NE(again, nullptr);
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_EQ(Sqlite(file, "SELECT NM_NAME FROM TB_NM WHERE MAT_ID = 2 AND NMS_ID = 4;"), "ADC12 'Z'\n");

    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_EQ(owner.closed, 1);
    dlg->CloseOnce();
    EXPECT_EQ(owner.closed, 1) << "told once";
}

TEST_F(Dialogs, TheGeneralDatabasesNamesAreNotEditedButItsChoiceListsOpen) {
    auto doc = OpenSession(CopyDelivered("tqmat2.tdb", tmp.dir / "g.tdb"), kGeneralDatabase);
    Owner owner;
    auto* dlg = new CMNameDlg(doc.get(), &owner, 1, QPoint(-1, -1));
    dlg->Create();
    CTnNameList* names = dlg->Names();
    EXPECT_EQ(names->EditSubItem(0, 1), nullptr);
    names->columnKinds = {2, 1};
    ASSERT_NE(names->ComboSubItem(0, 0, {"a", "b"}), nullptr);
    names->setColumnWidth(0, 9);
    EXPECT_EQ(names->ComboSubItem(0, 0, {"a"}), nullptr) << "narrower than 10 pixels";
    dlg->CloseOnce();
}

TEST_F(Dialogs, TheNewDatabaseDialogChecksItsAnswers) {
    const QString existing = QString::fromStdString((tmp.dir / "old.tdb").string());
    CopyDelivered("STDB.tdb", tmp.dir / "old.tdb");
    tn::ui::CommonDialogRecorder files;
    tn::ui::ScopedCommonDialogService scopedFiles(&files);
    files.ScriptFile(existing);
    CNewDBDlg dlg;
    dlg.Create();
    Click(dlg, IDC_DB_BROWSE);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_DB_FILE), existing);
    EXPECT_EQ(dlg.GetFileTitle(), "old");
    dlg.SetDlgItemText(IDC_DB_PASSWORD, "abc");
    dlg.SetDlgItemText(IDC_DB_CONFIRM, "abd");
    Click(dlg, tn::ui::IDOK);
    dlg.SetDlgItemText(IDC_DB_CONFIRM, "abc");
    messages.Script({tn::ui::IDNO});
    Click(dlg, tn::ui::IDOK); // the file exists: No keeps the dialog
    dlg.SetDlgItemText(IDC_DB_PASSWORD, "_KXVA_");
    dlg.SetDlgItemText(IDC_DB_CONFIRM, "_KXVA_");
    Click(dlg, tn::ui::IDOK);
    EXPECT_TRUE(dlg.isVisible());
    Click(dlg, IDC_DB_NO_PASSWORD);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_DB_PASSWORD)->isEnabled());
    messages.Script({tn::ui::IDYES});
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.password, "_KXVA_");
    const std::vector<QString> expected = {
        "Confirm Password Again!", "Target .tdb file is already exist.\nClean and overwrite it?",
        Text(IDS_RESERVED_PASSWORD), "Target .tdb file is already exist.\nClean and overwrite it?"};
    EXPECT_EQ(Texts(), expected);

    CNewDBDlg empty;
    empty.Create();
    Click(empty, tn::ui::IDOK);
    empty.SetDlgItemText(IDC_DB_FILE, "/tmp/x.tdb");
    Click(empty, tn::ui::IDOK);
    EXPECT_EQ(Texts().at(4), "Set Database File Path!");
    EXPECT_EQ(Texts().at(5), "Set Password or Check No Password!");
}

TEST_F(Dialogs, SearchRefusesAnEmptyWordAndThePasswordDialogShowsNoStoredValue) {
    CSearchDlg search;
    search.place = "User DataBase";
    search.Create();
    Click(search, tn::ui::IDOK);
    EXPECT_TRUE(search.isVisible());
    ASSERT_EQ(Texts(), std::vector<QString>{"Enter Search Word"});
    search.SetDlgItemText(IDC_SEARCH_WORD, "AlSi*");
    Click(search, IDC_SEARCH_CURRENT_CATEGORY);
    Click(search, tn::ui::IDOK);
    EXPECT_EQ(search.result(), tn::ui::IDOK);
    EXPECT_EQ(search.word, "AlSi*");
    EXPECT_EQ(search.nameSpecChoice, 1);
    EXPECT_EQ(search.categoryChoice, 1);

    CPassWdDlg password;
    password.noPassword = 1;
    password.databaseName = "mine";
    password.Create();
    EXPECT_EQ(password.GetDlgItemText(IDC_DB_PASSWORD), "NO PASSWORD");
    EXPECT_FALSE(password.GetDlgItem(IDC_DB_PASSWORD)->isEnabled());
    EXPECT_EQ(password.GetDlgItemText(IDC_DB_NAME), "mine");
}

struct PropertyDialog : Dialogs {
    fs::path file = CopyDelivered("tqmat2.tdb", tmp.dir / "user.tdb");
    std::unique_ptr<CMaterialSession> doc = OpenSession(file, kUserDatabase);
    void TearDown() override {
        ForgetKelvraModuleLibrary();
        tn::SetProgramDirForTests({});
    }
    void UseModule(bool present) {
        const fs::path bin = tmp.dir / "bin";
        fs::create_directories(bin);
        if (present) fs::copy_file(TN_FAKE_KELVRAMOD, bin / "libkelvramod.so");
        tn::SetProgramDirForTests(bin);
        ForgetKelvraModuleLibrary();
    }
    tagMATLISTITEM Material(int id) {
        tagMATLISTITEM m;
        m.MAT_ID = id;
        m.name = "AlSi7Mg0.3 (A356)";
        m.alloySystem = "Al-Si-Mg";
        return m;
    }
    int Row(CPrpDlg& dlg, int prpId) {
        for (int r = 0; r < dlg.Properties()->GetItemCount(); ++r)
            if (dlg.Properties()->GetItemData(r) == prpId) return r;
        return -1;
    }
};

TEST_F(PropertyDialog, TheModulesChosenCurvesAreWrittenAsTheHostTakesThem) {
    UseModule(true);
    CPrpDlg dlg(doc.get(), CPrpDlg::kMaterialMode, 1);
    dlg.SetMaterial(Material(1), 1, "Commercial Name");
    dlg.Create();
    ASSERT_TRUE(dlg.HasModule());
    ASSERT_TRUE(dlg.GetDlgItem(IDC_PRP_CALCULATOR)->isEnabled());
    const std::string solidus =
        Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 5;");
    Click(dlg, IDC_PRP_CALCULATOR);

    EXPECT_EQ(Sqlite(file, "SELECT count(*), min(GRP_X), max(GRP_X), max(GRP_Y) FROM TB_DAT WHERE MAT_ID = 1 "
                           "AND PRP_ID = 1;"),
              "25|20.0|740.0|2700.0\n");
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 4;"),
              "600.0|600.0\n");
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 5;"), solidus)
        << "a single value with two points is passed over";
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 3 ORDER BY GRP_X;"),
              "100.0|150.0\n300.0|160.0\n500.0|170.0\n")
        << "the first conductivity chosen";
    CJSListCtrl* list = dlg.Properties();
    EXPECT_EQ(list->GetItemText(Row(dlg, 1), 1), "25");
    EXPECT_EQ(list->GetItemText(Row(dlg, 1), 2), "By Temperature");
    EXPECT_EQ(list->GetItemText(Row(dlg, 4), 2), "600");
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], tn::ui::FormatString(Text(IDS_CURVES_NOT_APPLIED), {"TC-SPHEROIDAL"}));
    EXPECT_EQ(Sqlite(file, "PRAGMA integrity_check;"), "ok\n");
}

TEST_F(PropertyDialog, WithoutTheModuleTheCalculatorSaysWhyAndTheValuesFollowTheUnits) {
    UseModule(false);
    CUnit::GetInstance().SetSystem(kSystemBritish);
    CPrpDlg dlg(doc.get(), CPrpDlg::kMaterialMode, 1);
    dlg.SetMaterial(Material(1), 1, "Commercial Name");
    dlg.Create();
    CUnit::GetInstance().SetSystem(kSystemSI);
    QWidget* calculator = dlg.GetDlgItem(IDC_PRP_CALCULATOR);
    EXPECT_FALSE(calculator->isEnabled());
    EXPECT_FALSE(calculator->isHidden());
    EXPECT_EQ(calculator->toolTip(), Text(IDS_NO_MODULE));
    EXPECT_EQ(dlg.windowTitle(), "Material Property");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PRP_CODE), "M001");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PRP_MAT1), "AlSi7Mg0.3 (A356)(Commercial Name)");
    CJSListCtrl* list = dlg.Properties();
    // 615 C liquidus of A356 in the delivered data, shown in F.
    EXPECT_EQ(list->GetItemText(Row(dlg, 4), 2), "1139");
    EXPECT_EQ(list->GetItemText(Row(dlg, 4), 3), "F");
    EXPECT_EQ(list->GetItemText(Row(dlg, 13), 2), "No Data");
    EXPECT_EQ(CPrpDlg::ValueText(1, 2e10f, 0), "2e+10") << "markers pass unconverted";

    // OK without an alloy system stays open; with one it hands back the record's results.
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_PRP_ALLOY))->setCurrentIndex(-1);
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(Texts(), std::vector<QString>{"Alloy System is not selected."});
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_PRP_ALLOY))->setCurrentIndex(2);
    dlg.SetDlgItemText(IDC_PRP_MESSAGE, "re-checked");
    Click(dlg, tn::ui::IDOK);
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(dlg.ResultAlsId(), 3);
    EXPECT_EQ(dlg.ResultMemo(), "re-checked");
    EXPECT_EQ(dlg.ResultDate().size(), 10u);
}

TEST_F(PropertyDialog, InTheGeneralDatabaseNothingCanBeConfirmedOrComputed) {
    UseModule(true);
    auto general = OpenSession(CopyDelivered("tqmat2.tdb", tmp.dir / "g.tdb"), kGeneralDatabase);
    CPrpDlg dlg(general.get(), CPrpDlg::kMaterialMode, 0);
    dlg.SetMaterial(Material(1), 1, "Commercial Name");
    dlg.Create();
    EXPECT_FALSE(dlg.GetDlgItem(tn::ui::IDOK)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_PRP_CALCULATOR)->isHidden());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PRP_SHOW_PROPERTY), "Show Property");
    dlg.Properties()->SetItemState(12, tn::ui::LVIS_SELECTED,
                                   tn::ui::LVIS_SELECTED); // Permeability: no points
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PRP_SHOW_PROPERTY)->isEnabled());
    dlg.Properties()->clearSelection();
    dlg.Properties()->SetItemState(0, tn::ui::LVIS_SELECTED, tn::ui::LVIS_SELECTED);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_PRP_SHOW_PROPERTY)->isEnabled());
}

TEST_F(Dialogs, TheHeatTransferDialogNamesThePairUnderEachNamingStandard) {
    auto doc = OpenSession(CopyDelivered("tqmat2.tdb", tmp.dir / "g.tdb"), kUserDatabase);
    auto rows = [](CHTCDlg& dlg) {
        std::vector<std::string> out;
        CJSListCtrl* l = dlg.List();
        for (int r = 0; r < l->GetItemCount(); ++r) {
            std::string row;
            for (int c = 0; c < 6; ++c)
                row += (c ? "|" : "") + l->GetItemText(r, c).toStdString();
            out.push_back(row);
        }
        return out;
    };
    tagMATPICKITEM a, b;
    a.MAT_ID = 9; // H13 die steel, the pair's second side in the database
    a.NMS_ID = 2;
    b.MAT_ID = 1;
    b.NMS_ID = 1;
    CHTCDlg pair(doc.get());
    pair.SetMaterials(a, b);
    pair.Create();
    const std::string h13en = Sqlite(doc->path, "SELECT NM_NAME FROM TB_NM WHERE MAT_ID = 9 AND NMS_ID = 2;");
    ASSERT_EQ(rows(pair).size(), 1u);
    EXPECT_EQ(rows(pair)[0], "H0003|M009|" + h13en.substr(0, h13en.size() - 1) + "|-|M001|AlSi7Mg0.3 (A356)");

    tagMATPICKITEM none;
    none.NMS_ID = 1;
    CHTCDlg all(doc.get());
    all.SetMaterials(none, none);
    all.Create();
    const std::vector<std::string> every = rows(all);
    EXPECT_EQ(std::to_string(every.size()) + "\n", Sqlite(doc->path, "SELECT count(*) FROM TB_HTC;"));
    EXPECT_EQ(every.front().substr(0, 10), "H0001|M001") << "ordered by key, first side first";
    EXPECT_TRUE(messages.records.empty());
}

} // namespace
} // namespace tnmat
