// The "Cast Iron" sheet: the cast-iron condition's enable flag and composition, and its
// inoculation constants. The command hands both pages the set-up data's CCastIron; the values
// live in its named-value pool.
//
// CPrpPageCastIronComposition "General" (dialog 401): 2076 "Enable", 2083 the composition list
// ("Element", "wt(%)"; item data = row 0..8, row 8 "Fe Base" computed), 2077 the carbon
// equivalent C + (Si + P) / 3 + Mn / 6 ("%.4f"), 2084 the graphite type by Mg: below 0.005
// "Flake", below 0.03 "Vermicular", else (a negative Mg too) "Globular". Every change of the
// list recomputes the three at once. A cell that is not a number is refused on apply with the
// framework's number message (never stored as 0).
//
// CPrpPageCastIronInoculation "Inoculation" (dialog 402): 2078 [O+S] "O_S", 2079 under cooling
// "EUTECTIC_UNDER_COOLING", 2080 nucleation density "NR" (0..65535), 2081 initial inclusion
// diameter "D0", 2082 kinetic constant "K1"; plain floats.
#pragma once

#include "setup/dialogs/prpsheet.h"

#include <memory>

class CCastIron;
class CTnListCtrl;

namespace tn::setup {

class CPrpPageCastIronComposition : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 401;
    enum { IDC_ENABLE = 2076, IDC_CE = 2077, IDC_LIST = 2083, IDC_GRAPHITE = 2084 };
    static constexpr int kRows = 9; // eight elements and "Fe Base"

    explicit CPrpPageCastIronComposition(CCastIron* castIron);
    int exchange(bool save) override;

    // The derived values of a composition (wt%, rows 0..7 in the list's order).
    static float CarbonEquivalent(const float wt[8]);
    static const char* GraphiteType(float mg);

    CCastIron* castIron;
    int enable = 0;
    float wt[8] = {0, 0, 0, 0, 0, 0, 0, 0}; // C, Si, Mn, P, Mg, Cu, Cr, Mo

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    CTnListCtrl* list();
    // Reads the element cells; false when one is not a number.
    bool readCells(float out[8]);
    void recompute();
    void onEnable();
};

class CPrpPageCastIronInoculation : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 402;
    enum { IDC_OS = 2078, IDC_UNDERCOOLING = 2079, IDC_DENSITY = 2080, IDC_DIAMETER = 2081, IDC_KINETIC = 2082 };

    explicit CPrpPageCastIronInoculation(CCastIron* castIron);
    int exchange(bool save) override;

    CCastIron* castIron;
    float values[5] = {0, 0, 0, 0, 0}; // in control order

protected:
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// The sheet as its command builds it (unshown).
std::unique_ptr<CPrpSheetBase> MakeCastIronSheet(CCastIron* castIron, QWidget* parent = nullptr);

} // namespace tn::setup
