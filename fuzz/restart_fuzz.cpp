// The restart reader and the history writer's replay of the event files. Byte 0 of the input
// picks the reader (even: the input is the restart file; odd: it is each event file in turn),
// the rest is the file. The set-up is a small grid with every restart module on, so the
// reader's count and length checks meet the input everywhere.
#include "compute/output/frames.h"
#include "compute/output/outputstate.h"
#include "compute/output/restart.h"
#include "fuzz/fuzzinput.h"

#include <cstring>
#include <vector>

using namespace tn::compute;

namespace {

struct Setup {
    std::vector<int16_t> ci{0}, cj{0}, ck{0};
    std::vector<int32_t> gridToCell, entityOfNode, entityMaterial{0, 1}, entityType{0, 0};
    std::vector<std::vector<float>> cells, nodes;
    std::vector<int16_t> state, wet, lists[12];
    std::vector<uint8_t> surface;
    std::vector<float> cycleStart, pocket, coreA;
    std::vector<int32_t> axis, label;

    float* cell() {
        cells.emplace_back(Out.NCELL + 1, 0.0f);
        return cells.back().data();
    }
    float* nodeField() {
        nodes.emplace_back(Out.NGRID + 1, 0.0f);
        return nodes.back().data();
    }

    void Apply(bool cyclicModules) {
        cells.clear();
        nodes.clear();
        cells.reserve(64);
        nodes.reserve(16);
        Out = OutputState{};
        Out.Paths.projectName = "case";
        Out.Paths.projectFolder = tnfuzz::WorkDir().string();
        Out.Paths.resultFolder = "case_Res";
        Out.IMAX = Out.JMAX = Out.KMAX = 4;
        Out.NGRID = 64;
        gridToCell.assign(65, 0);
        entityOfNode.assign(65, 0);
        int c = 0;
        ci.resize(1);
        cj.resize(1);
        ck.resize(1);
        for (int k = 2; k <= 3; ++k)
            for (int j = 2; j <= 3; ++j)
                for (int i = 2; i <= 3; ++i) {
                    const int n = i + 4 * (j - 1) + 16 * (k - 1);
                    gridToCell[n] = ++c;
                    entityOfNode[n] = 1;
                    ci.push_back(int16_t(i));
                    cj.push_back(int16_t(j));
                    ck.push_back(int16_t(k));
                }
        Out.NCELL = Out.NCAST = c;
        Out.CastCellI = ci.data();
        Out.CastCellJ = cj.data();
        Out.CastCellK = ck.data();
        Out.GridToCell = gridToCell.data();
        Out.EntityOfNode = entityOfNode.data();
        Out.EntityMaterial = entityMaterial.data();
        Out.EntityType = entityType.data();
        Out.EntityCount = 1;
        Out.RunMode = 3;
        for (float** f :
             {&Out.FluidFraction, &Out.FluidFractionOld, &Out.FillFrontFraction, &Out.SolidFraction,
              &Out.PreviousSolidFraction, &Out.Viscosity, &Out.VelocityU, &Out.VelocityV, &Out.VelocityW,
              &Out.Pressure, &Out.OldVelocityU, &Out.OldVelocityV, &Out.OldVelocityW})
            *f = cell();
        for (float** f : {&Out.Temperature, &Out.Density, &Out.EffectiveHeatCapacity, &Out.OldEnthalpy,
                          &Out.SpecificHeat, &Out.Conductivity})
            *f = nodeField();
        state.assign(Out.NCELL + 1, 1);
        wet.assign(Out.NCELL + 1, 1);
        surface.assign(Out.NCELL + 1, 0);
        Out.CellState = state.data();
        Out.WetFlag = wet.data();
        Out.SurfaceFlag = surface.data();
        for (auto& l : lists)
            l.assign(Out.NCELL + 1, 0);
        for (int a = 0; a < 12; ++a)
            Out.R.NodeLists[a] = lists[a].data();
        Out.GateCount = 1;
        Out.PouringCupCount = 1;
        Out.R.EntityCellCount = {0, Out.NCELL};
        Out.SelectResultFields = [](int) {
            std::memset(Out.HistoryFieldSelection, 0, 110);
            for (int s : {1, 3, 4, 5, 9})
                Out.HistoryFieldSelection[s] = 2;
        };
        if (cyclicModules) {
            Out.CyclicRun = 1;
            Out.CycleCount = 2;
            cycleStart.assign(3, 0.0f);
            Out.CycleStartTime = cycleStart.data();
            Out.SoluteCount = 1;
            Out.SoluteConcentration = cell();
            Out.StopperCount = 1;
            Out.ShrinkageVolumeOn = 1;
            Out.PocketCapacity = 3;
            pocket.assign(3, 0.0f);
            label.assign(Out.NCELL + 1, 0);
            Out.R.PocketLabel = label.data();
            Out.R.PocketShrinkage = pocket.data();
            Out.AdditionalPourCount = 1;
            Out.R.AdditionalPourTable.assign(4, 0.0f);
            Out.BackPressureModel = 1;
            Out.R.BackPressureRegionPressure.assign(3, 0.0f);
            Out.R.BackPressureRegionVolume.assign(3, 0.0f);
            Out.ParticleTracing = 1;
            Out.R.ParticleSourceFlags = {0};
            Out.PlungerCount = 1;
            Out.PlungerPartialCount = 1;
            axis.assign(2, 1);
            Out.PlungerPartialAxisIndex = axis.data();
            Out.PlungerPartialCover = cell();
            Out.StageFileCount = 1;
            Out.SensorFileEnabled = 1;
        }
        InitFrameBuffers();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static Setup setup;
    setup.Apply(data[0] & 2);
    std::filesystem::create_directories(tnfuzz::WorkDir() / "case_Res");
    if ((data[0] & 1) == 0) {
        tnfuzz::InputFile("case_Res/case.mid", data + 1, size - 1);
        try {
            ResumeFromRestart();
        } catch (const OutputFault&) {
        }
    } else {
        for (const char* name : {"case_Res/case0001.tvf", "case_Res/case0001.tcs", "case_Res/case.ttl",
                                 "case_Res/case.tts", "case_Res/case.tgr"})
            tnfuzz::InputFile(name, data + 1, size - 1);
        try {
            WriteHistoryResultFile(1, 0);
        } catch (const OutputFault&) {
        }
    }
    return 0;
}
