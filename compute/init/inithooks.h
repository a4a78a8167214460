// The steps of later solver areas that the initialisation calls, by their names. A step that
// no area has filled ends the run with "<name> is not available in this build." (RunFault),
// never a silent no-op. Tests fill them with recording doubles.
#pragma once

#include <functional>
#include <string>

namespace tn::compute {

struct InitHooks {
    std::function<void(int)> CheckDiskSpaceForProgressResult;
    std::function<void(int)> PrintTQRVer010002;
    std::function<void()> ApplyGatePressureBC;
    std::function<void()> ApplyThermalDomainBC;
    std::function<void()> ApplyInitialDistribution;
    std::function<void()> InitCycleEntPreset;
    std::function<void(int node)> UpdateCellProperties;
};

extern InitHooks InitSteps;

// Runs a step or ends the run naming it.
void CallInitStep(const std::function<void()>& step, const char* name);
template <class Arg> void CallInitStep(const std::function<void(Arg)>& step, const char* name, Arg arg) {
    if (!step) CallInitStep(std::function<void()>(), name);
    step(arg);
}

}  // namespace tn::compute
