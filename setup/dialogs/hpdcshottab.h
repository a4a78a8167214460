// CHPDCShotTab: the "Shot" page (310) of the shot-sleeve dialog over the active project's
// die-casting shot: the two-stage speed profile (low and high speed, low-speed length,
// transition factor) or the multi-step profile, and the buttons that propose a high speed and
// a transition point.
//
//   | id   | control                          | value                                   |
//   | 1603 | edit "Low Speed :"               | low speed, shown as velocity (16)       |
//   | 1605 | edit "High Speed :"              | high speed, shown as velocity (16)      |
//   | 2032 | static                           | velocity unit beside the low speed      |
//   | 2033 | static                           | velocity unit beside the high speed     |
//   | 1301 | edit "Low Speed Length :" mm     | low-speed length                        |
//   | 2014 | read-only "High Speed Length :"  | Ls - low-speed length - Lb              |
//   | 1919 | edit "Transition Factor :"       | transition factor                       |
//   | 1914 | button "&Reference..."           | the high speed optimisation dialog      |
//   | 1915 | button "&Optimizing..."          | the transition-volume dialog            |
//   | 1330 | check "Multi-Step Injection"     | shot mode 1                             |
//   | 1331 | button "Setting..."              | the multi-step profile in the curve editor |
//
// Apply stores the page into the model and recalculates the shot (inlet inflow) over the
// document's mesh, showing the calculation's messages and writing its log "hpdc.log" beside
// the project; it returns 0, or 1 when an edit holds no number (nothing stored). Ticking
// "Multi-Step Injection" stores the page at once.
//
// "&Reference..." proposes a high speed (CRamSpeedDlg, its inputs remembered for the run of
// the program), "&Optimizing..." a low-speed length (CHPDCVolumeDlg, then the model's optimal
// transition position), "Setting..." edits the multi-step profile with positions in mm.
#pragma once

#include "platform/tntabs/tntabs.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CEntity;

namespace tn::setup {

// How the page runs its child dialogs (the high speed, transition-volume and curve-editor
// dialogs): modally unless a test installs its own runner, which returns the dialog's result.
struct HPDCShotChildRunner {
    std::function<int(tn::ui::Dialog&)> run;
};
HPDCShotChildRunner& HPDCShotChildDialogs();

class CHPDCShotTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 310,
        IDC_LOW_SPEED = 1603,
        IDC_HIGH_SPEED = 1605,
        IDC_LOW_SPEED_UNIT = 2032,
        IDC_HIGH_SPEED_UNIT = 2033,
        IDC_LOW_SPEED_LENGTH = 1301,
        IDC_HIGH_SPEED_LENGTH = 2014,
        IDC_TRANSITION_FACTOR = 1919,
        IDC_REFERENCE = 1914,
        IDC_OPTIMIZING = 1915,
        IDC_MULTI_STEP = 1330,
        IDC_MULTI_STEP_SETTING = 1331
    };

    explicit CHPDCShotTab(QWidget* parent = nullptr);

    // Stores into the model, recalculates the shot, reloads: 0 (non-zero when the controls
    // hold no valid values).
    int Apply() override;

    // Model <-> page members (no controls).
    void LoadFromModel();
    void StoreToModel();
    // The seven two-stage controls and the two buttons follow !multiStep, "Setting..." follows it.
    void EnableMultiStep(int multiStep);
    // The velocity unit of the current unit system into 2032 and 2033.
    void SetUnitLabels();

    // The buttons' handlers.
    void OnReference();
    void OnOptimizing();
    void OnMultiStep();
    void OnMultiStepSetting();

    float lowSpeed = 0.0f;  // m/s
    float highSpeed = 0.0f; // m/s
    float transitionFactor = 0.0f;
    float lowSpeedLength = 0.0f;  // mm
    float highSpeedLength = 0.0f; // mm
    int multiStep = 0;
    std::vector<std::pair<float, float>> multiStepPoints; // (position m, speed m/s)
    // What the transition-volume dialog last worked on, kept while the page exists.
    std::vector<CEntity*> volumeEntities;
    std::vector<float> volumeRatios;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    bool initialised_ = false;
};

} // namespace tn::setup
