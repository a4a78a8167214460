// tncompute: the solver program. Everything but the choice of the dialog front end and the
// solver's steps lives in the run-control library.
#include "compute/app/dialog/dialogfrontend.h"
#include "compute/app/headless.h"
#include "compute/app/runwiring.h"
#include "compute/app/threads.h"
#include "compute/app/tncompute_main.h"

int main(int argc, char** argv) {
    tn::compute::InstallStopSignals();
    tn::compute::UseSolverWaitPolicy(argv);
    tn::compute::InstallRunHooks();
    return tn::compute::TncomputeMain(argc, argv, &tn::compute::RunDialogFrontEnd);
}
