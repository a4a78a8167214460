/*
 * Stores, summarises and writes out the microstructure condition, which joins a deterministic and
 * a parametric model. Each model saves and loads its own block, and the condition handles the
 * deterministic one first; that order is the file layout. Assignment copies the settings and the
 * current set but not the table of defaults, so a load that assigns from a temporary never brings
 * in another table. The set-up writers use just the current sets and convert units on the way out,
 * leaving the members as they are. A disabled model writes nothing but its flag.
 */
#include "setup/model/castproc/microstructure.h"

#include "common/io/textxml.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

// m to cm, m^2/s to cm^2/s; an unset value stays unset.
float Scaled(float v, float factor) {
    // Values from 1e10 up count as unset and pass through, so 1e10 goes out as 1e10 and not as
    // 1e12. A set diffusivity of 2.45e-8 with the factor 10000 gives 2.45e-4.
    return v >= 1e10f ? v : v * factor;
}

// Any other number gives an empty string, so the summary line ends after its colon.
const char* DeterministicModelName(int model) {
    switch (model) {
    case 0:
        return "Standard Deterministic";
    case 1:
        return "Advanced Deterministic";
    default:
        return "";
    }
}

const char* GrowthName(int growth) {
    switch (growth) {
    case 0:
        return "Power";
    case 1:
        return "Polynomial";
    default:
        return "Unknown";
    }
}

// Seven fields of four bytes, 28 in all. ReadSet takes them in the same order, so a change here
// needs the same change there and alters the layout of the stored block.
void WriteSet(BlockWriter& w, const MicDeterminSet& s) {
    w.i32(s.nucleation);
    w.f32(s.nMax);
    w.f32(s.meanUndercooling);
    w.f32(s.stdDeviation);
    w.i32(s.growth);
    w.f32(s.k);
    w.f32(s.n);
}

// Does not report a short block itself; the caller asks r.ok() once after the last field.
MicDeterminSet ReadSet(BlockReader& r) {
    MicDeterminSet s;
    s.nucleation = r.i32();
    s.nMax = r.f32();
    s.meanUndercooling = r.f32();
    s.stdDeviation = r.f32();
    s.growth = r.i32();
    s.k = r.f32();
    s.n = r.f32();
    return s;
}

} // namespace

const char* MicroAlloySystemName(int alloySystem) {
    static const char* const names[] = {"Al-Cu", "Al-Si", "DCI", "MG", "User Defined"};
    // The range check guards the array index, so the 4 has to move with the list of names. A
    // number such as -1 or 5 gives "unknown".
    return alloySystem >= 0 && alloySystem <= 4 ? names[alloySystem] : "unknown";
}

// ---- deterministic ----------------------------------------------------------------------

CMicDetermin& CMicDetermin::operator=(const CMicDetermin& other) {
    // The defaults table is left out of the copies below, so the target keeps its own. A new
    // member has to be added here by hand, or both assignment and load will lose it.
    if (this == &other) return *this;
    useDefaults = other.useDefaults;
    enable = other.enable;
    eutecticFraction = other.eutecticFraction;
    alloySystem = other.alloySystem;
    model = other.model;
    current = other.current;
    return *this;
}

CMicDetermin::~CMicDetermin() = default;

void CMicDetermin::fillDefaults() {
    defaults[0] = {1, 3.0e7f, 22.5f, 0.1f, 1, 0.001798f, 0.002176f};
    defaults[1] = {2, 5.0e6f, 6.0f, 1.0f, 1, 2.904e-4f, 1.488e-4f};
    defaults[2] = {2, 6.0e6f, 60.0f, 20.0f, 0, 3.87e-6f, 2.0f};
    defaults[3] = {2, 5.0e7f, 9.0f, 0.7f, 0, 1.3915e-5f, 3.558f};
    // Besides filling the table, this overwrites the current set. A caller with a set to keep must
    // call fillDefaults before assigning that set.
    current = defaults[kAlSi];
}

// Five fields and the set make 20 + 28 = 48 bytes.
int CMicDetermin::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enable);
    w.i32(useDefaults);
    w.f32(eutecticFraction);
    w.i32(alloySystem);
    w.i32(model);
    WriteSet(w, current);
    return w.ok() ? 1 : 0;
}

long long CMicDetermin::load(ZIF_FILE* f) {
    // Reading into a separate object leaves this one as it was when the block is short.
    CMicDetermin next;
    BlockReader r(f);
    next.enable = r.i32();
    next.useDefaults = r.i32();
    next.eutecticFraction = r.f32();
    next.alloySystem = r.i32();
    next.model = r.i32();
    next.current = ReadSet(r);
    // Past this check the order counts: fillDefaults resets current, and the assignment then puts
    // the loaded set in its place. Swapped, every load would end with the default set.
    if (!r.ok()) return -1;
    // The default table is the program's, never the file's.
    fillDefaults();
    *this = next;
    return r.bytes();
}

CTextXML* CMicDetermin::addSummary(CElem* parent) const {
    CTextXML* e = CTextXML::AddSection(parent, "MicroStructure Model, Deterministic");
    e->AddBoolItem("Enable", enable);
    e->AddBoolItem("Default", useDefaults);
    e->AddFloatItem("Eutectic Fraction", eutecticFraction);
    e->AddTextItem(std::string("Alloy System : ") + MicroAlloySystemName(alloySystem));
    e->AddTextItem(std::string("Deterministic Model : ") + DeterministicModelName(model));
    e->AddFloatItem("N Max", current.nMax);
    e->AddFloatItem("Mean U Cool", current.meanUndercooling);
    e->AddFloatItem("Std. Dev.", current.stdDeviation);
    e->AddTextItem(std::string("Growth Kinetic Equation : ") + GrowthName(current.growth));
    e->AddFloatItem("Param K", current.k);
    e->AddFloatItem("Param N", current.n);
    return e;
}

// ---- parametric -------------------------------------------------------------------------

CMicParam& CMicParam::operator=(const CMicParam& other) {
    // As in the deterministic model, the defaults table is not copied and stays the target's own.
    if (this == &other) return *this;
    enable = other.enable;
    useDefaults = other.useDefaults;
    current = other.current;
    parametricType = other.parametricType;
    alloySystem = other.alloySystem;
    return *this;
}

CMicParam::~CMicParam() = default;

void CMicParam::fillDefaults() {
    // Unlike the deterministic version, this fills the table alone and leaves current as it is.
    // Row 0 becomes a value-initialised set.
    defaults[0] = {};
    defaults[1] = {6.42e-5f, 7.0f, 2.45e-8f, -6.0f, 0.13f, 4.4e-8f, 0.0f};
    defaults[2] = {1.9e-5f, 4.36f, 2.0e-5f, -92.57f, 0.45f, 2.5e-8f, 0.0f};
    defaults[3] = {1.0e-5f, 8.9f, 2.77e-8f, -6.56f, 0.393f, 3.2e-8f, 0.0f};
}

// Four integers and seven floats make 44 bytes, and load reads them in this order.
int CMicParam::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enable);
    w.i32(useDefaults);
    w.i32(alloySystem);
    w.i32(parametricType);
    w.f32(current.gibbsThomson);
    w.f32(current.initialConcentration);
    w.f32(current.liquidDiffusivity);
    w.f32(current.liquidusSlope);
    w.f32(current.partitionCoefficient);
    w.f32(current.interAtomicDistance);
    w.f32(current.sdasCoarsening);
    return w.ok() ? 1 : 0;
}

long long CMicParam::load(ZIF_FILE* f) {
    BlockReader r(f);
    CMicParam next;
    next.enable = r.i32();
    next.useDefaults = r.i32();
    next.alloySystem = r.i32();
    next.parametricType = r.i32();
    next.current.gibbsThomson = r.f32();
    next.current.initialConcentration = r.f32();
    next.current.liquidDiffusivity = r.f32();
    next.current.liquidusSlope = r.f32();
    next.current.partitionCoefficient = r.f32();
    next.current.interAtomicDistance = r.f32();
    next.current.sdasCoarsening = r.f32();
    // The table needs no refill after this check, because neither the reading nor the assignment
    // touches it.
    if (!r.ok()) return -1;
    *this = next;
    return r.bytes();
}

CTextXML* CMicParam::addSummary(CElem* parent) const {
    CTextXML* e = CTextXML::AddSection(parent, "MicroStructure Model, Parametric");
    e->AddBoolItem("Enable", enable);
    e->AddBoolItem("Default", useDefaults);
    e->AddTextItem(std::string("Alloy System : ") + MicroAlloySystemName(alloySystem));
    e->AddIntItem("Microstructure Parametric Type", parametricType);
    e->AddFloatItem("Gibbs Thomson Coeff", current.gibbsThomson);
    e->AddFloatItem("Initial Soulte Conc", current.initialConcentration);
    e->AddFloatItem("Solute Diffusivity In Liq", current.liquidDiffusivity);
    e->AddFloatItem("Liq Slope", current.liquidusSlope);
    e->AddFloatItem("Partition Coeff", current.partitionCoefficient);
    e->AddFloatItem("Inter Atomic Distance", current.interAtomicDistance);
    e->AddFloatItem("SDAS Coarse Coeff", current.sdasCoarsening);
    return e;
}

// ---- the condition ----------------------------------------------------------------------

void CMicroStructure::writeText(CSetupFile& f) const {
    const MicParamSet& p = param.current;
    f.text("%d", param.enable);
    // Any non-zero flag brings the values with it, while the flag itself goes out as stored.
    if (param.enable != 0) {
        // The two lengths are scaled by 100 and the diffusivity by 10000, the square of 100; the
        // other values go out as stored. A gibbsThomson of 6.42e-5 becomes 6.42e-3.
        f.text(" %e %e %e %e %e %e %e\n", double(Scaled(p.gibbsThomson, 100.0f)),
               double(Scaled(p.liquidDiffusivity, 10000.0f)), double(p.liquidusSlope),
               double(p.partitionCoefficient), double(p.initialConcentration),
               double(Scaled(p.interAtomicDistance, 100.0f)), double(p.sdasCoarsening));
    } else {
        f.text("\n");
    }
    const MicDeterminSet& d = determin.current;
    f.text("%d", determin.enable);
    if (determin.enable != 0) {
        // The three calls build a single line. The trailing spaces of the first two keep their
        // last values apart from what the next call prints.
        f.text(" %e ", double(determin.eutecticFraction));
        f.text("%d %e %e %e ", d.nucleation, double(d.nMax), double(d.meanUndercooling),
               double(d.stdDeviation));
        f.text("%d %e %e\n", d.growth, double(d.k), double(d.n));
    } else {
        f.text("\n");
    }
}

void CMicroStructure::writeBinary(CSetupFile& f) const {
    const MicParamSet& p = param.current;
    f.putInt(param.enable);
    // The flag tells whether seven floats follow, so a disabled model takes one integer here.
    if (param.enable != 0) {
        f.putFloat(Scaled(p.gibbsThomson, 100.0f));
        f.putFloat(p.initialConcentration);
        f.putFloat(Scaled(p.liquidDiffusivity, 10000.0f));
        f.putFloat(p.liquidusSlope);
        f.putFloat(p.partitionCoefficient);
        f.putFloat(Scaled(p.interAtomicDistance, 100.0f));
        f.putFloat(p.sdasCoarsening);
    }
    const MicDeterminSet& d = determin.current;
    f.putInt(determin.enable);
    // Eight values follow a non-zero flag, with nucleation and growth as integers among the
    // floats.
    if (determin.enable != 0) {
        f.putFloat(determin.eutecticFraction);
        f.putInt(d.nucleation);
        f.putFloat(d.nMax);
        f.putFloat(d.meanUndercooling);
        f.putFloat(d.stdDeviation);
        f.putInt(d.growth);
        f.putFloat(d.k);
        f.putFloat(d.n);
    }
}

int CMicroStructure::save(ZIF_FILE* f) const {
    // The && stops at the first failure: if the deterministic block fails, the parametric one is
    // not written.
    return determin.save(f) == 1 && param.save(f) == 1 ? 1 : 0;
}

long long CMicroStructure::load(ZIF_FILE* f, float /*version*/) {
    // Both blocks are read into locals, so a failure in the second leaves the first model
    // unchanged too. The version plays no part, as neither block's layout depends on it.
    CMicDetermin d;
    CMicParam p;
    const long long a = d.load(f);
    if (a < 0) return -1;
    const long long b = p.load(f);
    if (b < 0) return -1;
    // Assignment copies the current set only; the table comes back from the program.
    determin.fillDefaults();
    determin = d;
    param = p;
    // A full read gives 48 + 44 = 92 bytes.
    return a + b;
}

void CMicroStructure::addSummary(CElem* parent) const {
    determin.addSummary(parent);
    param.addSummary(parent);
}
