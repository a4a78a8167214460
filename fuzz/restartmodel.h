// The small solver model shared by the restart harness and the seed writer: a 4 x 4 x 4 grid
// whose eight interior nodes are the cells of one cast entity, with every restart module on
// when asked, so a restart file written over it by the solver's own writer passes the reader's
// count and length checks and takes the fuzzer into every block.
#pragma once

#include "compute/output/frames.h"
#include "compute/output/outputstate.h"
#include "fuzz/fuzzinput.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tnfuzz {

using namespace tn::compute;

struct RestartModel {
    explicit RestartModel(std::filesystem::path folder = WorkDir()) : folder(std::move(folder)) {}
    std::filesystem::path folder;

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
        Out.Paths.projectFolder = folder.string();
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

} // namespace tnfuzz
