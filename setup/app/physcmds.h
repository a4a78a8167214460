// The Simulation menu's commands of the optional physics' condition sheets:
//   33029 "&Gravity Force..."     the "Gravity Force" sheet
//   33030 "&Gravity Tilting..."   the "Gravity Tilting" sheet
//   32922 "&Fluid Flow Model..."   the "Fluid Flow Model" sheet (surface tension, turbulence)
//   33096 "Thi&xo Model..."        the "Dynamic Viscosity" sheet
//   33098 "&Back Pressure..."      the "Back Pressure" sheet
//   32924 "&Microstructure Model..." the "Microstructure Model" sheet
// each enabled while a project with set-up data is active; an applying OK or Apply marks it
// modified.
#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

void RegisterPhysicsCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
