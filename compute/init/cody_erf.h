// erf(x) in single precision by W. J. Cody's rational Chebyshev approximations: an odd
// rational form below |x| = 0.46875, two erfc forms above (split at 4), with exp(-x²) taken as
// exp(-b²)·exp(-(|x|-b)(|x|+b)), b = floor(16|x|)/16, to keep its rounding error small.
#pragma once

namespace tn::compute {

float CodyErf(float x);

}  // namespace tn::compute
