// The main frame's Simulation-menu commands that open the sensor, task, solution and
// end/output dialogs:
//   32908 "&Sensor..."                  the sensor dialog, sensor editing with the clip plane on
//   32918 "&Task Design..."             the "Task Design" sheet
//   32888 "S&olution Method..."         the "Solution Method" sheet
//   32889 "&End/Output Condition..."    the end/output dialog
// each enabled while a project with set-up data is active (Sensor: once it has a mesh).
// Call after RegisterDomainMouldCommands, whose hooks reach the active project.
#pragma once

#include <functional>

class CSensorList;

namespace tn::ui {
class CMDIFrameWnd;
}

namespace tn::setup {

// What the commands need of the main frame beyond its command route.
struct ConditionFrameHooks {
    // The property bar's sensor list refilled from these sensors.
    std::function<void(const CSensorList*)> sensorsChanged;
    // The section controls refreshed (the clip plane moved or came on).
    std::function<void()> refreshSection;
};

void RegisterConditionCommands(tn::ui::CMDIFrameWnd& frame, ConditionFrameHooks hooks);

} // namespace tn::setup
