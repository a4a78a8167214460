// Curve formulas of the legend: a map of the normalised value t in [0, 1] (0 the maximum's
// end of the scale, 1 the minimum's) onto [0, 1] before it is coloured. A positive parameter
// keeps more of the scale near the maximum's colour, a negative one near the minimum's; 0 is
// the identity. Powers are single precision.
//
//   | class              | type | Apply(t)                                            |
//   | CFormulaLinear     | 0    | t                                                   |
//   | CFormulaQuadratic  | 1    | p >= 0: t^(|p| + 1); p < 0: 1 - |t - 1|^(|p| + 1)    |
//   | CFormulaPower      | 2    | the same curve (a saved state may name either)      |
#pragma once

#include <memory>

class CFormula {
public:
    virtual ~CFormula() = default;
    virtual float Apply(float t) const = 0;
    // A new object of the same class and parameter, owned by the caller.
    virtual CFormula* Clone() const = 0;
    virtual int GetType() const = 0;
    // The parameter (0 for the linear curve).
    virtual float GetParam() const { return 0.0f; }
};

class CFormulaLinear : public CFormula {
public:
    float Apply(float t) const override { return t; }
    CFormula* Clone() const override { return new CFormulaLinear; }
    int GetType() const override { return 0; }
};

class CFormulaQuadratic : public CFormula {
public:
    explicit CFormulaQuadratic(float param) : m_param(param) {}
    float Apply(float t) const override;
    CFormula* Clone() const override { return new CFormulaQuadratic(m_param); }
    int GetType() const override { return 1; }
    float GetParam() const override { return m_param; }

private:
    float m_param;
};

class CFormulaPower : public CFormula {
public:
    explicit CFormulaPower(float param) : m_param(param) {}
    float Apply(float t) const override;
    CFormula* Clone() const override { return new CFormulaPower(m_param); }
    int GetType() const override { return 2; }
    float GetParam() const override { return m_param; }

private:
    float m_param;
};

// 0 linear, 1 quadratic, 2 power with the parameter; null for any other type. The caller owns
// the result.
CFormula* CreateFormula(int type, float param);
