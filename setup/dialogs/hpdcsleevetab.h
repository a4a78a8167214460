// CHPDCSleeveTab: the "Sleeve" page (308) of the shot-sleeve dialog: the shot sleeve's
// dimensions, exchanged as plain values in mm (the "mm" labels are fixed texts).
//
//   | id   | control                                   | sleeve field    |
//   | 1599 | edit "Length(Ls)"                         | length          |
//   | 1600 | edit "Inner Diameter(Ds)"                 | diameter        |
//   | 1635 | edit "Length(Lb)"                         | biscuitLength   |
//   | 1763 | check "'Biscuit' is included in the domain" | biscuitInDomain |
//
// The page loads the sleeve record of the active set-up on init. Its store writes the four
// values back and then asks its siblings (message 1132), so the melt-charging page follows
// the new sleeve volume. A non-numeric entry is refused by the float exchange.
#pragma once

#include "platform/tntabs/tntabs.h"

class CHPDCSleeveTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 308,
        IDC_LENGTH = 1599,
        IDC_DIAMETER = 1600,
        IDC_BISCUIT_LENGTH = 1635,
        IDC_BISCUIT_IN_DOMAIN = 1763,
    };

    explicit CHPDCSleeveTab(QWidget* parent = nullptr);

    // The four members from the active set-up's sleeve record (nothing without one).
    void load();
    // The members into the sleeve record, then the siblings are asked; 0.
    int Apply() override;

    int biscuitIncluded = 0;
    float biscuitLength = 0.0f;
    float diameter = 0.0f;
    float length = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};
