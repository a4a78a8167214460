/*
 * Converts edited curve rows to SI and tests them against display-unit limits. getProperty
 * converts x through xToSI and y through the unit object, then compares with the original curve.
 * checkRange works on the unconverted values. Both are const and leave the rows as they are.
 */
#include "setup/model/values/vardata.h"

#include "common/units/unit.h"

float CVarDataDlg::xToSI(float x) const {
    // Must come before the conversions, which would otherwise scale the unset marker into an
    // ordinary number.
    if (x >= UNSET_VALUE) return x;
    const int system = unit_.getUnitSystem();
    // For example, 212 gives 180 * 0.5555556, about 100.
    if (dependency == 3 && system == CUnit::SYSTEM_ENGLISH) return (x - 32.0f) * 0.5555556f;
    if (dependency == 6) {
        if (system == CUnit::SYSTEM_CGS) return x * 0.01f;
        if (system == CUnit::SYSTEM_ENGLISH) return x * 0.3048f;
    }
    return x;
}

std::pair<bool, CProperty> CVarDataDlg::getProperty() const {
    std::vector<Float2> si;
    si.reserve(rows.size());
    for (const Float2& r : rows)
        si.emplace_back(xToSI(r.x), unit_.toSI(quantity, r.y));
    bool changed = si.size() != original.size();
    // Compares exactly and in row order, so reordered rows count as a change.
    for (std::size_t i = 0; !changed && i < si.size(); ++i)
        changed = si[i].x != original[i].x || si[i].y != original[i].y;
    CProperty p;
    if (changed) {
        // A default property already holds one entry, which would otherwise precede the rows.
        p.values.clear();
        for (const Float2& v : si)
            p.values.emplace_back(PropertyPair(v.x, v.y));
    }
    return {changed, p};
}

int CVarDataDlg::checkRange() const {
    int bits = 0;
    auto testY = [&](float y) {
        if ((limitFlags & Y_BELOW) && y < yMin) bits |= Y_BELOW;
        if ((limitFlags & Y_ABOVE) && y > yMax) bits |= Y_ABOVE;
    };
    // A constant has no x, so the x limits and the rows are ignored here.
    if (constantMode) {
        testY(constant);
        return bits;
    }
    for (const Float2& r : rows) {
        if ((limitFlags & X_BELOW) && r.x < xMin) bits |= X_BELOW;
        if ((limitFlags & X_ABOVE) && r.x > xMax) bits |= X_ABOVE;
        testY(r.y);
    }
    return bits;
}
