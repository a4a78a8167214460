// The conversion from a table to an input sits apart from both types, so that the table
// never depends on the input type that already depends on it.
#include "setup/model/values/input.h"
#include "setup/model/values/polydata.h"

void CPolyData::toInput(float constant, CInput& input) const {
    input.clearPoints();
    if (points_.empty()) {
        input.setConstant(constant);
        return;
    }
    input.dependency = dependency;
    for (const Float2& p : points_)
        input.appendPoint(p.x, p.y);
}
