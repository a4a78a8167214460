// The "Shrinkage Model" sheet's page CShrinkageTab "Settings" (dialog 245): the shrinkage
// model's mode and critical solid fraction, and two properties of the casting material.
//   | id   | control                                                           |
//   | 1990 | "Enable"                                                          |
//   | 1487 | the casting material's name (read-only)                           |
//   | 1379 | solidification shrinkage source: 0 "Database", 1 "User define"    |
//   | 1380 | shrinkage in %, 0..100 (read-only for "Database")                 |
//   | 1768 | "Gravity Shrinkage"                                               |
//   | 1381 | feedability source: 0 "Database", 1 "User define"                 |
//   | 1382 | feedability 0..1 (read-only for "Database")                       |
//   | 1383 | critical solid fraction 0..1                                      |
// The page works on a copy of the casting material (the first CAST entity's); the source
// lists change only the copy. OK and Apply write the model (mode 0 off, 1 on with gravity
// shrinkage, 2 on without) and put shrinkage (kind 8) and, with gravity shrinkage,
// feedability (kind 9) into the CAST entities' materials.
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/material/materialinfo.h"

#include <QString>

#include <memory>

namespace tn::setup {

class CShrinkageTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 245;
    enum {
        IDC_ENABLE = 1990,
        IDC_MATERIAL = 1487,
        IDC_SHRINK_SOURCE = 1379,
        IDC_SHRINKAGE = 1380,
        IDC_GRAVITY = 1768,
        IDC_FEED_SOURCE = 1381,
        IDC_FEEDABILITY = 1382,
        IDC_FRACTION = 1383,
    };
    static constexpr int kShrinkageKind = 8;
    static constexpr int kFeedabilityKind = 9;

    CShrinkageTab();
    // save: 0 when the controls do not validate (the out-of-range fields are put back to the
    // material's values), else the copy's properties and the model are written.
    int exchange(bool save) override;
    // Refusal keeps the sheet open on the page (the range message has been shown).
    bool OnApply() override;

    float solidFraction = 0.5f;
    float shrinkage = 0.0f;
    float feedability = 0.0f;
    QString materialName;
    int shrinkSource = -1;
    int feedSource = -1;
    int gravity = 0;
    int enable = 0;
    CMaterialInfo material; // copy of the casting material
    bool hasCasting = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    // The controls into the copy of the material; false when they do not validate.
    bool collect();
    void restoreFields();
    void takeSource(int kind, int source, float value, float& shown);
    void onShrinkSource();
    void onFeedSource();
    void onGravity(bool mark);
    void onEnable(bool mark);
};

std::unique_ptr<CPrpSheetBase> MakeShrinkageSheet(QWidget* parent = nullptr);

} // namespace tn::setup
