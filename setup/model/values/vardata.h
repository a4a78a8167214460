// The unit logic of the curve editor: turning the edited rows back into an SI property and
// checking them against the editor's limits. The editor widget (with the pre-processor's
// dialogs) fills a CVarDataDlg and asks it; nothing here touches the user interface.
//
// | member       | meaning                                                       |
// | quantity     | quantity id of the y values                                   |
// | dependency   | dependency code of the x values (3 temperature, 6 displacement convert) |
// | original     | the curve the editor was opened with, in SI                   |
// | rows         | the edited rows, in the display units of `unit`              |
// | constantMode | single value, no table: `constant` is what the user typed     |
// | x/yMin/Max   | limits in display units, tested only where limitFlags has the bit |
#pragma once

#include "common/math/vecmath.h"
#include "setup/model/values/property.h"

#include <utility>
#include <vector>

class CUnit;

class CVarDataDlg {
public:
    enum LimitBit { X_BELOW = 1, X_ABOVE = 2, Y_BELOW = 4, Y_ABOVE = 8 };

    explicit CVarDataDlg(const CUnit& unit) : unit_(unit) {}

    int quantity = 25;
    int dependency = -1;
    std::vector<Float2> original;
    std::vector<Float2> rows;
    bool constantMode = false;
    float constant = 0.0f;
    float xMin = 0.0f, xMax = 0.0f, yMin = 0.0f, yMax = 0.0f;
    int limitFlags = 0;

    // (true, the rows in SI) when the rows differ from `original` after conversion; else
    // (false, a property holding its single empty value). Name, ID and dependency of the
    // property stay at their defaults: the caller keeps its own.
    std::pair<bool, CProperty> getProperty() const;
    // The LimitBit set of violated limits (strict comparisons, only for bits in limitFlags).
    int checkRange() const;

    // An x of the rows in SI: temperatures from Fahrenheit in English units, displacements
    // from cm (CGS) or ft (English); other dependencies and values >= 1e10 unchanged.
    float xToSI(float x) const;

private:
    const CUnit& unit_;
};
