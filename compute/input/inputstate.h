// Everything the solver's input side reads, one struct per topic; the run loops read it
// afterwards. Reset by value-initialising (each topic's defaults are its member defaults).
#pragma once

#include "compute/input/channelsettings.h"
#include "compute/input/controlsettings.h"
#include "compute/input/cyclicsettings.h"
#include "compute/input/hpdcsettings.h"
#include "compute/input/inflowsettings.h"
#include "compute/input/materialsettings.h"
#include "compute/input/modelsettings.h"
#include "compute/input/processsettings.h"
#include "compute/input/modulesettings.h"
#include "compute/input/runsettings.h"

namespace tn::compute {

struct InputState {
    SetupHeader Header;
    ResultTags Tags;
    RunDefaults Run;
    SolverControl Control;
    EndCondition End;
    OutputConditions Outputs;
    MaterialSettings Materials;
    InflowSettings Inflow;
    ModelSettings Models;
    CyclicCastingState Cyclic;
    ChannelSettings Channels;
    HpdcSettings Hpdc;
    ProcessSettings Process;
    MeshEntities Mesh;
    CastEntities Cast;
    ModuleSwitches Modules;
    RunSwitches Switches;
    OptionalModules Optional;
};

}  // namespace tn::compute
