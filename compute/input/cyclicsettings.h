// Cyclic casting: the schedule of die events of every cycle, the media of spray and air-blow
// stages, the entities that return to the die, the intermediate cycles with their output
// lists, and the contact table between entities per stage ([CYCLIC_CASTING] and the XML
// CYCLIC_CASTING element).
//
// Stage 1 is the start of a cycle; the die events are stages 2..S. Event kinds: 0 none,
// 1 detaching, 2 die open, 3 removal, 4 spray, 5 cooling, 6 die close, 7 air blow, 8 lead
// time. Control types: 0 time, 1 filling, 2 solidification, 3 temperature, 4 angle, 5 cycle,
// 6 displacement, 7 sensor, −1 unknown.
//
// | field            | meaning                                                          |
// |------------------|------------------------------------------------------------------|
// | CycleRunMode     | per cycle 1..C: 4 solidification only, 5 flow and solidification |
// | EventDuration    | per stage 0..S, seconds                                          |
// | EventEnd         | index (c−1)·S + s: end of stage s of cycle c from the run's start |
// | MediumEntity     | per spray/air-blow stage: its pseudo-entity E + ordinal          |
// | SensorCell       | per stage: the cell (node indices) a sensor-controlled event watches |
// | ResetEntity      | entities whose temperature is reset, with the die-close stage they return at |
// | Contact(M,N,p)   | 0 separated, 1 in contact, 2 exposed to the stage's medium; p = (c−1)·S + s |
#pragma once

#include "compute/input/controlsettings.h"

#include <cstdint>
#include <vector>

namespace tn::compute {

struct CyclicCastingState {
    int32_t Enabled = 0;
    int32_t CycleCount = 0;
    std::vector<int32_t> CycleRunMode;
    int32_t EventCount = 0; // S
    std::vector<int32_t> EventKind;
    std::vector<float> EventDuration;
    std::vector<float> EventEnd;
    int32_t MediumCount = 0;
    std::vector<int32_t> MediumEntity, MediumMaterial, MediumWater, HtcControlled;
    std::vector<int32_t> EventControlType, EventControlSense, EventControl;
    std::vector<float> EventControlValue;
    std::vector<int32_t> SensorI, SensorJ, SensorK; // per stage
    std::vector<int32_t> ResetEntity, ReturnStage;   // the reset list, index 0..count−1
    std::vector<int32_t> IntermediateFlag;           // per cycle 1..C
    int32_t IntermediatePresent = 0;
    OutputList IntermediateFilling, IntermediateSolid, IntermediateTime;
    int32_t Cursor[3] = {1, 1, 1};
    std::vector<float> CycleEnd;
    std::vector<int32_t> StageWork, EntityWork;
    int32_t ContactEntities = 0; // E of the contact table

    // Later cycles repeat cycle 1, so one cycle is kept, one byte an entry.
    std::vector<int8_t> ContactCycle; // [(M·(E+1) + N)·(S+1) + s]
    int Contact(int m, int n, int p) const {
        const int s = p <= 0 ? 0 : (p - 1) % EventCount + 1;
        return ContactCycle[(static_cast<std::size_t>(m) * (ContactEntities + 1) + n) * (EventCount + 1) + s];
    }
};

}  // namespace tn::compute
