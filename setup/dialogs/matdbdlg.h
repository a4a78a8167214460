// The material browser "Material Selection" (326): a category tree (1001), a naming standard
// (1010), the materials of a category or of a name search (1003, 1004, "&Search" 1008), the
// chosen material's name, group and date (1044, 1047, 1049) and its property values (1040).
// A double-click on a property that reads "Variable" (or Enter on it) pops up its curve
// (CMatGraphDlg, 327).
// Every text from the user or the database reaches the queries as a bound parameter (the
// name search matches '%' and '_' literally). Enter never closes the dialog.
//
// MaterialDisplayNames: the database's category and property names to the texts shown.
#pragma once

#include "platform/ui/dialog.h"

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CArchiveConnection;
class CDataPointArray;
class CGraphCtrl;
class QTreeWidget;
class QTreeWidgetItem;

namespace tn {
class SettingsStore;
}
namespace tn::ui {
class ListCtrl;
}

// The display text of a database name; false (text unchanged) when the table does not hold it.
bool LookupMaterialDisplayName(const std::string& name, QString& text);
// The display text, or the name itself.
QString MaterialDisplayName(const std::string& name);

struct tagMAT_DATA {
    int32_t id = -1;
    std::string name;
    std::string group;
    int64_t date = 0; // seconds since 1970 (local time)
    std::string memo;
};

// The curve popup: a graph over the whole window, closed when it loses activation.
class CMatGraphDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { kTemplateId = 327, IDC_GRAPH = 1930 };
    enum : unsigned { kDestroyMessage = 1147 };
    explicit CMatGraphDlg(tn::ui::Dialog* owner);
    ~CMatGraphDlg() override;

    // The property index (the unit model's quantity) and its curve (x temperature, SI).
    void SetCurve(int propertyIndex, const std::vector<std::pair<float, float>>& points);
    CGraphCtrl* Graph();
    int xKind = 3;
    int propertyIndex = -1;

protected:
    bool OnInitDialog() override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<tn::ui::Dialog> owner_;
    std::unique_ptr<CDataPointArray> data_;
};

class CMatDBDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 326,
        IDC_TREE = 1001,
        IDC_MATERIALS = 1003,
        IDC_SEARCH_TEXT = 1004,
        IDC_SEARCH = 1008,
        IDC_STANDARD = 1010,
        IDC_NAME = 1044,
        IDC_GROUP = 1047,
        IDC_UPDATED = 1049,
        IDC_PROPERTIES = 1040
    };
    explicit CMatDBDlg(QWidget* parent = nullptr);
    ~CMatDBDlg() override;

    // Before the run: the database and the mode (0: the borrowed connection of the shell;
    // otherwise one of the dialog's own on the path), and where the standard is remembered.
    std::filesystem::path databasePath = "tqmat2.tdb";
    int mode = 0;
    tn::SettingsStore* settings = nullptr;
    // After IDOK.
    int32_t chosenMaterialId = -1;
    std::string namingStandard;

    // State, also for tests.
    int32_t currentCategory = -1;
    int32_t selectedMaterial = -1;
    std::vector<tagMAT_DATA> rows;
    CMatGraphDlg* GraphPopup() const { return graph_; }

    void ListCategory();
    void ListByName();
    void SelectMaterialRow(int row);
    // The popup for property row `row` when it reads "Variable" (at `where`, screen point).
    void OpenPropertyGraph(int row, const QPoint& where);

    // The property rows of list 1040: the quantity index and the database name.
    struct PropertyRow {
        int index;
        const char* dbName;
        const char* shown;
    };
    static const std::vector<PropertyRow>& PropertyRows();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillStandards();
    void FillTree();
    void AddCategories(QTreeWidgetItem* parent, int32_t parentId, int depth);
    void RunMaterialQuery(int kind, int32_t category, const std::string& text);
    void FillProperties();
    QTreeWidget* Tree();
    tn::ui::ListCtrl* Materials();
    tn::ui::ListCtrl* Properties();

    CArchiveConnection* connection_ = nullptr;
    std::unique_ptr<CArchiveConnection> own_;
    CMatGraphDlg* graph_ = nullptr;
};

namespace tn::setup {
// Makes the browser the material selection of the model (SetMaterialSelectionDialog).
void InstallMaterialBrowser(tn::SettingsStore* settings);
} // namespace tn::setup
