#include "thermo/api/calcrun.h"
#include "thermo/api/settings.h"
#include "thermo/calc/enginerun.h"
#include "thermo/calc/setup.h"
#include "thermo/calc/stepping.h"

#include <gtest/gtest.h>

using namespace tn::thermo;
using namespace tn::thermo::testkit;

TEST(Explore, CuNiStepping) {
    EngineRun run("explore");
    RunSetting r;
    r.composition = {{"Cu", 0}, {"Ni", 40}};
    r.tempStart = 1700;
    r.tempEnd = 1500;
    r.tempStep = -20;
    run.configure(r);
    ASSERT_EQ(prepareEquilibrium(), 0);
    ASSERT_EQ(dispatchCalculation(), 0);
    std::printf("%s\n-----\n%s\n", run.file("summary.out").c_str(), run.file("phase_bound.out").c_str());
}

TEST(Explore, CuNiScheil) {
    EngineRun run("explore2");
    RunSetting r;
    r.calcType = 3;
    r.composition = {{"Cu", 0}, {"Ni", 40}};
    r.tempStart = 1700;
    r.tempEnd = 1300;
    r.tempStep = -5;
    run.configure(r);
    ASSERT_EQ(prepareEquilibrium(), 0);
    ASSERT_EQ(dispatchCalculation(), 0);
    std::system(("cp -r " + run.resultPath() + " /tmp/scheil_result").c_str());
}
