// The "Heat Transfer Model" dialog (167): a resizable modeless frame, opened anew by every
// command, around the heat-transfer coefficient page (249) and the coating layer page (146).
// Both pages list the active project's contacts except those with a CHANNEL entity and those
// between two CAST entities, and edit working copies of the coefficient or coating of each
// row; the copies reach the contacts when the pages store.
//
// Host controls: 1394 tab control, 1091 "Reset To Default" (shown with the coefficient
// page), 1 "OK", 2 "Cancel", 1051 "&Apply" (default). Apply stores the page of the current
// tab; OK stores the coefficient page (a refusal keeps the dialog open), writes it back, then
// the coating page (likewise), marks the document modified and closes.
//
// Coefficient page:
//   | id   | control                                                                     |
//   | 1393 | contacts: "No", "Entity #1", "Entity #2", "Status", "Value"                 |
//   | 1563 | the current contact's two entities: -, Name, Type, Material, Database       |
//   | 1831 | "From": "Database", "User define"                                           |
//   | 1833 | database type: "Gravity Force", "Low Pressure", "High Pressure"             |
//   | 1832 | user type: "Constant", "Variable(Time)", "Variable(Fs)", "Variable Temp."   |
//   | 1405 | constant value (display unit of quantity 11, 0..1e8 W/m^2K), 1700 its label |
//   | 1359 | the table of a variable type (curve editor)                                 |
//   | 1325 | group "Set <entity #1>-<entity #2>"                                         |
// Store results: 0 done; 1 a database type the database lacks for a selected contact
// (61586, every contact restored); 4 a variable type without a table; 5 a database type on
// a selection whose materials come from different database pairs.
//
// Coating page: contacts 1393 ("No", "Entity #1", "Entity #2", "Status"), entities 1563,
// "Enable" 1396, material 1414, conductivity 1412 (quantity 2, 1699 its label), thickness
// 1413 in micrometres (1834 "um"), "&Database" 1124, group 1325. The edits are collected
// into the rows that were selected before the selection moves. Store: 1 done, 0 refused
// (an enabled coating without a positive conductivity and thickness).
#pragma once

#include "platform/tntabs/tntabs.h"
#include "platform/ui/modeless.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/material/materialinfo.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CBoundary;
class CPrepData;
class CPrepEntity;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// The contacts the heat-transfer pages list, in pool order.
std::vector<CBoundary*> ListedContacts(const CPrepData& prep);
// "Variable" for a table type, the status text of a type, a constant in the display unit.
QString HtcValueText(const CHeatTransCoeff& coefficient);

class CHTCoeffTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = 249;
    enum {
        IDC_CONTACTS = 1393,
        IDC_ENTITIES = 1563,
        IDC_GROUP = 1325,
        IDC_FROM = 1831,
        IDC_USER_TYPE = 1832,
        IDC_DB_TYPE = 1833,
        IDC_VALUE = 1405,
        IDC_UNIT = 1700,
        IDC_TABLE = 1359,
    };
    explicit CHTCoeffTab(QWidget* parent = nullptr);

    int store();
    int writeBack();
    void resetToDefault();
    int Apply() override { return store(); }

    // The row's three database availabilities (bits 1 gravity, 2 low pressure, 4 high
    // pressure) and how many pairs were looked up in the database for the last fill.
    int availability(int row) const { return avail_.at(size_t(row)); }
    int databaseLookups() const { return lookups_; }
    const CHeatTransCoeff& working(int row) const { return working_.at(size_t(row)); }
    int currentRow() const { return current_; }
    int uniform() const { return uniform_; }
    // The table the next store gives a variable type (the table button fills it).
    std::vector<Float2> pendingTable;
    // Runs the curve editor for the table; tests replace it (true: OK with these points).
    std::function<bool(int dependency, std::vector<Float2>& points)> editTable;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    tn::ui::ListCtrl* contacts();
    void fill();
    void refreshSelection();
    void showByType(int type, int uniform);
    int typeFromCombos();
    void rewriteRow(int row);
    std::vector<int> selectedRows();
    void onTable();

    std::vector<CBoundary*> rows_;
    std::vector<CHeatTransCoeff> working_;
    std::vector<int> avail_;
    int lookups_ = 0;
    int current_ = -1;
    int uniform_ = 1;
    int from_ = 0, dbType_ = 0, userType_ = 0;
    float value_ = 0.0f;
    bool filling_ = false;
};

class CHTCoatTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = 146;
    enum {
        IDC_CONTACTS = 1393,
        IDC_ENTITIES = 1563,
        IDC_GROUP = 1325,
        IDC_ENABLE = 1396,
        IDC_MATERIAL = 1414,
        IDC_CONDUCTIVITY = 1412,
        IDC_THICKNESS = 1413,
        IDC_COND_UNIT = 1699,
        IDC_THICK_UNIT = 1834,
        IDC_DATABASE = 1124,
    };
    explicit CHTCoatTab(QWidget* parent = nullptr);

    // 1 done, 0 refused.
    int store();
    int Apply() override { return store() == 1 ? 0 : 1; }
    const CCoating& working(int row) const { return working_.at(size_t(row)); }
    // Takes a database material into the selected enabled rows (the "&Database" button after
    // the material was chosen): its name, and its conductivity when that is one value (else
    // 0). False, message 59417 and nothing changed, for a material outside the "Coating" group.
    bool applyMaterial(const CMaterialInfo& material);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    tn::ui::ListCtrl* contacts();
    void fill();
    void load();
    void collect(const std::vector<int>& rows);
    bool validate();
    void enableByCheck();
    void onSelection();
    void onDatabase();
    std::vector<int> selectedRows();

    std::vector<CBoundary*> rows_;
    std::vector<CCoating> working_;
    std::vector<int> lastSelected_;
    int current_ = -1;
    int enable_ = 0;
    std::string material_;
    float conductivity_ = 0.0f;
    float thickness_ = 0.0f;
    bool loading_ = false;
};

class CHeatTransDlg : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 167;
    enum { IDC_TABS = 1394, IDC_RESET = 1091, IDC_APPLY = 1051 };
    explicit CHeatTransDlg(QWidget* parent = nullptr);

    int GetDialogId() const override { return kDialogId; }
    // OK's stores: 1 when both pages stored.
    int apply();
    CHTCoeffTab* coefficientPage() const { return coeff_; }
    CHTCoatTab* coatingPage() const { return coat_; }
    tn::tntabs::CXTabCtrl* tabs();
    QSize initialSize() const { return initialSize_; }

protected:
    QWidget* CreateWindow() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onApply();
    void moveByAnchors(QWidget* window, const std::vector<std::pair<int, int>>& anchors, QSize delta);

    CHTCoeffTab* coeff_ = nullptr;
    CHTCoatTab* coat_ = nullptr;
    QSize initialSize_;
    QSize lastClient_;
};

// Command 32927: a new dialog, shown; it deletes itself when it closes.
CHeatTransDlg* OpenHeatTransferDialog();

} // namespace tn::setup
