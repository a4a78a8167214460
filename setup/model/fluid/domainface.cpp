/*
 * Gives a domain face its three outputs: the solver's set-up record, the project-file block and
 * the summary elements. The set-up record comes from one template, WriteFace, run with a text or a
 * binary sink, so both forms hold the same values in the same order. The project block is written
 * by save and read by load, which fills a copy and hands it to assign only when everything has
 * been read. Tables write and read their own data; the code here decides which of them take part.
 */
#include "setup/model/fluid/domainface.h"

#include "common/io/textxml.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

namespace {

// Not the opposite of HasVelocityTables: a kind in neither list, such as 0, gets table records in
// the set-up file although it does not count as a kind with velocity tables.
bool ZeroVelocityKind(int kind) {
    return kind == 7 || kind == 9 || kind == 11;
}

// Constant record of the face section: "0 1 1.0e+10 <value>" (this section prints the
// 1e10 with one decimal, unlike the common constant record).
template <class Sink> void Constant(Sink& s, float value) {
    // The value goes out as given, so callers convert units beforehand.
    s.i(0, "%d ");
    s.i(1, "%d ");
    s.x(1e10f, "%.1e ");
    s.x(value, "%e\n");
}

// The two overloads let WriteFace call Table for either sink; the sink's type picks the matching
// CPolyData method.
void Table(SetupTextSink& s, const CPolyData& t) {
    t.writeText(s.f);
}
void Table(SetupBinarySink& s, const CPolyData& t) {
    t.writeBinary(s.f);
}

template <class Sink> void WriteFace(const CPlaneBC& bc, Sink& s) {
    s.i(bc.symmetry, "%d\n");
    if (bc.symmetry != 0) return;
    // Each component gets a record in both branches, since an empty table still writes a constant
    // 0.
    for (const CPolyData& t : bc.velocityTable) {
        if (ZeroVelocityKind(bc.fluidKind))
            Constant(s, 0.0f);
        else
            Table(s, t);
    }
    // Constant and table kinds share one written code, 2 for temperature and 3 for heat flux,
    // which is not the stored kind: kind 4 is written as 3, and kind 3 as 2.
    switch (bc.thermalKind) {
    case CPlaneBC::CONSTANT_TEMP:
        s.i(2, "%d\n");
        Constant(s, bc.temperature); // Celsius, as the solver reads temperatures
        break;
    case CPlaneBC::VARIABLE_TEMP:
        s.i(2, "%d\n");
        Table(s, bc.temperatureTable);
        break;
    case CPlaneBC::CONSTANT_FLUX:
        s.i(3, "%d\n");
        // The field stays in W/m^2 and only the output is converted, 1000 becoming 2.388345e-02.
        Constant(s, CUnit::ToCGS(QTY_HEAT_FLUX, bc.heatFlux));
        break;
    case CPlaneBC::VARIABLE_FLUX:
        s.i(3, "%d\n");
        Table(s, bc.heatFluxTable);
        break;
    default:
        // Kinds 1 and 6 pass through unchanged, while 31 or -4 becomes 0.
        s.i(bc.thermalKind < 0 || bc.thermalKind > 30 ? 0 : bc.thermalKind, "%d\n");
        break;
    }
}

template <class Sink> void WriteFaces(CSetupFile& f, const CPlaneBC (&faces)[CPlaneBC::kFaceCount]) {
    Sink s{f};
    s.lit("[DOMAIN_BOUNDARY_CONDITION]\n");
    // No face number is written, so the position in the array alone tells which side a record
    // belongs to.
    for (const CPlaneBC& face : faces)
        WriteFace(face, s);
}

} // namespace

CPlaneBC::CPlaneBC() {
    temperatureTable.quantity = QTY_TEMPERATURE;
    temperatureTable.dependency = 0;
    heatFluxTable.quantity = QTY_HEAT_FLUX;
    heatFluxTable.dependency = 0;
    for (CPolyData& t : velocityTable) {
        t.quantity = QTY_VELOCITY;
        t.dependency = 0;
    }
}

CPlaneBC::~CPlaneBC() = default;

// The fields are listed by hand. A new member has to be added here too, or copies lose it, and so
// does load, which ends in this method.
CPlaneBC& CPlaneBC::assign(const CPlaneBC& other) {
    if (this == &other) return *this;
    constFluxFlag = other.constFluxFlag;
    heatFlux = other.heatFlux;
    constVelocityFlag = other.constVelocityFlag;
    constTemperatureFlag = other.constTemperatureFlag;
    fluidKind = other.fluidKind;
    thermalKind = other.thermalKind;
    reserved = other.reserved;
    symmetry = other.symmetry;
    temperature = other.temperature;
    velocity = other.velocity;
    temperatureTable = other.temperatureTable;
    heatFluxTable = other.heatFluxTable;
    for (int c = 0; c < 3; ++c)
        velocityTable[c] = other.velocityTable[c];
    return *this;
}

void CPlaneBC::writeText(CSetupFile& f) const {
    SetupTextSink s{f};
    WriteFace(*this, s);
}

void CPlaneBC::writeBinary(CSetupFile& f) const {
    SetupBinarySink s{f};
    WriteFace(*this, s);
}

int CPlaneBC::save(ZIF_FILE* f) {
    // Set before the first write, so the block stores 7; the object in memory changes as well.
    fluidKind = 7;
    BlockWriter w(f);
    w.i32(constTemperatureFlag);
    w.i32(constVelocityFlag);
    w.i32(constFluxFlag);
    w.i32(symmetry);
    w.f32(heatFlux);
    w.f32(temperature);
    w.f32(velocity.x);
    w.f32(velocity.y);
    w.f32(velocity.z);
    w.i32(reserved);
    w.i32(fluidKind);
    w.i32(thermalKind);
    if (!w.ok()) return 0;
    bool ok = true;
    // Points in a thermal table that thermalKind does not select are left out of the file.
    if (thermalKind == VARIABLE_TEMP)
        ok = temperatureTable.save(f) == 1;
    else if (thermalKind == VARIABLE_FLUX)
        ok = heatFluxTable.save(f) == 1;
    if (HasVelocityTables(fluidKind))
        for (const CPolyData& t : velocityTable)
            ok = ok && t.save(f) == 1;
    return ok ? 1 : 0;
}

long long CPlaneBC::load(ZIF_FILE* f, float version) {
    // Starting from the present face means that a table the block does not carry keeps its points.
    CPlaneBC next(*this);
    const bool current = version >= 1.004f;
    BlockReader r(f);
    next.constTemperatureFlag = r.i32();
    next.constVelocityFlag = r.i32();
    next.constFluxFlag = r.i32();
    next.symmetry = r.i32();
    next.heatFlux = r.f32();
    next.temperature = r.f32();
    next.velocity.x = r.f32();
    // The current layout has 12 fields of 4 bytes, 48 in all; the older one lacks these two and
    // has 40.
    if (current) {
        next.velocity.y = r.f32();
        next.velocity.z = r.f32();
    }
    next.reserved = r.i32();
    next.fluidKind = r.i32();
    next.thermalKind = r.i32();
    if (!r.ok()) return -1;
    long long bytes = r.bytes();
    auto table = [&](CPolyData& t) {
        const long long n = t.load(f);
        if (n < 0) return false;
        bytes += n;
        return true;
    };
    if (current) {
        next.fluidKind = 7;
        if (next.symmetry != 0 && next.symmetry != 1) next.symmetry = 0;
        if (next.thermalKind == VARIABLE_TEMP && !table(next.temperatureTable)) return -1;
        if (next.thermalKind == VARIABLE_FLUX && !table(next.heatFluxTable)) return -1;
    } else {
        // In older blocks the constant flags, not the thermal kind, tell which tables follow, so
        // correcting the kind here does not disturb the reading below.
        if (next.thermalKind < 0 || next.thermalKind > 6) next.thermalKind = NORMAL;
        next.velocity = Float3(0, 0, 0);
        if (next.fluidKind == 0) next.fluidKind = 7;
        // The tables lie one after another in the stream, so this order is part of the format.
        if (next.constFluxFlag == 0 && !table(next.heatFluxTable)) return -1;
        if (next.constTemperatureFlag == 0 && !table(next.temperatureTable)) return -1;
        if (next.constVelocityFlag == 0)
            for (CPolyData& t : next.velocityTable)
                if (!table(t)) return -1;
    }
    // Every failure has returned by now, so the face changes completely or not at all.
    assign(next);
    return bytes;
}

const char* CPlaneBC::FaceName(int face) {
    static const char* const kNames[kFaceCount] = {"-X", "+X", "-Y", "+Y", "-Z", "+Z"};
    return face >= 0 && face < kFaceCount ? kNames[face] : "?";
}

CTextXML* CPlaneBC::addSummary(CTextXML* parent, int face) const {
    CTextXML* e = CTextXML::AddSection(parent, "PlaneBC");
    e->AddBoolItem("Constant Temperature", constTemperatureFlag);
    e->AddFloatItem("Constant Temperature", temperature);
    e->AddBoolItem("Constant Velocity", constVelocityFlag);
    e->AddVectorItem("Constant Velocity", velocity.x, velocity.y, velocity.z);
    e->AddBoolItem("Constant Flux", constFluxFlag);
    e->AddFloatItem("Constant Flux", heatFlux);
    e->AddBoolItem("Symmetry", symmetry);
    e->AddTextItem(tn::FormatC("%s : %s", "Direction", FaceName(face)));
    e->AddIntItem("Fluid Type", fluidKind);
    e->AddIntItem("Thermal Type", thermalKind);
    // Tables are added to the parent, not to the new element, so they follow it as siblings.
    if (thermalKind == VARIABLE_TEMP)
        temperatureTable.addSummary(parent);
    else if (thermalKind == VARIABLE_FLUX)
        heatFluxTable.addSummary(parent);
    if (HasVelocityTables(fluidKind))
        for (const CPolyData& t : velocityTable)
            t.addSummary(parent);
    return e;
}

void WriteDomainFacesText(CSetupFile& f, const CPlaneBC (&faces)[CPlaneBC::kFaceCount]) {
    WriteFaces<SetupTextSink>(f, faces);
}

void WriteDomainFacesBinary(CSetupFile& f, const CPlaneBC (&faces)[CPlaneBC::kFaceCount]) {
    WriteFaces<SetupBinarySink>(f, faces);
}
