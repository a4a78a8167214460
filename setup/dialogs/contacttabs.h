// The tabs of the selected contacts' properties dialog (tab kinds 0 and 1 of TabPageRegistry):
// CContactPropertyTab (378) sets the heat-transfer coefficient and CContactCoatingTab (380)
// the coating layer of every contact in CSelectMngr<CBoundary*>, loading their values from
// the last selected one. Which coefficient controls are shown and enabled is the page logic
// of CContactPageModel (setup/model/contacts/contactpage.h, where the control ids are listed);
// the property tab mirrors it.
//
// Property tab: read-only 1566 (the pair's names) and 1953 (its type names); 2044, 2045,
// 2047, 2046 (quantity 11 in the display unit, 1700 its label), 1477 "Graph...". A selection
// that mixes contacts which can and cannot use a database coefficient, or whose last contact
// has no database table for any process, opens on "User define" with the category disabled.
// Store: a database code the database lacks for a selected contact is refused with 61586
// (nothing changed, the tab reloaded, 1); otherwise every selected contact takes the
// definition and its effective table is rebuilt (0).
// Coating tab: 1990 "Enable", 1414 read-only material, 1412 conductivity (quantity 2, 1699),
// 1413 thickness in micrometres (1834 "um"), 1124 "&Database". Its store writes every
// selected contact's coating; with no contact selected it writes nothing.
#pragma once

#include "platform/tntabs/tntabs.h"
#include "setup/model/contacts/contactpage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBoundary;

namespace tn::setup {

class CContactPropertyTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = IDD_CONTACT_PROPERTY;
    explicit CContactPropertyTab(QWidget* parent = nullptr);

    bool UpdateValues(bool save) override;
    int Apply() override;
    const CContactPageModel& model() const { return *model_; }
    // Runs the curve editor over `dependency` (quantity 11); tests replace it.
    std::function<bool(int dependency, std::vector<Float2>& points)> editTable;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void loadFromLast();
    void syncControls();
    void readCombos();
    void onGraph();

    std::unique_ptr<CContactPageModel> model_;
    std::string name_, type_;
    float value_ = 0.0f;
    int editable_ = 1;
    bool usable_ = true;
    bool forcing_ = false;
};

class CContactCoatingTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = 380;
    explicit CContactCoatingTab(QWidget* parent = nullptr);

    bool UpdateValues(bool save) override;
    int Apply() override;
    // The "&Database" choice: false (59417, nothing changed) outside the "Coating" group.
    bool applyMaterial(const CMaterialInfo& material);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void enableByCheck();

    int enable_ = 0;
    std::string name_;
    float conductivity_ = 0.0f;
    float thickness_ = 0.0f;
};

// Registers both tabs under kinds 0 and 1 (the program calls it once at start-up).
void RegisterContactTabs();

} // namespace tn::setup
