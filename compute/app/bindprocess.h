// The per-step process conditions over the run: their views of the field store, the flow
// cells, the mesh tables and the cell lists, and their settings as the readers stored them.
//
// BindProcessViews (bindviews.h) loads everything once per run loop; BindProcessLists only the
// list views and counts, which InitFlowFields, InitProcessModules and the stoppers rebuild.
// After SpecialModule_First the counts the stoppers changed go back to the shared cell-list
// counts, so the other areas walk the same lists.
#pragma once

#include <cstdint>
#include <vector>

namespace tn::compute {

struct InputState;
struct PresetHeat;

void BindProcessLists();
// Publishes the open-cell and wall-cell counts the process state keeps to CellLists.
void PublishProcessLists();
// The cast heat values the cycle entity presets use for filled cast cells in a solidification
// run; the heat set-up provides them. Without them a preset that needs them ends the run.
void SetProcessPresetHeat(const PresetHeat& heat);
// 1 when the set-up has a plunger whose piston touches a cooling-channel entity (material 5):
// the piston then carries that channel, and the restart keeps the channel's moved cells. Taken
// from the input alone, so a run that writes a restart and one that reads it agree on it.
int PistonCarriesChannel(const InputState& in);
// The piston's motion state in the restart's six plunger words (start time, fill ratio, inlet
// closed, stroke, moving, end time) and its rear columns (the channel cells it carries), and
// back after a resume, so the shot goes on where it stopped.
void SavePlungerMotion(uint32_t words[6], std::vector<int32_t>& rearIndex, std::vector<float>& rearCover);
void RestorePlungerMotion(const uint32_t words[6], const std::vector<int32_t>& rearIndex,
                          const std::vector<float>& rearCover);

}  // namespace tn::compute
