// CHPDCChargeTab: the "Melt-Charging" page (311) of the shot-sleeve dialog: how much melt the
// sleeve takes, as a weight, a volume and a share of the sleeve, at the pouring temperature.
//
//   | id   | control                          | value                                   |
//   | 1913 | read-only "Alloy"                | the casting's material name             |
//   | 1606 | "Amount of Melt(Wcast) :" kg     | melt weight W                           |
//   | 2011 | melt volume, mm^3                | Vmelt = W / rho(T) * 1e9                 |
//   | 1449 | ratio, "% of Sleeve"             | Vmelt / Vs * 100                         |
//   | 1052 | read-only "Mesh-Based Ratio :"   | Vmelt / Vm * 100 (empty without a mesh)  |
//   | 1916 | "Pouring Temperature :" (1691)   | T, quantity 25 in the display units      |
//   | 2101 | "Reset Melt Setting"             | the melt of the casting volume           |
// Vs is the sleeve's volume (its cross-section with 3.141592 times its length), Vc the
// casting volume (CAST entities of part CAVITY, INGATE, RUNNER or OVERFLOW), Vm the meshed
// volume of the SLEEVE entities; rho(T) the density of the shot's material, 0 when the
// material has no density. Numbers are shown with "%g".
//
// Editing one of the weight, volume, ratio or temperature recomputes the others at once (a
// guard bit per edit keeps the updates from feeding back). The melt check corrects a melt
// that is not positive, over-fills the sleeve or has no temperature: the melt of the casting
// volume at the liquidus + 100. Without a density the volume and the ratio cannot be known:
// they show empty, the weight is never reset to 0, and Apply and the reset say why.
#pragma once

#include "platform/tntabs/tntabs.h"

#include <QString>

#include <functional>

class CHPDC;
class CMaterialInfo;

// Texts of the page's messages (shared with the tests).
extern const char* const kHpdcWrongParameters; // 59456
extern const char* const kHpdcNoDensity;

// The pouring temperature the melt check puts in place of an unset one: 100 above the
// liquidus of `material` (its single value, or the highest of a table), 0 without a liquidus.
float HpdcDefaultPouringTemperature(const CMaterialInfo* material);

class CHPDCChargeTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 311,
        IDC_ALLOY = 1913,
        IDC_MELT_AMOUNT = 1606,
        IDC_MELT_VOLUME = 2011,
        IDC_RATIO = 1449,
        IDC_MESH_RATIO = 1052,
        IDC_TEMPERATURE = 1916,
        IDC_TEMPERATURE_UNIT = 1691,
        IDC_RESET = 2101,
    };
    enum : unsigned { kGuardVolume = 1, kGuardAmount = 2, kGuardRatio = 4, kGuardTemperature = 8 };

    explicit CHPDCChargeTab(QWidget* parent = nullptr);

    // Save: the four edits into the members (false, with the framework's message, for a
    // text that is no number); load: the page from the model.
    bool UpdateValues(bool save) override;
    // The members into the model, then the melt check: 0 when it changed nothing, else the
    // corrected values go to the model, 59456 is shown, the page reloads and 1 is returned.
    int Apply() override;
    // The sleeve changed (message 1132 through the dialog): the volumes and the coupled
    // edits follow. 0.
    intptr_t OnQuerySiblings(intptr_t wParam, intptr_t lParam) override;

    // The melt check (T in C, W in kg, ratio as a fraction, Vmelt in mm^3): true when it
    // changed the values.
    bool meltCheck(float& t, float& w, float& ratio, float& vmelt) const;
    void resetMelt();

    // The volumes (mm^3) of the last computation.
    float sleeveVolume() const { return vs_; }
    float castingVolume() const { return vc_; }
    float meshSleeveVolume() const { return vm_; }

    // Told whenever the page writes the model outside Apply's success (a melt corrected on
    // loading, by the reset or by a refused Apply), so the document can be marked modified.
    std::function<void()> onModelWritten;

    // The page's values (SI; ratio as a fraction).
    float temperature = 0.0f;
    float meltAmount = 0.0f;
    float ratio = 0.0f;
    float meltVolume = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;

private:
    CHPDC* model() const;
    float density(float t) const;
    float volumeOf(float w, float rho) const;
    float ratioOf(float vmelt) const { return vs_ > 0.0f ? vmelt / vs_ : 0.0f; }
    void computeVolumes();
    void loadFromModel();
    void storeIntoModel(float t, float w);
    void show();
    void showNumber(int id, float value);
    float editValue(int id);
    float editTemperature();
    void refreshMeshRatio();
    void enableByDensity();
    void onTemperatureOrAmount(unsigned bit);
    void onVolume();
    void onRatio();

    unsigned guard_ = 0;
    float vs_ = 0.0f, vc_ = 0.0f, vm_ = 0.0f;
    QString alloy_;
};
