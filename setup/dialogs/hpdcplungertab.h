// CHPDCPlungerTab: the "Plunger" page (312) of the shot-sleeve dialog: whether the plunger's
// motion is simulated, which INSERTED or ATTACHED entity is the plunger, its direction and the
// sleeve's initial state.
//
//   | id   | control                                        | plunger / shot field |
//   | 1917 | check "Enable Plunger-Moving"                  | enable               |
//   | 1918 | combo "Plunger :" (59560 first, then entities) | entityId (item data) |
//   | 1352 | combo "Moving Direction :" -x +x -y +y -z +z   | movingDirection      |
//   | 1802 | radio "Filled with Certain Amount of Melt"     | sleeveInitialState 0 |
//   | 1807 | radio "Empty (Melt is supplied from a pouring-hole)" | 1 (single inlet only) |
//   | 2013 | "Holding Time : " sec, 0..300, spin 2012       | shot.holdTime        |
// Without a SLEEVE entity the page loads nothing, the check is disabled, and its store leaves
// the model as it was (no plunger can move without a sleeve).
#pragma once

#include "platform/tntabs/tntabs.h"

extern const char* const kHpdcSelectPlunger; // 59560

class CHPDCPlungerTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 312,
        IDC_ENABLE = 1917,
        IDC_PLUNGER = 1918,
        IDC_DIRECTION = 1352,
        IDC_FILLED = 1802,
        IDC_EMPTY = 1807,
        IDC_HOLD_TIME = 2013,
        IDC_HOLD_SPIN = 2012,
    };

    explicit CHPDCPlungerTab(QWidget* parent = nullptr);

    // Save: the controls into the members (the holding time refused outside 0..300).
    bool UpdateValues(bool save) override;
    // 59560 and 1 when the plunger is enabled without a chosen entity; else the members into
    // the model and 0.
    int Apply() override;

    int enable = 0;
    int direction = 0;
    int initialState = 0;
    float holdTime = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void load();
    void enableControls();
    bool hasUniqueGate() const;

    bool hasSleeve_ = false;
};
