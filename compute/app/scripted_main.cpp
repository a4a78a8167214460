// tncompute_scripted: tncompute with the scripted run loop in place of the input driver and
// the physics, for tests of the program as a process (launcher peer, signals, exit status).
// TN_SCRIPT_STEPS and TN_SCRIPT_STEP_MS set the length of the run.
#include "compute/app/scriptedrun.h"
#include "compute/app/tncompute_main.h"

#include <cstdlib>

int main(int argc, char** argv) {
    tn::compute::scripted::Script s;
    if (const char* v = std::getenv("TN_SCRIPT_STEPS")) s.steps = std::atoi(v);
    if (const char* v = std::getenv("TN_SCRIPT_STEP_MS")) s.stepMs = std::atoi(v);
    tn::compute::scripted::Install(s);
    return tn::compute::TncomputeMain(argc, argv, nullptr);
}
