// The condition reader: every section of the set-up file, in its fixed order, into the
// input state, each echoed into the run log.
//
// The order is the format: no section carries a key the reader checks, every section is
// present (a feature that is off still holds its switch), and every reader consumes exactly
// its own values. The text form opens each section with a label line (never compared); the
// binary form has no labels.
//
// Failure contract: a section that cannot be read throws InputError ("<file>: <section>:
// <item>: <what>") out of the section reader; ReadSimulationConditions passes it on and
// ReadSolverInput turns it into its failed result. Nothing here stops the process.
#pragma once

#include "compute/input/conditioncontext.h"


class CElem;

namespace tn::compute {

struct ProjectPaths;

// Reads one table: dependency and count, then count (x, y) pairs; fills the guards and turns
// the percent abscissae of dependencies 1 and 2 into fractions. `item` names it in errors.
void ReadPropertyTable(SetupReader& in, float lowBound, PropertyTable& table, const char* item);
// The abscissae and values of a table as the echo shows them: each line opened by
// `firstPrefix` before the first number ("\t\t%14.5e"), "  %14.5e" before the others.
void EchoTableValues(InfoLog* log, const char* firstFormat, const PropertyTable& table);

// The companion "<base path>.pxm", or null when it is missing. A companion that exists but does
// not parse throws InputError naming the file, the line and the column.
CElem* LoadConditionXml(const ProjectPaths& paths);

// The driver: banners, solver control, materials, the scheme line, then every section.
// Throws InputError when a section cannot be read.
void ReadSimulationConditions(ConditionContext& ctx);

// Section readers, in file order.
void ReadSolverControl(ConditionContext& ctx);
void ReadEndCondition(ConditionContext& ctx);
void ReadOutputConditions(ConditionContext& ctx);
void ReadMaterials(ConditionContext& ctx);
void SetAirProperties(MaterialSettings& m);
void ReadDomainBoundaryConditions(ConditionContext& ctx);
void ReadGates(ConditionContext& ctx);
void ReadParticleTracing(ConditionContext& ctx);
void ReadPouringBasin(ConditionContext& ctx);
// The inflow velocity and condition magnitude of gate g (1-based) from its tables at the
// current time, filling rate and ambient temperature; velocity gates take the tables' values,
// height and pressure gates flow along their face normal.
void EvaluateGateInflow(InputState& state, int g);
// The same during the run: tables over the base sensor's temperature (argument kind 7) take the
// absolute temperature at the sensor node.
void EvaluateGateInflow(InputState& state, int g, float sensorTemperature);
// The highest absolute pressure (dyn/cm2) a pressure gate's three tables can give: the
// length of the vector of each table's largest magnitude. 0 for another kind of gate.
float GatePressureBound(const GateCondition& c);
// False for a pressure gate whose pressure never exceeds the atmospheric 1013250 dyn/cm2: the
// inflow speed sqrt(2 (p - patm) / rho) is 0 at every time, the gate pours nothing.
bool GateCanPour(const GateCondition& c);
void ReadViscosityModel(ConditionContext& ctx);
void ReadTurbulenceModel(ConditionContext& ctx);
void ReadSurfaceTension(ConditionContext& ctx);
void ReadShrinkageModel(ConditionContext& ctx);
void ReadMicrostructureModel(ConditionContext& ctx);
void ReadSensors(ConditionContext& ctx);
void ReadGravityForce(ConditionContext& ctx);
void ReadRotationalForce(ConditionContext& ctx);
void ReadElectroMagneticForce(ConditionContext& ctx);
void ReadCyclicCasting(ConditionContext& ctx);
void ReadChannels(ConditionContext& ctx);
void ReadOutlets(ConditionContext& ctx);
void ReadPlunger(ConditionContext& ctx);
void ReadBiscuitGravity(ConditionContext& ctx);
void ReadRolls(ConditionContext& ctx);
void ReadStalks(ConditionContext& ctx);
void ReadVolumeGates(ConditionContext& ctx);
void ReadSpeciesTransfer(ConditionContext& ctx);
void ReadBackFlow(ConditionContext& ctx);
void ReadBackPressure(ConditionContext& ctx);
void ReadInductionHeating(ConditionContext& ctx);
void ReadOxideInclusionTracking(ConditionContext& ctx);
void ReadFastHeatSolver(ConditionContext& ctx);
void ReadAdditionalPouring(ConditionContext& ctx);
void ReadVariableAirTemperature(ConditionContext& ctx);
void ReadFillingEndCriterion(ConditionContext& ctx);
void ReadOxideInclusionAux(ConditionContext& ctx);
void ReadFilters(ConditionContext& ctx);
void ReadCentrifugalCasting(ConditionContext& ctx);
void ReadFastFlow(ConditionContext& ctx);
void ReadFloatingExotherm(ConditionContext& ctx);
// The shot direction as azimuth in [0, 2π) and inclination from +z (radians).
void ComputePlungerAngles(float x, float y, float z, float* inclination, float* azimuth);

// Sum of the face areas between mould cells and cells of another cast or mould entity
// (cm²), over the grid in node order so the sum is the same on every run.
double SprayedArea(const MeshEntities& mesh);

// Writes `bytes` as the new file `name` of the result folder (atomically), retrying
// ctx.fileRetries times; throws InputError naming the file when it never succeeds.
void CreateResultSideFile(ConditionContext& ctx, const char* extension, std::string_view bytes);
// An XML attribute as a float: false when absent; a value that does not convert is an
// input error naming the element and the attribute.
bool XmlFloatAttr(const CElem* elem, const char* name, float& out);
bool XmlIntAttr(const CElem* elem, const char* name, int32_t& out);

}  // namespace tn::compute
