#include "view/document/formula.h"

#include <cmath>

namespace {

float BendCurve(float t, float p) {
    const float e = std::fabs(p) + 1.0f;
    if (p >= 0.0f) return powf(t, e);
    return 1.0f - powf(std::fabs(t - 1.0f), e);
}

} // namespace

float CFormulaQuadratic::Apply(float t) const {
    return BendCurve(t, m_param);
}

float CFormulaPower::Apply(float t) const {
    return BendCurve(t, m_param);
}

CFormula* CreateFormula(int type, float param) {
    switch (type) {
    case 0:
        return new CFormulaLinear;
    case 1:
        return new CFormulaQuadratic(param);
    case 2:
        return new CFormulaPower(param);
    default:
        return nullptr;
    }
}
