// Document commands of the optional physics opened so far from the Simulation menu:
//   33191 "Gas Entrapmen&t"       the "Gas Entrapment" sheet
//   33160 "Particle &Tracing..."  the "Particle Tracing" sheet
// each enabled while a project with set-up data is active; the sheet's applying OK marks the
// project modified.
#pragma once

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

void RegisterPhysicsConditionCommands(tn::ui::CMDIFrameWnd& frame);

} // namespace tn::setup
