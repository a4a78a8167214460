// "End/Output Condition" (dialog 169): when the solver stops and at which moments it writes
// intermediate results. Tab control 1429 with the pages "End Condition" and "Output
// Condition" and, with cyclic casting on, "Shortened Output Condition"; buttons 1 "OK",
// 2 "Cancel" and 1051 "&Apply" (the default: Enter applies the tab shown and keeps the dialog
// open). Apply stores the tab shown, OK every tab (a refusing one is shown and the dialog
// stays); both mark the document modified, so an applied edit is never dropped on close.
//
// CEOEndTab (279): radios 1801 "Filling Rate", 1806 "Solid Fraction", 1911 "Time", 1912
// "Max. Temperature" (the kind; only its edit is enabled), edits 1449 filling %, 1450 solid
// fraction % (0..100), 1451 time s, 1452 temperature (display unit), label 1691 its unit.
// The radio index is the model's end type (0 filling, 1 solid fraction, 2 time, 3 maximum
// temperature; the set-up file carries the solver's numbers for them).
//
// CEOOutputTab (280; mode 0 output, 1 shortened output of the intermediate cycles): three
// lists stacked under the tab strip 1429 (1453 filling %, 1458 solid fraction %, 1459 time s),
// 1099 "&Add >>" (Single / Series), 1455 "&Delete", 1456 "&Edit", 1889 "D&elete All". The
// working lists stay ascending without duplicates and drop percentages outside 0..100; the
// store refuses such a row (59543 "Filling Rate must be 0 ~ 100%" -> 1, 59544 -> 2) and
// leaves the document's lists as they were.
//
// CEOOutputAddDlg "Add Series" (307): start 1543, end 1544, interval 1545, append 1847. OK
// refuses start >= end, interval <= 0, an interval above end - start and more than 1000
// steps, in one message.
#pragma once

#include "platform/tntabs/tntabs.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"

#include <functional>

class CTnListCtrl;
class QTabBar;

namespace tn::setup {

class CEOEndTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = 279;
    enum {
        IDC_FILL = 1449, IDC_SOLID = 1450, IDC_TIME = 1451, IDC_TEMPERATURE = 1452, IDC_UNIT = 1691,
        IDC_KIND_FILL = 1801, IDC_KIND_SOLID = 1806, IDC_KIND_TIME = 1911, IDC_KIND_TEMPERATURE = 1912,
    };
    explicit CEOEndTab(QWidget* parent = nullptr);
    int Apply() override;

    float fillingRatio = 100, solidFraction = 100, time = 0, maxTemperature = 0;
    int kind = -1;
    CEndCond working;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void enableByKind();
};

class CEOOutputAddDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 307;
    static constexpr int kMaxSteps = 1000;
    enum { IDC_START = 1543, IDC_END = 1544, IDC_INTERVAL = 1545, IDC_APPEND = 1847 };
    explicit CEOOutputAddDlg(QWidget* parent = nullptr);
    float start = 5, end = 100, interval = 10;
    int append = 0;
    // The collected message of the refused input; empty when it is accepted.
    QString validate() const;

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;
};

class CEOOutputTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = 280;
    enum {
        IDC_TABS = 1429, IDC_ADD = 1099, IDC_LIST_FILL = 1453, IDC_LIST_SOLID = 1458, IDC_LIST_TIME = 1459,
        IDC_DELETE = 1455, IDC_EDIT = 1456, IDC_DELETE_ALL = 1889,
        ID_ADD_SINGLE = 32928, ID_ADD_SERIES = 32929,
    };
    static constexpr int kListIds[3] = {IDC_LIST_FILL, IDC_LIST_SOLID, IDC_LIST_TIME};

    explicit CEOOutputTab(int mode, QWidget* parent = nullptr);
    int Apply() override;

    // Runs the add-series dialog (tests replace it); DoModal when empty.
    static std::function<int(CEOOutputAddDlg&)>& RunAddSeries();

    void readLists();
    void writeLists();
    void selectTab(int index);
    int currentTab() const;
    CTnListCtrl* list(int index);
    void onSeries();
    void onSingle();
    void onDelete();
    void onEdit();
    void onDeleteAll();

    int mode;
    COutputCond working;
    COutputCond* document = nullptr;

protected:
    bool OnInitDialog() override;

private:
    void onAddMenu();
    QTabBar* tabs_ = nullptr;
};

class CEndOutputDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 169;
    enum { IDC_TABS = 1429, IDC_APPLY = 1051 };
    explicit CEndOutputDlg(QWidget* parent = nullptr);

    tn::tntabs::CXTabCtrl* tabs();
    CEOEndTab* endTab = nullptr;
    CEOOutputTab* outputTab = nullptr;
    CEOOutputTab* shortenedTab = nullptr;
    // The tab shown stores; false when it refused.
    bool applyCurrent();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    bool store(tn::tntabs::CBaseTntabs* page);
};

} // namespace tn::setup
