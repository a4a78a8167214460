// Condition templates (".gst"): one project's set-up carried into the next casting of the
// same kind. Entities and contacts are named by entity kind, never by name or id; values
// stay in the model's own units.
//
// writeTemplate: UNIT, ENTITY, MATERIAL, INLET (single inlet only), CONTACT (first contact of
// each ordered pair of named kinds), ANALYSIS, SHRINKAGE_MODEL, OXIDE_INCLUSION_MODEL,
// THIXO_MODEL, SENSOR, ENDING, OUTPUT (non-empty kinds), ENVIRONMENT, GRID with its fixed
// BLOCKs, MICROSTRUCTURE_MODEL, SURFACE_TENSION_MODEL, TURBULENCE_MODEL, GRAVITY_TILTING,
// SEGREGATION_MODEL, ADDITIONAL_POURING -- in that order.
// importTemplate applies them by exact name (plus FILTER and CENTRIFUGAL_CASTING, which are
// never written); the microstructure, surface-tension and turbulence elements are written
// for the reader's information only. VOLUME2 is not applied: the template's running ID is
// not an entity number of the model being imported into.
#include "setup/document/conditionloader.h"

#include "common/io/xmlelem.h"
#include "platform/base/numfmt.h"
#include "setup/grid/meshdata.h"
#include "setup/grid/orthogrid.h"
#include "setup/mesh/meshblock.h"
#include "setup/model/castproc/fluidset.h"
#include "setup/model/castproc/microstructure.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/channels/chmedium.h"
#include "setup/model/conditions/endcond.h"
#include "setup/model/conditions/outputcond.h"
#include "setup/model/conditions/solverconfig.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/entity/entity.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/gates/castdevice.h"
#include "setup/model/gates/gate.h"
#include "setup/model/pouring/addpouring.h"
#include "setup/model/pouring/segregation.h"
#include "setup/model/simentity/sensor.h"
#include "setup/model/simentity/simentity.h"
#include "setup/model/values/property.h"
#include "setup/model/values/xmltable.h"
#include "setup/model/vents/centrifugal.h"
#include "setup/model/vents/gravity.h"
#include "setup/model/vents/tilting.h"
#include "setup/persist/prepdata.h"
#include "setup/process/cyclic.h"

#include <array>
#include <cmath>
#include <set>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Goes into the file as character data outside AUTO_REPORT, so the import does not look at it.
constexpr const char* kCopyright =
    "Tarnovalis casting simulation conditions. Written by the Tarnovalis pre-processor; the "
    "project's owner holds the rights to its content.";

// Name tables: index = code; "" has no name.
constexpr std::array<const char*, 5> kKinds = {"AIR", "CAST", "MOULD", "INSERTED", "ATTACHED"};
// The position in each table is the integer kept in the model and the text is what stands in the
// file. Moving an entry would silently change the meaning of both, so new names belong at the end.
constexpr std::array<const char*, 4> kAnalysis = {"FLOW_ONLY", "SOLIDIFICATION_ONLY", "FLOW_HEAT",
                                                  "FLOW_SOLIDIFICATION"};
constexpr std::array<const char*, 4> kEnding = {"TIME", "FILLING_RATIO", "SOLIDIFICATION_RATIO", "TEMPERATURE"};
// The position is also the index into outputLists->lists, which writing and importing both rely
// on.
constexpr std::array<const char*, 3> kOutput = {"FILLING_RATIO", "SOLIDIFICATION_RATIO", "TIME"};
// Entry 0 is the switched-off model and has no name, so a lookup yields 1 to 5 or -1.
constexpr std::array<const char*, 6> kViscosity = {"", "EFFECTIVE", "BINGHAM", "CARREAU", "POWERLAW", "ELLIS"};
constexpr std::array<const char*, 3> kNucleation = {"POWER", "GAUSSIAN", "HYPERBOLIC"};
constexpr std::array<const char*, 2> kGrowth = {"POWER", "POLYNOMIAL"};
constexpr std::array<const char*, 3> kTurbulence = {"STANDARD_K_E", "RNG_K_E", "WILCOX_K_E"};
constexpr std::array<const char*, 3> kAxes = {"X_DIR", "Y_DIR", "Z_DIR"};

// A code outside the table gives "" and no out-of-range access. On import the empty name turns
// into -1, and the setting is left as it is.
template <size_t N> const char* NameOf(const std::array<const char*, N>& table, int code) {
    return code >= 0 && size_t(code) < N ? table[size_t(code)] : "";
}
// The code of an exact name, -1 for none (the empty name never matches).
template <size_t N> int CodeOf(const std::array<const char*, N>& table, std::string_view name) {
    // Needed because kViscosity holds an empty entry: without the check a missing TYPE would match
    // it and return 0 as if it were a real choice.
    if (name.empty()) return -1;
    for (size_t i = 0; i < N; ++i)
        if (name == table[i]) return int(i);
    return -1;
}
// The writer uses MOULD, but MOLD is accepted too and means the same kind.
int KindCode(std::string_view name) { return name == "MOLD" ? ENTITY_MOLD : CodeOf(kKinds, name); }
// Stands guard before each direct use of kKinds as an array. Entities of other kinds, such as
// channels, are left out of the template by it.
bool KindNamed(int kind) { return kind >= 0 && kind < int(kKinds.size()); }

// A missing attribute is not an error here: its empty text becomes -1 in the name lookups, which
// the callers test for.
std::string TextAttr(const CElem* e, std::string_view name, bool* present = nullptr) {
    std::string s;
    const bool got = VariantGetText(e->GetAttribute(name), s);
    if (present != nullptr) *present = got;
    return s;
}

// Returns false and leaves out untouched only when the attribute is absent. When it is there,
// components that are not given stay 0, so "9.81" yields (9.81, 0, 0).
bool Vector3Attr(const CElem* e, std::string_view name, Float3& out) {
    const tn::Variant v = e->GetAttribute(name);
    if (v.isEmpty()) return false;
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    VariantGetVector3(v, xyz);
    out = Float3{xyz[0], xyz[1], xyz[2]};
    return true;
}

// The number is set after the conversion, so the caller's id is the one that reaches the file,
// whatever the conversion put there.
void AddProperty(CElem* parent, const CInput& input, int id) {
    CProperty p;
    InputToProperty(p, input);
    p.ID = id;
    WritePropertyXml(parent, p);
}

// The y of a property's first entry; false when it has no usable one.
bool FirstY(const CProperty& p, float& y) {
    if (p.values.empty()) return false;
    // The pointer form of any_cast returns null for an entry of another type, where the reference
    // form would throw.
    if (const auto* pair = boost::any_cast<PropertyPair>(&p.values.front())) {
        y = pair->second;
        return true;
    }
    return false;
}

// The kind of a contact's entity (its simulation entity's), -1 when it names none.
int ContactKind(const CSimEntityPool& pool, int32_t stamp) {
    // The stamp is looked up among the simulation entities and not in the document's entity pool.
    // A stamp without an entity gives -1, which KindNamed refuses, so such a contact is not
    // written.
    const CPrepEntity* e = pool.findByStamp(stamp);
    return e != nullptr ? e->kind : -1;
}

// The ten THIXO_MODEL values of the current viscosity type (Part of the template's table).
std::array<float, 10> ThixoValues(const CViscoMdl& v) {
    // Slots follow kThixoNames, and types share them: NU is slot 2 for four of the five. Slots the
    // current type does not use stay 0. SetThixo is the inverse, so this switch, that one and the
    // name table must change together.
    std::array<float, 10> a{};
    switch (v.model) {
    case CViscoMdl::EFFECTIVE: a[8] = v.effectiveC1, a[9] = v.effectiveC2; break;
    case CViscoMdl::BINGHAM: a[0] = v.binghamLow, a[1] = v.binghamHigh, a[2] = v.binghamNu, a[3] = v.binghamTau; break;
    case CViscoMdl::CARREAU:
        a[0] = v.carreauLow, a[1] = v.carreauHigh, a[2] = v.carreauNu, a[4] = v.carreauN, a[5] = v.carreauNuInf,
        a[6] = v.carreauLambda;
        break;
    case CViscoMdl::POWERLAW: a[0] = v.powerLow, a[1] = v.powerHigh, a[2] = v.powerNu, a[4] = v.powerN; break;
    case CViscoMdl::ELLIS:
        a[0] = v.ellisLow, a[1] = v.ellisHigh, a[2] = v.ellisNu, a[3] = v.ellisTau, a[7] = v.ellisAlpha;
        break;
    default: break;
    }
    return a;
}
// Writer and reader both take the attribute names from here, including the spelling LAMDA.
// Changing a name would make existing templates lose that value.
constexpr std::array<const char*, 10> kThixoNames = {"RANGE_LOWER", "RANGE_UPPER", "NU",    "TAU",      "N",
                                                     "NU_INF",      "LAMDA",       "ALPHA", "COEFF_C1", "COEFF_C2"};

// Only the fields of the given type are assigned; the numbers of the other models stay, so
// switching back to one of them finds its old values.
void SetThixo(CViscoMdl& v, int type, const std::array<float, 10>& a) {
    v.model = type;
    switch (type) {
    case CViscoMdl::EFFECTIVE: v.effectiveC1 = a[8], v.effectiveC2 = a[9]; break;
    case CViscoMdl::BINGHAM: v.binghamLow = a[0], v.binghamHigh = a[1], v.binghamNu = a[2], v.binghamTau = a[3]; break;
    case CViscoMdl::CARREAU:
        v.carreauLow = a[0], v.carreauHigh = a[1], v.carreauNu = a[2], v.carreauN = a[4], v.carreauNuInf = a[5],
        v.carreauLambda = a[6];
        break;
    case CViscoMdl::POWERLAW: v.powerLow = a[0], v.powerHigh = a[1], v.powerNu = a[2], v.powerN = a[4]; break;
    case CViscoMdl::ELLIS:
        v.ellisLow = a[0], v.ellisHigh = a[1], v.ellisNu = a[2], v.ellisTau = a[3], v.ellisAlpha = a[7];
        break;
    default: break;
    }
}

// 0 -X ... 5 +Z for a vector along one axis (the others exactly 0), else 6.
int32_t GravityDirectionCode(const Float3& v) {
    const float c[3] = {v.x, v.y, v.z};
    const float m = std::max({std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])});
    for (int j = 0; j < 3; ++j) {
        const bool others = c[(j + 1) % 3] == 0.0f && c[(j + 2) % 3] == 0.0f;
        // The other two components must be exactly 0. For (0, 0, -9.81) the first two axes fail
        // because Z is not 0, and the third gives 2 * 2 = 4. (0, -9.81, 0.1) fails on all three
        // and ends at 6. The zero vector passes at the first axis and gives 1.
        if (others && std::fabs(m) * 1e-5f >= std::fabs(m - std::fabs(c[j]))) return c[j] < 0.0f ? 2 * j : 2 * j + 1;
    }
    return 6;
}

} // namespace

// The whole tree is built in memory and saved in one go at the end. The entity pool and the set-up
// data must be present; mesh, blocks and meshData may be null and are replaced by defaults. The
// result is 1 only when saving fails; notes about user databases go to messages and leave it at 0.
int CConditionLoader::writeTemplate(const fs::path& path) {
    messages.clear();
    CPrepData& p = *doc_.prepData;
    // The safe pointer releases the tree on both ways out, after a failed save as well.
    CSafePtr<CElem> root(XmlAddElement(kRoot, nullptr));
    CElem* copyright = XmlAddElement("COPYRIGHT", root.get());
    copyright->AddCData(new CElemCData(copyright, kCopyright));
    CElem* report = XmlAddElement(kReport, root.get());
    XmlSetIntAttr(report, "VERSION", 1);

    CElem* unit = XmlAddElement("UNIT", report);
    XmlSetTextAttr(unit, "TYPE", "MKS");
    XmlSetTextAttr(unit, "MEASUREMENT", "MM");

    // Points into the entities themselves, which holds because nothing below adds or removes
    // entities.
    std::vector<const CMaterialInfo*> materials;
    int32_t n = 0;
    for (const auto& e : doc_.entityPool->entities) {
        if (!KindNamed(e->type)) continue;
        // Counts written entities only, so the IDs run without gaps. With a cast, a mould and a
        // channel the first two get 1 and 2 and the channel gets none.
        ++n;
        CElem* x = XmlAddElement("ENTITY", report);
        XmlSetIntAttr(x, "ID", n);
        XmlSetTextAttr(x, "NAME", e->name);
        XmlSetTextAttr(x, "TYPE", kKinds[size_t(e->type)]);
        // The entity's own running number doubles as its reference to the MATERIAL element written
        // further down.
        XmlSetIntAttr(x, "MATERIAL", n);
        XmlSetFloatAttr(x, "VOLUME2", doc_.mesh != nullptr ? doc_.mesh->getEntityVolume(e->id) : 0.0f);
        CProperty t;
        t.ID = 1;
        t.name = "TEMPERATURE";
        // A single pair stands for a constant; the import takes the second number of the first
        // pair.
        t.values = {PropertyPair(0.0f, e->initialCondition.temperature)};
        WritePropertyXml(x, t);
        materials.push_back(&e->material);
    }
    // Counting starts again over the same entities in the same order, which keeps each MATERIAL ID
    // equal to the number its ENTITY refers to. A material used by two entities is therefore
    // written twice.
    n = 0;
    for (const CMaterialInfo* m : materials) {
        CElem* x = XmlAddElement("MATERIAL", report);
        XmlSetIntAttr(x, "ID", ++n);
        XmlSetTextAttr(x, "NAME", m->name);
        XmlSetTextAttr(x, "NAME_SPEC", m->specName);
        XmlSetIntAttr(x, "DB_INDEX", m->materialId);
        // The template names the general database only: a user database's material will
        // be looked for there on import.
        if (m->userDatabase != 0)
            messages.push_back("The material " + m->name + " comes from a user database; the template refers to the "
                                                            "general materials database.");
    }
    // A null result means there is no single inlet to describe, and the element is left out. The
    // flow quantity is input 1 and the temperature input 0; the import tells them apart by
    // property name, not by these IDs.
    if (CGateObj* inlet = p.getUniqueGate()) {
        CElem* x = XmlAddElement("INLET", report);
        XmlSetIntAttr(x, "ID", 1);
        XmlSetTextAttr(x, "NAME", inlet->name);
        if (const CInput* flow = inlet->getInput(1)) AddProperty(x, *flow, 1);
        if (const CInput* temp = inlet->getInput(0)) AddProperty(x, *temp, 2);
    }
    // Ordered pairs: CAST-MOULD and MOULD-CAST count as two, and both can be written.
    std::set<std::pair<int, int>> pairs;
    n = 0;
    for (const auto& b : p.contactPool->contacts) {
        const int a = ContactKind(*p.simEntityPool, b->firstStamp), c = ContactKind(*p.simEntityPool, b->secondStamp);
        // The insertion comes last, so only pairs that passed the other tests are remembered. A
        // pair that is already in the set fails to insert, which is how later contacts of the same
        // kinds are dropped.
        if (!KindNamed(a) || !KindNamed(c) || a == c || !pairs.insert({a, c}).second) continue;
        CElem* x = XmlAddElement("CONTACT", report);
        XmlSetIntAttr(x, "ID", ++n);
        XmlSetTextAttr(x, "FIRST_NEIGHBOR", kKinds[size_t(a)]);
        XmlSetTextAttr(x, "SECOND_NEIGHBOR", kKinds[size_t(c)]);
        // Brings the input up to date with the contact's data before it is written. The import
        // calls the same method with true, after it has filled the input.
        b->htc->syncData(false);
        AddProperty(x, b->htc->input, 1);
    }
    XmlSetTextAttr(XmlAddElement("ANALYSIS", report), "TYPE", NameOf(kAnalysis, p.task->analysisType));
    {
        CElem* x = XmlAddElement("SHRINKAGE_MODEL", report);
        // One mode becomes two switches: 1 gives TRUE and TRUE, 2 gives TRUE and FALSE, anything
        // else FALSE and FALSE. The import puts them together again in the same way.
        const int32_t mode = p.shrinkage->mode;
        SetBoolTextAttr(x, "ENABLE", mode == 1 || mode == 2);
        SetBoolTextAttr(x, "ENABLE_GRAVITY_SHRINKAGE", mode == 1);
        XmlSetFloatAttr(x, "CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL", p.shrinkage->criticalFraction);
    }
    {
        CElem* x = XmlAddElement("OXIDE_INCLUSION_MODEL", report);
        SetBoolTextAttr(x, "ENABLE", p.oxideInclusion->enable != 0);
        AddProperty(x, p.oxideInclusion->amount, 1);
    }
    {
        const CViscoMdl& v = p.fluid->viscosity;
        CElem* x = XmlAddElement("THIXO_MODEL", report);
        SetBoolTextAttr(x, "ENABLE", v.model != 0);
        // The range check protects the table access and leaves TYPE out when the model is off. The
        // ten numbers are written in either case, as zeros where the type has no such value.
        if (v.model >= 1 && v.model <= 5) XmlSetTextAttr(x, "TYPE", kViscosity[size_t(v.model)]);
        const auto values = ThixoValues(v);
        for (size_t i = 0; i < values.size(); ++i)
            XmlSetFloatAttr(x, kThixoNames[i], values[i]);
    }
    n = 0;
    for (const auto& s : p.sensorList->sensors()) {
        CElem* x = XmlAddElement("SENSOR", report);
        // Numbering has to begin at 1: the import takes ID 1 as the signal to clear the sensors
        // already in the model.
        XmlSetIntAttr(x, "ID", ++n);
        XmlSetTextAttr(x, "NAME", s->name);
        XmlSetTextAttr(x, "POS", tn::FormatC("%f %f %f", double(s->position.x), double(s->position.y),
                                             double(s->position.z)));
    }
    {
        CElem* x = XmlAddElement("ENDING", report);
        XmlSetTextAttr(x, "TYPE", NameOf(kEnding, p.ending->type));
        XmlSetFloatAttr(x, "VALUE", p.ending->value);
    }
    for (int k = 0; k < 3; ++k) {
        // An empty list is not written, so on import the target keeps its own points of that kind;
        // an empty list cannot be carried over.
        if (p.outputLists->lists[k].empty()) continue;
        CElem* x = XmlAddElement("OUTPUT", report);
        XmlSetIntAttr(x, "ID", k + 1);
        XmlSetTextAttr(x, "TYPE", kOutput[size_t(k)]);
        WriteTableListXml(x, p.outputLists->lists[k], "");
    }
    {
        CElem* x = XmlAddElement("ENVIRONMENT", report);
        const CGravityForce& g = *p.gravity;
        XmlSetTextAttr(x, "GRAVITY", tn::FormatC("%f %f %f", double(g.magnitude * g.vector.x),
                                                 double(g.magnitude * g.vector.y), double(g.magnitude * g.vector.z)));
        XmlSetFloatAttr(x, "TEMPERATURE", p.getAmbientTemperature());
    }
    {
        CElem* x = XmlAddElement("GRID", report);
        const CTnBlock* blocks = doc_.blocks;
        // FACTOR and MAX_RATIO come from the first X block alone, fixed or not; values set on
        // other blocks are not written. Without X blocks the defaults 1.1 and 3.0 are used.
        const CMeshBlock* firstX =
            blocks != nullptr && !blocks->axisBlocks[0].empty() ? blocks->axisBlocks[0].front().get() : nullptr;
        XmlSetFloatAttr(x, "FACTOR", firstX != nullptr ? firstX->growthFactor : 1.1f);
        XmlSetFloatAttr(x, "MAX_RATIO", firstX != nullptr ? firstX->maxRatio : 3.0f);
        const Float3 base = doc_.meshData != nullptr ? doc_.meshData->domainMin : Float3{0.0f, 0.0f, 0.0f};
        XmlSetTextAttr(x, "BASE_POSITION", tn::FormatC("%lf %lf %lf", double(base.x), double(base.y), double(base.z)));
        // Blocks are held relative to the lower corner of the domain, while the file gives
        // absolute positions: a block starting at 10 in a domain that begins at 5 is written as
        // 15.
        const float offset[3] = {base.x, base.y, base.z};
        n = 0;
        for (int axis = 0; blocks != nullptr && axis < 3; ++axis)
            for (const auto& b : blocks->axisBlocks[axis]) {
                // Only fixed blocks are written, and the import marks each block it reads as
                // fixed.
                if (b->fixed == 0) continue;
                CElem* bx = XmlAddElement("BLOCK", x);
                XmlSetIntAttr(bx, "ID", ++n);
                XmlSetTextAttr(bx, "TYPE", NameOf(kAxes, b->axis));
                XmlSetFloatAttr(bx, "START", b->start + offset[axis]);
                XmlSetFloatAttr(bx, "END", b->end + offset[axis]);
                XmlSetIntAttr(bx, "DIVIDE_NUMBER", b->cellCount);
            }
    }
    {
        CElem* x = XmlAddElement("MICROSTRUCTURE_MODEL", report);
        const CMicDetermin& d = p.microstructure->determin;
        CElem* dx = XmlAddElement("DETERMINISTIC_MODEL", x);
        SetBoolTextAttr(dx, "ENABLE", d.enable != 0);
        XmlSetTextAttr(dx, "NUCLEATION_KINETICS_TYPE", NameOf(kNucleation, d.current.nucleation));
        XmlSetFloatAttr(dx, "MAX_NUCLEI_DENSITY", d.current.nMax);
        XmlSetFloatAttr(dx, "MEAN_UNDERCOOLING", d.current.meanUndercooling);
        XmlSetFloatAttr(dx, "STANDARD_DEVIATION", d.current.stdDeviation);
        XmlSetTextAttr(dx, "GROWTH_KINETICS_TYPE", NameOf(kGrowth, d.current.growth));
        XmlSetFloatAttr(dx, "COEFF_A", d.current.k);
        XmlSetFloatAttr(dx, "COEFF_B", d.current.n);
        const CMicParam& m = p.microstructure->param;
        CElem* px = XmlAddElement("PARAMETRIC_MODEL", x);
        SetBoolTextAttr(px, "ENABLE", m.enable != 0);
        XmlSetFloatAttr(px, "GIBBS_THOMSON_COEFF", m.current.gibbsThomson);
        XmlSetFloatAttr(px, "INITIAL_SOLUTE_CONCENTRATION", m.current.initialConcentration);
        XmlSetFloatAttr(px, "DIFFUSIVITY_IN_LIQUID", m.current.liquidDiffusivity);
        XmlSetFloatAttr(px, "LIQUID_SLOPE", m.current.liquidusSlope);
        XmlSetFloatAttr(px, "PARTITION_COEFF", m.current.partitionCoefficient);
        XmlSetFloatAttr(px, "INTERATOMIC_DISTANCE", m.current.interAtomicDistance);
    }
    {
        CElem* x = XmlAddElement("SURFACE_TENSION_MODEL", report);
        SetBoolTextAttr(x, "ENABLE", p.fluid->surfaceTension.enable != 0);
        SetBoolTextAttr(x, "ENABLE_WALL_ADHESION", p.fluid->surfaceTension.wallAdhesion != 0);
        XmlSetFloatAttr(x, "CONTACT_ANGLE", p.fluid->surfaceTension.contactAngle);
    }
    {
        CElem* x = XmlAddElement("TURBULENCE_MODEL", report);
        SetBoolTextAttr(x, "ENABLE", p.fluid->turbulence.enable != 0);
        XmlSetTextAttr(x, "TYPE", NameOf(kTurbulence, p.fluid->turbulence.modelType));
    }
    {
        const CRotateForce& r = *p.gravityTilting;
        CElem* x = XmlAddElement("GRAVITY_TILTING", report);
        SetBoolTextAttr(x, "ENABLE", r.enable != 0);
        XmlSetTextAttr(x, "ORIGIN", tn::FormatC("%f %f %f", double(r.origin.x), double(r.origin.y), double(r.origin.z)));
        XmlSetTextAttr(x, "VECTOR", tn::FormatC("%f %f %f", double(r.axis.x), double(r.axis.y), double(r.axis.z)));
        XmlSetFloatAttr(x, "START_ANGLE", r.startAngle);
        XmlSetFloatAttr(x, "END_ANGLE", r.endAngle);
        AddProperty(x, r.angleInput, 1);
    }
    // The model writes its own element, the counterpart of the readXml call in the import, so its
    // format is kept in one place.
    p.segregation->writeXml(report);
    {
        CElem* x = XmlAddElement("ADDITIONAL_POURING", report);
        SetBoolTextAttr(x, "ENABLE", p.additionalPouring->enable != 0);
        std::vector<float> times;
        for (const auto& t : p.additionalPouring->pouringTimes)
            times.push_back(t.time);
        // Without times there is no table, and the import then leaves the target's pouring times
        // as they are and changes only the switch.
        if (!times.empty()) WriteTableListXml(x, times, "TIME");
    }
    if (!root->Save(path)) {
        messages.push_back("Could not write the template " + path.string() + ".");
        return 1;
    }
    return 0;
}

// All checks of the file and its frame come before the first change, so results 1 and 2 leave the
// model untouched. After that elements are applied in file order, unknown names are passed over
// and the result is 0; materials that are not found are only reported in messages.
int CConditionLoader::importTemplate(const fs::path& path) {
    messages.clear();
    std::error_code ec;
    // The error_code form keeps a path that cannot be examined from throwing. A folder is refused
    // as well as a missing file.
    if (path.empty() || !fs::is_regular_file(path, ec)) return 1;
    CSafePtr<CElem> root(CElem::Load(path));
    if (!root) return 1;
    // The comparison is exact, so a root in lower case ends here.
    if (root->GetName() != kRoot) return 2;
    const CElem* report = nullptr;
    // There is no break, so with several reports the last one is used.
    for (const CElem* c : root->GetChildren())
        if (c->GetName() == kReport) report = c;
    if (report == nullptr) return 2;

    CPrepData& p = *doc_.prepData;
    struct TemplateMaterial {
        int32_t id = 0;
        int32_t materialId = 0;
        std::string specName;
    };
    // Collected in a pass of their own because ENTITY elements stand before the MATERIAL elements
    // they refer to.
    std::vector<TemplateMaterial> materials;
    for (const CElem* c : report->GetChildren())
        if (c->GetName() == "MATERIAL") {
            TemplateMaterial m;
            ReadIntAttr(c, "ID", m.id);
            ReadIntAttr(c, "DB_INDEX", m.materialId);
            m.specName = TextAttr(c, "NAME_SPEC");
            materials.push_back(m);
        }

    // Records what was touched, for the refresh at the end: 1 for entities, 2 for sensors, 4 for
    // the inlet, 8 for contacts.
    int32_t flags = 0;
    for (const CElem* x : report->GetChildren()) {
        const std::string& name = x->GetName();
        if (name == "ENTITY") {
            flags |= 1;
            const int kind = std::max(KindCode(TextAttr(x, "TYPE")), 0);
            int32_t material = 0;
            ReadIntAttr(x, "MATERIAL", material);
            for (const CElem* c : x->GetChildren()) {
                if (c->GetName() != "PROPERTY") continue;
                CProperty prop;
                ReadPropertyXml(c, prop);
                float t = 0.0f;
                // Passes over properties with another name and those whose first entry is not a
                // pair, so the old temperature stays.
                if (prop.name != "TEMPERATURE" || !FirstY(prop, t)) continue;
                for (const auto& e : doc_.entityPool->entities)
                    if (e->type == kind) {
                        e->initialCondition.temperature = t;
                        e->initialCondition.temperatureConstant = 1;
                    }
            }
            // Applies to every entity of the kind, however many the target has. If the template
            // holds several entities of one kind, each overwrites the one before and the last one
            // stays.
            for (const auto& e : doc_.entityPool->entities) {
                if (e->type != kind) continue;
                // The number compared is the template's running ID; the database is then asked
                // with the index and the specification name. A failed lookup adds a message and
                // the import goes on, so a kind with three entities can report the same material
                // three times.
                for (const TemplateMaterial& m : materials)
                    if (m.id == material && !e->material.MIAI_GetConnection(m.materialId, m.specName, {}))
                        messages.push_back("The material " + std::to_string(m.materialId) + " (" + m.specName +
                                           ") was not found in the general materials database.");
            }
        } else if (name == "INLET") {
            CGateObj* inlet = p.getUniqueGate();
            // A target without a single inlet ignores the element, and since the flag is not set
            // either, the refresh does not treat the inlet as changed.
            if (inlet == nullptr) continue;
            flags |= 4;
            for (const CElem* c : x->GetChildren()) {
                if (c->GetName() != "PROPERTY") continue;
                CProperty prop;
                ReadPropertyXml(c, prop);
                CInput* in = nullptr;
                if (prop.name == "TEMPERATURE") {
                    in = inlet->getInput(0);
                } else {
                    const int kind = prop.name == "VELOCITY" ? 0 : prop.name == "PRESSURE" ? 1 : prop.name == "HEIGHT" ? 2 : -1;
                    if (kind < 0) continue;
                    // The kind is set before the input is fetched, so that the values land in the
                    // input belonging to the new kind. A property with any other name has already
                    // been skipped and leaves the inlet as it was.
                    inlet->setKind(1, kind);
                    in = inlet->getInput(1);
                }
                if (in != nullptr) in->fromProperty(prop);
            }
            // Called once, after all properties are in, so that temperature and flow take effect
            // together.
            inlet->applyInputs();
        } else if (name == "CONTACT") {
            flags |= 8;
            const int a = KindCode(TextAttr(x, "FIRST_NEIGHBOR")), b = KindCode(TextAttr(x, "SECOND_NEIGHBOR"));
            CProperty prop;
            for (const CElem* c : x->GetChildren())
                if (c->GetName() == "PROPERTY") prop.readXml(c);
            if (a < 0 || b < 0) continue;
            // One entry is a constant; a table takes the type of its dependency.
            const int32_t type = prop.values.size() == 1   ? HTC_USER_CONSTANT
                                 : prop.dependency == 0 ? HTC_USER_TIME
                                 : prop.dependency == 2 ? HTC_USER_FS
                                                        : HTC_USER_TEMPERATURE;
            // Every contact between the two kinds is changed, whichever side comes first. With
            // CAST-MOULD at 100 followed by MOULD-CAST at 300 in the file, such a contact gets 100
            // and then 300, which stays.
            for (const auto& contact : p.contactPool->contacts) {
                const int ka = ContactKind(*p.simEntityPool, contact->firstStamp),
                          kb = ContactKind(*p.simEntityPool, contact->secondStamp);
                if (!((ka == a && kb == b) || (ka == b && kb == a))) continue;
                // The input is filled first, then carried into the contact's data, and the type is
                // set last so that the one chosen above is what remains.
                contact->htc->input.fromProperty(prop);
                contact->htc->syncData(true);
                contact->htc->type = type;
            }
        } else if (name == "ANALYSIS") {
            const int code = CodeOf(kAnalysis, TextAttr(x, "TYPE"));
            // An unknown name leaves the analysis alone; a known one also resets the transient
            // setting.
            if (code >= 0) {
                p.task->analysisType = code;
                p.task->transient = 0;
            }
        } else if (name == "SHRINKAGE_MODEL") {
            // Both start as false, so an element without ENABLE switches shrinkage off, and the
            // gravity switch counts only when ENABLE is TRUE. The critical fraction, in contrast,
            // keeps its old value when the attribute is missing or no number.
            bool e = false, g = false;
            ReadBoolAttr(x, "ENABLE", e);
            ReadBoolAttr(x, "ENABLE_GRAVITY_SHRINKAGE", g);
            p.shrinkage->mode = e ? (g ? 1 : 2) : 0;
            ReadFloatAttr(x, "CRITICAL_SOLID_FRACTION_FOR_PARAMETRIC_MODEL", p.shrinkage->criticalFraction);
        } else if (name == "OXIDE_INCLUSION_MODEL") {
            // Starts from the current state, and the switch is assigned only if the attribute
            // could be read.
            bool on = p.oxideInclusion->enable != 0;
            if (ReadBoolAttr(x, "ENABLE", on)) p.oxideInclusion->enable = on ? 1 : 0;
            for (const CElem* c : x->GetChildren())
                if (c->GetName() == "PROPERTY") {
                    CProperty prop;
                    ReadPropertyXml(c, prop);
                    p.oxideInclusion->amount.fromProperty(prop);
                }
        } else if (name == "THIXO_MODEL") {
            bool on = false;
            if (!ReadBoolAttr(x, "ENABLE", on)) continue;
            // Switching off clears the model code only; the numbers of the model last used stay in
            // place.
            if (!on) {
                p.fluid->viscosity.model = 0;
                continue;
            }
            const int type = CodeOf(kViscosity, TextAttr(x, "TYPE"));
            // -1 stands for a missing or unknown type. The viscosity then stays as it was,
            // although ENABLE is TRUE.
            if (type < 1) continue;
            // Starts at 0, so an attribute missing from the file sets its field to 0 and does not
            // keep the old number.
            std::array<float, 10> values{};
            for (size_t i = 0; i < values.size(); ++i)
                ReadFloatAttr(x, kThixoNames[i], values[i]);
            SetThixo(p.fluid->viscosity, type, values);
        } else if (name == "SENSOR") {
            flags |= 2;
            int32_t id = 0;
            // ID 1 replaces the model's sensors, any other ID adds to them. Order therefore
            // counts: an ID 1 further down would also remove the sensors read just before it.
            if (ReadIntAttr(x, "ID", id) && id == 1) p.sensorList->clear();
            Float3 pos{0.0f, 0.0f, 0.0f};
            Vector3Attr(x, "POS", pos);
            int32_t i = 0, j = 0, k = 0;
            // Fills in the cell indices of the point. A result other than 0 means that the point
            // is refused, and the sensor is dropped without a message.
            if (p.sensorList->addSensorAtPoint(pos, i, j, k, true).first != 0) continue;
            auto s = std::make_unique<CSensor>();
            s->name = TextAttr(x, "NAME");
            s->position = pos;
            s->cell[0] = i, s->cell[1] = j, s->cell[2] = k;
            p.sensorList->addSensor(std::move(s), false);
        } else if (name == "ENDING") {
            float value = 0.0f;
            ReadFloatAttr(x, "VALUE", value);
            const int code = CodeOf(kEnding, TextAttr(x, "TYPE"));
            if (code >= 0) {
                p.ending->type = code;
                p.ending->value = value;
            }
        } else if (name == "OUTPUT") {
            std::vector<float> values;
            if (!x->GetChildren().empty() && x->GetChildren().front()->GetName() == "TABLE")
                ReadPropertyTableFloats(x->GetChildren().front(), values);
            const int kind = CodeOf(kOutput, TextAttr(x, "TYPE"));
            if (kind < 0) continue;
            // Cleared only once the kind is known, so an unknown TYPE costs nothing, while a known
            // one with an empty or missing table leaves the list empty.
            p.outputLists->lists[kind].clear();
            // Values go in one by one through the method that orders them and refuses bad ones:
            // 150, 50, 25 as filling ratios end up as 25, 50.
            for (float v : values)
                p.outputLists->addOutputPoint(kind, v);
        } else if (name == "ENVIRONMENT") {
            Float3 g{0.0f, 0.0f, 0.0f};
            // An element without GRAVITY leaves the gravity settings alone, and the temperature
            // below is handled on its own.
            if (Vector3Attr(x, "GRAVITY", g)) {
                p.gravity->enable = 1;
                p.gravity->vector = g;
                p.gravity->magnitude = std::sqrt(g.x * g.x + g.y * g.y + g.z * g.z);
                p.gravity->direction = GravityDirectionCode(g);
            }
            float t = 0.0f;
            if (ReadFloatAttr(x, "TEMPERATURE", t)) p.setAmbientTemperature(t);
        } else if (name == "GRID") {
            if (doc_.blocks == nullptr) continue;
            CTnBlock& blocks = *doc_.blocks;
            float factor = 1.0f, ratio = 3.0f;
            ReadFloatAttr(x, "FACTOR", factor);
            ReadFloatAttr(x, "MAX_RATIO", ratio);
            float offset[3] = {0.0f, 0.0f, 0.0f};
            // The base in the file serves only as a sign that positions are absolute. What is
            // subtracted is the lower corner of the target's own domain, so a START of 15 in a
            // domain beginning at 5 becomes 10.
            Float3 ignored;
            if (Vector3Attr(x, "BASE_POSITION", ignored) && doc_.meshData != nullptr) {
                const Float3 base = doc_.meshData->domainMin;
                offset[0] = base.x, offset[1] = base.y, offset[2] = base.z;
            }
            // All three axes are emptied before anything is added, so a GRID without blocks still
            // removes those the target had.
            for (int axis = 0; axis < 3; ++axis)
                blocks.clearAxis(axis);
            for (const CElem* c : x->GetChildren()) {
                if (c->GetName() != "BLOCK") continue;
                const int axis = CodeOf(kAxes, TextAttr(c, "TYPE"));
                if (axis < 0) continue;
                auto b = std::make_unique<CMeshBlock>(axis);
                b->fixed = 1;
                float v = 0.0f;
                // The shift belongs to a value that was read; a missing START or END keeps what
                // the constructor set.
                if (ReadFloatAttr(c, "START", v)) b->start = v - offset[axis];
                if (ReadFloatAttr(c, "END", v)) b->end = v - offset[axis];
                ReadIntAttr(c, "DIVIDE_NUMBER", b->cellCount);
                CMeshBlock* raw = b.get();
                // The container takes the pointer over only when it returns 1, and only then is it
                // released here. Otherwise, as with a block that overlaps an earlier one, b still
                // owns it and deletes it. Cells are built after the block has been accepted.
                if (blocks.addBlock(raw) == 1) {
                    b.release();
                    raw->buildCells(true);
                }
            }
            // Has to wait until the blocks are in, since the two values are kept on the first X
            // block. If no X block was accepted they are dropped.
            if (!blocks.axisBlocks[0].empty()) {
                CMeshBlock& first = *blocks.axisBlocks[0].front();
                first.growthFactor = factor;
                first.maxRatio = ratio;
            }
        } else if (name == "GRAVITY_TILTING") {
            CRotateForce& r = *p.gravityTilting;
            bool on = r.enable != 0;
            if (ReadBoolAttr(x, "ENABLE", on)) r.enable = on ? 1 : 0;
            Vector3Attr(x, "ORIGIN", r.origin);
            Vector3Attr(x, "VECTOR", r.axis);
            ReadFloatAttr(x, "START_ANGLE", r.startAngle);
            ReadFloatAttr(x, "END_ANGLE", r.endAngle);
            for (const CElem* c : x->GetChildren())
                if (c->GetName() == "PROPERTY") {
                    CProperty prop;
                    ReadPropertyXml(c, prop);
                    r.angleInput.fromProperty(prop);
                    // The angle table depends on the input, so it is rebuilt each time the input
                    // is replaced.
                    r.syncAngleTable();
                }
        } else if (name == "FILTER") {
            // Gives the reader a way from an entity's id to its filter. The pointer is only lent,
            // and is null when no entity has that id.
            ReadFilterXml(x, [&](int32_t uuid) -> CFilter* {
                for (const auto& e : p.simEntityPool->entities)
                    if (e->entityId == uuid) return e->devices.filter.get();
                return nullptr;
            });
        } else if (name == "CENTRIFUGAL_CASTING") {
            // ENABLE, ORIGIN and VECTOR only together: the reader takes what is there.
            const bool all = !x->GetAttribute("ENABLE").isEmpty() && !x->GetAttribute("ORIGIN").isEmpty() &&
                             !x->GetAttribute("VECTOR").isEmpty();
            // The copy is taken before readXml can change anything. If one of the three attributes
            // is missing, all three settings go back to their old values, while whatever else
            // readXml took stays.
            CCentrifugal keep(*p.centrifugal);
            p.centrifugal->readXml(x);
            if (!all) {
                p.centrifugal->rotation.enable = keep.rotation.enable;
                p.centrifugal->rotation.origin = keep.rotation.origin;
                p.centrifugal->rotation.axis = keep.rotation.axis;
            }
        } else if (name == "SEGREGATION_MODEL") {
            p.segregation->readXml(x);
        } else if (name == "ADDITIONAL_POURING") {
            bool on = p.additionalPouring->enable != 0;
            if (ReadBoolAttr(x, "ENABLE", on)) p.additionalPouring->enable = on ? 1 : 0;
            // The switch has been applied by now; without children the target's times are kept.
            // With a first child that is not a TABLE the list of times stays empty, and the old
            // times are cleared all the same.
            if (x->GetChildren().empty()) continue;
            std::vector<float> times;
            if (x->GetChildren().front()->GetName() == "TABLE")
                ReadPropertyTableFloats(x->GetChildren().front(), times);
            p.additionalPouring->clearPouringTimes();
            for (float t : times)
                p.additionalPouring->addPouringTime(t);
        }
    }
    // Channels naming reference sensors the import removed would write a sensor that is gone.
    if (flags & 2) clearStaleSensorReferences();
    // Comes last, when all elements are in and channels no longer point at removed sensors, so
    // that the refresh sees the finished model.
    refreshAfterRead(flags);
    return 0;
}
