// The shot-sleeve dialogs of high-pressure die casting.
//
// CHPDCDlg "Shot-Sleeve" (306): a tab control (1429) of the pages sleeve (308, "Sleeve"),
// melt charging (311, "Melt-Charging"), shot (310, "Shot") and plunger (312, "Plunger"),
// each titled " %s "; the sleeve picture (309); "OK" 1, "Cancel" 2 and the default button
// "&Apply" 1051. Apply and OK apply only the page shown (its values taken, then stored);
// OK closes when that page stored and marks the document modified, and so does an Apply that
// stored (a later Cancel must not leave an edited model looking unsaved), and so does the
// melt-charging page whenever its melt check corrects the model. The sibling query
// of a page (message 1132) goes to the melt-charging page, which follows the new sleeve.
//
// CHPDCListDlg "HPDC Work Condition" (253): tabs " Shot ", " Sleeve ", " Machine " (1429)
// over an empty list 1770 ("No", "Title", "Sleeve", "Machine"). Nothing is stored in it, so
// "&Add", "&Remove", "&Properties", "&Save" and "&Load" are disabled; "&Close" (2) ends it.
#pragma once

#include "setup/dialogs/prpsheet.h"

namespace tn::tntabs {
class CBaseTntabs;
class CXTabCtrl;
} // namespace tn::tntabs

class CHPDCSleeveTab;
class CHPDCChargeTab;
class CHPDCPlungerTab;

class CHPDCDlg : public tn::setup::CBaseDlgEx {
    Q_OBJECT
public:
    static constexpr int kDialogId = 306;
    enum : int { IDC_TABS = 1429, IDC_APPLY = 1051, IDC_PICTURE = 309 };

    explicit CHPDCDlg(QWidget* parent = nullptr);

    tn::tntabs::CXTabCtrl* tabs();
    // The page shown, null before the pages are made.
    tn::tntabs::CBaseTntabs* shownPage();
    CHPDCSleeveTab* sleevePage() const { return sleeve_; }
    CHPDCChargeTab* chargePage() const { return charge_; }
    CHPDCPlungerTab* plungerPage() const { return plunger_; }

    // "&Apply": the page shown takes its values and stores them; 0 when it stored.
    int applyShownPage();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // Enter and Escape inside a page are this dialog's: "&Apply" (the default button) and
    // Cancel, as in any dialog; a push button of the page keeps its own Enter.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CHPDCSleeveTab* sleeve_ = nullptr;
    CHPDCChargeTab* charge_ = nullptr;
    tn::tntabs::CBaseTntabs* shot_ = nullptr;
    CHPDCPlungerTab* plunger_ = nullptr;
};

class CHPDCListDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 253;
    enum : int {
        IDC_TABS = 1429,
        IDC_LIST = 1770,
        IDC_ADD = 1099,
        IDC_REMOVE = 1455,
        IDC_PROPERTIES = 1857,
        IDC_SAVE = 2100,
        IDC_LOAD = 2101,
    };
    explicit CHPDCListDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

namespace tn::setup {
// The modal runs of the document's commands 33069 and 33021: IDOK or IDCANCEL.
int RunShotSleeveDialog(QWidget* parent);
int RunHpdcListDialog(QWidget* parent);
} // namespace tn::setup
