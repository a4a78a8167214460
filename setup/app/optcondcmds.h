// The Simulation menu's condition and instrument commands that open the optional models' sheets
// and the casting devices' dialogs (the rules are condrules.h's):
//   | id    | command                      | opens                                   | rule        |
//   | 33150 | "&Centrifugal Casting..."    | "Centrifugal Casting" sheet             | F           |
//   | 33172 | "Mold E&rosion..."           | "Mold Erosion" sheet                    | open        |
//   | 33173 | "&Flow Tracking..."          | "Flow Tracking" sheet                   | open        |
//   | 33185 | "C&ast Iron..."              | "Cast Iron" sheet on the set-up's one   | G           |
//   | 33186 | "Cor&e Gas..."               | "Core Gas": the advanced page when the  | open        |
//   |       |                              | preference Enable_Core_Adv is 1         |             |
//   | 61678 | "&Misrun..."                 | "Misrun" sheet                          | open        |
//   | 33044 | "Se&gregation Model..."      | "Segregation Model"                     | open        |
//   | 32987 | "&Pouring Basin..."          | "Pouring Basin" on the BASIN entity;    | D, BASIN    |
//   |       |                              | refused (59398) while gravity is off    |             |
//   | 33018 | "S&topper..."                | "Stopper"                               | D, STOPPER  |
//   | 33027 | "Stal&k..."                  | "Stalk"                                 | D, STALK    |
//   | 32893 | "Filter..."                  | "Filter"                                | D, FILTER   |
//   | 33097 | "Exothermic Powder..."       | "Exothermic Powder" (records synced     | F           |
//   |       |                              | with the OVERFLOW entities first)       |             |
//   | 33170 | "&Cold Flake..."             | "Cold Flake" (three values, on a copy)  | open        |
//   | 33023 | "&Exothermic Sleeve..."      | "Exothermic Sleeve"                     | B           |
//   | 32910 | (no menu item)               | nothing                                 | E           |
// The sheets and dialogs write the model and mark the project modified on their OK; every
// command redraws the project's views afterwards.
#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

void RegisterOptionalConditionCommands(tn::ui::CMDIFrameWnd& frame);

// Message 59398, Pouring Basin's refusal while gravity is off.
extern const char* const kPouringBasinNeedsGravity;

} // namespace tn::setup
