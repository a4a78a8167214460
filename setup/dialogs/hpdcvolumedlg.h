// CHPDCVolumeDlg: "Optimization of Transition Point" (313). The volume the plunger must push at
// low speed: the ticked casting entities (CAST of part CAVITY, INGATE, RUNNER or OVERFLOW),
// each times its filled ratio, less the biscuit's volume of the active sleeve, never below 0.
//
//   | id   | control                             | value                                  |
//   | 1614 | list "Entity for Low Speed"         | check, "Name", "Type", "Ratio(%)" (editable) |
//   | 1633 | read-only "Volume for Low Speed :"  | volume, mm^3                           |
//   | 1051 | "&Apply"                            | computes                               |
//
// The two vectors (entities ticked and their ratios, 1 = 100 %) come from the opener and are
// rewritten by each computation (Apply, the end of the opening, OK).
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <vector>

class CEntity;
class CTnListCtrl;

namespace tn::setup {

// The entities whose volume the plunger may push at low speed: CAST of part CAVITY, INGATE,
// RUNNER or OVERFLOW.
bool IsLowSpeedEntity(int type, int part);

class CHPDCVolumeDlg : public CBaseDlgEx {
    Q_OBJECT
public:
    enum : int { kTemplateId = 313, IDC_ENTITY_LIST = 1614, IDC_VOLUME = 1633, IDC_APPLY = 1051 };
    enum Column : int { kColName = 0, kColType = 1, kColRatio = 2 };

    CHPDCVolumeDlg(std::vector<CEntity*> entities, std::vector<float> ratios, QWidget* parent = nullptr);

    std::vector<CEntity*> selectedEntities;
    std::vector<float> selectedRatios;
    float volume = 0.0f; // mm^3

    CTnListCtrl* List();
    // The ticked rows into the vectors and the volume (shown).
    void Compute();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void Fill();
};

} // namespace tn::setup
