/*
 * Tests the set-up checks against the physics, the defaults and filling time estimate of an inlet,
 * and the carrying of gates over to a new mesh. The tests start from one builder, which turns the
 * sand test model into a set-up with no findings. A test then changes one thing in it, so that a
 * finding can only come from that change. Findings are compared as whole lists, so an extra line
 * fails a test just as a missing or reworded one does.
 */
#include "setup/persist/setupcheck.h"

#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/gates/gate.h"
#include "setup/model/gates/gatefinder.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/gravity.h"
#include "setup/persist/prepdata.h"
#include "setup/persist/testmodels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The sand model made sound for a gravity sand casting that fills and solidifies: the cast
// material with every curve the analysis reads (liquidus 615 C), the mould's, the inlet on the
// +Y face at 700 C, gravity along the pour (-y).
std::unique_ptr<TestModel> SoundModel() {
    auto m = MakeSandModel();
    CPrepData& p = m->prep;
    // Entity 1 is the cast and entity 2 the mould. Both get a conductivity, but the liquidus and
    // the curves 5 and 6 go to the cast alone.
    for (int number : {1, 2}) {
        CMaterialInfo& mat = p.simEntityPool->findByNumber(number)->getMaterialInfo();
        // A curve here is a single point whose second component is the value, so the liquidus read
        // back from the curve set below is 615.
        mat.curves[1] = {Float2(1e10f, 1000.0f)};
        mat.curves[CMaterialInfo::kConductivityCurve] = {Float2(1e10f, number == 1 ? 150.0f : 1.0f)};
        if (number == 1) {
            mat.curves[CMaterialInfo::kLiquidusCurve] = {Float2(1e10f, 615.0f)};
            mat.curves[5] = {Float2(1e10f, 4.0e5f)};
            mat.curves[6] = {Float2(1e10f, 0.0013f)};
        }
    }
    CGate* g = p.gatePool->at(0);
    // The findings about a gate begin with this name, so the expected texts below depend on it.
    g->name = "Gate_1";
    g->tempConst = 700.0f;
    // Analysis type 3 both fills and solidifies, so either kind of end can be reached; the cases
    // below switch to 0 (filling only) and 1 (heat only) to take one away.
    p.task->analysisType = 3;
    p.task->processType = 0;
    p.gravity->enable = 1;
    // The melt enters through the y+ face heading for -y, so this gravity lies at 0 degrees to the
    // inflow, well inside the 45 degree limit.
    p.gravity->setDirection(CGravityForce::MINUS_Y);
    // End type 1 is the solid fraction; the cases below use 0 for the filling rate and 3 for the
    // maximum temperature.
    p.ending->type = 1;
    return m;
}

TEST(SetupPhysics, EachUnsoundInputIsNamedWithItsReason) {
    // The unchanged model must give no finding, or the one-line lists expected below would prove
    // nothing. The temporary model lives until the end of the full expression, so the reference to
    // its prep holds during the call.
    EXPECT_EQ(tn::setup::CheckSetupPhysics(SoundModel()->prep), std::vector<std::string>{});
    struct Case {
        const char* what;
        std::function<void(CPrepData&)> change;
        const char* finding;
    };
    // Each change breaks one rule and leaves the others kept. For the pouring temperature the band
    // runs from 615 to 615 + 400 = 1015 C: -50 falls below it and 1100 lies 485 K above the
    // liquidus, while the sound 700 is inside.
    const Case cases[] = {
        {"frozen pour", [](CPrepData& p) { p.gatePool->at(0)->tempConst = -50.0f; },
         "Gate_1: the pouring temperature -50 C is below the liquidus of the cast material, 615 C: the melt "
         "would freeze as it enters."},
        {"far above", [](CPrepData& p) { p.gatePool->at(0)->tempConst = 1100.0f; },
         "Gate_1: the pouring temperature 1100 C is more than 400 K above the liquidus of the cast material, 615 C."},
        {"a steel's liquidus",
         [](CPrepData& p) {
             p.simEntityPool->findByNumber(1)->getMaterialInfo().curves[CMaterialInfo::kLiquidusCurve] = {
                 Float2(1e10f, 1510.0f)};
             // The solidus moves up with the liquidus and stays 60 K below it. The gate is
             // untouched: its 700 C is now too cold only because the limit rose to 1510 C.
             p.simEntityPool->findByNumber(1)->getMaterialInfo().curves[CMaterialInfo::kSolidusCurve] = {
                 Float2(1e10f, 1450.0f)};
         },
         "Gate_1: the pouring temperature 700 C is below the liquidus of the cast material, 1510 C: the melt "
         "would freeze as it enters."},
        {"gravity off", [](CPrepData& p) { p.gravity->enable = 0; },
         "Gravity is off in a Sand Casting process: the melt would not fall into the mould (Gravity Force: "
         "Enable)."},
        {"gravity sideways", [](CPrepData& p) { p.gravity->setDirection(CGravityForce::MINUS_Z); },
         "Gravity points -Z, across or against the pour at Gate_1 (y+): in a Sand Casting process the melt "
         "falls through the gate."},
        {"end out of reach",
         [](CPrepData& p) { p.task->analysisType = 0; },
         "The end condition \"Solid Fraction (100.000000)%\" cannot be reached in \"Mold Filling Only(No Heat)\", "
         "which computes no solidification: the run ends when the mould is full."},
        {"a filling's end in a cooling",
         [](CPrepData& p) {
             p.task->analysisType = 1;
             // The end has to change along with the analysis, since the solid fraction of the
             // sound model can be reached in a cooling.
             p.ending->type = 0;
         },
         "The end condition \"Filling Rate (100.000000)%\" cannot be reached in \"Heat/Solidification "
         "Only(No Fluid)\", which computes no filling: the run ends when the casting is solid."},
        {"a temperature's end in a filling only",
         [](CPrepData& p) {
             p.task->analysisType = 0;
             // With the solid fraction left in place this would repeat the earlier filling-only
             // case; the temperature end brings out the text about heat instead.
             p.ending->type = 3;
         },
         "The end condition \"Max Temperature (100.000000) C\" cannot be reached in \"Mold Filling Only(No "
         "Heat)\", which computes no temperatures."},
        {"closed gate", [](CPrepData& p) { p.gatePool->at(0)->openFraction.assign(4, 0.0f); },
         "Gate_1 (y+): its area is 0 mm^2, so no melt can enter."},
        {"no gate", [](CPrepData& p) { p.gatePool->at(0)->status = kGateUnused; },
         "No gate is defined: no melt can enter the mould (Gate Condition: pick an opening in the view)."},
        {"no viscosity", [](CPrepData& p) { p.simEntityPool->findByNumber(1)->getMaterialInfo().curves[6].clear(); },
         "Cast (AC4CH): the material has no Dynamic Viscosity, which the analysis needs."},
        {"no mould material", [](CPrepData& p) { p.simEntityPool->findByNumber(2)->getMaterialInfo().assigned = 0; },
         "Mold: no material is assigned."},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps the changes from adding up, so the order of the table
        // does not matter.
        auto m = SoundModel();
        c.change(m->prep);
        EXPECT_EQ(tn::setup::CheckSetupPhysics(m->prep), std::vector<std::string>{c.finding}) << c.what;
    }
    // A shot sleeve's plunger feeds a die casting without a gate.
    {
        auto m = SoundModel();
        m->prep.gatePool->at(0)->status = kGateUnused;
        // The unused gate alone gives the "No gate" finding, as the table shows. Marking the cast
        // entity as a sleeve is the one further change, and it must silence that finding.
        m->prep.simEntityPool->findByNumber(1)->part = PART_SLEEVE;
        EXPECT_EQ(tn::setup::CheckSetupPhysics(m->prep), std::vector<std::string>{});
    }
    // Gravity is no matter of a die casting.
    auto m = SoundModel();
    m->prep.task->processType = 4;
    // The same switch gives a finding under process type 0, so the empty list here comes from the
    // process type.
    m->prep.gravity->enable = 0;
    EXPECT_EQ(tn::setup::CheckSetupPhysics(m->prep), std::vector<std::string>{});
}

TEST(SetupPhysics, ANewInletPoursAboveTheLiquidusAndTheEstimateUsesTheOpenArea) {
    auto m = SoundModel();
    CGate* g = m->prep.gatePool->at(0);
    g->tempConst = 0.0f;
    // Zero in both the temperature and the constant input stands for an inlet nobody has filled
    // in, which is what lets the defaults be applied.
    g->setConstantInput(0.0f);
    ASSERT_TRUE(m->prep.applyInletDefaults(*g));
    // The default is the liquidus of the cast plus 100: 615 + 100 = 715 C.
    EXPECT_FLOAT_EQ(g->tempConst, 715.0f);
    EXPECT_FLOAT_EQ(g->getConstantInput(), 0.5f);
    EXPECT_FALSE(m->prep.applyInletDefaults(*g)); // the user's values stay
    // 16000 mm^3 through 400 mm^2 at 500 mm/s; through three whole faces and a half one, 350 mm^2.
    EXPECT_FLOAT_EQ(m->prep.estimateFillingTime(), 0.08f);
    // The gate has four faces of 100 mm^2, so the open area is (1 + 1 + 1 + 0.5) * 100 = 350 mm^2.
    // At 500 mm/s that is 175000 mm^3/s, and 16000 mm^3 take about 0.091 s.
    g->openFraction = {1.0f, 1.0f, 1.0f, 0.5f};
    EXPECT_FLOAT_EQ(float(m->prep.inletFlowRate()), 350.0f * 500.0f);
    EXPECT_FLOAT_EQ(m->prep.estimateFillingTime(), 16000.0f / (350.0f * 500.0f));
    // A gate that is no inlet pours nothing.
    g->status = kGateOutlet;
    // With no inlet the flow rate has nothing to add up, and the estimate must come back as
    // exactly 0 rather than as infinity.
    EXPECT_EQ(m->prep.estimateFillingTime(), 0.0f);
    // The z+ face's melt flows down.
    CGate top(0, 5);
    // The inflow direction points into the mould, against the outward side of the face: z+ gives
    // -1 in z.
    EXPECT_EQ(top.inflowDirection().z, -1.0f);
    EXPECT_EQ(top.inflowDirection().x, 0.0f);
}

TEST(KeptGates, ANewMeshGetsTheGateBackWhereItWasOrNamesIt) {
    auto m = SoundModel();
    CGate* g = m->prep.gatePool->at(0);
    // A speed other than the default 0.5 shows later that the value came back from the kept gate
    // and was not filled in anew.
    g->velConst[1] = 0.7f;
    std::vector<KeptGate> kept;
    // The gates must be kept before the mesh is updated, because the update leaves an unused gate
    // in the pool in place of the inlet.
    KeepGates(*m->prep.gatePool, kept);
    ASSERT_EQ(kept.size(), 1u);
    // The same cast on a finer mesh: 5 mm cells, the gate 4 x 4 faces at the same place.
    COrthoGrid& mesh = m->mesh;
    mesh.setUniformAxis(0, 0.0f, 5.0f, 12);
    mesh.setUniformAxis(1, 0.0f, 5.0f, 12);
    mesh.setUniformAxis(2, 0.0f, 5.0f, 12);
    mesh.allocateCells();
    // The mould fills the whole block first and the cast overwrites its part of it; the other
    // order would bury the cast. Cells 4 to 8, 4 to 12 and 4 to 8 of 5 mm span 20 x 40 x 20 mm,
    // which is 16000 mm^3, and reach the y+ side of the mesh.
    mesh.fillBox(0, 0, 0, 12, 12, 12, 2);
    mesh.fillBox(4, 4, 4, 8, 12, 8, 1);
    m->update();
    ASSERT_EQ(m->prep.gatePool->size(), 1);
    EXPECT_EQ(m->prep.gatePool->at(0)->status, kGateUnused);
    EXPECT_EQ(RestoreGates(kept, *m->prep.gatePool), std::vector<std::string>{});
    const CGate* back = m->prep.gatePool->at(0);
    EXPECT_EQ(back->name, "Gate_1");
    EXPECT_EQ(back->status, kGateInlet);
    EXPECT_FLOAT_EQ(back->tempConst, 700.0f);
    EXPECT_FLOAT_EQ(back->getConstantInput(), 0.7f);
    // 16 faces of 25 mm^2 give the same 400 mm^2 that the coarser mesh had in four faces.
    EXPECT_FLOAT_EQ(back->getArea(), 400.0f);
    // A mesh where the cast no longer reaches that face: the gate is named, not silently lost.
    mesh.fillBox(0, 0, 0, 12, 12, 12, 2);
    // The cast now ends at cell 8, 40 mm up, with four cells of mould between it and the y+ side,
    // so there is no opening to match. The kept list is used a second time, so restoring must not
    // use it up.
    mesh.fillBox(4, 4, 4, 8, 8, 8, 1);
    m->update();
    EXPECT_EQ(RestoreGates(kept, *m->prep.gatePool), std::vector<std::string>{"Gate_1 (y+)"});
}

} // namespace
