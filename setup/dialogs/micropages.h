// The pages of the "Microstructure Model" sheet, over the microstructure condition's two
// models. Both offer the alloy systems 0 "Al-Cu Alloy", 1 "Al-Si Alloy", 2 "Ductile Cast Iron",
// 3 "Magnesium Alloy" (fixed presets, shown read-only) and 4 "User defined" (typed). While the
// model's default flag is set, choosing a preset copies it into the user record (what the
// solver gets); saving "User defined" clears the flag, and from then on the user record keeps
// the user's values whatever is chosen. Each page edits a copy of its model, written on OK or
// Apply.
//
// CMicroDeterTab "Deterministic Model" (dialog 161): 1990 "Enable", 1274 "Alloy System :", 1275
// the nucleation kinetics ("Power", "Gaussian", "Hyperbolic"), 1277 the growth kinetics
// ("Power", "Polynomial"); 1985 and 1167 "Setting..." open their coefficients (dialogs 339, 338,
// 337 and 340, 341), read-only unless the alloy system is "User defined".
//
// CMicroParamTab "Parametric Model" (dialog 159): 1990 "Enable", 1307 "Alloy System :", and the
// six alloy constants 1309 G (m*K, 1681), 1310 Co (wt%), 1311 DL (m^2/s, 1683), 1312 mL (K/wt%,
// 1684), 1313 k, 1314 a0 (m, 1685), shown in the display units.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/castproc/microstructure.h"

#include <memory>

namespace tn::setup {

class CMicroDeterTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 161;
    static constexpr int kUserDefined = 4;
    enum {
        IDC_ENABLE = 1990, IDC_ALLOY = 1274, IDC_NUCLEATION = 1275, IDC_GROWTH = 1277, IDC_NUCLEATION_SET = 1985,
        IDC_GROWTH_SET = 1167,
    };
    CMicroDeterTab();
    int exchange(bool save) override;

    int alloy = 1;
    int nucleation = 0;
    int growth = 0;
    int enable = 0;
    CMicDetermin copy;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void syncLoad();
    void onAlloy();
    void onEnable();
    void onNucleationSetting();
    void onGrowthSetting();
};

class CMicroParamTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 159;
    static constexpr int kUserDefined = 4;
    enum { IDC_ENABLE = 1990, IDC_ALLOY = 1307, IDC_VALUE0 = 1309 }; // the values 1309..1314
    CMicroParamTab();
    int exchange(bool save) override;

    int alloy = 1;
    float values[6] = {};
    int enable = 0;
    CMicParam copy;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void syncLoad();
    void onAlloy();
    void onEnable();
    void show();
    bool showing_ = false;
    QString slopeText_; // the slope as last shown, in display units
};

std::unique_ptr<CPrpSheetBase> MakeMicrostructureSheet(QWidget* parent = nullptr);

} // namespace tn::setup
