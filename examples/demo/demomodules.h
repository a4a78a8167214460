// makedemo's module options: the gravity demo with one of the solver's modules switched on, as a
// user switches it on in the pre-processor's dialogs (see demomodules.cpp for each fixture).
#pragma once

#include <string>
#include <vector>

class CGeomEntityPool;
class CPrepData;

struct DemoModules {
    bool exotherm = false;     // an exothermic sleeve beside the sprue
    bool shrinkage = false;    // shrinkage with the shrinkage-volume pockets
    bool backPressure = false; // the cavity's air as gas regions with their own pressures
    bool stopper = false;      // a stopper between runner and ingate, opened after 0.3 s
    bool stalk = false;        // the sprue as a stalk, released 1 s into the pour
    bool centrifugal = false;  // the mould spinning about the plate's x axis
    bool flowTracing = false;  // tracers of where the melt of each inlet goes
    bool misrun = false;       // misrun prediction
    bool coreGas = false;      // gas of the binder of the sand, taken as a core
    bool thermostat = false;   // a heating channel under the plate, on a thermostat
    bool secondary = false;    // a sand core in the plate and every secondary-physics module on
    // With secondary: the modules left off (--without NAME), to compare a run with one module
    // less against the whole set.
    std::vector<std::string> without;
    bool Without(const char* name) const;
    std::string initialDistribution; // start from this progress result (fill and temperature)
};

// Takes the module option at argv[i] (and its value); 1 taken, 0 not a module option, -1 a
// bad value (the message has been printed).
int ParseModuleOption(int argc, char** argv, int& i, DemoModules& m);
extern const char* const kModuleUsage;

// The part the sprue is (a stalk, or a runner), and the runner's box with room for a stopper.
int SpruePart(const DemoModules& m);
void AdjustRunner(const DemoModules& m, float runner[6]);
// Entities of the modules, added with the demo's own before meshing. False when one cannot be
// built.
bool AddModuleEntities(CGeomEntityPool& pool, const DemoModules& m, const float runner[6]);
// The modules' settings once the model is meshed and has its materials. False (with a message
// printed) when one cannot be set.
bool ApplyModules(CPrepData& setup, const DemoModules& m);
// What the saved project's XML companion "<project>.pxm" needs beside what the pre-processor
// writes (the thermal stress and sand tracing elements of --modules). False (with a message
// printed) when the companion cannot be read or written.
bool CompleteCompanion(const std::string& companion, const DemoModules& m);
