// The material browser on the delivered databases. What it lists is checked against the
// same queries run by the sqlite3 tool on a plain copy of the database.
#include "setup/dialogs/matdbdlg.h"

#include "common/controls/graphctrl.h"
#include "common/db/matdbbuild.h"
#include "platform/base/settings.h"
#include "platform/ui/listctrl.h"
#include "setup/model/values/preference.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The dialog opens this file itself; only the comparison queries use the plain copy.
const fs::path kGeneral = fs::path(TN_DATA_OUT) / "tqmat2.tdb";

// The plain copy is made once for the suite, since the tests only read it. Settings and units are
// set anew for each test.
class MatDbDlgTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's directory.
        dir_ = fs::temp_directory_path() / ("tn_matdbdlg_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::string error;
        ASSERT_TRUE(tn::db::DecipherMaterialDatabase(kGeneral, dir_ / "plain.db",
                                                     tn::db::InstallationDatabaseKey(), &error))
            << error;
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override {
        settings = std::make_unique<tn::SettingsStore>(dir_ / "settings.xml");
        // The preferences are one shared object, so the unit system is set before each test;
        // otherwise a value left by another test would change the numbers and labels shown.
        CPreference::Instance().unit().setUnitSystem(CUnit::SYSTEM_CGS);
    }

    // The rows of a statement run by the sqlite3 tool on the plain copy (fields split at '|').
    static std::vector<std::string> Sql(const std::string& statement) {
        // The statement goes in through a file, so its quotes never pass through the shell. Each
        // call overwrites the last one.
        const fs::path file = dir_ / "query.sql";
        if (FILE* f = std::fopen(file.c_str(), "w")) {
            std::fputs((statement + "\n").c_str(), f);
            std::fclose(f);
        }
        const std::string command =
            "sqlite3 '" + (dir_ / "plain.db").string() + "' < '" + file.string() + "'";
        std::vector<std::string> rows;
        if (FILE* p = popen(command.c_str(), "r")) {
            // A row must fit in 1023 characters, newline included, to arrive in one piece.
            char line[1024];
            while (std::fgets(line, sizeof line, p)) {
                std::string s(line);
                while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
                    s.pop_back();
                rows.push_back(s);
            }
            pclose(p);
        }
        return rows;
    }
    // A text as a quoted SQL literal.
    static std::string Quote(const std::string& text) {
        // Quotes inside the text are doubled: x' becomes 'x'''.
        std::string q = "'";
        for (char c : text)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        return q + "'";
    }
    // condition is inserted as it stands, so the caller has to quote any text in it. The order by
    // material id matters because the result is compared with the list element by element.
    static std::string MaterialsWhere(const std::string& condition, const std::string& standard) {
        return "SELECT NM_NAME FROM TB_MAT JOIN TB_ALS ON TB_MAT.ALS_ID = TB_ALS.ALS_ID JOIN TB_NM ON "
               "TB_NM.MAT_ID = "
               "TB_MAT.MAT_ID JOIN TB_NMS ON TB_NMS.NMS_ID = TB_NM.NMS_ID WHERE " +
               condition + " AND TB_NMS.NMS_NAME = " + Quote(standard) + " ORDER BY TB_MAT.MAT_ID;";
    }

    std::unique_ptr<CMatDBDlg> Open(uint32_t storedStandard) {
        // Written before Create(), because FillStandards reads it while the dialog initialises.
        settings->setDword("Standard", "Item", storedStandard);
        auto dlg = std::make_unique<CMatDBDlg>();
        // Mode 1 makes the dialog open its own connection on databasePath, so the test needs none
        // to borrow.
        dlg->mode = 1;
        dlg->databasePath = kGeneral;
        dlg->settings = settings.get();
        // Create() rather than DoModal(), so the test keeps control and can drive the dialog step
        // by step.
        dlg->Create();
        return dlg;
    }
    // Searches all levels by the text shown, which may differ from the name in the database. Null
    // when nothing matches.
    static QTreeWidgetItem* Category(CMatDBDlg& dlg, const QString& text) {
        auto items = dlg.GetDlgItemAs<QTreeWidget>(CMatDBDlg::IDC_TREE)
                         ->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    }
    // Column 1 holds the material name. The rows are read in list order, so a comparison checks
    // the order too.
    static std::vector<std::string> Listed(CMatDBDlg& dlg) {
        std::vector<std::string> names;
        auto* list = dlg.GetDlgItemAs<tn::ui::ListCtrl>(CMatDBDlg::IDC_MATERIALS);
        for (int r = 0; r < list->GetItemCount(); ++r)
            names.push_back(list->GetItemText(r, 1).toStdString());
        return names;
    }
    static std::string StandardOf(CMatDBDlg& dlg) {
        return dlg.GetDlgItemAs<QComboBox>(CMatDBDlg::IDC_STANDARD)->currentText().toStdString();
    }

    static fs::path dir_;
    std::unique_ptr<tn::SettingsStore> settings;
};
fs::path MatDbDlgTest::dir_;

TEST_F(MatDbDlgTest, StandardsTreeAndCategoryListMatchTheDatabase) {
    auto dlg = Open(99); // beyond the entries: the first
    auto* combo = dlg->GetDlgItemAs<QComboBox>(CMatDBDlg::IDC_STANDARD);
    std::vector<std::string> standards;
    for (int i = 0; i < combo->count(); ++i)
        standards.push_back(combo->itemText(i).toStdString());
    EXPECT_EQ(standards, Sql("SELECT NMS_NAME FROM TB_NMS ORDER BY NMS_ID;"));
    EXPECT_EQ(combo->currentIndex(), 0);

    auto* tree = dlg->GetDlgItemAs<QTreeWidget>(CMatDBDlg::IDC_TREE);
    // FillTree expands only the first top-level item and its children, so the checks below look at
    // those two levels.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Material DB");
    EXPECT_TRUE(root->isExpanded());
    std::vector<std::string> children;
    for (int i = 0; i < root->childCount(); ++i) {
        children.push_back(root->child(i)->text(0).toStdString());
        EXPECT_TRUE(root->child(i)->isExpanded());
    }
    // The root has id 1 in this database. Shown texts are compared with stored names here, which
    // holds as long as the display table does not rename one of these children.
    EXPECT_EQ(children, Sql("SELECT MDB_NAME FROM TB_MDB WHERE MDB_PARENT_ID = 1;"));
    ASSERT_NE(Category(*dlg, "Tool Steel"), nullptr); // not in the table: shown as stored
    EXPECT_EQ(MaterialDisplayName("CopperAlloy"), "Copper Alloy");
    EXPECT_EQ(MaterialDisplayName("Vol. Change of Sol. Shrinkage"), "Solidification Shrinkage");

    // Search before a category was chosen lists nothing.
    dlg->SetDlgItemText(CMatDBDlg::IDC_SEARCH_TEXT, "A");
    // currentCategory is still -1, so RunMaterialQuery returns at once.
    dlg->SendNotify(CMatDBDlg::IDC_SEARCH, tn::ui::Notify::Clicked);
    EXPECT_TRUE(Listed(*dlg).empty());

    for (const char* category : {"Aluminum Alloy", "Sand", "Screen"}) {
        QTreeWidgetItem* item = Category(*dlg, category);
        ASSERT_NE(item, nullptr) << category;
        // Setting the current item fires the tree's signal directly, so the list is already filled
        // when the next checks run.
        tree->setCurrentItem(item);
        const int id = item->data(0, Qt::UserRole).toInt();
        EXPECT_EQ(dlg->currentCategory, id);
        EXPECT_EQ(Listed(*dlg),
                  Sql(MaterialsWhere("TB_MAT.MDB_ID = " + std::to_string(id), StandardOf(*dlg))))
            << category;
    }
    tree->setCurrentItem(Category(*dlg, "Aluminum Alloy"));
    auto* list = dlg->GetDlgItemAs<tn::ui::ListCtrl>(CMatDBDlg::IDC_MATERIALS);
    // The two rows are needed for the numbering checks below.
    ASSERT_GE(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "001");
    EXPECT_EQ(list->GetItemText(1, 0), "002");
    EXPECT_EQ(list->GetItemText(0, 3), "Dec 17 2026");
}

TEST_F(MatDbDlgTest, NameSearchMatchesLiterallyAsTheToolDoes) {
    auto dlg = Open(0);
    // The search is not limited to "Metal", but it does nothing until some category has been
    // chosen.
    dlg->GetDlgItemAs<QTreeWidget>(CMatDBDlg::IDC_TREE)->setCurrentItem(Category(*dlg, "Metal"));
    // Covers plain prefixes, a full name with brackets, the two SQL wildcards, a text with quotes
    // and the empty text.
    for (const char* text : {"A", "Al", "AlSi7Mg0.3 (A356)", "%", "_", "A%", "x' OR '1'='1", ""}) {
        dlg->SetDlgItemText(CMatDBDlg::IDC_SEARCH_TEXT, text);
        dlg->SendNotify(CMatDBDlg::IDC_SEARCH, tn::ui::Notify::Clicked);
        const std::string t = Quote(text);
        // The expected rows are those whose name starts with exactly this text. For the empty text
        // the prefix has length 0 and equals '', so each material of the standard is expected.
        EXPECT_EQ(Listed(*dlg),
                  Sql(MaterialsWhere("substr(TB_NM.NM_NAME, 1, length(" + t + ")) = " + t, StandardOf(*dlg))))
            << text;
    }
    dlg->SetDlgItemText(CMatDBDlg::IDC_SEARCH_TEXT, "%");
    dlg->SendNotify(CMatDBDlg::IDC_SEARCH, tn::ui::Notify::Clicked);
    // A pattern match on "%" would list every name; taken literally it finds none.
    EXPECT_TRUE(Listed(*dlg).empty());
    // Enter in the search field searches; Enter in the list does not close the dialog.
    dlg->SetDlgItemText(CMatDBDlg::IDC_SEARCH_TEXT, "Al");
    QWidget* field = dlg->GetDlgItem(CMatDBDlg::IDC_SEARCH_TEXT);
    field->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event filter installed on the field catches this key and runs the search.
    QApplication::sendEvent(field, &enter);
    EXPECT_FALSE(Listed(*dlg).empty());
    QWidget* materials = dlg->GetDlgItem(CMatDBDlg::IDC_MATERIALS);
    // No filter is installed on the material list, so a key it leaves unhandled travels up to the
    // dialog's keyPressEvent, which swallows it.
    QApplication::sendEvent(materials, &enter);
    EXPECT_TRUE(dlg->isVisible());
    // Still 0, so the dialog has not been ended with OK or Cancel.
    EXPECT_EQ(dlg->result(), 0);
}

TEST_F(MatDbDlgTest, PropertyValuesTheCurvePopupAndOk) {
    auto dlg = Open(0);
    dlg->GetDlgItemAs<QTreeWidget>(CMatDBDlg::IDC_TREE)->setCurrentItem(Category(*dlg, "Aluminum Alloy"));
    auto* list = dlg->GetDlgItemAs<tn::ui::ListCtrl>(CMatDBDlg::IDC_MATERIALS);
    ASSERT_GE(list->GetItemCount(), 1);
    // Selecting through the item state raises the same signal as a click and so reaches
    // SelectMaterialRow.
    list->SetItemState(0, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                       tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    const int id = dlg->rows[0].id;
    EXPECT_EQ(dlg->selectedMaterial, id);
    EXPECT_EQ(dlg->GetDlgItemText(CMatDBDlg::IDC_NAME).toStdString(), dlg->rows[0].name);
    EXPECT_EQ(dlg->GetDlgItemText(CMatDBDlg::IDC_UPDATED), "Thursday December 17 2026");

    auto* props = dlg->GetDlgItemAs<tn::ui::ListCtrl>(CMatDBDlg::IDC_PROPERTIES);
    // One row per entry of PropertyRows, whether or not the material has a value for it.
    ASSERT_EQ(props->GetItemCount(), 12);
    const CUnit& unit = CPreference::Instance().unit();
    const auto& rows = CMatDBDlg::PropertyRows();
    // One row of each kind is remembered for the popup checks further down.
    int variableRow = -1, singleRow = -1;
    for (int r = 0; r < 12; ++r) {
        const auto values =
            Sql("SELECT GRP_Y FROM TB_DAT JOIN TB_PRP ON TB_DAT.PRP_ID = TB_PRP.PRP_ID WHERE MAT_ID = " +
                std::to_string(id) + " AND PRP_NAME = " + Quote(rows[size_t(r)].dbName) + ";");
        // The same three cases as in FillProperties, but decided from all the values the tool
        // returns.
        QString expected = values.empty() ? "None" : values.size() > 1 ? "Variable" : "";
        if (values.size() == 1) {
            // Format 'g' with six digits gives the same text as "%g", whose default precision is
            // six.
            expected =
                QString::number(double(unit.fromSI(rows[size_t(r)].index, std::stof(values[0]))), 'g', 6);
            singleRow = r;
        }
        if (values.size() > 1 && variableRow < 0) variableRow = r;
        EXPECT_EQ(props->GetItemText(r, 1), expected) << rows[size_t(r)].dbName;
        EXPECT_EQ(props->GetItemText(r, 2).toStdString(), unit.getUnitLabel(rows[size_t(r)].index));
    }
    // Rows 7 and 9 are shown under names that differ from the ones used in the query.
    EXPECT_EQ(props->GetItemText(7, 0), "Thermal Expansion Coeff.");
    EXPECT_EQ(props->GetItemText(9, 0), "Feedability");
    ASSERT_GE(variableRow, 0);
    ASSERT_GE(singleRow, 0);

    // One value opens nothing; a curve opens the popup with its points in the shown units.
    dlg->OpenPropertyGraph(singleRow, QPoint(10, 10));
    // The row holds a number, not "Variable", so OpenPropertyGraph returns before it creates a
    // popup.
    EXPECT_EQ(dlg->GraphPopup(), nullptr);
    dlg->OpenPropertyGraph(variableRow, QPoint(40, 30));
    CMatGraphDlg* popup = dlg->GraphPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->pos(), QPoint(40, 30));
    CGraphCtrl* graph = popup->Graph();
    ASSERT_EQ(graph->series.size(), 1);
    // Sorted by x, so the popup's points are expected in rising temperature.
    const auto points =
        Sql("SELECT GRP_X, GRP_Y FROM TB_DAT JOIN TB_PRP ON TB_DAT.PRP_ID = TB_PRP.PRP_ID WHERE MAT_ID = " +
            std::to_string(id) + " AND PRP_NAME = " + Quote(rows[size_t(variableRow)].dbName) +
            " ORDER BY GRP_X;");
    const CDataPointArray& s = *graph->series[0];
    ASSERT_EQ(s.points.size(), points.size());
    const int index = rows[size_t(variableRow)].index;
    // Checks the two ends of the curve. A "Variable" row has at least two values and the sizes
    // were compared above, so both indexes exist.
    for (size_t i : {size_t(0), points.size() - 1}) {
        // The tool separates the columns with '|': "20|2.7" splits into x 20 and y 2.7.
        const auto bar = points[i].find('|');
        const float x = unit.fromSI(QTY_TEMPERATURE, std::stof(points[i].substr(0, bar)));
        const float y = unit.fromSI(index, std::stof(points[i].substr(bar + 1)));
        EXPECT_FLOAT_EQ(s.points[i].x, x);
        EXPECT_FLOAT_EQ(s.points[i].y, y);
    }
    EXPECT_EQ(graph->xTitle,
              QString("Temperature(%1)").arg(QString::fromStdString(unit.getUnitLabel(QTY_TEMPERATURE))));
    EXPECT_TRUE(graph->yTitle.startsWith(props->GetItemText(variableRow, 0) + " ("));

    // The end points are drawn where the graph maps them: the series' dark red within a pixel
    // or two of the grabbed picture.
    const QImage picture = graph->grab().toImage();
    // Equal sizes mean that a widget position from X() and Y() is also the pixel position in the
    // picture.
    ASSERT_EQ(picture.size(), graph->size());
    for (const CDataPoint* p : {&s.points.front(), &s.points.back()}) {
        const int px = graph->X(p->x), py = graph->Y(p->y);
        bool found = false;
        // Looks at the 5 by 5 pixels around the mapped point, which leaves room for rounding and
        // for softened line edges.
        for (int dy = -2; dy <= 2 && !found; ++dy)
            for (int dx = -2; dx <= 2 && !found; ++dx) {
                const QColor c = picture.pixelColor(px + dx, py + dy);
                // Accepts red from 101 to 159 with green and blue below 40, so blended pixels of
                // the line can still count.
                found = c.red() > 100 && c.red() < 160 && c.green() < 40 && c.blue() < 40;
            }
        EXPECT_TRUE(found) << px << "," << py;
    }
    // Closing the popup has the browser destroy it.
    popup->close();
    // The pointer is cleared during close() itself, although the popup object is deleted later by
    // the event loop.
    EXPECT_EQ(dlg->GraphPopup(), nullptr);

    // OK: the material, the standard and its index remembered.
    dlg->GetDlgItemAs<QComboBox>(CMatDBDlg::IDC_STANDARD)->setCurrentIndex(0);
    dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    EXPECT_EQ(dlg->result(), tn::ui::IDOK);
    EXPECT_EQ(dlg->chosenMaterialId, id);
    EXPECT_EQ(dlg->namingStandard, StandardOf(*dlg));
    // Starts at a value other than the expected 0, so the 0 has to come from the settings.
    uint32_t stored = 99;
    ASSERT_TRUE(settings->getDword("Standard", "Item", stored));
    EXPECT_EQ(stored, 0u);
}

TEST_F(MatDbDlgTest, UserDatabaseAndMissingFileOpenWithEmptyLists) {
    const fs::path user = dir_ / "user.tdb";
    // The dialog opens a copy, so the delivered file stays as it is.
    fs::copy_file(fs::path(TN_DATA_OUT) / "STDB.tdb", user, fs::copy_options::overwrite_existing);
    for (const fs::path& path : {user, dir_ / "missing.tdb"}) {
        // settings stays null here, so this also runs the dialog without a store: the first
        // standard, if there is one, is selected and OK saves nothing.
        CMatDBDlg dlg;
        dlg.mode = 1;
        dlg.databasePath = path;
        dlg.Create();
        auto* tree = dlg.GetDlgItemAs<QTreeWidget>(CMatDBDlg::IDC_TREE);
        if (path == user) {
            ASSERT_EQ(tree->topLevelItemCount(), 1);
            // This category holds no materials in the delivered user database, so the list is
            // expected to stay empty after a query that does run.
            tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        } else {
            // Without a database the category query yields no record set and the tree gets no
            // items.
            EXPECT_EQ(tree->topLevelItemCount(), 0);
        }
        EXPECT_TRUE(Listed(dlg).empty());
        dlg.SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
        // OK with no material selected still closes the dialog but hands back -1.
        EXPECT_EQ(dlg.chosenMaterialId, -1);
    }
}

} // namespace
