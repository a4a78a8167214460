// When the condition and instrument commands of the Simulation menu are enabled, read from the
// active project (the frame routes every one of them there):
//   | rule | enabled when                                                                |
//   | B    | the project has a mesh                                                      |
//   | C    | a mesh, and every simulation entity's material is defined (SETUP_COMPLETE)   |
//   | D    | a mesh, and a CAST simulation entity of the command's part                   |
//   | E    | a mesh, and the model holds a CHANNEL entity (MODEL_HAS_CHANNEL)             |
//   | F    | the entity pool holds an entity                                             |
//   | G    | a simulation entity exists and every CAST one's material is of the alloy      |
//   |      | system "Cast Iron" exactly (letter case counts)                              |
// Every rule is false without an active project; a command with no rule is enabled exactly
// while a project is open.
#pragma once

#include <cstdint>

namespace tn::ui {
class CCmdUI;
}

class CTQGeomDoc;

namespace tn::setup {

enum class CondRule { Open, B, C, D, E, F, G };

// The rule over a project (null: none open); `part` is rule D's CAST part.
bool CondRuleHolds(CondRule rule, const CTQGeomDoc* doc, int32_t part = -1);
// The rule over the frame's active project.
bool ActiveCondRuleHolds(CondRule rule, int32_t part = -1);
// An update handler that enables its command by the rule.
void EnableByRule(tn::ui::CCmdUI& ui, CondRule rule, int32_t part = -1);

} // namespace tn::setup
