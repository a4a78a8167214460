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

TEST(Explore, KScheil) {
    EngineRun run("explore3");
    RunSetting r;
    r.database = "KSCHEIL";
    r.calcType = 3;
    r.composition = {{"Al", 0}, {"Cu", 2}};
    r.tempStart = 940;
    r.tempEnd = 800;
    r.tempStep = -1;
    run.configure(r);
    ASSERT_EQ(prepareEquilibrium(), 0);
    ASSERT_EQ(dispatchCalculation(), 0);
    std::system(("rm -rf /tmp/kscheil_result; cp -r " + run.resultPath() + " /tmp/kscheil_result").c_str());
}

TEST(Explore, RegGap) {
    EngineRun run("explore4");
    RunSetting r;
    r.database = "REGGAP";
    r.calcType = 1;
    r.composition = {{"Au", 0}, {"Ni", 30}};
    r.tempStart = 1190;
    r.tempEnd = 1000;
    r.tempStep = -10;
    run.configure(r);
    ASSERT_EQ(prepareEquilibrium(), 0);
    ASSERT_EQ(dispatchCalculation(), 0);
    std::system(("rm -rf /tmp/reggap_result; cp -r " + run.resultPath() + " /tmp/reggap_result").c_str());
}

TEST(Explore, RegGapCritical) {
    for (double T : {1201.72, 1202.22, 1203.22, 1203.72}) {
        EngineRun run("explore5");
        RunSetting r;
        r.database = "REGGAP";
        r.calcType = 0;
        r.composition = {{"Au", 0}, {"Ni", 50}};
        r.tempStart = T;
        run.configure(r);
        ASSERT_EQ(prepareEquilibrium(), 0);
        testing::internal::CaptureStdout();
        ASSERT_EQ(dispatchCalculation(), 0);
        testing::internal::GetCapturedStdout();
        const std::string s = run.file("summary.out");
        std::printf("T=%g\n%s\n", T, s.substr(s.find("MP[")).substr(0, 200).c_str());
    }
}
