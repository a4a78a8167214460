// What the flow and fill binding needs from the heat model of the run, reached through hooks
// so that the flow side and the heat binding stay apart. An unfilled hook ends the run with
// "<Name> is not available in this build." when a flow routine first needs it.
#pragma once

#include <cstdint>

namespace tn::compute {

struct FlowHeatLinkTable {
    // The heat model's solid fraction and heat capacity of one node at its stored temperature
    // (the heat step's per-node property update).
    void (*UpdateCellProperties)(int32_t node) = nullptr;
    // The cast alloy's heat content at the liquidus and at the solidus (HLIQ, HSOL), known
    // once the enthalpy curves are set up.
    void (*AlloyHeatContents)(float& liquidus, float& solidus) = nullptr;
};
extern FlowHeatLinkTable FlowHeatLinks;

// The flow lists the initialisation builds (cast list, open, fluid, surface and border lists
// with their counts) as the flow and fill kernels read them; called after every call that
// rebuilds them.
void RebindFlowLists();

}  // namespace tn::compute
