// makedemo: builds the bundled demo casting in code and saves it as a project.
//
// A gravity sand casting: a plate of 150 x 100 x 20 mm fed through an ingate and a runner from
// a square sprue whose top meets the mould's top face, where a velocity gate pours
// AlSi7Mg0.3 (A356) from the delivered materials database at 700 C into resin-bonded silica
// sand (30 mm of it around the casting on every side but the top). Sand, air and ambient at
// 25 C, gravity -z, run mode 5 ending at full solidification, frames every 10 % of filling
// and 20 % of solidification, shrinkage off. Everything is set through the document and the
// set-up data as the pre-processor's dialogs set it; the project is meshed at the given cell
// size and saved with its companions through the document's project save, and demo.json
// repeats the parameters for the checker.
//
// The same generator makes the small fixture projects of the other run loops:
//   --run-mode N          1 filling only, 2 filling with heat, 3 filling and solidification
//                         with transient period, 4 solidification only, 5 (default) filling
//                         and solidification
//   --feeding-flow        with run mode 4: solidification with flow (the feeding-flow side
//                         file "<project>.fed" beside the project switches it on)
//   --pours T1,T2,...     additional pours starting at these times (s); every pour but the
//                         last pours for 0.6 s, then the gate is shut until the next one
//   --cycles N            cyclic casting: N casting cycles in a steel die (H13)
//   --heat-only-cycles M  cyclic casting: M heat-only cycles before the casting cycles
//   --text-setup          also exports the set-up file as text ("<project>.prp")
//   --vent                a vent of 10 x 20 mm from the plate's far end up to the top face,
//                         where an outlet opens it to the atmosphere (the air result of a
//                         vented cavity; without it the cavity is sealed but for the gate)
//   --volume-gate         fed by a volume gate instead of the top gate: a gate entity on the
//                         sprue, inside a mould closed on top, pours at the gate speed
//                         downwards into the sprue
//   --plunger             a die-casting shot in place of the gravity casting (see
//                         MakePlungerShot); with --cycles N, N shots in a row; with
//                         --modules, chill tracing of the shot's sleeve
//   --end-filling P       the gravity demo's run ends when the cavity is P % full
//   --parting-gap G       the parting line of the mould on, with a gap of G mm (as the
//                         pre-processor takes it): the condition file carries it to the air tool
//   --kill-at OP:N        for tests of interrupted saves: the program kills itself (SIGKILL) at
//                         the Nth write, flush or rename (OP) of the project save, as a kill -9
//                         there would stop it
//   --cell-sizes X,Y,Z    cells of X, Y and Z mm along each axis in place of the one size
//   --subdivision N       the mesh's sub-division number (1 to 10, default 1), as the mesh
//                         dialog sets it: with N > 1 every cell the surface touches is a cast
//                         cell and the cut-cell file beside the mesh holds the share of each
//                         cell the solid fills
//   --entity-name OLD=NEW the entity named OLD renamed NEW (NEW may be empty), as the entity
//                         dialog renames it
//   --alloy NAME=VALUE,...
//                         the alloy's property NAME replaced, as a user edits it in the
//                         material dialog: liquidus, solidus (C), latent-heat, density,
//                         specific-heat, conductivity, viscosity (the database's SI units),
//                         critical-solid-fraction as constants; viscosity-nan-below T
//                         leaves the viscosity table without a number below T C (a material
//                         that makes the run diverge once melt cools below T, for the tests)
//   --alloy-table FILE    the alloy takes the curves of a property table (the engine's
//                         zidoduzu.out) that the material dialog takes from the property
//                         module, each chosen, as a user applies them in the module's graph
//                         window (a curve the solver could not use is refused by name)
//   module options        one of the solver's modules on in the gravity demo (demomodules.cpp)
//   --cube A              a cube of A mm of A356 at 700 C in sand (A mm of it on every side),
//                         solidification only (run mode 4), in place of the gravity casting
//   --basin K             a pouring basin of 20 x 20 x 60 mm on the sprue, its top gate the
//                         inlet; K the basin's control: 1 level kept (refilled), 2 filled at
//                         the start and drained, 3 filled through its gate up to its target
//                         and shut, 4 its gate switched off and on by the level
//   --basin-fill P        the basin's melt amount, % of the basin (default 100 for 1 and 2, 80
//                         for 3 and 4): the start level, or the target of the gate's switching
//   --pressure-gate P     the top gate is a pressure gate at P Pa (absolute, as the gate dialog
//                         takes it) instead of a velocity gate
//   --fixed-face-temperature T
//                         the domain's X- face is held at T C ("Constant Temp.")
//   --cube-temperature T  with --cube: the cube starts at T C in place of the pouring
//                         temperature (below the solidus: cooling without phase change)
//   --end-temperature T   with --cube: the run ends once the hottest cast cell is below T C in
//                         place of full solidification
//   --contact-htc H       with --cube: the cube-sand contact's coefficient, a constant H W/m2K
//                         in place of the sand-casting default
//   --end-time S          the gravity demo's run ends S s after the pour starts in place of
//                         full solidification
//   --pouring-temperature T  the melt poured (and the cube's start) at T C in place of 700 C
//   --gate-speed V        the gate pours at V cm/s in place of 50 cm/s (a slow, cold pour whose
//                         melt freezes before the cavity is full: a misrun with --misrun)
//   --heat-criterion X    the heat solver's convergence criterion (default 0.01)
//   --filling-criterion X the flow solver's convergence criterion (default 0.001)
//   --filling-iterations N  the flow solver's iteration limit per solve (default 100)
//   --heat-iterations N     the heat solver's iteration limit per solve (default 100)
//   --max-heat-step S     the heat solver's largest time step, s (default automatic)
//   --microstructure      the parametric microstructure model on (arm spacing), with the
//                         Al-Si constants of kAlSiMicrostructure
//   --mtsk                the deterministic (MT-SK) grain model on, Al-Si defaults
//   --cast-material ID    the gravity demo's casting of the delivered general database's material
//                         ID in place of A356 (as a user picks it in the entity's dialog); a
//                         record with a solid-fraction curve (property 14) gives the solver its
//                         release of latent heat through the freezing range as the graph of
//                         demo.fsr (the eutectic arrest of A356 at 575 C); without the
//                         option the demo's A356 keeps the solver's even release, which the
//                         figures of the other demo tests assume
//   --mould-material ID   its mould of material ID in place of the resin-bonded sand
//   --metal-mould         the process is metal mould casting (the contacts take that process's
//                         default coefficients) in place of sand casting
//   --riser               the gravity demo as a stepped casting with a feeder: a thick step of
//                         60 x 100 x 20 mm on the plate's far end (x 90..150, z 20..40) and an
//                         open riser of 30 x 30 mm on the step (x 105..135, y 35..65) up to
//                         the mould's top face, where it meets the air as the sprue does
//   --neck-case           in place of the gravity casting, a heavy section (60 x 60 x 48 mm)
//                         joined to an open riser (60 x 60 x 72 mm) by a neck of 10 x 12 mm,
//                         20 mm long, that freezes first: solidification only (run mode 4)
//                         from the pouring temperature, shrinkage on, sand 30 mm around (24
//                         below, none above the riser); cells 5, 6 and 4 mm along x, y and z
//                         unless --cell-sizes gives others
//   --dambreak basin|stopper
//                         in place of the gravity casting, a plane column of melt collapsing
//                         in a closed box, released from a pouring basin filled at set-up or
//                         by a stopper in front of it (see MakeDamBreak); cells from 0.5 mm
//
//   usage: makedemo <output folder> [cell size in mm, default 5] [options]
//
// The output folder must lie outside the source tree (a demo run never writes there).
// Exit status: 0 saved, 1 bad arguments, 2 meshing failed, 3 the project could not be saved,
// 4 a material could not be read from the materials database.
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/conditions/switchconds.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/entity/trimesh.h"
#include "setup/model/fluid/defaulthtc.h"
#include "setup/model/fluid/domainface.h"
#include "setup/model/gates/gate.h"
#include "setup/model/material/modulecurves.h"
#include "setup/model/material/solidfraction.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/vents/gravity.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"
#include "setup/process/hpdc.h"

#include "common/db/archive.h"
#include "common/io/xmlelem.h"
#include "examples/demo/demomodules.h"
#include "kelvra/core/resultreader.h"

#include "platform/base/fileio.h"
#include "platform/base/numfmt.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Materials of the delivered general database, chosen under "Commercial Name".
constexpr const char* kNamingStandard = "Commercial Name";
constexpr int32_t kAlloyId = 1;     // AlSi7Mg0.3 (A356)
constexpr int32_t kSandId = 12;     // Silica sand, resin-bonded
constexpr int32_t kDieSteelId = 9;  // H13 hot-work die steel (cyclic fixtures)

// The parametric microstructure model's constants for the demo's A356, in the dialog's units
// (m, m2/s, C per wt%, wt%):
//   Gibbs-Thomson coefficient 1.96e-7 K m, solute diffusivity in the liquid 5.5e-9 m2/s, liquidus
//   slope -6.5 K/wt%, partition coefficient 0.13: the Al-Si constants of Table 1 of
//   "Quantification and prediction of solidification textures under additive manufacturing
//   conditions", Nature Communications (2025); slope and partition coefficient agree with the
//   assessed diagram of J.L. Murray, A.J. McAlister, Bull. Alloy Phase Diagrams 5 (1984) 74
//   (eutectic at 577 C and 12.2 at.% Si: (577 - 660.45) / 12.6 wt% = -6.6 K/wt%);
//   initial concentration 7 wt% Si, A356's nominal silicon (ASM Handbook Vol. 2, 356.0/A356.0);
//   inter-atomic distance 2.86e-10 m, the nearest-neighbour distance of fcc aluminium (lattice
//   parameter 4.05e-10 m over the square root of 2); no SDAS coarsening coefficient (the
//   post-processor's SDAS takes its own coefficient sets).
const MicParamSet kAlSiMicrostructure = {1.96e-7f, 7.0f, 5.5e-9f, -6.5f, 0.13f, 2.86e-10f, 0.0f};

// The demo's numbers (mm, C, cm/s); demo.json repeats them for the checker.
struct DemoParameters {
    float cellSize = 5.0f;
    float plate[6] = {0, 0, 0, 150, 100, 20};
    bool sensors = false; // three sensors along the plate's middle line
    bool microstructure = false; // the parametric microstructure model on, Al-Si constants
    bool mtsk = false;           // the deterministic grain model on, Al-Si defaults
    float ingate[6] = {-20, 40, 0, 0, 60, 10};
    float runner[6] = {-60, 40, 0, -20, 60, 20};
    float sprue[6] = {-60, 40, 20, -40, 60, 100};
    float wall = 30.0f; // mould around the casting, none above: the sprue opens on the top face
    float pouringTemperature = 700.0f;
    float ambientTemperature = 25.0f;
    float gateSpeed = 50.0f; // cm/s downwards through the sprue top
    int runMode = 5;
    bool feedingFlow = false;
    std::vector<float> pours;
    float pourWindow = 0.6f; // s of inflow of each pour but the last
    int castingCycles = 0;
    int heatOnlyCycles = 0;
    bool textSetup = false;
    bool volumeGate = false;
    // --vent: a vent of 10 x 20 mm from the plate's far end up to the top face, open there to
    // the atmosphere (an outlet), so the air the melt drives ahead of it can leave.
    bool vent = false;
    float ventBox[6] = {140, 40, 20, 150, 60, 100};
    float volumeGateBox[6] = {-60, 40, 100, -40, 60, 120}; // on the sprue, as wide as it
    bool plunger = false; // a die-casting shot (MakePlungerShot)
    std::vector<std::pair<std::string, float>> alloyChanges; // --alloy, in the order given
    std::string alloyTable;                                  // --alloy-table
    float axisCells[3] = {0, 0, 0};                          // --cell-sizes; 0: the cell size
    int subdivision = 1;                                     // --subdivision
    std::vector<std::pair<std::string, std::string>> renames; // --entity-name, in the order given
    DemoModules modules;
    float cube = 0.0f;    // edge of the solidification cube (MakeCube), mm; 0 none
    float heatCriterion = 0.0f; // 0: the solver configuration's default
    float fillingCriterion = 0.0f; // 0: the solver configuration's default
    float maxHeatStep = 0.0f;   // 0: automatic
    int fillingIterations = 0;  // 0: the solver configuration's default
    int heatIterations = 0;     // 0: the solver configuration's default
    float cubeTemperature = 0.0f; // the cube's start, C; 0: the pouring temperature
    float endTemperature = 0.0f;  // the cube's run ends below this C; 0: at full solidification
    float contactHtc = 0.0f;      // the cube-sand coefficient, W/m2K; 0: the default
    float endTime = 0.0f;         // the gravity demo's run ends at this time, s; 0: when solid
    float endFilling = 0.0f;      // the gravity demo's run ends at this filling, %; 0: when solid
    float partingGap = 0.0f;      // the parting line on with this gap, mm; 0: off
    tn::fault::Op killOp = tn::fault::Op::Rename; // --kill-at: the save's call that kills it
    int killAt = 0;                               // 0: none
    float gatePressure = -1.0f; // Pa absolute; below 0: a velocity gate
    int basin = 0;              // the basin's control 1..4; 0 none
    float basinFill = -1.0f;    // % of the basin; below 0: by the control
    float basinBox[6] = {-60, 40, 100, -40, 60, 160}; // on the sprue, as wide as it
    bool fixedFace = false;     // the X- face at fixedFaceTemperature
    float fixedFaceTemperature = 0.0f;
    bool airTemperature = false; // a variable air temperature for each cast entity (text set-up)
    float airTemperatureValue = 0.0f;
    int32_t castMaterial = 0;     // --cast-material; 0: A356 (kAlloyId)
    int32_t mouldMaterial = 0;    // --mould-material; 0: by the process (sand or the cycles' die steel)
    bool metalMould = false;      // --metal-mould: process "Metal Mold Casting"
    std::string castName, mouldName;   // the names of the materials assigned, for demo.json
    std::vector<std::pair<float, float>> castSolidFraction; // --cast-material's (C, fs), by temperature
    bool riser = false;                // --riser: thick step and open riser on the plate's far end
    float stepBox[6] = {90, 0, 20, 150, 100, 40};
    float riserBox[6] = {105, 35, 40, 135, 65, 100};
    bool neckCase = false; // --neck-case (MakeNeckCase)
    int damBreak = 0; // --dambreak: 1 released from a basin, 2 by a stopper; 0 none

    bool cyclic() const { return castingCycles + heatOnlyCycles > 0; }
    float cell(int axis) const { return axisCells[axis] > 0.0f ? axisCells[axis] : cellSize; }
};

// A closed box surface, counter-clockwise seen from outside.
std::unique_ptr<CTriMesh> BoxShape(const float b[6]) {
    std::vector<TriVertex> verts;
    for (int i = 0; i < 8; ++i) {
        TriVertex v;
        v.p = Float3((i & 1) ? b[3] : b[0], (i & 2) ? b[4] : b[1], (i & 4) ? b[5] : b[2]);
        verts.push_back(v);
    }
    static const int quads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    std::vector<TriFace> faces;
    for (const auto& q : quads) {
        TriFace a, c;
        a.v[0] = q[0], a.v[1] = q[1], a.v[2] = q[2];
        c.v[0] = q[0], c.v[1] = q[2], c.v[2] = q[3];
        faces.push_back(a);
        faces.push_back(c);
    }
    auto mesh = std::make_unique<CTriMesh>();
    if (!mesh->SetGeometry(std::move(verts), std::move(faces))) return nullptr;
    return mesh;
}

bool AddCastPart(CGeomEntityPool& pool, const char* name, int part, const float box[6]) {
    std::unique_ptr<CTriMesh> shape = BoxShape(box);
    if (!shape) return false;
    CEntity* e = pool.createEntity(name, std::move(shape));
    if (e == nullptr) return false;
    e->type = ENTITY_CAST;
    e->part = part;
    return true;
}

// True when `out` lies inside the source tree; its build* folders are outputs, not sources.
bool InsideSourceTree(const fs::path& out) {
#ifdef TN_SOURCE_DIR
    std::error_code ec;
    const fs::path src = fs::weakly_canonical(TN_SOURCE_DIR, ec);
    const fs::path dst = fs::weakly_canonical(fs::absolute(out), ec);
    const fs::path rel = dst.lexically_relative(src);
    if (rel.empty() || *rel.begin() == "..") return false;
    return rel.begin()->string().rfind("build", 0) != 0;
#else
    (void)out;
    return false;
#endif
}

bool ParseFloat(const char* text, float& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtof(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool ParseInt(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
    out = int(v);
    return true;
}

// The alloy properties --alloy may replace: name and curve index of the material record.
struct AlloyProperty {
    const char* name;
    int curve;
    bool nanBelow; // the viscosity without a number below the value
};
constexpr AlloyProperty kAlloyProperties[] = {
    {"liquidus", 3, false},          {"solidus", 4, false},
    {"latent-heat", 5, false},       {"critical-solid-fraction", 9, false},
    {"density", 0, false},           {"specific-heat", 1, false},
    {"conductivity", 2, false},      {"viscosity", 6, false},
    {"viscosity-nan-below", 6, true}};
constexpr int kViscosityCurve = 6;

const AlloyProperty* FindAlloyProperty(const std::string& name) {
    for (const AlloyProperty& a : kAlloyProperties)
        if (name == a.name) return &a;
    return nullptr;
}

// "latent-heat=0,solidus=615": known names, each with a number.
bool ParseAlloyChanges(const char* text, std::vector<std::pair<std::string, float>>& out) {
    std::string s = text;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const std::string item =
            s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t eq = item.find('=');
        float v = 0.0f;
        if (eq == std::string::npos || !FindAlloyProperty(item.substr(0, eq)) ||
            !ParseFloat(item.substr(eq + 1).c_str(), v))
            return false;
        out.emplace_back(item.substr(0, eq), v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}

// The alloy's viscosity at t (C) from its curve: a constant's value, else linear between the
// points, the end values outside them.
float ViscosityAt(const CMaterialInfo& m, float t) {
    const std::vector<Float2>& c = m.curves[kViscosityCurve];
    if (c.empty()) return 0.0f;
    if (c.size() == 1 || t <= c.front().x) return c.front().y;
    for (size_t i = 1; i < c.size(); ++i)
        if (t <= c[i].x) return c[i - 1].y + (t - c[i - 1].x) / (c[i].x - c[i - 1].x) * (c[i].y - c[i - 1].y);
    return c.back().y;
}

// --alloy-table: the property module's curves, all chosen, as the material dialog applies
// them. False (with the reason) when the table cannot be read or a curve is refused.
bool ApplyAlloyTable(CMaterialInfo& m, const DemoParameters& p) {
    if (p.alloyTable.empty()) return true;
    CMatProps set;
    std::string fault;
    if (!kelvra::ReadPropertyResultFile(p.alloyTable, set, kelvra::kFormatEngine, &fault)) {
        std::fprintf(stderr, "makedemo: the property table is not read: %s\n", fault.c_str());
        return false;
    }
    for (CMatPropData& c : set.curves)
        c.selected = 1;
    const tn::setup::ModuleCurvesApplied applied = tn::setup::ApplyModuleCurves(m, set.curves);
    if (!applied.refusal.empty()) {
        std::fprintf(stderr, "makedemo: the property table's curves are refused: %s\n",
                     applied.refusal.c_str());
        return false;
    }
    return true;
}

void ApplyAlloyChanges(CMaterialInfo& m, const DemoParameters& p) {
    for (const auto& [name, value] : p.alloyChanges) {
        const AlloyProperty* a = FindAlloyProperty(name);
        if (!a->nanBelow) {
            m.setConstantProperty(a->curve, value);
            continue;
        }
        const float mu = ViscosityAt(m, value);
        m.setPropertyCurve(kViscosityCurve, {Float2(value - 100.0f, std::numeric_limits<float>::quiet_NaN()),
                                             Float2(value, mu), Float2(value + 1000.0f, mu)});
    }
}

// "2.5,6,9.5": ascending times from 0.1 s.
bool ParseTimes(const char* text, std::vector<float>& out) {
    std::string s = text;
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        const std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        float t = 0.0f;
        // A tenth of a second apart at least, so each pour has its own inflow window.
        if (!ParseFloat(item.c_str(), t) || !(t >= 0.1f) || (!out.empty() && !(t >= out.back() + 0.1f))) return false;
        out.push_back(t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}

// "12,9,7": three cell sizes from 1 to 20 mm.
bool ParseCellSizes(const char* text, float out[3]) {
    std::string s = text;
    size_t start = 0;
    for (int a = 0; a < 3; ++a) {
        const size_t comma = s.find(',', start);
        if ((a < 2) != (comma != std::string::npos)) return false;
        const std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!ParseFloat(item.c_str(), out[a]) || out[a] < 1.0f || out[a] > 20.0f) return false;
        start = comma + 1;
    }
    return true;
}

// Puts a variable air temperature, constant at `t` C, for each cast entity into the text
// set-up in place of the "none" the save writes; false (with a message printed) when it cannot.
bool WriteAirTemperatures(const fs::path& path, const CPrepData& setup, float t) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string none = "[VARIABLE_AIR_TEMPERATURE]\n0\n";
    const std::size_t at = text.find(none);
    const std::vector<int32_t> cast = setup.simEntityPool->numbersOfType(ENTITY_CAST);
    if (!in || at == std::string::npos || cast.empty()) {
        std::fprintf(stderr, "makedemo: %s has no air-temperature section to fill\n", path.c_str());
        return false;
    }
    // Per entity: its number, then a table of time (dependency 0) with one point.
    std::string table = "[VARIABLE_AIR_TEMPERATURE]\n" + std::to_string(cast.size()) + "\n";
    char line[96];
    for (const int32_t e : cast) {
        std::snprintf(line, sizeof line, "%d 0 1 0.0 %.3f\n", e, double(t));
        table += line;
    }
    text.replace(at, none.size(), table);
    std::string error;
    if (!tn::WriteFileAtomic(path, text.data(), text.size(), &error)) {
        std::fprintf(stderr, "makedemo: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Renames the entities named `from` to `to`; false when none has that name.
bool RenameEntity(CGeomEntityPool& pool, const std::string& from, const std::string& to) {
    bool found = false;
    for (const auto& e : pool.entities)
        if (e->name == from) {
            e->name = to;
            found = true;
        }
    return found;
}

constexpr const char* kUsage =
    "usage: makedemo <output folder> [cell size in mm, default 5] [--run-mode 1..5] [--feeding-flow]\n"
    "                [--pours T1,T2,...] [--cycles N] [--heat-only-cycles M] [--text-setup]\n"
    "                [--volume-gate] [--plunger] [--alloy NAME=VALUE,...] [--cell-sizes X,Y,Z]\n"
    "                [--entity-name OLD=NEW] [--subdivision N] [--cube A] [--heat-criterion X] "
    "[--filling-criterion X]\n"
    "                [--max-heat-step S] [--filling-iterations N] [--heat-iterations N]\n"
    "                [--cube-temperature T] [--end-temperature T] [--contact-htc H] [--end-time S]\n"
    "                [--pressure-gate P] [--fixed-face-temperature T] [--basin 1..4] [--basin-fill P]\n"
    "                [--sensors] [--microstructure] [--mtsk] [--air-temperature T] [--vent]\n"
    "                [--end-filling P] [--parting-gap G] [--kill-at write|flush|rename:N]\n"
    "                [--pouring-temperature T] [--gate-speed V] [--alloy-table FILE]\n"
    "                [--cast-material ID] [--mould-material ID] [--metal-mould] [--dambreak basin|stopper]\n"
    "                [--riser] [--neck-case]\n";

bool AnyModule(const DemoModules& m) {
    return m.exotherm || m.shrinkage || m.backPressure || m.stopper || m.stalk || m.centrifugal || m.flowTracing ||
           m.misrun || m.coreGas || m.thermostat || m.secondary || !m.initialDistribution.empty();
}

// 0 when the arguments were taken; else the message has been printed.
int ParseArguments(int argc, char** argv, DemoParameters& p, fs::path& out) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "makedemo: %s needs %s\n", a.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--run-mode") {
            const char* v = value("a run mode");
            if (v == nullptr || !ParseInt(v, 1, 5, p.runMode)) {
                std::fprintf(stderr, "makedemo: the run mode is 1, 2, 3, 4 or 5\n");
                return 1;
            }
        } else if (a == "--feeding-flow") {
            p.feedingFlow = true;
        } else if (a == "--plunger") {
            p.plunger = true;
        } else if (a == "--pours") {
            const char* v = value("a list of times");
            if (v == nullptr || !ParseTimes(v, p.pours)) {
                std::fprintf(stderr, "makedemo: --pours takes times in seconds from 0.1 on, each 0.1 s after the last, e.g. 3,6\n");
                return 1;
            }
        } else if (a == "--cycles" || a == "--heat-only-cycles") {
            const char* v = value("a count");
            int& target = a == "--cycles" ? p.castingCycles : p.heatOnlyCycles;
            if (v == nullptr || !ParseInt(v, 0, CCycle::kMaxCycles, target)) {
                std::fprintf(stderr, "makedemo: %s takes a count from 0 to %d\n", a.c_str(), CCycle::kMaxCycles);
                return 1;
            }
        } else if (a == "--riser") {
            p.riser = true;
        } else if (a == "--neck-case") {
            p.neckCase = true;
        } else if (a == "--sensors") {
            p.sensors = true;
        } else if (a == "--microstructure") {
            p.microstructure = true;
        } else if (a == "--mtsk") {
            p.mtsk = true;
        } else if (a == "--text-setup") {
            p.textSetup = true;
        } else if (a == "--vent") {
            p.vent = true;
        } else if (a == "--metal-mould") {
            p.metalMould = true;
        } else if (a == "--cast-material" || a == "--mould-material") {
            const char* v = value("a material id");
            int id = 0;
            if (v == nullptr || !ParseInt(v, 1, 1000000, id)) {
                std::fprintf(stderr, "makedemo: %s takes the id of a material of the general database\n", a.c_str());
                return 1;
            }
            (a == "--cast-material" ? p.castMaterial : p.mouldMaterial) = id;
        } else if (a == "--volume-gate") {
            p.volumeGate = true;
        } else if (a == "--alloy-table") {
            const char* v = value("a property table");
            if (v == nullptr) return 1;
            p.alloyTable = v;
        } else if (a == "--alloy") {
            const char* v = value("NAME=VALUE pairs");
            if (v == nullptr || !ParseAlloyChanges(v, p.alloyChanges)) {
                std::fprintf(
                    stderr,
                    "makedemo: --alloy takes NAME=VALUE pairs separated by commas; the names are "
                    "liquidus, solidus, latent-heat, critical-solid-fraction, density, specific-heat, "
                    "conductivity, viscosity, viscosity-nan-below\n");
                return 1;
            }
        } else if (a == "--cell-sizes") {
            const char* v = value("three sizes");
            if (v == nullptr || !ParseCellSizes(v, p.axisCells)) {
                std::fprintf(stderr, "makedemo: --cell-sizes takes three sizes from 1 to 20 mm, e.g. 12,9,7\n");
                return 1;
            }
        } else if (a == "--subdivision") {
            const char* v = value("a number");
            if (v == nullptr || !ParseInt(v, 1, 10, p.subdivision)) {
                std::fprintf(stderr, "makedemo: --subdivision takes a whole number from 1 to 10\n");
                return 1;
            }
        } else if (a == "--entity-name") {
            const char* v = value("OLD=NEW");
            const char* eq = v ? std::strchr(v, '=') : nullptr;
            if (eq == nullptr || eq == v) {
                std::fprintf(stderr, "makedemo: --entity-name takes OLD=NEW, e.g. Ingate=Gate\n");
                return 1;
            }
            p.renames.emplace_back(std::string(v, eq), std::string(eq + 1));
        } else if (const int taken = ParseModuleOption(argc, argv, i, p.modules); taken != 0) {
            if (taken < 0) return 1;
        } else if (a == "--basin") {
            const char* v = value("a control 1..4");
            if (v == nullptr || !ParseInt(v, 1, 4, p.basin)) {
                std::fprintf(stderr, "makedemo: --basin takes the basin's control 1, 2, 3 or 4\n");
                return 1;
            }
        } else if (a == "--basin-fill") {
            const char* v = value("a percentage");
            if (v == nullptr || !ParseFloat(v, p.basinFill) || !(p.basinFill > 0.0f) || p.basinFill > 100.0f) {
                std::fprintf(stderr, "makedemo: --basin-fill takes a percentage above 0 up to 100\n");
                return 1;
            }
        } else if (a == "--fixed-face-temperature") {
            const char* v = value("a temperature in C");
            if (v == nullptr || !ParseFloat(v, p.fixedFaceTemperature)) {
                std::fprintf(stderr, "makedemo: --fixed-face-temperature takes a temperature in C\n");
                return 1;
            }
            p.fixedFace = true;
        } else if (a == "--air-temperature") {
            const char* v = value("a temperature in C");
            if (v == nullptr || !ParseFloat(v, p.airTemperatureValue) || !(p.airTemperatureValue > -273.0f)) {
                std::fprintf(stderr, "makedemo: --air-temperature takes a temperature in C above -273\n");
                return 1;
            }
            // The pre-processor writes no air-temperature table: it goes into the text set-up.
            p.airTemperature = p.textSetup = true;
        } else if (a == "--dambreak") {
            const char* v = value("basin or stopper");
            const std::string how = v != nullptr ? v : "";
            if (how != "basin" && how != "stopper") {
                std::fprintf(stderr, "makedemo: --dambreak takes basin or stopper: what releases the column\n");
                return 1;
            }
            p.damBreak = how == "basin" ? 1 : 2;
        } else if (a == "--pressure-gate") {
            const char* v = value("a pressure in Pa");
            if (v == nullptr || !ParseFloat(v, p.gatePressure) || p.gatePressure < 0.0f) {
                std::fprintf(stderr, "makedemo: --pressure-gate takes a pressure in Pa from 0 on\n");
                return 1;
            }
        } else if (a == "--filling-iterations" || a == "--heat-iterations") {
            const char* v = value("a count");
            float n = 0.0f;
            if (v == nullptr || !ParseFloat(v, n) || !(n >= 1.0f && n <= 100000.0f) || n != float(int(n))) {
                std::fprintf(stderr, "makedemo: %s takes a whole number from 1 to 100000\n", a.c_str());
                return 1;
            }
            (a == "--heat-iterations" ? p.heatIterations : p.fillingIterations) = int(n);
        } else if (a == "--kill-at") {
            const char* v = value("OP:N");
            const std::string text = v != nullptr ? v : "";
            const std::size_t colon = text.find(':');
            const std::string op = text.substr(0, colon);
            if (colon == std::string::npos || (op != "write" && op != "flush" && op != "rename") ||
                !ParseInt(text.c_str() + colon + 1, 1, 1000000, p.killAt)) {
                std::fprintf(stderr, "makedemo: --kill-at takes write:N, flush:N or rename:N\n");
                return 1;
            }
            p.killOp = op == "write" ? tn::fault::Op::Write : op == "flush" ? tn::fault::Op::Flush : tn::fault::Op::Rename;
        } else if (a == "--cube" || a == "--heat-criterion" || a == "--filling-criterion" ||
                   a == "--max-heat-step" || a == "--cube-temperature" || a == "--end-temperature" ||
                   a == "--contact-htc" || a == "--end-time" || a == "--end-filling" ||
                   a == "--parting-gap" || a == "--pouring-temperature" || a == "--gate-speed") {
            const char* v = value("a number");
            float& target = a == "--cube"                  ? p.cube
                            : a == "--pouring-temperature" ? p.pouringTemperature
                            : a == "--gate-speed"          ? p.gateSpeed
                            : a == "--heat-criterion"   ? p.heatCriterion
                            : a == "--filling-criterion" ? p.fillingCriterion
                            : a == "--max-heat-step"    ? p.maxHeatStep
                            : a == "--cube-temperature" ? p.cubeTemperature
                            : a == "--end-temperature"  ? p.endTemperature
                            : a == "--end-time"         ? p.endTime
                            : a == "--end-filling"      ? p.endFilling
                            : a == "--parting-gap"      ? p.partingGap
                                                        : p.contactHtc;
            if (v == nullptr || !ParseFloat(v, target) || !(target > 0.0f)) {
                std::fprintf(stderr, "makedemo: %s takes a positive number\n", a.c_str());
                return 1;
            }
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "makedemo: unknown option %s\n%s%s", a.c_str(), kUsage, kModuleUsage);
            return 1;
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        std::fprintf(stderr, "%s", kUsage);
        return 1;
    }
    // From 0.8 mm: the benchmarks' model of about 8 M grid nodes; the plane dam break from 0.5 mm.
    const float finest = p.damBreak > 0 ? 0.5f : 0.8f;
    if (positional.size() == 2 && (!ParseFloat(positional[1], p.cellSize) || p.cellSize < finest || p.cellSize > 20.0f)) {
        std::fprintf(stderr, "makedemo: the cell size must be a number of millimetres from %.1f to 20\n", double(finest));
        return 1;
    }
    if (p.plunger && (!p.alloyChanges.empty() || !p.renames.empty())) {
        std::fprintf(stderr, "makedemo: --alloy and --entity-name change the gravity casting, not the "
                             "die-casting shot\n");
        return 1;
    }
    if (p.plunger && (p.heatOnlyCycles > 0 || !p.pours.empty() || p.feedingFlow || p.runMode != 5)) {
        std::fprintf(stderr, "makedemo: --plunger makes its own shot (filling with heat, or casting cycles with --cycles) and takes no run mode, pours, heat-only cycles or feeding flow\n");
        return 1;
    }
    if (p.feedingFlow && p.runMode != 4) {
        std::fprintf(stderr, "makedemo: --feeding-flow is solidification with flow and needs --run-mode 4\n");
        return 1;
    }
    if (p.cyclic() && (!p.pours.empty() || p.feedingFlow)) {
        std::fprintf(stderr, "makedemo: a cyclic casting takes no additional pours and no feeding flow\n");
        return 1;
    }
    if (p.volumeGate && (p.cyclic() || !p.pours.empty() || p.plunger)) {
        std::fprintf(stderr, "makedemo: --volume-gate pours once into the gravity casting: no cycles, additional pours or plunger\n");
        return 1;
    }
    // With --plunger, --modules alone: the shot's sleeve traced for chill flakes.
    DemoModules others = p.modules;
    others.secondary = false;
    if (p.plunger && AnyModule(others)) {
        std::fprintf(stderr, "makedemo: the module options apply to the gravity demo; with --plunger only --modules, "
                             "which traces the chill flakes of the shot's sleeve\n");
        return 1;
    }
    if (!p.modules.without.empty() && !p.modules.secondary) {
        std::fprintf(stderr, "makedemo: --without leaves one module of --modules off and needs --modules\n");
        return 1;
    }
    if (p.basinFill > 0.0f && p.basin == 0) {
        std::fprintf(stderr, "makedemo: --basin-fill needs --basin\n");
        return 1;
    }
    if (p.basin > 0 && (p.cyclic() || !p.pours.empty() || p.volumeGate || p.plunger || p.cube > 0.0f)) {
        std::fprintf(stderr, "makedemo: --basin sits on the gravity casting's sprue: no cycles, pours, volume gate, plunger or cube\n");
        return 1;
    }
    if (p.basin > 0 && p.basinFill < 0.0f) p.basinFill = p.basin <= 2 ? 100.0f : 80.0f;
    if (p.vent && (p.volumeGate || p.plunger || p.cube > 0.0f || p.basin > 0)) {
        std::fprintf(stderr, "makedemo: --vent opens the gravity casting's plate to the top: no volume gate, plunger, cube or basin\n");
        return 1;
    }
    if (p.gatePressure >= 0.0f && (!p.pours.empty() || p.volumeGate || p.plunger || p.cube > 0.0f)) {
        std::fprintf(stderr, "makedemo: --pressure-gate sets the top gate of the gravity casting: no pours, volume gate, plunger or cube\n");
        return 1;
    }
    if ((p.endTime > 0.0f || p.endFilling > 0.0f) && (p.cube > 0.0f || p.plunger || p.cyclic())) {
        std::fprintf(stderr, "makedemo: --end-time and --end-filling end the gravity demo's run: no cube, plunger or cycles\n");
        return 1;
    }
    if (p.endTime > 0.0f && p.endFilling > 0.0f) {
        std::fprintf(stderr, "makedemo: a run has one end: --end-time or --end-filling\n");
        return 1;
    }
    if (p.endFilling > 100.0f) {
        std::fprintf(stderr, "makedemo: --end-filling takes a percentage up to 100\n");
        return 1;
    }
    if (p.partingGap > 0.0f && (p.cube > 0.0f || p.plunger)) {
        std::fprintf(stderr, "makedemo: --parting-gap is for the gravity demo only\n");
        return 1;
    }
    if (p.cube <= 0.0f && (p.cubeTemperature > 0.0f || p.endTemperature > 0.0f || p.contactHtc > 0.0f)) {
        std::fprintf(stderr, "makedemo: --cube-temperature, --end-temperature and --contact-htc set the cube: they need --cube\n");
        return 1;
    }
    if (p.cube > 0.0f && (p.cyclic() || !p.pours.empty() || p.plunger || p.volumeGate || p.feedingFlow)) {
        std::fprintf(stderr, "makedemo: --cube makes its own solidification casting: no cycles, pours, plunger, volume gate or feeding flow\n");
        return 1;
    }
    if ((p.castMaterial || p.mouldMaterial || p.metalMould) && (p.plunger || p.cube > 0.0f || p.cyclic())) {
        std::fprintf(stderr, "makedemo: --cast-material, --mould-material and --metal-mould set the gravity demo: no "
                             "plunger, cube or cycles\n");
        return 1;
    }
    if (p.damBreak > 0 && (p.cyclic() || !p.pours.empty() || p.plunger || p.volumeGate || p.cube > 0.0f ||
                           p.basin > 0 || p.vent || p.gatePressure >= 0.0f || p.feedingFlow || p.runMode != 5 ||
                           AnyModule(p.modules))) {
        std::fprintf(stderr, "makedemo: --dambreak makes its own filling run: no run mode, cycles, pours, plunger, volume "
                             "gate, cube, basin, vent, pressure gate, feeding flow or module\n");
        return 1;
    }
    if (p.riser && (p.plunger || p.cube > 0.0f || p.damBreak > 0 || p.neckCase || p.vent)) {
        std::fprintf(stderr, "makedemo: --riser steps the gravity casting's plate: no plunger, cube, dam "
                             "break, neck case or vent\n");
        return 1;
    }
    if (p.neckCase && (p.cyclic() || !p.pours.empty() || p.plunger || p.volumeGate || p.cube > 0.0f ||
                       p.damBreak > 0 || p.basin > 0 || p.feedingFlow || AnyModule(p.modules))) {
        std::fprintf(stderr,
                     "makedemo: --neck-case makes its own solidification casting: no cycles, pours, plunger, "
                     "volume gate, cube, dam break, basin, feeding flow or module\n");
        return 1;
    }
    if (p.cyclic() && p.castingCycles == 0) {
        std::fprintf(stderr, "makedemo: a cyclic casting needs at least one casting cycle (--cycles)\n");
        return 1;
    }
    out = positional[0];
    return 0;
}

// The material a user picks in the entity's property dialog, from the general database.
bool AssignMaterial(CEntity& e, int32_t id) {
    CMaterialInfo m;
    if (!m.MIAI_GetConnection(id, kNamingStandard, {})) {
        std::fprintf(stderr, "makedemo: material %d for \"%s\" could not be read from the materials database %s\n", id,
                     e.name.c_str(), GeneralDatabasePath().c_str());
        return false;
    }
    e.material = m;
    return true;
}

void SetInitialTemperature(CEntity& e, float t) {
    e.initialCondition.temperature = t;
    e.initialCondition.temperatureConstant = 1;
    e.initialCondition.temperatureTableFlag = 0;
}

// The analysis type of the process-condition dialog for a run mode (CTask::runMode inverted).
void SetRunMode(CTask& task, int runMode) {
    static const int kAnalysis[6] = {0, 0, 2, 3, 1, 3};
    task.analysisType = kAnalysis[runMode];
    task.transient = runMode == 3 ? 1 : 0;
}

// The cycle table and die events of the cyclic fixtures: the die opens once the casting has
// solidified, the casting is removed, the die is sprayed, closed, and waits before the next
// shot.
void SetCycles(CCycle& cycle, const CSimEntityPool& pool, const DemoParameters& p) {
    cycle.enable = 1;
    cycle.runModes.clear();
    for (int c = 0; c < p.heatOnlyCycles; ++c) cycle.runModes.push_back(tagRUN_MODE{1, 0, 0});
    for (int c = 0; c < p.castingCycles; ++c) cycle.runModes.push_back(tagRUN_MODE{1, 1, 0});
    cycle.solidControl.enabled = 1;
    cycle.solidControl.targetValue = 100.0f;
    std::vector<int32_t> dies = pool.numbersOfType(ENTITY_MOLD), casts = pool.numbersOfType(ENTITY_CAST);
    cycle.removeAllEvents();
    auto add = [&](std::unique_ptr<CCycEvt> e, const std::vector<int32_t>& targets) {
        e->id = cycle.takeFreshId();
        e->targets = targets;
        cycle.addEvent(std::move(e));
    };
    add(std::make_unique<CCycEvt>(CYCEVT_DIE_OPEN, 60.0f, 2.0f, &pool), dies);
    add(std::make_unique<CCycEvt>(CYCEVT_REMOVE, 62.0f, 1.0f, &pool), casts);
    add(std::make_unique<CCycEvt>(CYCEVT_SPRAY, 65.0f, 5.0f, tagSPRAY_DATA{CPrepEntity::kWaterMaterialId, 25.0f, 1e-5f},
                                  &pool),
        {});
    add(std::make_unique<CCycEvt>(CYCEVT_DIE_CLOSE, 75.0f, 2.0f, &pool), dies);
    add(std::make_unique<CCycEvt>(CYCEVT_LEAD_TIME, CCycle::kUnsetTime, 10.0f), {});
    cycle.fillCoolingGaps();
}

// The inlet of the gate dialog: the boundary gate on the top face, velocity constant (the
// pour's speed, m/s, into the mould) and the pouring temperature. Null when the mesh has no
// single top gate.
CGate* SetTopGate(CGatePool& gates, const DemoParameters& p) {
    std::vector<CGate*> onTop;
    for (int i = 0; i < gates.size(); ++i)
        if (gates.at(i)->dirCode == 5) onTop.push_back(gates.at(i));
    // With the vent or the open riser two faces open on top: the sprue's (at the lower x)
    // pours, the other is open to the atmosphere.
    if (onTop.size() != (p.vent || p.riser ? 2u : 1u)) return nullptr;
    std::sort(onTop.begin(), onTop.end(), [](const CGate* a, const CGate* b) { return a->cellRange[0] < b->cellRange[0]; });
    CGate* top = onTop.front();
    if (p.vent || p.riser) {
        CGate* vent = onTop.back();
        vent->status = kGateOutlet;
        vent->name = p.riser ? "Riser top" : "Vent top";
        vent->outlet.kind = 0; // flowing out at the atmosphere's pressure
    }
    top->status = kGateInlet;
    top->name = "Sprue top";
    top->thermalSel = 0;
    top->afterSel = 12;
    if (p.gatePressure >= 0.0f) {
        top->flowSel = 6; // pressure, constant
        top->applyInputType(true);
        top->pressureConst = p.gatePressure;
        top->constPressFlag = 1;
    } else if (p.pours.empty()) {
        top->flowSel = 3; // velocity, constant
        top->setConstantInput(p.gateSpeed / 100.0f);
    } else {
        // A pour ends when its inflow stops: each pour but the last runs for the pour window
        // and the gate is shut until the next pour's start; the last one pours to the end.
        const float v = p.gateSpeed / 100.0f, ramp = 0.01f;
        std::vector<Float2> table;
        std::vector<float> starts{0.0f};
        starts.insert(starts.end(), p.pours.begin(), p.pours.end());
        for (size_t k = 0; k < starts.size(); ++k) {
            table.emplace_back(starts[k], v);
            if (k + 1 == starts.size()) break;
            const float stop = std::min(starts[k] + p.pourWindow, starts[k + 1] - 2.0f * ramp);
            table.emplace_back(stop, v);
            table.emplace_back(stop + ramp, 0.0f);
            table.emplace_back(starts[k + 1] - ramp, 0.0f);
        }
        table.emplace_back(starts.back() + 1e6f, v);
        top->flowSel = 4; // velocity, table over time
        top->setInputTable(int(table.size()), table.data(), 0);
    }
    top->setConstantTemperature(p.pouringTemperature);
    top->applyInputType(true);
    return top;
}

// The volume gate of the gate dialog: velocity constant (the pour's speed, m/s, along the
// direction the mesh gives it, into the sprue) and the pouring temperature.
CGateObj* SetVolumeGate(CSimEntityPool& pool, const DemoParameters& p) {
    const std::vector<CPrepEntity*> gates = pool.getEntitiesOfKind(ENTITY_CAST, PART_GATE);
    if (gates.size() != 1 || !gates.front()->devices.insideGate) return nullptr;
    CXGate* g = gates.front()->devices.insideGate.get();
    g->name = "Volume gate";
    g->flowKind = 0;
    g->velocity.setConstant(p.gateSpeed / 100.0f);
    g->setConstantTemperature(p.pouringTemperature);
    return g;
}

// demo.json, a file of the project's save: it carries the save's stamp.
std::string JsonText(const DemoParameters& p, const std::string& project, float gateAreaMm2, const std::string& stamp) {
    auto box = [](const float b[6]) {
        return tn::FormatC("[%.6g, %.6g, %.6g, %.6g, %.6g, %.6g]", b[0], b[1], b[2], b[3], b[4], b[5]);
    };
    std::string pours = "[";
    for (size_t i = 0; i < p.pours.size(); ++i) pours += tn::FormatC(i ? ", %.6g" : "%.6g", p.pours[i]);
    pours += "]";
    std::string json = "{\n";
    json += "  \"project\": \"" + project + "\",\n";
    if (!stamp.empty()) json += "  \"save_stamp\": \"" + stamp + "\",\n";
    json += tn::FormatC("  \"cell_size_mm\": %.6g,\n", p.cellSize);
    json += "  \"plate_mm\": " + box(p.plate) + ",\n";
    json += "  \"ingate_mm\": " + box(p.ingate) + ",\n";
    json += "  \"runner_mm\": " + box(p.runner) + ",\n";
    json += "  \"sprue_mm\": " + box(p.sprue) + ",\n";
    if (p.riser) {
        json += "  \"step_mm\": " + box(p.stepBox) + ",\n";
        json += "  \"riser_mm\": " + box(p.riserBox) + ",\n";
    }
    json += tn::FormatC("  \"mould_wall_mm\": %.6g,\n", p.wall);
    json += tn::FormatC("  \"pouring_temperature_c\": %.6g,\n", p.pouringTemperature);
    json += tn::FormatC("  \"ambient_temperature_c\": %.6g,\n", p.ambientTemperature);
    json += tn::FormatC("  \"gate_speed_cm_s\": %.6g,\n", p.gateSpeed);
    json += tn::FormatC("  \"gate_area_mm2\": %.6g,\n", gateAreaMm2);
    if (p.gatePressure >= 0.0f) json += tn::FormatC("  \"gate_pressure_pa\": %.6g,\n", p.gatePressure);
    json += "  \"alloy\": \"" + (p.castName.empty() ? std::string("AlSi7Mg0.3 (A356)") : p.castName) + "\",\n";
    json += std::string("  \"mould_material\": \"") +
            (!p.mouldName.empty() ? p.mouldName : p.cyclic() ? "H13 hot-work die steel" : "Silica sand, resin-bonded") +
            "\",\n";
    json += tn::FormatC("  \"run_mode\": %d,\n", p.runMode);
    json += std::string("  \"feeding_flow\": ") + (p.feedingFlow ? "true" : "false") + ",\n";
    json += "  \"pour_times_s\": " + pours + ",\n";
    json += tn::FormatC("  \"pour_window_s\": %.6g,\n", p.pourWindow);
    json += tn::FormatC("  \"casting_cycles\": %d,\n", p.castingCycles);
    json += tn::FormatC("  \"heat_only_cycles\": %d,\n", p.heatOnlyCycles);
    if (p.basin > 0) {
        json += tn::FormatC("  \"basin_control\": %d,\n", p.basin);
        json += tn::FormatC("  \"basin_fill_percent\": %.6g,\n", p.basinFill);
        json += "  \"basin_mm\": " + box(p.basinBox) + ",\n";
    }
    json += "  \"gravity\": [0, 0, -1],\n";
    json += "  \"filling_frames_every\": 0.1,\n";
    json += "  \"solidification_frames_every\": 0.2,\n";
    json += "  \"shrinkage\": false\n}\n";
    return json;
}

// What the document told the user while the project was made.
void PrintMessages(DocServices& services) {
    for (const std::string& m : services.messages) std::fprintf(stderr, "makedemo: note: %s\n", m.c_str());
    services.messages.clear();
}

// The X- face's "Constant Temp." condition of the domain-face dialog, when asked for.
void ApplyFaceOptions(CPrepData& setup, const DemoParameters& p) {
    if (!p.fixedFace) return;
    CPlaneBC& face = (*setup.domainFaces)[0];
    face.thermalKind = CPlaneBC::CONSTANT_TEMP;
    face.constTemperatureFlag = 1;
    face.temperature = p.fixedFaceTemperature;
}

// The heat solver's criterion, largest step and iteration limit and the flow solver's criterion
// and iteration limit, when given (the solver configuration dialog).
void ApplySolverOptions(CSolvCond& solver, const DemoParameters& p) {
    if (p.heatCriterion > 0.0f) solver.convergence[1] = p.heatCriterion;
    if (p.fillingCriterion > 0.0f) solver.convergence[0] = p.fillingCriterion;
    if (p.fillingIterations > 0) solver.maxIterations[0] = p.fillingIterations;
    if (p.heatIterations > 0) solver.maxIterations[1] = p.heatIterations;
    if (p.maxHeatStep > 0.0f) {
        solver.maxTimeStepEnabled = 1;
        solver.maxTimeStep = p.maxHeatStep;
    }
}

// ---- Fixtures in sand: the pieces the cube and the dam break share ----------------------------

// The mould record (sand `walls` mm thick on the faces x-, x+, y-, y+, z-, z+, no gate face) and
// the mesh at `cells` mm along x, y, z, as the mesh dialog makes them; false (with a message
// printed) when meshing fails.
bool MeshInSand(CTQGeomDoc& doc, const float walls[6], const float cells[3], const DemoParameters& p) {
    CMeshData& md = doc.meshData();
    MouldRecord mould = md.liveMould;
    mould.domainType = 1;
    mould.mouldType = 0;
    for (int f = 0; f < 6; ++f) mould.wallThickness[f] = walls[f], mould.gateFace[f] = 0;
    md.setMouldRecord(mould, 2);
    md.domainMin = md.moldMin;
    md.domainMax = md.moldMax;
    for (int a = 0; a < 3; ++a) md.sizes.uniformSize[a] = cells[a];
    if (doc.generateMesh(0, 0, 0, 0.02f, p.subdivision) == 0 || doc.mesh() == nullptr) {
        std::fprintf(stderr, "makedemo: meshing at %.3g mm failed\n", p.cellSize);
        return false;
    }
    return true;
}

// A356 at `cast` C for the cast entities, resin-bonded sand at the ambient temperature for the
// mould, as the entity property dialog sets them; 0, or 4 when a material cannot be read.
int CastAndSand(CTQGeomDoc& doc, float cast, const DemoParameters& p) {
    for (const auto& e : doc.entityPool().entities) {
        if (e->type == ENTITY_CAST) {
            if (!AssignMaterial(*e, kAlloyId) || !ApplyAlloyTable(e->material, p)) return 4;
            ApplyAlloyChanges(e->material, p);
            SetInitialTemperature(*e, cast);
        } else if (e->type == ENTITY_MOLD) {
            if (!AssignMaterial(*e, kSandId)) return 4;
            SetInitialTemperature(*e, p.ambientTemperature);
        }
    }
    doc.updateAfterModelChange(0);
    return 0;
}

// The entities just added taken into the model, meshed in sand (MeshInSand) and given their
// materials (CastAndSand, the cast at `cast` C): 0, or the failing step's exit status.
int PlaceInSand(CTQGeomDoc& doc, const float walls[6], const float cells[3], float cast, const DemoParameters& p) {
    CGeomEntityPool& pool = doc.entityPool();
    pool.sortAndRenumber();
    pool.updateBounds();
    doc.updateAfterModelChange(0);
    if (!MeshInSand(doc, walls, cells, p)) return 2;
    return CastAndSand(doc, cast, p);
}

// The project saved as "demo" through the document (with `textSetup` also the set-up file as
// text), its set-up file's path printed; 0, or 3 when it could not be saved or the save wrote no
// set-up file.
int SaveFixture(CTQGeomDoc& doc, DocServices& services, const fs::path& out, bool textSetup = false) {
    const std::string project = "demo";
    doc.carrySolidFraction = false; // these fixtures' figures are of the even release
    if (!doc.SaveProject(out / (project + ".gscx"))) {
        PrintMessages(services);
        std::fprintf(stderr, "makedemo: the project could not be saved into %s\n", out.c_str());
        return 3;
    }
    std::error_code ec;
    const fs::path setupFile = out / (project + ".prpx");
    if (!fs::exists(setupFile, ec)) {
        PrintMessages(services);
        std::fprintf(stderr, "makedemo: the save wrote no solver set-up file\n");
        return 3;
    }
    if (textSetup) {
        services.scriptedAnswers = {DOC_IDNO};
        doc.ExportAsciiPrp(out / (project + ".prp"));
        services.scriptedAnswers.clear();
    }
    PrintMessages(services);
    std::printf("%s\n", setupFile.c_str());
    return 0;
}

// The document a fixture is built into: the default heat-transfer table loaded first (the
// contacts made with the mesh take their coefficients from it, by the process type set here).
struct FixtureDoc {
    bool htcLoaded = LoadHtcTable();
    DocServices services;
    CTQGeomDoc doc{&services};
    FixtureDoc(int processType, int group) {
        doc.prepData().task->processType = processType;
        doc.prepData().task->group = group;
    }
    static bool LoadHtcTable() {
        if (LoadDefaultHtcTable(DefaultHtcPath()) != 0) return true;
        std::fprintf(stderr, "makedemo: note: no default heat-transfer table in %s\n", DefaultHtcPath().c_str());
        return false;
    }
};

// ---- --cube: a cube solidifying in sand -----------------------------------------------------
// A cube of A356 at the pouring temperature, edge p.cube mm from the origin, in resin-bonded
// silica sand p.cube mm thick on every side at the ambient temperature; run mode 4
// (solidification only) to full solidification, frames every 20 % of solidification,
// shrinkage off. Its centre solidifies last; the checker compares its solidification time
// between solver settings.
int MakeCube(const fs::path& out, const DemoParameters& p) {
    FixtureDoc fixture(0, 0); // "Sand Casting"
    DocServices& services = fixture.services;
    CTQGeomDoc& doc = fixture.doc;
    CPrepData& setup = doc.prepData();
    CGeomEntityPool& pool = doc.entityPool();
    const float box[6] = {0.0f, 0.0f, 0.0f, p.cube, p.cube, p.cube};
    if (!AddCastPart(pool, "Cube", PART_CAVITY, box)) {
        std::fprintf(stderr, "makedemo: the cube could not be built\n");
        return 2;
    }
    const float walls[6] = {p.cube, p.cube, p.cube, p.cube, p.cube, p.cube};
    const float cells[3] = {p.cell(0), p.cell(1), p.cell(2)};
    if (const int failed =
            PlaceInSand(doc, walls, cells, p.cubeTemperature > 0.0f ? p.cubeTemperature : p.pouringTemperature, p))
        return failed;
    // The cube-sand contact as the contact dialog sets a user constant.
    if (p.contactHtc > 0.0f) {
        int set = 0;
        for (const auto& b : setup.contactPool->contacts) {
            const CPrepEntity* x = b->getFirstEntity();
            const CPrepEntity* y = b->getSecondEntity();
            if (x == nullptr || y == nullptr || !b->htc) continue;
            if ((x->kind == ENTITY_CAST && y->kind == ENTITY_MOLD) || (x->kind == ENTITY_MOLD && y->kind == ENTITY_CAST)) {
                b->htc->setUserConstant(p.contactHtc);
                ++set;
            }
        }
        if (set == 0) {
            std::fprintf(stderr, "makedemo: the cube has no contact with its sand\n");
            return 2;
        }
    }
    setup.setAmbientTemperature(p.ambientTemperature);
    SetRunMode(*setup.task, 4);
    setup.gravity->enable = 1;
    setup.gravity->magnitude = 9.8f;
    setup.gravity->setDirection(CGravityForce::MINUS_Z);
    setup.ending->type = p.endTemperature > 0.0f ? 3 : 1; // max temperature C, or solid fraction %
    setup.ending->value = p.endTemperature > 0.0f ? p.endTemperature : 100.0f;
    setup.shrinkage->mode = 0;
    for (auto& list : setup.outputLists->lists) list.clear();
    for (int k = 1; k <= 5; ++k) setup.outputLists->addOutputPoint(1, 20.0f * float(k));
    ApplySolverOptions(*setup.solverConfig, p);
    ApplyFaceOptions(setup, p);
    // A sensor at the centre, as the sensor dialog places one: its temperature history shows
    // when the centre passes the solidus.
    {
        const Float3 centre(0.5f * p.cube, 0.5f * p.cube, 0.5f * p.cube);
        int32_t i = 0, j = 0, k = 0;
        if (setup.sensorList->addSensorAtPoint(centre, i, j, k, true).first != 0) {
            std::fprintf(stderr, "makedemo: no sensor can stand at the cube's centre\n");
            return 2;
        }
        auto sensor = std::make_unique<CSensor>();
        sensor->name = "Centre";
        sensor->position = centre;
        sensor->cell[0] = i, sensor->cell[1] = j, sensor->cell[2] = k;
        setup.sensorList->addSensor(std::move(sensor), false);
    }
    doc.RecomputeStateFlags();
    if ((doc.model.setupFlags & SETUP_COMPLETE) == 0) {
        std::fprintf(stderr, "makedemo: the cube set-up is not complete\n");
        return 3;
    }
    return SaveFixture(doc, services, out);
}

// ---- --neck-case: a heavy section fed through a neck that freezes first ---------------------
// | entity  | box (mm)                          |
// | Section | x 0..60,  y 0..60,  z 0..48       |
// | Neck    | x 25..35, y 24..36, z 48..68      |
// | Riser   | x 0..60,  y 0..60,  z 68..140     |
// A356 at the pouring temperature in resin-bonded sand, 30 mm of it on the sides, 24 mm below
// and none above: the riser's top is the mould's top face, open to the air. Run mode 4 to full
// solidification, shrinkage on, frames every 10 % of solidification. The neck (modulus 2.7 mm)
// freezes long before the section (9.2 mm) and the riser (10.6 mm): from then on the section is a closed
// pocket that no feeder reaches, and its remaining solidification shrinkage is unfed. The box edges lie on
// the 5, 6 and 4 mm cells of x, y and z. demo.json holds the boxes for the checker.
int MakeNeckCase(const fs::path& out, const DemoParameters& p) {
    const float section[6] = {0, 0, 0, 60, 60, 48};
    const float neck[6] = {25, 24, 48, 35, 36, 88};
    const float riser[6] = {0, 0, 88, 60, 60, 160};
    FixtureDoc fixture(0, 0); // "Sand Casting"
    DocServices& services = fixture.services;
    CTQGeomDoc& doc = fixture.doc;
    CPrepData& setup = doc.prepData();
    CGeomEntityPool& pool = doc.entityPool();
    if (!AddCastPart(pool, "Section", PART_CAVITY, section) ||
        !AddCastPart(pool, "Neck", PART_CAVITY, neck) || !AddCastPart(pool, "Riser", PART_CAVITY, riser)) {
        std::fprintf(stderr, "makedemo: the neck case could not be built\n");
        return 2;
    }
    const float walls[6] = {30, 30, 30, 30, 24, 0};
    const bool given = p.axisCells[0] > 0.0f;
    const float cells[3] = {given ? p.cell(0) : 5.0f, given ? p.cell(1) : 6.0f, given ? p.cell(2) : 4.0f};
    if (const int failed = PlaceInSand(doc, walls, cells, p.pouringTemperature, p)) return failed;
    setup.setAmbientTemperature(p.ambientTemperature);
    SetRunMode(*setup.task, 4);
    setup.gravity->enable = 1;
    setup.gravity->magnitude = 9.8f;
    setup.gravity->setDirection(CGravityForce::MINUS_Z);
    setup.ending->type = 1; // solid fraction, %
    setup.ending->value = 100.0f;
    setup.shrinkage->mode = 1;
    for (auto& list : setup.outputLists->lists)
        list.clear();
    for (int k = 1; k <= 10; ++k)
        setup.outputLists->addOutputPoint(1, 10.0f * float(k));
    ApplySolverOptions(*setup.solverConfig, p);
    ApplyFaceOptions(setup, p);
    doc.RecomputeStateFlags();
    if ((doc.model.setupFlags & SETUP_COMPLETE) == 0) {
        std::fprintf(stderr, "makedemo: the neck case's set-up is not complete\n");
        return 3;
    }
    const auto json = [=](const std::string& stamp) {
        auto box = [](const float b[6]) {
            return tn::FormatC("[%.6g, %.6g, %.6g, %.6g, %.6g, %.6g]", b[0], b[1], b[2], b[3], b[4], b[5]);
        };
        std::string t = "{\n  \"project\": \"demo\",\n";
        if (!stamp.empty()) t += "  \"save_stamp\": \"" + stamp + "\",\n";
        t += tn::FormatC("  \"cell_mm\": [%.6g, %.6g, %.6g],\n", cells[0], cells[1], cells[2]);
        t += "  \"section_mm\": " + box(section) + ",\n";
        t += "  \"neck_mm\": " + box(neck) + ",\n";
        t += "  \"riser_mm\": " + box(riser) + "\n}\n";
        return t;
    };
    doc.sideFiles.push_back({"demo.json", json});
    if (const int failed = SaveFixture(doc, services, out)) return failed;
    // The times at the solid fractions 0.1 to 0.9 in the history, as the solver's companion
    // element for several critical solid fractions asks: each cell's freezing path, so a check
    // can tell how far the section had frozen when the neck closed.
    const std::string companion = (out / "demo.pxm").string();
    std::unique_ptr<CElem> root(CElem::Load(companion));
    if (!root) {
        std::fprintf(stderr, "makedemo: the XML companion %s cannot be read\n", companion.c_str());
        return 3;
    }
    auto* multi = new CElem("MULTI_CRITICAL_SOLID_FRACTION");
    multi->AddAttribute(new CElemAttr(multi, "ENABLE", tn::Variant::fromText("1"), XmlValueType::Text));
    CElem* fractions = multi->AddChild(new CElem("CRITICAL_SOLID_FRACTION"));
    CElem* table = fractions->AddChild(new CElem("TABLE"));
    table->AddCData(new CElemCData(table, "|fs|\n0.1\n0.2\n0.3\n0.4\n0.5\n0.6\n0.7\n0.8\n0.9\n"));
    root->AddChild(multi);
    if (!root->Save(companion)) {
        std::fprintf(stderr, "makedemo: the XML companion %s cannot be written\n", companion.c_str());
        return 3;
    }
    return 0;
}

// ---- --plunger: a die-casting shot ------------------------------------------------------------
// A cold-chamber shot in an H13 die, gravity -z, run mode 2 (filling with heat):
//   | entity  | type / part       | box (mm)                            |
//   | Sleeve  | CAST / SLEEVE     | x -80..0,    y 0..30,   z 0..30     |
//   | Plate   | CAST / CAVITY     | x 0..40,     y 0..30,   z 20..40    |
//   | Piston  | INSERTED (H13)    | x -110..-80, y 0..30,   z 0..30     |
//   | Cooling | CHANNEL           | x -130..-100, y 10..20, z 10..20    |
// The sleeve starts half full of A356 at 700 C, below the plate (biscuit 20 mm, so the stroke is
// 60 mm); the piston rests 0.05 s, then pushes along +x at 20 cm/s and from 30 mm of stroke at
// 50 cm/s. The cooling channel runs from the die's back wall into the piston; its coefficient
// is a table by the distance from the channel's tip (flow towards -x), so the tip travels
// with the piston. The tip stays two cells (at 10 mm) behind the piston face: the channel
// takes over the piston's nodes half a cell after the face has passed them, so a tip only one
// cell behind would reach the face's wall cell, where the face velocity is not kept. Die, piston and channel walls at 200 C. Coordinates lie on 5 and 10 mm cells.
struct PlungerShot {
    float sleeve[6] = {-80, 0, 0, 0, 30, 30};
    float plate[6] = {0, 0, 20, 40, 30, 40};
    float piston[6] = {-110, 0, 0, -80, 30, 30};
    float channel[6] = {-130, 10, 10, -100, 20, 20};
    float fill = 0.5f;           // of the sleeve's volume
    float biscuit = 20.0f;       // mm
    float holdTime = 0.05f;      // s
    float dieTemperature = 200.0f;
};

bool AddPart(CGeomEntityPool& pool, const char* name, EntityType type, int part, const float box[6]) {
    std::unique_ptr<CTriMesh> shape = BoxShape(box);
    if (!shape) return false;
    CEntity* e = pool.createEntity(name, std::move(shape));
    if (e == nullptr) return false;
    e->type = type;
    e->part = part;
    return true;
}

int MakePlungerShot(const fs::path& out, const DemoParameters& p) {
    const PlungerShot shot;
    FixtureDoc fixture(4, 1); // "High Pressure Die Casting"
    DocServices& services = fixture.services;
    CTQGeomDoc& doc = fixture.doc;
    CPrepData& setup = doc.prepData();
    CGeomEntityPool& pool = doc.entityPool();
    if (!AddPart(pool, "Sleeve", ENTITY_CAST, PART_SLEEVE, shot.sleeve) ||
        !AddPart(pool, "Plate", ENTITY_CAST, PART_CAVITY, shot.plate) ||
        !AddPart(pool, "Piston", ENTITY_INSERTED, PART_NONE, shot.piston) ||
        !AddPart(pool, "Cooling", ENTITY_CHANNEL, PART_NONE, shot.channel)) {
        std::fprintf(stderr, "makedemo: the die-casting geometry could not be built\n");
        return 2;
    }
    pool.sortAndRenumber();
    pool.updateBounds();
    doc.updateAfterModelChange(0);

    CMeshData& md = doc.meshData();
    MouldRecord mould = md.liveMould;
    mould.domainType = 1;
    mould.mouldType = 0;
    for (int f = 0; f < 6; ++f) mould.wallThickness[f] = 30.0f;
    md.setMouldRecord(mould, 2);
    md.domainMin = md.moldMin;
    md.domainMax = md.moldMax;
    for (int a = 0; a < 3; ++a) md.sizes.uniformSize[a] = p.cell(a);
    if (doc.generateMesh(0, 0, 0, 0.02f, p.subdivision) == 0 || doc.mesh() == nullptr) {
        std::fprintf(stderr, "makedemo: meshing at %.3g mm failed\n", p.cellSize);
        return 2;
    }

    int32_t pistonId = -1;
    const CMaterialInfo* alloy = nullptr;
    for (const auto& e : pool.entities) {
        if (e->type == ENTITY_CAST) {
            if (!AssignMaterial(*e, kAlloyId)) return 4;
            SetInitialTemperature(*e, p.pouringTemperature);
            alloy = &e->material;
        } else if (e->type == ENTITY_MOLD || e->type == ENTITY_INSERTED) {
            if (!AssignMaterial(*e, kDieSteelId)) return 4;
            SetInitialTemperature(*e, shot.dieTemperature);
            if (e->type == ENTITY_INSERTED) pistonId = e->id;
        }
    }
    doc.updateAfterModelChange(0);
    setup.setAmbientTemperature(p.ambientTemperature);

    // One shot fills with heat; cycles shoot, solidify and open the die each cycle.
    SetRunMode(*setup.task, p.cyclic() ? 5 : 2);
    if (p.cyclic()) {
        setup.ending->type = 1; // solid fraction, %
        setup.ending->value = 100.0f;
        SetCycles(*setup.cycle, *setup.simEntityPool, p);
    }
    setup.gravity->enable = 1;
    setup.gravity->magnitude = 9.8f;
    setup.gravity->setDirection(CGravityForce::MINUS_Z);
    setup.shrinkage->mode = 0;
    for (auto& list : setup.outputLists->lists) list.clear();
    for (int k = 1; k <= 10; ++k) setup.outputLists->addOutputPoint(0, 10.0f * float(k));

    // The cooling channel: water from 0 to 100 s, its coefficient by the distance from the tip.
    for (const auto& s : setup.simEntityPool->entities) {
        if (s->kind != ENTITY_CHANNEL || !s->channel) continue;
        CChannel& c = *s->channel;
        c.enabled = 1;
        c.controlType = 0;
        auto sw = std::make_unique<CChlSwitchTime>();
        sw->timeOn = 0.0f;
        sw->timeOff = 100.0f;
        sw->flux = 1e-5f;
        sw->inletTemperature = 20.0f;
        sw->outletTemperature = 25.0f;
        sw->medium.setType(CChlMedia::kTypeVariableHtc);
        sw->medium.direction[0] = -1.0f, sw->medium.direction[1] = 0.0f, sw->medium.direction[2] = 0.0f;
        sw->medium.htcTable = {Float2(0.0f, 8000.0f), Float2(50.0f, 3000.0f)};
        c.controller.addSwitch(std::move(sw));
    }

    // The shot: sleeve, melt charge, speed by stroke, the piston entity and its direction.
    CHPDC& h = *setup.hpdc;
    const float sleeveLength = shot.sleeve[3] - shot.sleeve[0];
    const float sleeveVolume = sleeveLength * (shot.sleeve[4] - shot.sleeve[1]) * (shot.sleeve[5] - shot.sleeve[2]) * 1e-9f;
    const float rho = alloy ? MaterialDensityAt(*alloy, p.pouringTemperature) : 0.0f;
    if (!(rho > 0.0f) || pistonId < 0) {
        std::fprintf(stderr, "makedemo: the alloy has no density or the piston no entity number\n");
        return 3;
    }
    h.sleeve->length = sleeveLength;
    h.sleeve->diameter = 2.0f * std::sqrt(30.0f * 30.0f / kHpdcPi);
    h.sleeve->biscuitLength = shot.biscuit;
    h.sleeve->biscuitInDomain = 1;
    h.shot->meltWeight = shot.fill * sleeveVolume * rho;
    h.shot->holdTime = shot.holdTime;
    std::vector<std::pair<float, float>> speeds = {{0.0f, 0.2f}, {0.03f, 0.5f}};
    h.setShotSpeedPoints(1, speeds);
    h.plunger->enable = 1;
    h.plunger->entityId = pistonId;
    h.plunger->movingDirection = 1; // +x
    h.plunger->sleeveInitialState = 0; // filled
    // The sleeve's chilled skin, broken off by the piston and carried into the casting.
    if (p.modules.secondary) setup.chillTracing->enable = 1;
    setup.linkInlets();
    doc.RecomputeStateFlags();
    if ((doc.model.setupFlags & SETUP_COMPLETE) == 0) {
        std::fprintf(stderr, "makedemo: the die-casting set-up is not complete\n");
        return 3;
    }
    return SaveFixture(doc, services, out, p.textSetup);
}

// ---- --dambreak: a column of melt collapsing in a closed box ---------------------------------
// The collapse of a liquid column on a rigid horizontal plane, as J.C. Martin and W.J. Moyce
// measured it (Phil. Trans. R. Soc. Lond. A 244 (1952) 312-324): a column of A356 at 700 C,
// a = 56 mm wide and 2a high (their n^2 = 2), stands against the back wall (x = 0) of a closed
// box 5a long and 2a + 8 mm high, in sand; gravity -z (9.81 m/s2). The box is one cell deep
// along y between two symmetry faces, so the flow is plane. Run mode 1 (filling only), ending
// at T = t sqrt(2g/a) = 3.5 after the release, a progress frame every 0.1 of T.
//   basin    the column is a pouring basin filled at set-up (control "filled once"), released
//            by the start of the run
//   stopper  the same basin with a stopper 4 mm thick in front of it, opened 0.05 s into the
//            run (the column stands at rest until then); the box starts behind the stopper
// Cells: the given size h along x, 1.5 h along y (the one cell of depth) and 1.25 h along z,
// unless --cell-sizes gives all three. demo.json holds the column, the release time and the
// frame times for the checker.
struct DamBreak {
    float a = 56.0f;            // column width, mm
    float height() const { return 2.0f * a; }
    float box() const { return height() + 8.0f; } // the box's height, mm: air above the column
    float length() const { return 5.0f * a; }
    float stopper = 4.0f;       // mm, in front of the column
    float hold = 0.05f;         // s until the stopper opens
    float endT = 3.5f;          // dimensionless end time after the release
    float frameT = 0.1f;        // dimensionless time between frames
    float gravity = 9.81f;      // m/s2
    float timeScale() const { return std::sqrt(2.0f * gravity * 1000.0f / a); } // 1/s
};

int MakeDamBreak(const fs::path& out, const DemoParameters& p) {
    const DamBreak d;
    const bool stopper = p.damBreak == 2;
    FixtureDoc fixture(0, 0); // "Sand Casting"
    DocServices& services = fixture.services;
    CTQGeomDoc& doc = fixture.doc;
    CPrepData& setup = doc.prepData();
    CGeomEntityPool& pool = doc.entityPool();
    // Graded differently along each axis; the box's dimensions are whole numbers of cells for
    // h = 4, 2, 1 and 0.5 mm.
    const bool given = p.axisCells[0] > 0.0f;
    const float cells[3] = {p.cell(0), given ? p.cell(1) : 1.5f * p.cellSize, given ? p.cell(2) : 1.25f * p.cellSize};
    const float depth = cells[1];
    const float column[6] = {0.0f, 0.0f, 0.0f, d.a, depth, d.box()};
    const float front = stopper ? d.a + d.stopper : d.a;
    const float gate[6] = {d.a, 0.0f, 0.0f, front, depth, d.box()};
    const float box[6] = {front, 0.0f, 0.0f, d.length(), depth, d.box()};
    if (!AddPart(pool, "Column", ENTITY_CAST, PART_BASIN, column) ||
        (stopper && !AddPart(pool, "Stopper", ENTITY_CAST, PART_STOPPER, gate)) ||
        !AddPart(pool, "Box", ENTITY_CAST, PART_CAVITY, box)) {
        std::fprintf(stderr, "makedemo: the dam-break geometry could not be built\n");
        return 2;
    }
    // Sand on the x and z faces; none across y, where the symmetry faces stand.
    const float walls[6] = {8.0f, 8.0f, 0.0f, 0.0f, 8.0f, 8.0f};
    if (const int failed = PlaceInSand(doc, walls, cells, p.pouringTemperature, p)) return failed;
    setup.setAmbientTemperature(p.ambientTemperature);
    SetRunMode(*setup.task, 1);
    setup.gravity->enable = 1;
    setup.gravity->magnitude = d.gravity;
    setup.gravity->setDirection(CGravityForce::MINUS_Z);
    const float release = stopper ? d.hold : 0.0f;
    const float endTime = release + d.endT / d.timeScale();
    setup.ending->type = 2; // time, s
    setup.ending->value = endTime;
    setup.shrinkage->mode = 0;
    for (auto& list : setup.outputLists->lists) list.clear();
    std::vector<float> frames;
    for (int k = 0; float(k) * d.frameT <= d.endT + 1e-4f; ++k) {
        frames.push_back(release + float(k) * d.frameT / d.timeScale());
        if (k > 0 || stopper) setup.outputLists->addOutputPoint(2, frames.back());
    }
    ApplySolverOptions(*setup.solverConfig, p);
    (*setup.domainFaces)[2].symmetry = 1;
    (*setup.domainFaces)[3].symmetry = 1;
    const std::vector<CPrepEntity*> basins = setup.simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_BASIN);
    if (basins.size() != 1 || !basins.front()->devices.basin) {
        std::fprintf(stderr, "makedemo: the column has no basin of its own\n");
        return 2;
    }
    CPourBasin& b = *basins.front()->devices.basin;
    b.feedingKind = 1; // filled once, at the start
    b.meltAmount = 100.0f * d.height() / d.box();
    if (stopper) {
        const std::vector<CPrepEntity*> stoppers = setup.simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_STOPPER);
        if (stoppers.size() != 1 || !stoppers.front()->devices.stopper) {
            std::fprintf(stderr, "makedemo: the stopper entity has no stopper of its own\n");
            return 2;
        }
        CStopper& s = *stoppers.front()->devices.stopper;
        s.mode = 1; // open after the holding time
        s.holdingTime = d.hold;
    }
    setup.linkInlets();
    doc.RecomputeStateFlags();
    if ((doc.model.setupFlags & SETUP_COMPLETE) == 0) {
        std::fprintf(stderr, "makedemo: the dam-break set-up is not complete\n");
        return 3;
    }
    const auto json = [&](const std::string& stamp) {
        std::string t = "{\n  \"project\": \"demo\",\n";
        if (!stamp.empty()) t += "  \"save_stamp\": \"" + stamp + "\",\n";
        t += std::string("  \"dam_break\": \"") + (stopper ? "stopper" : "basin") + "\",\n";
        t += tn::FormatC("  \"cell_mm\": [%.6g, %.6g, %.6g],\n", cells[0], cells[1], cells[2]);
        t += tn::FormatC("  \"column_mm\": [%.6g, %.6g],\n", d.a, d.height());
        t += tn::FormatC("  \"front_start_mm\": %.6g,\n", front);
        t += tn::FormatC("  \"box_mm\": [%.6g, %.6g, %.6g],\n", d.length(), depth, d.box());
        t += tn::FormatC("  \"gravity_m_s2\": %.6g,\n", d.gravity);
        t += tn::FormatC("  \"release_s\": %.6g,\n", release);
        t += tn::FormatC("  \"time_scale_1_s\": %.8g,\n", d.timeScale());
        t += "  \"frame_times_s\": [";
        for (size_t k = 0; k < frames.size(); ++k) t += tn::FormatC(k ? ", %.8g" : "%.8g", frames[k]);
        return t + "]\n}\n";
    };
    doc.sideFiles.push_back({"demo.json", json});
    return SaveFixture(doc, services, out);
}

} // namespace

int main(int argc, char** argv) {
    DemoParameters p;
    fs::path out;
    if (ParseArguments(argc, argv, p, out) != 0) return 1;
    if (InsideSourceTree(out)) {
        std::fprintf(stderr, "makedemo: %s lies in the source tree; choose an output folder outside it\n",
                     out.c_str());
        return 1;
    }
    std::error_code ec;
    std::string why;
    if (!tn::MakeFolders(out, tn::FileAccess::Shared, &why)) {
        std::fprintf(stderr, "makedemo: %s\n", why.c_str());
        return 1;
    }
    if (p.airTemperature && (p.plunger || p.cube > 0.0f)) {
        std::fprintf(stderr, "makedemo: --air-temperature is for the gravity demo only\n");
        return 1;
    }
    if (p.plunger) return MakePlungerShot(out, p);
    if (p.cube > 0.0f) return MakeCube(out, p);
    if (p.neckCase) return MakeNeckCase(out, p);
    if (p.damBreak > 0) return MakeDamBreak(out, p);

    // As the pre-processor does at start-up: the default heat-transfer coefficients of new
    // contacts, by process and entity types.
    // The process type first: the contacts made with the mesh take their coefficients by it.
    const bool metal = p.cyclic() || p.metalMould;
    FixtureDoc fixture(metal ? 2 : 0, metal ? 1 : 0); // "Metal Mold Casting" / "Sand Casting"
    DocServices& services = fixture.services;
    CTQGeomDoc& doc = fixture.doc;
    CPrepData& setup = doc.prepData();
    CGeomEntityPool& pool = doc.entityPool();
    // The sprue is part of the running system; the melt enters through the gate on its top.
    AdjustRunner(p.modules, p.runner);
    if (!AddCastPart(pool, "Plate", PART_CAVITY, p.plate) || !AddCastPart(pool, "Ingate", PART_INGATE, p.ingate) ||
        !AddCastPart(pool, "Runner", PART_RUNNER, p.runner) ||
        !AddCastPart(pool, "Sprue", SpruePart(p.modules), p.sprue) ||
        !AddModuleEntities(pool, p.modules, p.runner)) {
        std::fprintf(stderr, "makedemo: the demo geometry could not be built\n");
        return 2;
    }
    if (p.basin > 0 && !AddCastPart(pool, "Basin", PART_BASIN, p.basinBox)) {
        std::fprintf(stderr, "makedemo: the pouring basin could not be built\n");
        return 2;
    }
    if (p.riser && (!AddCastPart(pool, "Step", PART_CAVITY, p.stepBox) ||
                    !AddCastPart(pool, "Riser", PART_CAVITY, p.riserBox))) {
        std::fprintf(stderr, "makedemo: the step and riser could not be built\n");
        return 2;
    }
    if (p.vent && !AddCastPart(pool, "Vent", PART_CAVITY, p.ventBox)) {
        std::fprintf(stderr, "makedemo: the vent could not be built\n");
        return 2;
    }
    if (p.volumeGate && !AddCastPart(pool, "Volume gate", PART_GATE, p.volumeGateBox)) {
        std::fprintf(stderr, "makedemo: the volume gate could not be built\n");
        return 2;
    }
    pool.sortAndRenumber();
    pool.updateBounds();
    doc.updateAfterModelChange(0);

    // Mould box around the casting; no wall on the top face, where the sprue opens.
    CMeshData& md = doc.meshData();
    MouldRecord mould = md.liveMould;
    mould.domainType = 1;
    mould.mouldType = 0;
    for (int f = 0; f < 6; ++f) mould.wallThickness[f] = p.wall;
    mould.wallThickness[5] = 0.0f;
    mould.gateFace[5] = 1;
    if (p.volumeGate) {
        // The gate entity feeds the sprue inside the mould: sand above it, no face gate.
        mould.wallThickness[5] = p.wall;
        mould.gateFace[5] = 0;
    }
    md.setMouldRecord(mould, 2);
    md.domainMin = md.moldMin;
    md.domainMax = md.moldMax;
    for (int a = 0; a < 3; ++a) md.sizes.uniformSize[a] = p.cell(a);
    if (doc.generateMesh(0, 0, 0, 0.02f, p.subdivision) == 0 || doc.mesh() == nullptr) {
        std::fprintf(stderr, "makedemo: meshing at %.3g mm failed\n", p.cellSize);
        return 2;
    }

    // Materials and initial temperatures, as the entity property dialog sets them.
    for (const auto& e : pool.entities) {
        if (e->type == ENTITY_CAST) {
            if (!AssignMaterial(*e, p.castMaterial ? p.castMaterial : kAlloyId)) return 4;
            if (p.castMaterial) p.castName = e->material.name;
            // The curve belongs to the record's own freezing range: not with a property table.
            if (p.castMaterial && p.alloyTable.empty()) p.castSolidFraction = ReadSolidFractionCurve(p.castMaterial);
            if (!ApplyAlloyTable(e->material, p)) return 4;
            ApplyAlloyChanges(e->material, p);
            SetInitialTemperature(*e, p.pouringTemperature);
        } else if (e->type == ENTITY_MOLD || e->type == ENTITY_EXOTHERMIC || e->type == ENTITY_ATTACHED) {
            const int32_t mould = p.mouldMaterial ? p.mouldMaterial : p.cyclic() ? kDieSteelId : kSandId;
            if (!AssignMaterial(*e, mould)) return 4;
            if (p.mouldMaterial) p.mouldName = e->material.name;
            SetInitialTemperature(*e, p.ambientTemperature);
        }
    }
    doc.updateAfterModelChange(0);
    setup.setAmbientTemperature(p.ambientTemperature);

    // Process conditions.
    SetRunMode(*setup.task, p.runMode);
    setup.gravity->enable = 1;
    setup.gravity->magnitude = 9.8f;
    setup.gravity->setDirection(CGravityForce::MINUS_Z);
    // Time s, filling %, or solid fraction %.
    setup.ending->type = p.endTime > 0.0f ? 2 : p.endFilling > 0.0f ? 0 : 1;
    setup.ending->value = p.endTime > 0.0f ? p.endTime : p.endFilling > 0.0f ? p.endFilling : 100.0f;
    if (p.partingGap > 0.0f) {
        setup.fluid->partingLine = 1;
        setup.fluid->gapThickness = p.partingGap;
    }
    setup.shrinkage->mode = 0;
    for (auto& list : setup.outputLists->lists) list.clear();
    for (int k = 1; k <= 10; ++k) setup.outputLists->addOutputPoint(0, 10.0f * float(k));
    for (int k = 1; k <= 5; ++k) setup.outputLists->addOutputPoint(1, 20.0f * float(k));
    ApplySolverOptions(*setup.solverConfig, p);
    ApplyFaceOptions(setup, p);
    if (!p.pours.empty()) {
        setup.additionalPouring->enable = 1;
        setup.additionalPouring->pouringTimes.clear();
        for (size_t i = 0; i < p.pours.size(); ++i)
            setup.additionalPouring->pouringTimes.push_back({int32_t(i), p.pours[i], 0});
    }
    if (p.cyclic()) SetCycles(*setup.cycle, *setup.simEntityPool, p);

    CGateObj* gate = p.volumeGate ? SetVolumeGate(*setup.simEntityPool, p) : SetTopGate(*setup.gatePool, p);
    if (gate == nullptr) {
        std::fprintf(stderr, p.volumeGate ? "makedemo: the volume gate entity has no gate of its own\n"
                                          : "makedemo: the mesh has no single gate on the mould's top face\n");
        return 2;
    }
    if (!ApplyModules(setup, p.modules)) return 3;
    if (p.microstructure) {
        // The parametric model: arm spacing and local solidification time in the final results.
        CMicParam& m = setup.microstructure->param;
        m.enable = 1;
        m.useDefaults = 0; // the values are not the dialog's default table
        m.alloySystem = CMicParam::kAlSi;
        m.current = kAlSiMicrostructure;
    }
    if (p.mtsk) setup.microstructure->determin.enable = 1; // grain radius and density in the final results
    if (p.sensors) {
        // Near the ingate, in the middle and at the far end of the plate, half-way up: the
        // sensor file then shows the melt arriving at each in turn.
        const float z = 0.5f * (p.plate[2] + p.plate[5]), y = 0.5f * (p.plate[1] + p.plate[4]);
        const float xs[3] = {p.plate[0] + 0.2f * (p.plate[3] - p.plate[0]), 0.5f * (p.plate[0] + p.plate[3]),
                             p.plate[0] + 0.8f * (p.plate[3] - p.plate[0])};
        for (float x : xs) {
            const Float3 at(x, y, z);
            int32_t i = 0, j = 0, k = 0;
            if (setup.sensorList->addSensorAtPoint(at, i, j, k, true).first != 0) {
                std::fprintf(stderr, "makedemo: no sensor can stand at (%g, %g, %g)\n", x, y, z);
                return 2;
            }
            auto sensor = std::make_unique<CSensor>();
            sensor->position = at;
            sensor->cell[0] = i, sensor->cell[1] = j, sensor->cell[2] = k;
            setup.sensorList->addSensor(std::move(sensor), true);
        }
    }
    for (const auto& [from, to] : p.renames)
        if (!RenameEntity(pool, from, to)) {
            std::fprintf(stderr, "makedemo: no entity is named \"%s\"\n", from.c_str());
            return 1;
        }
    setup.linkInlets();
    if (p.basin > 0) {
        // The basin dialog: how the basin is fed (continuous, once, from a ladle, or the
        // level switch that the dialog does not offer) and its melt amount.
        const std::vector<CPrepEntity*> basins = setup.simEntityPool->getEntitiesOfKind(ENTITY_CAST, PART_BASIN);
        if (basins.size() != 1 || !basins.front()->devices.basin) {
            std::fprintf(stderr, "makedemo: the basin entity has no basin of its own\n");
            return 2;
        }
        CPourBasin& b = *basins.front()->devices.basin;
        b.feedingKind = p.basin - 1;
        b.meltAmount = p.basinFill;
    }
    setup.estimateFillingTime();
    doc.RecomputeStateFlags();
    if ((doc.model.setupFlags & SETUP_COMPLETE) == 0) {
        for (const auto& s : setup.simEntityPool->entities)
            if (s->getMaterialInfo().assigned == 0)
                std::fprintf(stderr, "makedemo: \"%s\" has no material\n", s->name.c_str());
        std::fprintf(stderr, "makedemo: the set-up is not complete\n");
        return 3;
    }

    const std::string project = "demo";
    const float gateArea = gate->getArea();
    doc.sideFiles.push_back({"demo.json", [&](const std::string& stamp) { return JsonText(p, project, gateArea, stamp); }});
    // The save carries the catalogue's curve ("demo.fsr") only for --cast-material: the default
    // fixtures keep the even release their figures were measured with.
    doc.carrySolidFraction = !p.castSolidFraction.empty();
    if (p.killAt > 0) tn::fault::InjectKill(p.killOp, p.killAt);
    if (!doc.SaveProject(out / (project + ".gscx"))) {
        PrintMessages(services);
        std::fprintf(stderr, "makedemo: the project could not be saved into %s\n", out.c_str());
        return 3;
    }
    tn::fault::Reset();
    // The save writes the solver's set-up files only for a complete set-up.
    const fs::path setupFile = out / (project + ".prpx");
    if (!fs::exists(setupFile, ec) || !fs::exists(out / (project + ".pxm"), ec)) {
        PrintMessages(services);
        std::fprintf(stderr, "makedemo: the save wrote no solver set-up file\n");
        return 3;
    }
    if (!CompleteCompanion((out / (project + ".pxm")).string(), p.modules)) return 3;
    if (p.textSetup) {
        PrintMessages(services);
        services.scriptedAnswers = {DOC_IDNO}; // not "see it now"
        const int written = doc.ExportAsciiPrp(out / (project + ".prp"));
        services.scriptedAnswers.clear();
        if (written == 0) {
            PrintMessages(services);
            std::fprintf(stderr, "makedemo: the text set-up file could not be written\n");
            return 3;
        }
        services.messages.clear(); // only the question answered above
        if (p.airTemperature && !WriteAirTemperatures(out / (project + ".prp"), setup, p.airTemperatureValue)) return 3;
    }
    // Solidification with flow: the solver's feeding-flow side file (the secondary dendrite
    // arm spacing, cm) raises run mode 4 to a run with flow.
    if (p.feedingFlow) {
        const std::string fed = "0.0143\n";
        std::string error;
        if (!tn::WriteFileAtomic(out / (project + ".fed"), fed.data(), fed.size(), &error)) {
            std::fprintf(stderr, "makedemo: cannot write the feeding-flow file: %s\n", error.c_str());
            return 3;
        }
    }
    PrintMessages(services);
    std::printf("%s\n", setupFile.c_str());
    return 0;
}
