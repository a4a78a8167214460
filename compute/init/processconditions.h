// The per-step process conditions that open every time step, and the table lookups they use.
//
// Each condition keeps its own lookup, and they differ exactly at the breakpoints:
//
// | lookup             | rule                                           | used by                 |
// |--------------------|------------------------------------------------|-------------------------|
// | LookupFirstAtLeast | bisection, first k with b(k) >= x, interpolate | basin pressure          |
// | LookupScanUpper    | scan, first i with b(i-1) < x <= b(i)          | outlets, rotation rows  |
// | FastFlowStateAt    | scan, first i with b(i) <= x < b(i+1), v(i) truncated | fast-flow state  |
//
// All interpolate with 1e-10 added to the key interval, in single precision.
#pragma once

#include "compute/input/propertytable.h"
#include "compute/state/processfields.h"

#include <cstdint>

namespace tn::compute {

float LookupFirstAtLeast(const PropertyTable& t, float x);
// False when no interval matches (x at or below b(0), or above the guard).
bool LookupScanUpper(const float* b, int n, float x, int* row, float* frac);
float LookupScanUpperValue(const PropertyTable& t, float x);
int32_t FastFlowStateAt(const PropertyTable& t, float x);

// The step prologue and its groups.
void SpecialModule_First();
void UpdateBasinPressure();
void UpdateFastFlowState();
void RotateGravity();

// Void pressure of the non-full cast cells (OpenMP over the extended cast list).
void SetVoidPressure();
// Overflow and pressure outlets.
void UpdateOverflowCells();
int32_t FloodVoidRegion(int32_t startNode, int32_t* count, int32_t* nodeList, int32_t* marks, int32_t* outletFlags);

} // namespace tn::compute
