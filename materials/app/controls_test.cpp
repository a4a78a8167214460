// The editable lists, the in-place editor, the graph and the graph dialog of tnmaterials.
#include "materials/app/captionbar.h"
#include "materials/app/childframe.h"
#include "materials/app/global.h"
#include "materials/app/graphdlg.h"
#include "materials/app/listctrls.h"
#include "materials/app/resource.h"
#include "materials/app/strings.h"
#include "materials/core/matunits.h"
#include "materials/core/session.h"
#include "materials/core/testdb.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"

#include <algorithm>
#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace tnmat {
namespace {

using namespace tnmat::test;

const tn::ui::DlgItem kHostItems[] = {{tn::ui::Ctl::Custom, 1037, "", 0, 0, 200, 120}};

// A dialog that owns a list and records what the list tells it.
struct Host : tn::ui::Dialog {
    CTnListCtrl* list;
    std::vector<std::string> heard;
    explicit Host(CTnListCtrl* l) : Dialog("Host", 200, 120, kHostItems), list(l) {
        UseControl(1037, list);
        OnMessage(MSG_ROW_DELETING, [this](intptr_t data, intptr_t) {
            heard.push_back("delete " + std::to_string(data));
            return intptr_t(0);
        });
        OnMessage(MSG_CELL_EDITED, [this](intptr_t row, intptr_t column) {
            heard.push_back("edited " + std::to_string(row) + "," + std::to_string(column));
            return intptr_t(0);
        });
        OnMessage(MSG_ROW_SELECTED, [this](intptr_t, intptr_t n) {
            heard.push_back("selected " + std::to_string(reinterpret_cast<ListNotify*>(n)->item));
            return intptr_t(0);
        });
        Create();
        list->InsertColumn(0, "No.", 40);
        list->InsertColumn(1, "Value", 100);
    }
    void Rows(int n) {
        for (int i = 0; i < n; ++i) {
            const int row = list->InsertItem(i, QString::number(i + 1));
            list->SetItemText(row, 1, QString::number(10 * (i + 1)));
            list->SetItemData(row, 100 + i);
        }
        list->columnKinds = {0, 1};
    }
};

struct Controls : testing::Test {
    static void SetUpTestSuite() {
        Global().Init();
        InstallMaterialStrings();
        CUnit::AppendTemperatureLetters();
    }
};

TEST_F(Controls, DeletingRowsTellsTheOwnerInListOrderAndRenumbers) {
    Host host(new CTnListCtrl);
    host.Rows(5);
    for (int r : {1, 2, 4})
        host.list->topLevelItem(r)->setSelected(true);
    host.heard.clear();
    host.list->OnListCommand(ID_LIST_DELETE);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"delete 101", "delete 102", "delete 104"}));
    ASSERT_EQ(host.list->GetItemCount(), 2);
    EXPECT_EQ(host.list->GetItemText(1, 0), "2");
    EXPECT_EQ(host.list->GetItemText(1, 1), "40");
    EXPECT_EQ(host.list->currentRow, -1);
    host.heard.clear();
    host.list->OnListCommand(ID_LIST_DELETE_ALL);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"delete 100", "delete 103"}));
}

TEST_F(Controls, TheEditorTakesEveryCharacterAndTheListWritesItsNumberFormat) {
    Host host(new CTnListCtrl);
    host.Rows(2);
    host.list->numberFormat = 3;
    host.heard.clear();
    CInPlaceEdit* editor = host.list->EditSubItem(0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(host.list->editing, 1);
    EXPECT_EQ(editor->objectName(), "45005");
    editor->setText("");
    QTest::keyClicks(editor, "abc, d!");
    EXPECT_EQ(editor->text(), "abc, d!");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(host.list->GetItemText(0, 1), "abc, d!") << "text that is no number stays, for the owner to refuse";
    EXPECT_EQ(host.heard, std::vector<std::string>{"edited 0,1"});
    EXPECT_EQ(host.list->editing, 0);

    editor = host.list->EditSubItem(1, 1);
    QTest::keyClicks(editor, "1.5e3");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(host.list->GetItemText(1, 1), "20") << "cancelled";
    EXPECT_EQ(host.heard.size(), 1u);

    // The editor widens with its text up to the list's right edge.
    editor = host.list->EditSubItem(1, 1);
    const int start = editor->width();
    QTest::keyClicks(editor, QString(80, 'W'));
    EXPECT_GT(editor->width(), start);
    EXPECT_LE(editor->x() + editor->width(), host.list->viewport()->width());
    QTest::keyClick(editor, Qt::Key_Escape);

    EXPECT_EQ(host.list->EditSubItem(0, 0), nullptr) << "column 0 is not editable";
    host.list->setColumnWidth(1, 4);
    EXPECT_EQ(host.list->EditSubItem(0, 1), nullptr) << "narrower than 5 pixels";
}

// A database window is "Unknown" on green until its database is attached and names its kind.
TEST_F(Controls, ANewDatabaseWindowIsUnknownOnGreenUntilItsKindIsSet) {
    CTQDBaseView client;
    CChildFrame frame;
    ASSERT_TRUE(frame.OnCreateClient(&client));
    client.resize(600, 300);
    auto face = [&] {
        const QRect caption = frame.Caption()->geometry();
        return client.grab().toImage().pixelColor(caption.left() + 40, caption.center().y());
    };
    EXPECT_EQ(frame.windowTitle(), "Unknown");
    EXPECT_EQ(frame.Caption()->CaptionText(), "Unknown");
    EXPECT_EQ(face(), QColor(0, 128, 0));
    frame.SetDatabaseKind(1);
    EXPECT_EQ(frame.windowTitle(), "User DataBase");
    EXPECT_EQ(face(), QColor(0, 0, 128));
    frame.SetDatabaseKind(7);
    EXPECT_EQ(frame.windowTitle(), "Unknown") << "every other kind";
    EXPECT_EQ(face(), QColor(0, 128, 0));
}

TEST_F(Controls, TickStepsAndAxisNumbers) {
    const struct {
        float span, major, minor;
    } cases[] = {{0.72f, 0.1f, 0.05f},      {35, 5, 2.5f},         {18, 2, 1},
                 {1000, 200, 100},          {0.5f, 0.05f, 0.025f}, {50, 10, 5},
                 {0.0003f, 5e-5f, 2.5e-5f}, {1e6f, 2e5f, 1e5f}};
    for (const auto& c : cases) {
        float major = 0, minor = 0;
        ::CGraphCtrl::TickSteps(0, c.span, major, minor);
        EXPECT_FLOAT_EQ(major, c.major) << c.span;
        EXPECT_FLOAT_EQ(minor, c.minor) << c.span;
    }
    EXPECT_EQ(::CGraphCtrl::AxisNumber(0.0001f, 5e-5f), "1.0000e-04");
    EXPECT_EQ(::CGraphCtrl::AxisNumber(400000, 2e5f), "4.0000e+05");
    EXPECT_EQ(::CGraphCtrl::AxisNumber(0.0002f, 1e-4f), "0.0002");
    EXPECT_EQ(::CGraphCtrl::AxisNumber(200000, 1e5f), "200000");
}

struct GraphDialog : Controls {
    TempFolder tmp;
    fs::path file = CopyDelivered("tqmat2.tdb", tmp.dir / "user.tdb");
    CMaterialSession doc;
    tn::ui::MessageRecorder messages;
    tn::ui::ScopedMessageService scoped{&messages};
    GraphDialog() {
        doc.Attach(std::unique_ptr<CArchiveConnection>(OpenArchiveConnection(file)), kUserDatabase);
    }
    ~GraphDialog() override { CUnit::GetInstance().SetSystem(kSystemSI); }
};

TEST_F(GraphDialog, OnePointGivesItsRangesAndMarkerAndAClickBetweenMarkersPicksNothing) {
    CGrpDlg dlg(&doc, kMaterialCurve, 1, 4, 1, 0); // liquidus: one point (1e10, 615), x no temperature
    dlg.SetPropertyName("Liquidus Temperature");
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), "Show/Edit Property");
    EXPECT_EQ(dlg.Quantity(), 3);
    EXPECT_EQ(dlg.DataType(), 2) << "a single value: Constant";
    EXPECT_FALSE(dlg.GetDlgItem(IDC_GRP_TYPE)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_GRP_GRAPH)->isHidden());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_GRP_VALUE), "615");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_GRP_UNIT), "C");
    CMatGraphCtrl* g = dlg.Graph();
    EXPECT_FLOAT_EQ(g->yMin, 611.4f);
    EXPECT_FLOAT_EQ(g->yMax, 618.6f);

    // Typed as text, the value is refused and nothing is written.
    dlg.SetDlgItemText(IDC_GRP_VALUE, "hot");
    static_cast<QAbstractButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(messages.records.size(), 1u);
    dlg.SetDlgItemText(IDC_GRP_VALUE, "620");
    static_cast<QAbstractButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 4;"),
              "0.0|620.0\n");
}

TEST_F(GraphDialog, BritishPointsAreShownInFahrenheitStoredInCelsiusAndDrawnWherePicked) {
    CUnit::GetInstance().SetSystem(kSystemBritish);
    CGrpDlg dlg(&doc, kMaterialCurve, 1, 3, 1, IDS_EDIT_PROPERTY); // thermal conductivity
    dlg.SetPropertyName("Thermal Conductivity");
    dlg.Create();
    EXPECT_EQ(dlg.windowTitle(), "Edit Property");
    CTnListCtrl* list = dlg.Points();
    ASSERT_EQ(list->GetItemCount(), 7);
    EXPECT_EQ(list->GetItemText(0, 0), "77") << "25 C";
    EXPECT_EQ(dlg.Graph()->xTitle, "Temperature(F)");
    EXPECT_EQ(dlg.Graph()->yTitle, "Thermal Conductivity (Btu/hr*ft*F)");

    // A new row typed x first is stored once it has its y too (a conductivity of 0 is no
    // material's).
    list->OnListCommand(ID_LIST_ADD);
    auto* editor = list->findChild<CInPlaceEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "32");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 3 AND GRP_X = 0;"), "0\n");
    EXPECT_TRUE(messages.records.empty());
    EXPECT_EQ(list->GetItemText(0, 0), "32") << "rows follow x";
    editor = list->EditSubItem(0, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "100");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(
        Sqlite(file, "SELECT round(GRP_Y, 2) FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 3 AND GRP_X = 0;"),
        "173.1\n");

    // Clicking the first marker selects its row; between markers nothing.
    CMatGraphCtrl* g = dlg.Graph();
    g->resize(400, 340);
    QImage picture = g->PrintToImage();
    const CDataPoint p0 = dlg.Series().points[0], p1 = dlg.Series().points[1];
    const QPoint m0(g->X(p0.x), g->Y(p0.y)), m1(g->X(p1.x), g->Y(p1.y));
    EXPECT_EQ(picture.pixelColor(m0), QColor(128, 0, 0)) << "the marker in the series colour";
    const QPoint between((m0 + m1) / 2 + QPoint(0, 12));
    list->clearSelection();
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, between);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    QTest::mouseClick(g, Qt::LeftButton, Qt::NoModifier, m0 + QPoint(3, 3));
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->indexOfTopLevelItem(list->selectedItems()[0]), 0);
    picture = g->PrintToImage();
    EXPECT_EQ(picture.pixelColor(m0), QColor(255, 255, 0)) << "the selected point in yellow";
    EXPECT_NE(picture.pixelColor(QPoint(m0.x() - 6, m0.y())), QColor(128, 0, 0))
        << "no curve before the first point";
}

TEST_F(GraphDialog, AWriteTheDatabaseRefusesIsReportedAndTheCurveReadAgain) {
    RawSql(file, "CREATE TRIGGER refuse BEFORE UPDATE ON TB_DAT BEGIN SELECT RAISE(ABORT, 'no'); END;");
    doc.Attach(std::unique_ptr<CArchiveConnection>(OpenArchiveConnection(file)), kUserDatabase);
    CGrpDlg dlg(&doc, kMaterialCurve, 1, 1, 1, 0);
    dlg.SetPropertyName("Density");
    dlg.Create();
    CTnListCtrl* list = dlg.Points();
    const QString before = list->GetItemText(0, 1);
    list->EditSubItem(0, 1);
    auto* editor = list->findChild<CInPlaceEdit*>();
    editor->setText("1");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, Text(IDS_POINT_NOT_WRITTEN));
    EXPECT_EQ(list->GetItemText(0, 1), before);
    EXPECT_EQ(dlg.Series().points[0].y, before.toFloat());
}

TEST_F(GraphDialog, ATypedPointNoMaterialHasIsRefusedByNameAndNothingIsWritten) {
    const std::string stored = Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 1 ORDER BY DAT_ID;");
    const struct {
        int column;
        const char* text;
        const char* said;
    } cases[] = {
        {1, "-5", "Density: the point was not written: the value -5 is not above 0."},
        {1, "0", "Density: the point was not written: the value 0 is not above 0."},
        {1, "abc", "Density: the point was not written: the value is not a number."},
        {0, "-300", "Density: the point was not written: the temperature -300 is not above absolute zero."},
    };
    CGrpDlg dlg(&doc, kMaterialCurve, 1, 1, 1, 0);
    dlg.SetPropertyName("Density");
    dlg.Create();
    CTnListCtrl* list = dlg.Points();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        messages.records.clear();
        const QString before = list->GetItemText(0, c.column);
        auto* editor = list->EditSubItem(0, c.column);
        ASSERT_NE(editor, nullptr);
        editor->setText(c.text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.records.size(), 1u);
        EXPECT_EQ(messages.records[0].text.toStdString(), c.said);
        EXPECT_EQ(list->GetItemText(0, c.column), before) << "the row shows the stored point again";
    }
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 1 ORDER BY DAT_ID;"), stored);
    // A physical value goes in.
    messages.records.clear();
    auto* editor = list->EditSubItem(0, 1);
    ASSERT_NE(editor, nullptr);
    editor->setText("2500");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.records.empty());
    EXPECT_NE(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 1 ORDER BY DAT_ID;"), stored);
}

TEST_F(GraphDialog, AConstantNoMaterialHasIsRefusedAndTheDialogStays) {
    CGrpDlg dlg(&doc, kMaterialCurve, 1, 11, 1, 0); // the critical solid fraction, a constant
    dlg.SetPropertyName("Critical Solid Fraction");
    dlg.Create();
    dlg.show();
    const std::string stored = Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 11;");
    dlg.SetDlgItemText(IDC_GRP_VALUE, "1.5");
    static_cast<QAbstractButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text,
              "Critical Solid Fraction: the value was not written: the value 1.5 is not a fraction from 0 to 1.");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 11;"), stored);
}

TEST_F(GraphDialog, AKindOutsideThePropertyTableIsShownAsItsCurveAndOkWritesNothing) {
    // A356's solid-fraction curve (property 14), in a user database the dialog could edit.
    const std::string query = "SELECT DAT_ID, GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 14 ORDER BY DAT_ID;";
    const std::string stored = Sqlite(file, query);
    ASSERT_GT(std::count(stored.begin(), stored.end(), '\n'), 5) << stored;
    CGrpDlg dlg(&doc, kMaterialCurve, 1, 14, 1, 0);
    dlg.SetPropertyName("Solid Fraction");
    dlg.Create();
    dlg.show();
    EXPECT_EQ(dlg.DataType(), 1) << "shown as a curve";
    EXPECT_FALSE(dlg.GetDlgItem(IDC_GRP_TYPE)->isEnabled()) << "no Constant switch";
    EXPECT_FALSE(dlg.GetDlgItem(IDC_GRP_GRAPH)->isHidden());
    for (int id : {IDC_GRP_ADD, IDC_GRP_EDIT, IDC_GRP_DELETE, IDC_GRP_DELETE_ALL})
        EXPECT_TRUE(dlg.GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(dlg.Points()->GetItemCount(), int(std::count(stored.begin(), stored.end(), '\n')));
    EXPECT_EQ(dlg.Series().count, dlg.Points()->GetItemCount());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_GRP_UNIT), "");
    static_cast<QAbstractButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    EXPECT_EQ(dlg.result(), tn::ui::IDOK);
    EXPECT_TRUE(messages.records.empty());
    EXPECT_EQ(Sqlite(file, query), stored) << "the curve's rows unchanged";
}

TEST_F(GraphDialog, ACurveSwitchedToConstantLeavesOnePointAtZero) {
    CGrpDlg dlg(&doc, kMaterialCurve, 1, 1, 1, 0);
    dlg.SetPropertyName("Density");
    dlg.Create();
    auto* type = static_cast<QComboBox*>(dlg.GetDlgItem(IDC_GRP_TYPE));
    ASSERT_TRUE(type->isEnabled());
    const int tall = dlg.height();
    type->setCurrentIndex(1);
    emit type->activated(1);
    EXPECT_EQ(dlg.height(), tall - 350);
    EXPECT_TRUE(dlg.GetDlgItem(IDC_GRP_GRAPH)->isHidden());
    type->setCurrentIndex(0);
    emit type->activated(0);
    EXPECT_EQ(dlg.height(), tall);
    EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 1;"), "7\n");
    type->setCurrentIndex(1);
    emit type->activated(1);
    dlg.show();
    // A value that is no number: said, nothing written, the dialog stays.
    dlg.SetDlgItemText(IDC_GRP_VALUE, "2650 kg");
    static_cast<QAbstractButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Sqlite(file, "SELECT count(*) FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 1;"), "7\n");
    dlg.SetDlgItemText(IDC_GRP_VALUE, "2650");
    static_cast<QAbstractButton*>(dlg.GetDlgItem(tn::ui::IDOK))->click();
    EXPECT_EQ(Sqlite(file, "SELECT GRP_X, GRP_Y FROM TB_DAT WHERE MAT_ID = 1 AND PRP_ID = 1;"),
              "0.0|2650.0\n");
    EXPECT_FALSE(dlg.isVisible());
}

} // namespace
} // namespace tnmat
