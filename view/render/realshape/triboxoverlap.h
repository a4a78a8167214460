// Whether a closed triangle and an axis-aligned box overlap: the separating-axis test of
// Akenine-Moeller in single precision (nine edge-by-box-axis cross products, the three box
// axes, then the triangle's plane against the box). Touching counts as overlap: every
// comparison is strict in the direction of rejection and there is no tolerance.
#pragma once

// 1 when the triangle (three vertices of three floats) and the box overlap, 0 when a
// separating axis exists. Pure.
int TriBoxOverlap(const float boxCentre[3], const float boxHalfSize[3], const float triangle[3][3]);
// 1 when the plane normal . p + d = 0 meets the box of the given half sizes centred at the
// origin (the nearer corner gives a value <= 0 and the farther >= 0).
int PlaneBoxOverlap(const float normal[3], float d, const float boxHalfSize[3]);
