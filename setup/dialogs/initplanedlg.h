// "Initial and Domain Boundary Condition" (dialog 162, modal): a tab control 1324 with the
// initial-condition page (277) and the domain-face page (278); "&Apply" 1051 (default) stores
// the page of the current tab, OK (1) stores both, Cancel (2).
//
// Initial-condition page:
//   | id   | control                                                                      |
//   | 1769 | set-up entities: "No", "Name", "Type", "Material"                            |
//   | 1662 | initial temperature of the selected entities (display unit, 1691 its label) |
//   | 1703 | read-only "Temperature"; 1328 type combo, disabled                           |
//   | 2063 | "Initial Distribution"; 2064 the result's path (read-only), 2065 "..."       |
//   | 1560 | region: "Whole Entity" 1, "CAST" 2, "Except CAST" 3                          |
//   | 1326 | group "Set <entity>"                                                         |
// Domain-face page:
//   | 1828 | the six faces: "No", "Domain Boundary", "Status" ("Symmetry" for a symmetry |
//   |      | face)                                                                        |
//   | 1336 | type: Normal, Adiabatic, Constant Temp., Variable Temp.(Time), Constant     |
//   |      | Flux, Variable Flux(Time)                                                    |
//   | 1662 | constant temperature (1691), 1489 constant heat flux (1829), both display   |
//   |      | units; 1329 the table of a variable type; 1335 "Item", disabled              |
//   | 1830 | group "Set <face>"                                                           |
//
// Values are typed in the preferences' unit system and kept in the model's (°F typed, °C
// kept). A face with a table keeps its constant flag 0 so the table is what the solver gets.
// OK first checks the initial distribution's result file (61603 when its mesh differs or its
// filling is incomplete): a refusal writes nothing and keeps the dialog open.
#pragma once

#include "platform/tntabs/tntabs.h"
#include "setup/model/fluid/domainface.h"
#include "setup/model/values/initcond.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CPrepEntity;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

class CIPInitTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = 277;
    enum {
        IDC_ENTITIES = 1769,
        IDC_TEMPERATURE = 1662,
        IDC_TEMP_UNIT = 1691,
        IDC_ITEM = 1703,
        IDC_TYPE = 1328,
        IDC_DISTRIBUTION = 2063,
        IDC_PATH = 2064,
        IDC_BROWSE = 2065,
        IDC_REGION = 1560,
        IDC_GROUP = 1326,
    };
    explicit CIPInitTab(QWidget* parent = nullptr);

    // The result file check alone (message 61603 when refused): true when the store would pass.
    bool check();
    // 0 stored, 1 refused (nothing written).
    int store();
    int Apply() override { return store(); }
    const CInit& working(int row) const { return working_.at(size_t(row)); }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    tn::ui::ListCtrl* list();
    void load();
    void collect(const std::vector<int>& rows);
    void onSelection();
    void enableDistribution();
    bool probe(const std::string& path);

    std::vector<CPrepEntity*> rows_;
    std::vector<CInit> working_;
    std::vector<int> lastSelected_;
    int current_ = -1;
    float temperature_ = 0.0f;
    int distribution_ = 0;
    std::string path_;
    bool loading_ = false;
};

class CIPPlaneTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    static constexpr int kDialogId = 278;
    enum {
        IDC_FACES = 1828,
        IDC_TYPE = 1336,
        IDC_ITEM = 1335,
        IDC_TEMPERATURE = 1662,
        IDC_TEMP_UNIT = 1691,
        IDC_FLUX = 1489,
        IDC_FLUX_UNIT = 1829,
        IDC_TABLE = 1329,
        IDC_GROUP = 1830,
    };
    explicit CIPPlaneTab(QWidget* parent = nullptr);

    int store();
    int Apply() override { return store(); }
    const CPlaneBC& working(int face) const { return faces_.at(size_t(face)); }
    // Runs the curve editor (quantity 25 or 12 over time); tests replace it.
    std::function<bool(int quantity, std::vector<Float2>& points)> editTable;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    tn::ui::ListCtrl* list();
    void load();
    void collect(const std::vector<int>& rows);
    void onSelection();
    void onType();
    void showByType();
    void onTable();

    std::array<CPlaneBC, 6> faces_;
    bool hasModel_ = false;
    std::vector<int> lastSelected_;
    int current_ = -1;
    int type_ = -1;
    float temperature_ = 0.0f;
    float flux_ = 0.0f;
    bool loading_ = false;
};

class CInitPlaneDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 162;
    enum { IDC_TABS = 1324, IDC_APPLY = 1051 };
    explicit CInitPlaneDlg(QWidget* parent = nullptr);

    CIPInitTab* initPage() const { return init_; }
    CIPPlaneTab* planePage() const { return plane_; }
    tn::tntabs::CXTabCtrl* tabs();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CIPInitTab* init_ = nullptr;
    CIPPlaneTab* plane_ = nullptr;
};

// "West(X-)" ... "Forward(Z+)", "Unknown" for another index.
QString DomainFaceName(int face);
// The status text of a face: "Symmetry" for a symmetry face, else its type's.
QString DomainFaceStatus(const CPlaneBC& face);

} // namespace tn::setup
