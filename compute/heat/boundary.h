// The thermal boundary stage of a heat step (SetFD) and the thermal conditions of the domain
// faces, gate inlet faces and outlets.
//
// SetFD, in this order: channel state; after filling, the outer node of every open gate face
// whose after-filling condition is Normal becomes air (entity 0, cell state −1, not wet);
// face conductances (CalResist, or CalResistC / CalResistCEvent in cyclic runs); HeatSource
// and HeatDiagonal cleared; domain-face conditions; while the flow is computed, the convective
// coefficients of the fluid nodes (per cell in CoefWest … CoefTop, or added to the six
// per-node links in cyclic runs).
//
// Domain-face conditions, three passes: the six box faces (X−, X+, Y−, Y+, Z−, Z+; the later
// face wins on edges and corners), the gate inlet faces (one condition while filling, another
// after), the open outlets (adiabatic). Thermal types: 0 Normal (outer node at the ambient),
// 1 Adiabatic (outer node mirrors, link 0), 2 Temperature (outer node at the table value),
// 3 Heat-Flux (link 0, q/D added to the boundary node's HeatSource; positive heats the box).
// A type-2 or type-3 table without points sets nothing.
#pragma once

#include "compute/heat/heatfields.h"

namespace tn::compute {

// Value of a condition table for boundary node n: its variable picks the key (0 time,
// 1 filling ratio, 2 solidified ratio, 3 the node's temperature in °C; another variable
// the time).
float ConditionValue(const HeatModel& m, const PropertyTable& t, int32_t n);

// Face layout (FaceHtcX/Y/Z per face) and per-node layout (six links per node).
void ApplyThermalDomainBC(HeatModel& m);
void ApplyThermalFaceConditions(HeatModel& m);

void SetFD(HeatModel& m);

// True while the flow is computed (the advection terms count).
inline bool FlowActive(const HeatScalars& s) {
    return !(s.RunMode == 4 || (s.RunMode == 5 && s.FillingFinished == 1) || s.SolidificationOnly == 1);
}

// The boundary node of domain side `side` (1 X−, 2 X+, 3 Y−, 4 Y+, 5 Z−, 6 Z+) at in-plane
// position (u, v): (j, k) on the X sides, (i, k) on the Y sides, (i, j) on the Z sides.
inline int32_t FaceNode(const HeatGrid& g, int side, int u, int v) {
    switch ((side - 1) / 2) {
    case 0:
        return g.Node(side == 1 ? 2 : g.IMAX - 1, u, v);
    case 1:
        return g.Node(u, side == 3 ? 2 : g.JMAX - 1, v);
    default:
        return g.Node(u, v, side == 5 ? 2 : g.KMAX - 1);
    }
}

} // namespace tn::compute
