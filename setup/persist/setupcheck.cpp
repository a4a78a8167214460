/*
 * Looks through a set-up for physical contradictions and returns each finding as a sentence,
 * without changing the set-up. The analysis type decides, through the small predicates at the top,
 * which checks apply. Materials come first, then inlets, pouring temperatures and gravity for
 * analyses that fill, and finally the end condition. Findings are collected in that order and do
 * not stop the later checks. PhysicsWarningText joins them with a question for the user.
 */
#include "setup/persist/setupcheck.h"

#include "common/units/materialcheck.h"
#include "platform/base/numfmt.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/entity/entity.h"
#include "setup/model/gates/gate.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/gravity.h"
#include "setup/persist/prepdata.h"

#include <cmath>

namespace tn::setup {

namespace {

using tn::material::CurveKind;

// Analysis codes: 0 fills without heat, 1 has heat without flow, 2 fills with heat, 3 fills and
// goes on to solidification. A code outside 0 to 3 makes all three predicates false.
bool Fills(int analysis) { return analysis == 0 || analysis == 2 || analysis == 3; }
bool Heats(int analysis) { return analysis >= 1 && analysis <= 3; }
// Analysis 2 computes temperatures but stops with the filling, so it does not count as
// solidifying.
bool Solidifies(int analysis) { return analysis == 1 || analysis == 3; }
bool GravityProcess(int process) { return process >= 0 && process <= 3; }

const char* AnalysisName(int analysis) {
    // The order follows the analysis codes, which index this table directly.
    static const char* const kNames[] = {"Mold Filling Only(No Heat)", "Heat/Solidification Only(No Fluid)",
                                         "Mold Filling and Heat during Filling",
                                         "Mold Filing Heat/Solidification during and after Filling"};
    return analysis >= 0 && analysis < 4 ? kNames[analysis] : "?";
}

// %g drops trailing zeros: 555.0 becomes "555 C".
std::string Deg(float t) { return tn::FormatC("%g C", double(t)); }

// One curve the analysis needs: its place in the material's curves, the kind that selects the
// check, and the name used in the message.
struct Needed {
    int index;
    CurveKind kind;
    const char* name;
};

// Builds the list of needed curves from the entity's kind and the analysis, then checks them one
// by one. For analysis 0 a cast entity needs density, viscosity, liquidus and solidus, while a
// mould needs none; for analysis 3 the cast entity needs all seven.
void CheckMaterial(const CPrepEntity& e, int analysis, std::vector<std::string>& out) {
    const CMaterialInfo& m = e.getMaterialInfo();
    if (m.assigned == 0) {
        out.push_back(e.name + ": no material is assigned.");
        // Without a material every curve would be reported as missing, so one finding stands for
        // them.
        return;
    }
    const bool cast = e.kind == ENTITY_CAST;
    std::vector<Needed> needed;
    // A mould's density matters only for heat; the melt's is needed for the flow as well.
    if (Heats(analysis) || (cast && Fills(analysis)))
        needed.push_back({CMaterialInfo::kDensityCurve, CurveKind::Density, "Density"});
    if (Heats(analysis)) {
        needed.push_back({1, CurveKind::SpecificHeat, "Specific Heat"});
        needed.push_back({CMaterialInfo::kConductivityCurve, CurveKind::Conductivity, "Thermal Conductivity"});
    }
    if (cast && Fills(analysis)) needed.push_back({6, CurveKind::DynamicViscosity, "Dynamic Viscosity"});
    if (cast && (Heats(analysis) || Fills(analysis))) {
        needed.push_back({CMaterialInfo::kLiquidusCurve, CurveKind::Liquidus, "Liquidus Temperature"});
        needed.push_back({CMaterialInfo::kSolidusCurve, CurveKind::Solidus, "Solidus Temperature"});
    }
    if (cast && Solidifies(analysis)) needed.push_back({5, CurveKind::LatentHeat, "Latent Heat"});
    for (const Needed& n : needed) {
        const std::vector<Float2>& c = m.curves[size_t(n.index)];
        if (c.empty()) {
            out.push_back(e.name + " (" + m.name + "): the material has no " + n.name + ", which the analysis needs.");
            continue;
        }
        // An empty answer means the curve passed. The last argument is the size of one point, the
        // step from one point to the next.
        std::string why = tn::material::CheckMaterialCurve(m.name, n.kind, c.data(), c.size(), sizeof(Float2));
        if (!why.empty()) out.push_back(e.name + ": " + why);
    }
}

} // namespace

std::vector<std::string> CheckSetupPhysics(const CPrepData& prep) {
    std::vector<std::string> out;
    // Without a task both codes fall back to 0, which means a filling without heat in a process
    // that counts as gravity casting.
    const int analysis = prep.task ? prep.task->analysisType : 0;
    const int process = prep.task ? prep.task->processType : 0;

    // The materials first: the temperature checks below read the cast liquidus.
    if (prep.simEntityPool)
        for (const auto& e : prep.simEntityPool->entities)
            if (e->kind == ENTITY_CAST || e->kind == ENTITY_MOLD) CheckMaterial(*e, analysis, out);

    // Borrowed pointers; the pool keeps the gates. Without a pool the list stays empty.
    std::vector<const CGate*> inlets;
    if (prep.gatePool)
        for (const CGate* g : prep.gatePool->inlets()) inlets.push_back(g);
    if (Fills(analysis)) {
        // A shot sleeve's plunger feeds the die: it needs no gate.
        bool sleeve = false;
        if (prep.simEntityPool)
            for (const auto& e : prep.simEntityPool->entities)
                sleeve = sleeve || (e->kind == ENTITY_CAST && e->part == PART_SLEEVE);
        // A missing pool gives no finding here; only an existing pool without inlets does.
        if (inlets.empty() && prep.gatePool && !sleeve)
            out.push_back("No gate is defined: no melt can enter the mould (Gate Condition: pick an opening in the "
                          "view).");
        for (const CGate* g : inlets)
            if (!(g->getFlowArea() > 0.0f))
                out.push_back(g->name + " (" + g->getDirectionLabel() + "): its area is 0 mm^2, so no melt can enter.");
        float liquidus = 0.0f;
        // Without a known cast liquidus the loop below can only object to temperatures of 0 or
        // less.
        const bool known = prep.castLiquidus(liquidus);
        for (const CGate* g : inlets) {
            // The constant temperature is compared only where thermalSel is 0; other gates are
            // passed over.
            if (g->thermalSel != 0) continue;
            const float t = g->tempConst;
            // The comparison is strict: with a liquidus of 615, pouring at 600 is reported and
            // pouring at exactly 615 is not.
            if (known && t < liquidus)
                out.push_back(g->name + ": the pouring temperature " + Deg(t) + " is below the liquidus of the cast "
                              "material, " + Deg(liquidus) + ": the melt would freeze as it enters.");
            else if (known && t > liquidus + kFarAboveLiquidus)
                out.push_back(g->name + ": the pouring temperature " + Deg(t) + " is more than " +
                              tn::FormatC("%g", double(kFarAboveLiquidus)) + " K above the liquidus of the cast "
                              "material, " + Deg(liquidus) + ".");
            else if (!known && t <= 0.0f)
                out.push_back(g->name + ": the pouring temperature " + Deg(t) + " is no melt temperature.");
        }
        if (GravityProcess(process) && prep.gravity) {
            const char* name = CTask::ProcessTypeName(process);
            const CGravityForce& gf = *prep.gravity;
            const Float3 f = gf.force();
            const double len = std::sqrt(double(f.x) * f.x + double(f.y) * f.y + double(f.z) * f.z);
            // The negated test also catches a length that is not a number, and it guarantees a
            // positive divisor for the angle test below.
            if (gf.enable == 0 || !(len > 0.0)) {
                out.push_back(std::string("Gravity is off in a ") + name + " process: the melt would not fall "
                              "into the mould (Gravity Force: Enable).");
            } else if (!inlets.empty()) {
                bool along = false;
                for (const CGate* g : inlets) {
                    const Float3 d = g->inflowDirection();
                    // The dot product is divided by the length of gravity alone, so the inflow
                    // direction is taken as a unit vector. The result is the cosine of the angle
                    // between them, and 0.7071 is about 45 degrees: gravity (0, 0, -10) with
                    // inflow (0, 0, -1) gives 1 and passes. One such inlet is enough.
                    if ((double(d.x) * f.x + double(d.y) * f.y + double(d.z) * f.z) / len > 0.7071) along = true;
                }
                if (!along)
                    out.push_back(std::string("Gravity points ") + CGravityForce::DirectionName(gf.direction) +
                                  ", across or against the pour at " + inlets.front()->name + " (" +
                                  inlets.front()->getDirectionLabel() + "): in a " + name +
                                  " process the melt falls through the gate.");
            }
        }
    }
    if (prep.ending) {
        const int end = prep.ending->type;
        // End type 1 with analysis 2 is unreachable, for example: temperatures are computed, but
        // no solidification. Types other than 0, 1 and 3 are never reported.
        const bool unreachable = (end == 0 && !Fills(analysis)) || (end == 1 && !Solidifies(analysis)) ||
                                 (end == 3 && !Heats(analysis));
        // The solver ends a filling at its end whatever solid fraction was asked for, and a
        // cooling at full solidification whatever filling was.
        const char* why = end == 1   ? ", which computes no solidification: the run ends when the mould is full."
                          : end == 0 ? ", which computes no filling: the run ends when the casting is solid."
                                     : ", which computes no temperatures.";
        // The reason is chosen for any type but used only here, so its last branch speaks for type
        // 3.
        if (unreachable)
            out.push_back("The end condition \"" + prep.ending->summaryText() + "\" cannot be reached in \"" +
                          AnalysisName(analysis) + "\"" + why);
    }
    return out;
}

// Puts each finding on its own line after "- ", then a blank line and the question. An empty list
// still yields the heading and the question, so the caller decides whether to show the text at
// all.
std::string PhysicsWarningText(const std::vector<std::string>& findings, const std::string& question) {
    std::string text = "Check the set-up:\n";
    for (const std::string& f : findings) text += "- " + f + "\n";
    return text + "\n" + question;
}

} // namespace tn::setup
