// Readers of the optional modules and solver options. Each fills its record of
// InputState::Optional, applies the rules that tie it to the run mode and echoes its
// section into the run log (nothing on a restarted run).
//
// Order in a run: the set-up sections [SEGREGATION_MODEL] .. [PIN_VENT] after the floating
// exothermic section and [STOPPER] between [HPDC_BISCUIT_GRAVITY] and [ROLL]; then, only
// when the companion loaded, ReadXmlModules; then ReadSideFileModules whether it loaded or
// not.
//
// Failure contract: a section that cannot be read, a count or number out of its range and an
// XML attribute that does not convert throw InputError naming the file or element and the
// item. Missing side files and absent elements are not errors: the defaults stand.
#pragma once

#include "compute/input/conditioncontext.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tn::compute {

// Set-up sections.
void ReadSegregationModel(ConditionContext& ctx);
void ReadInitialDistribution(ConditionContext& ctx);
void ReadMoldErosionAndSandTracing(ConditionContext& ctx);
void ReadPartingGapThickness(ConditionContext& ctx);
void ReadFlowTracing(ConditionContext& ctx);
void ReadPinVents(ConditionContext& ctx);
void ReadStopperSection(ConditionContext& ctx);

// XML-only readers; `root` may be null (then each returns without echo).
void ReadCastIron(ConditionContext& ctx, const CElem* root);
void ReadCoreGas(ConditionContext& ctx, const CElem* root);
void ReadAirEntrapmentSettings(ConditionContext& ctx, const CElem* root);
void ReadAdvancedSolidFraction(ConditionContext& ctx, const CElem* root);
void ReadShrinkageVolumeModule(ConditionContext& ctx, const CElem* root);
void ReadMultiCriticalSolidFraction(ConditionContext& ctx, const CElem* root);
void ReadAirInCast(ConditionContext& ctx, const CElem* root);
void ReadExothermModel(ConditionContext& ctx, const CElem* root);
void ReadChillTracing(ConditionContext& ctx, const CElem* root);
void ReadDirectionalSolidification(ConditionContext& ctx, const CElem* root);
void ReadCycleEntityPresets(ConditionContext& ctx, const CElem* root);
void ReadThermalStress(ConditionContext& ctx, const CElem* root);
void ReadMisrun(ConditionContext& ctx, const CElem* root);
// The XML readers above in their run order.
void ReadXmlModules(ConditionContext& ctx, const CElem* root);

// Side-file readers.
void ReadFeedingFlow(ConditionContext& ctx);
void ReadStayTime(ConditionContext& ctx);
void ReadAdvancedSolidFractionFile(ConditionContext& ctx);
void ReadSolverOptionFiles(ConditionContext& ctx);
// The side-file readers above in their run order.
void ReadSideFileModules(ConditionContext& ctx);

// "<project base path><ext>" when it exists: the exact name first, then a case-blind match
// in the project folder (files made on Windows). Empty when there is none.
std::filesystem::path FindSideFile(const ConditionContext& ctx, const char* ext);
// The whole side file with CR before LF dropped; false when it cannot be read.
bool LoadSideFile(const ConditionContext& ctx, const char* ext, std::string& text);

// Adds the bytes of an array a reader keeps to the solver's memory count.
void CountReaderBytes(int64_t bytes);
// Solutes and the feeding flow: solid cells become obstacles, a solidification-only run is
// raised to run mode 3 with the feeding flow on, the heat time weight and relaxation capped.
void ControlSettingsForSolutes(InputState& st);
// The interior node of a cast entity nearest to `point` (cm, mesh coordinates); the first in
// k, j, i order wins a tie, whatever the thread count. 0 when the grid has no cast node.
int64_t NearestCastNode(const InputState& st, const float point[3]);

// Whitespace-separated items of a side file as fscanf reads them: a label word of any
// length, a whole number, a number. After the first item that does not read, every further
// read fails too (values keep what they held).
class SideScanner {
public:
    explicit SideScanner(std::string_view text) : text_(text) {}
    bool Word();
    bool Int(int32_t& out);
    bool Float(float& out);

private:
    std::string_view Token();
    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

void EchoAdvancedSolidFraction(ConditionContext& ctx);
void LogCastIronSettings(ConditionContext& ctx, const CastIronSettings& ci);
void FinishCoreGasSettings(ConditionContext& ctx, CoreGasSettings& cg);
void LogCoreGasSettings(ConditionContext& ctx, const CoreGasSettings& cg);

}  // namespace tn::compute
