// Cooling channels and volume gates: which switch interval of each channel is in force, and
// the per-entity values the rest of the heat step reads.
//
// | per entity               | meaning (solver-scale temperatures)                        |
// |--------------------------|------------------------------------------------------------|
// | ChannelHtc               | coolant film coefficient; 0.001 while the channel is off  |
// | ChannelFluxLimit         | heat a flux-based channel takes per wall area (cal/cm²/s)  |
// | EntityFixedTemperature   | coolant mean temperature; inflow temperature of a volume gate |
// | ChannelOutletTemperature | coolant outlet temperature                                  |
//
// Controls: 0 time, 1 filling ratio, 2 solidified ratio (control 1's rule with that key),
// 3 thermostat on a sensor node (limit 1 the switch-off, limit 2 the switch-on temperature,
// its state carried in Active[2]). A volume-gate table whose dependency is not 1 (filling)
// or 2 (solidified ratio) is read at the time.
#pragma once

#include "compute/heat/heatfields.h"

namespace tn::compute {

// Interval of a channel with n points and limits t[0..n+1] for `key` (controls 0 to 2): the
// first K with t[K−1] < key <= t[K]; n when n <= 1 or none.
int32_t ChannelInterval(const ChannelRecord& r, float key);

// Thermostat: next state from state `s`, the sensor temperature and the two limits (°C).
int32_t ThermostatState(int32_t s, float sensor, float off, float on);

// Every channel's interval and the per-entity values; the volume gates' inflow temperatures.
// Ends the run (RunFault) when a thermostat's sensor node lies outside the grid.
void UpdateChannelState(HeatModel& m);

// Coefficient of channel c's current table at the channel node (i, j, k).
float ChannelTableValue(const HeatModel& m, int32_t c, int i, int j, int k);

} // namespace tn::compute
