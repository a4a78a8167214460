/*
 * Evaluates erf in float by choosing one of three rational forms from |x| and restoring the sign
 * of x at the end. Up to 0.46875 erf comes straight from a ratio in x²; above that CodyErf
 * computes erfc, scaled by ExpMinusSquare, and takes erf as 1 - erfc. From kBig on erfc is zero,
 * so the result is exactly 1 or -1, infinities included.
 */
#include "compute/init/cody_erf.h"

#include <cmath>

namespace tn::compute {

namespace {

// Stored for Horner evaluation: the last entry of a numerator table is its leading coefficient and
// the one before it the constant term. Denominators have an implied leading coefficient of 1.
constexpr float kA[5] = {3.16112374387056560e00f, 1.13864154151050156e02f, 3.77485237685302021e02f,
                         3.20937758913846947e03f, 1.85777706184603153e-1f};
constexpr float kB[4] = {2.36012909523441209e01f, 2.44024637934444173e02f, 1.28261652607737228e03f,
                         2.84423683343917062e03f};
constexpr float kC[9] = {5.64188496988670089e-1f, 8.88314979438837594e00f, 6.61191906371416295e01f,
                         2.98635138197400131e02f, 8.81952221241769090e02f, 1.71204761263407058e03f,
                         2.05107837782607147e03f, 1.23033935479799725e03f, 2.15311535474403846e-8f};
constexpr float kD[8] = {1.57449261107098347e01f, 1.17693950891312499e02f, 5.37181101862009858e02f,
                         1.62138957456669019e03f, 3.29079923573345963e03f, 4.36261909014324716e03f,
                         3.43936767414372164e03f, 1.23033935480374942e03f};
constexpr float kP[6] = {3.05326634961232344e-1f, 3.60344899949804439e-1f, 1.25781726111229246e-1f,
                         1.60837851487422766e-2f, 6.58749161529837803e-4f, 1.63153871373020978e-2f};
constexpr float kQ[5] = {2.56852019228982242e00f, 1.87295284992346725e00f, 5.27905102951428412e-1f,
                         6.05183413124413191e-2f, 2.33520497626869185e-3f};
constexpr float kSqrPi = 5.6418958354775628695e-1f; // 1 / sqrt(pi)
constexpr float kThresh = 0.46875f;
constexpr float kSmall = 5.96e-8f;
constexpr float kBig = 9.194f; // erfc underflows beyond it in single precision

// exp(-y²) split so that the large part is exact in single precision.
float ExpMinusSquare(float y) {
    // For y = 1.3, b is 1.25 and del is 0.05 * 2.55 = 0.1275; the exponents add up to 1.5625 +
    // 0.1275 = 1.69.
    const float b = std::trunc(y * 16.0f) / 16.0f;
    const float del = (y - b) * (y + b);
    return std::exp(-b * b) * std::exp(-del);
}

} // namespace

float CodyErf(float x) {
    const float y = std::fabs(x);
    if (y <= kThresh) {
        // For tiny y the square is dropped and the ratio becomes kA[3] / kB[3] = 1.12838, the
        // slope 2 / sqrt(pi) of erf at zero.
        const float ysq = y > kSmall ? y * y : 0.0f;
        float num = kA[4] * ysq, den = ysq;
        for (int i = 0; i < 3; ++i) {
            num = (num + kA[i]) * ysq;
            den = (den + kB[i]) * ysq;
        }
        return x * (num + kA[3]) / (den + kB[3]);
    }
    float erfc;
    if (y <= 4.0f) {
        float num = kC[8] * y, den = y;
        for (int i = 0; i < 7; ++i) {
            num = (num + kC[i]) * y;
            den = (den + kD[i]) * y;
        }
        erfc = (num + kC[7]) / (den + kD[7]) * ExpMinusSquare(y);
    } else if (y >= kBig) {
        erfc = 0.0f;
    } else {
        // Here ysq is 1 / y², which makes r a small correction to the leading term kSqrPi / y.
        const float ysq = 1.0f / (y * y);
        float num = kP[5] * ysq, den = ysq;
        for (int i = 0; i < 4; ++i) {
            num = (num + kP[i]) * ysq;
            den = (den + kQ[i]) * ysq;
        }
        const float r = ysq * (num + kP[4]) / (den + kQ[4]);
        erfc = (kSqrPi - r) / y * ExpMinusSquare(y);
    }
    const float e = (0.5f - erfc) + 0.5f;
    // A NaN fails the range tests above, runs through the last erfc form and comes out as NaN.
    return x < 0.0f ? -e : e;
}

}  // namespace tn::compute
