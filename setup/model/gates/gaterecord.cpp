// Gate records: set-up records, project blocks (current and legacy), summaries and the
// OUTLET elements of the condition XML.
#include "setup/model/gates/gate.h"

#include "common/io/textxml.h"
#include "common/io/xmlelem.h"
#include "platform/base/numfmt.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/property.h"
#include "setup/model/values/setupfile.h"
#include "setup/model/values/xmltable.h"

#include <type_traits>

namespace {

constexpr float kLegacyLimit = 1.009f; // project versions up to this use the legacy gate block

// Selects the text or binary writer at compile time, so one record template serves both formats
// and their field order cannot drift apart. Any sink other than SetupTextSink is treated as
// binary.
template <class Sink> constexpr bool isText() {
    return std::is_same_v<Sink, SetupTextSink>;
}

template <class Sink> void putPlain(Sink& s, const CInput& in, int cycles, float period) {
    if constexpr (isText<Sink>())
        in.writeText(s.f, cycles, period);
    else
        in.writeBinary(s.f, cycles, period);
}

template <class Sink> void putComponents(Sink& s, const CInput& in, int code, int cycles, float period) {
    if constexpr (isText<Sink>())
        in.writeComponentsText(s.f, code, cycles, period);
    else
        in.writeComponentsBinary(s.f, code, cycles, period);
}

// A temporary input of `quantity` holding a constant or a table's points and dependency.
CInput makeInput(int quantity, bool useConstant, float constant, const CPolyData& table) {
    // Only one source is filled in: with `useConstant` the table's points and dependency are
    // ignored. The other members keep CInput's defaults.
    CInput in;
    in.quantity = quantity;
    if (useConstant) {
        in.setConstant(constant);
    } else {
        in.dependency = table.dependency;
        in.points = table.getPoints();
    }
    return in;
}

void saveTable(BlockWriter& w, ZIF_FILE* f, const CPolyData& table) {
    // The table writes to the stream itself, past the BlockWriter, so its failure (0) has to be
    // passed on by hand. After an earlier failure nothing more is written.
    if (w.ok() && table.save(f) == 0) w.fail();
}

void loadTable(BlockReader& r, CPolyData& table) {
    // The table reads from the reader's own stream, so its byte count must be added to the
    // reader's, which the load functions return as the block's length.
    if (r.ok()) r.account(table.load(r.stream()));
}

void loadInput(BlockReader& r, CInput& in, float version) {
    if (r.ok()) r.account(in.load(r.stream(), version));
}

} // namespace

// --- generic record and block -------------------------------------------------------------

template <class Sink> void CGateObj::writeObject(Sink& s, int cycles, float period) {
    s.i(flowKind, "%d\n");
    // The direction is stamped on all three flow inputs just before writing, whichever of them
    // flowInput() then picks. This is why writing a record changes the object. If flowInput()
    // returns null, the flow kind is still written but no flow input follows.
    for (CInput* in : {&velocity, &pressure, &height}) {
        in->direction = direction;
        in->directionFlag = 1;
    }
    if (CInput* flow = flowInput()) putPlain(s, *flow, cycles, period);
    putPlain(s, tempDuring, cycles, period);
}

void CGateObj::writeObjectText(CSetupFile& f, int cycles, float period) {
    SetupTextSink s{f};
    writeObject(s, cycles, period);
}

void CGateObj::writeObjectBinary(CSetupFile& f, int cycles, float period) {
    SetupBinarySink s{f};
    writeObject(s, cycles, period);
}

int CGateObj::saveObject(ZIF_FILE* f, float version) const {
    BlockWriter w(f);
    // The order of these fields and of the seven inputs is the block format; loadObject reads them
    // in the same order, so a change here needs the same change there.
    w.vec3(direction);
    w.f32(area);
    w.i32(thermalKind);
    w.i32(flowKind);
    w.i32(afterKind);
    w.i32(fourthKind);
    for (const CInput* in : {&tempDuring, &velocity, &pressure, &height, &tempAfter, &heatFlux, &pressure2})
        if (w.ok() && in->save(f, version) == 0) w.fail();
    return w.ok() ? 1 : 0;
}

long long CGateObj::loadObject(ZIF_FILE* f, float version) {
    BlockReader r(f);
    // Everything is read into locals first, and the members change only once the whole block has
    // been read. A return of -1 thus leaves the object as it was, though the stream has moved on.
    const Float3 dir = r.vec3();
    const float a = r.f32();
    int32_t kinds[4];
    for (int32_t& k : kinds)
        k = r.i32();
    // The temporaries start as copies of the current inputs, so whatever an input's load does not
    // set keeps its present value.
    CInput ins[7] = {tempDuring, velocity, pressure, height, tempAfter, heatFlux, pressure2};
    for (CInput& in : ins)
        loadInput(r, in, version);
    if (!r.ok()) return -1;
    direction = dir;
    area = a;
    // The kinds are set before the inputs are copied in, so the values read from the block have
    // the last word over anything setKinds may change in them.
    setKinds(kinds[0], kinds[1], kinds[2], kinds[3]);
    CInput* own[7] = {&tempDuring, &velocity, &pressure, &height, &tempAfter, &heatFlux, &pressure2};
    for (int i = 0; i < 7; ++i)
        CopyInputFully(*own[i], ins[i]);
    return r.bytes();
}

void CGateObj::addObjectSummary(CElem* parent, float version) const {
    CTextXML* s = CTextXML::AddSection(parent, "Gate Object");
    s->AddVectorItem("Direction", direction.x, direction.y, direction.z);
    s->AddFloatItem("Area", area);
    s->AddBoolItem("Dur iThermal", thermalKind == 1);
    s->AddBoolItem("Dur iFlow", flowKind == 1);
    s->AddBoolItem("Aft iThermal", afterKind == 1);
    s->AddBoolItem("Aft iThermal", fourthKind == 1);
    for (const CInput* in : {&tempDuring, &velocity, &pressure, &height, &tempAfter, &heatFlux, &pressure2})
        in->addSummary(s, version);
}

long long CXGate::loadObject(ZIF_FILE* f, float version) {
    // The base block goes into a copy, so a failure in the trailing status cannot leave a
    // half-loaded gate.
    CXGate copy(*this);
    const long long n = copy.CGateObj::loadObject(f, version);
    if (n < 0) return -1;
    // This second reader continues on the same stream after the base block and counts only its own
    // bytes; hence the sum in the return value.
    BlockReader r(f);
    const int32_t st = r.i32();
    if (!r.ok()) return -1;
    copy.dialogStatus = st;
    *this = copy;
    return n + r.bytes();
}

int CXGate::saveObject(ZIF_FILE* f, float version) const {
    // The base block must come first, since loadObject reads the status behind it.
    if (CGateObj::saveObject(f, version) == 0) return 0;
    BlockWriter w(f);
    w.i32(dialogStatus);
    return w.ok() ? 1 : 0;
}

void CXGate::addObjectSummary(CElem* parent, float version) const {
    CTextXML* s = CTextXML::AddSection(parent, "X Gate");
    CGateObj::addObjectSummary(s, version);
    s->AddBoolItem("Dlg Status : ", dialogStatus);
}

// --- boundary gate record -----------------------------------------------------------------

void CGate::buildFlowInput(CInput& out) const {
    // A negative axis means no usable direction: a constant velocity then becomes 0, and a table
    // falls back to the first one.
    const int a = axis();
    switch (fluidType) {
    case 0:
        out = makeInput(16, constVelFlag != 0, a < 0 ? 0.0f : velConst[a], velTable[a < 0 ? 0 : a]);
        break;
    case 1:
        out = makeInput(18, constPressFlag != 0, pressureConst, pressTable);
        break;
    case 2:
        out = makeInput(13, heightType == 0, heightConst, heightTable);
        break;
    default:
        break;
    }
    // An unknown fluid type leaves the rest of `out` as the caller passed it, but still gets the
    // velocity quantity 16.
    out.quantity = fluidType == 1 ? 18 : fluidType == 2 ? 13 : 16;
}

void CGate::buildTempInput(CInput& out) const {
    out = makeInput(25, constTempFlag != 0, tempConst, tempTable);
    out.quantity = 25;
}

template <class Sink> void CGate::writeRecord(Sink& s, const Float3& origin, int cycles, float period) {
    // Directions and cells are written counting from 1. For direction 0 and the single cell (2,
    // 4), whose range is {2, 4, 3, 5}, the line reads 1 3 5 4 6.
    s.i(dirCode + 1, "%d ");
    s.i(cellRange[0] + 1, "%d ");
    s.i(cellRange[1] + 1, "%d ");
    s.i(cellRange[2] + 1, "%d ");
    s.i(cellRange[3] + 1, "%d\n");
    // An outlet's record ends within this branch: it has no flow, temperature or pouring part, and
    // cycles and period play no role in it.
    if (isOutlet()) {
        s.i(outlet.kind, "%d");
        if (outlet.kind == 2) {
            s.lit(" ");
            if (outlet.pressure.dependency == 6 && outlet.pressure.convert == 1) {
                // The outlet reader takes a stroke in mm (and makes cm of it), while the input
                // writes metres as cm: a tenfold x gives the millimetres.
                CInput mm = outlet.pressure;
                for (Float2& p : mm.points)
                    if (p.x < 1e10f) p.x *= 10.0f;
                putPlain(s, mm, 0, 0.0f);
            } else {
                putPlain(s, outlet.pressure, 0, 0.0f);
            }
        } else {
            s.lit("\n");
        }
        return;
    }
    s.i(fluidType, "%d\n");
    // A fluid type outside 0 to 2 writes its code but no flow input. For the types that have one,
    // a gate of direction 3 passes code 3 for a velocity, while a pressure or height passes 3 - 1
    // = 2, the even code of the same axis.
    if (fluidType >= 0 && fluidType <= 2) {
        CInput flow;
        buildFlowInput(flow);
        // The face sign makes a velocity point into the domain; a pressure or a head is a
        // magnitude (the solver takes the length of the three values), so it is written on the
        // gate's axis as it is, never negated for the odd faces.
        putComponents(s, flow, fluidType == 0 ? dirCode : dirCode - dirCode % 2, cycles, period);
    }
    s.i(2, "%d\n");
    CInput temp;
    buildTempInput(temp);
    putPlain(s, temp, cycles, period);

    // The stored codes fold into fewer record codes: 2 and 3 become 2 with a temperature, 4 and 5
    // become 3 with a flux, and 6 becomes 4 with nothing after it. For the temperature the code
    // itself tells constant from table; for the flux constFluxFlag does.
    switch (thermalType2) {
    case 2:
    case 3: {
        s.i(2, "%d\n");
        const CInput after = makeInput(25, thermalType2 == 2, tempAfterConst, tempAfterTable);
        putPlain(s, after, cycles, period);
        break;
    }
    case 4:
    case 5: {
        s.i(3, "%d\n");
        const CInput flux = makeInput(12, constFluxFlag != 0, fluxConst, fluxTable);
        putPlain(s, flux, cycles, period);
        break;
    }
    case 6:
        s.i(4, "%d\n");
        break;
    default:
        s.i(thermalType2, "%d\n");
        break; // 0, 1 and unknown codes
    }

    s.i(directPour, "%d");
    // The point and radius follow only when direct pouring is on. Coordinates are relative to the
    // origin: x = 5 with an origin at 2 is written as 3.
    if (directPour != 0) {
        s.x(pourPoint.x - origin.x, " %e");
        s.x(pourPoint.y - origin.y, " %e");
        s.x(pourPoint.z - origin.z, " %e");
        s.x(pourRadius, " %e\n");
    } else {
        s.lit("\n");
    }
}

void CGate::writeText(CSetupFile& f, const Float3& origin, int cycles, float period) {
    SetupTextSink s{f};
    writeRecord(s, origin, cycles, period);
}

void CGate::writeBinary(CSetupFile& f, const Float3& origin, int cycles, float period) {
    SetupBinarySink s{f};
    writeRecord(s, origin, cycles, period);
}

// --- boundary gate block ------------------------------------------------------------------

int CGate::save(ZIF_FILE* f, float version, const Float3& origin) {
    // Must run before the type codes are written below; it is also why saving a gate is not a
    // const operation.
    applyInputType(true);
    BlockWriter w(f);
    w.i32(enable);
    w.name(name);
    w.i32(status);
    w.i32(thermalType);
    w.i32(thermalType2);
    w.i32(fluidType);
    w.i32(velocityType);
    w.i32(pressureType);
    w.i32(heightType);
    // Only the values of the active fluid type are stored, so values set for the other types do
    // not survive a save and load. All three velocity components or tables are written, whatever
    // the gate's direction. The height has no separate flag: heightType 0 means a constant.
    switch (fluidType) {
    case 0:
        w.i32(constVelFlag);
        if (constVelFlag != 0)
            for (float v : velConst)
                w.f32(v);
        else
            for (const CPolyData& t : velTable)
                saveTable(w, f, t);
        break;
    case 1:
        w.i32(constPressFlag);
        if (constPressFlag != 0)
            w.f32(pressureConst);
        else
            saveTable(w, f, pressTable);
        break;
    case 2:
        if (heightType == 0)
            w.f32(heightConst);
        else
            saveTable(w, f, heightTable);
        break;
    default:
        break;
    }
    w.i32(constTempFlag);
    if (constTempFlag != 0)
        w.f32(tempConst);
    else
        saveTable(w, f, tempTable);
    // Codes other than 2 to 5 store nothing here. As the block has no length field, readHead must
    // make exactly the same choices or every later value is read from the wrong place.
    switch (thermalType2) {
    case 2:
        w.f32(tempAfterConst);
        break;
    case 3:
        saveTable(w, f, tempAfterTable);
        break;
    case 4:
    case 5:
        w.i32(constFluxFlag);
        if (constFluxFlag != 0)
            w.f32(fluxConst);
        else
            saveTable(w, f, fluxTable);
        break;
    default:
        break;
    }
    w.i32(directPour);
    w.f32(pourRadius);
    // Stored relative to the origin, which readHead adds back. If the origin has changed between
    // saving and loading, the point moves with it.
    w.f32(pourPoint.x - origin.x);
    w.f32(pourPoint.y - origin.y);
    w.f32(pourPoint.z - origin.z);
    if (w.ok() && particle.save(f) == 0) w.fail();
    w.i32(outlet.kind);
    if (w.ok() && outlet.pressure.save(f, version) == 0) w.fail();
    return w.ok() ? 1 : 0;
}

bool CGate::readHead(BlockReader& r, float version, const Float3& origin) {
    // Shared by load and loadLegacy. The fields are overwritten as they are read, so a failure
    // leaves them mixed; both callers therefore run it on a copy.
    enable = r.i32();
    name = r.name();
    status = r.i32();
    thermalType = r.i32();
    thermalType2 = r.i32();
    fluidType = r.i32();
    velocityType = r.i32();
    pressureType = r.i32();
    heightType = r.i32();
    // The codes read so far decide which values come next, so a failed read has to stop here,
    // before the switches use them.
    if (!r.ok()) return false;
    // Runs before the constant flags are read, so a flag found in the block overrides whatever
    // this call has set for it.
    applyInputType(false);
    switch (fluidType) {
    case 0:
        constVelFlag = r.i32();
        if (constVelFlag != 0)
            for (float& v : velConst)
                v = r.f32();
        else
            for (CPolyData& t : velTable)
                loadTable(r, t);
        break;
    case 1:
        constPressFlag = r.i32();
        if (constPressFlag != 0)
            pressureConst = r.f32();
        else
            loadTable(r, pressTable);
        break;
    case 2:
        // Before version 1.001 the height was a single number even with a non-zero heightType, so
        // the version must be tested as well as the type.
        if (version >= 1.001f && heightType != 0)
            loadTable(r, heightTable);
        else
            heightConst = r.f32();
        break;
    default:
        break;
    }
    constTempFlag = r.i32();
    if (constTempFlag != 0)
        tempConst = r.f32();
    else
        loadTable(r, tempTable);
    switch (thermalType2) {
    case 2:
        tempAfterConst = r.f32();
        break;
    case 3:
        loadTable(r, tempAfterTable);
        break;
    case 4:
    case 5:
        constFluxFlag = r.i32();
        if (constFluxFlag != 0)
            fluxConst = r.f32();
        else
            loadTable(r, fluxTable);
        break;
    default:
        break;
    }
    directPour = r.i32();
    pourRadius = r.f32();
    const Float3 p = r.vec3();
    pourPoint = Float3(p.x + origin.x, p.y + origin.y, p.z + origin.z);
    return r.ok();
}

long long CGate::load(ZIF_FILE* f, float version, const Float3& origin) {
    // Work goes on in a copy that starts from the present gate. It keeps what the block does not
    // hold, such as the mesh references, and replaces the gate only after a complete read.
    CGate copy(*this);
    BlockReader r(f);
    if (!copy.readHead(r, version, origin)) return -1;
    if (r.ok()) r.account(copy.particle.load(f));
    copy.outlet.kind = r.i32();
    loadInput(r, copy.outlet.pressure, version);
    if (!r.ok()) return -1;
    copy.syncObjectInputs();
    *this = copy;
    return r.bytes();
}

long long CGate::loadLegacy(ZIF_FILE* f, float version, std::vector<LegacyGateDieCasting>* dieCasting,
                            const Float3& origin) {
    CGate copy(*this);
    BlockReader r(f);
    if (!copy.readHead(r, version, origin)) return -1;
    // Die-casting block of the old layouts; values the die-casting model does not take
    // are read and dropped.
    float L[15] = {};
    int32_t u = 0;
    // Three layouts: from 1.003 on, 14 floats, an integer and 28 skipped bytes; for 1.001 and
    // 1.002, the 14 floats alone; otherwise 12 floats. The skipped bytes still have to be
    // consumed, because the particle block follows directly. The equality tests need a version
    // held as the same float as the literal.
    if (version >= 1.003f) {
        for (int i = 1; i <= 14; ++i)
            L[i] = r.f32();
        u = r.i32();
        unsigned char skip[28];
        r.raw(skip, sizeof skip);
    } else if (version == 1.001f || version == 1.002f) {
        for (int i = 1; i <= 14; ++i)
            L[i] = r.f32();
    } else {
        for (int i = 1; i <= 12; ++i)
            L[i] = r.f32();
        // The short layout lacks this value, so it is derived: L[2] = 100, L[7] = 30 and L[9] = 20
        // give 50. L[14] stays 0, and so does shot[2] below.
        L[13] = L[2] - (L[7] + L[9]);
    }
    if (r.ok()) r.account(copy.particle.load(f));
    // Blocks before 1.005 hold no outlet data, so the gate keeps the outlet settings it had.
    if (version >= 1.005f) {
        copy.outlet.kind = r.i32();
        loadInput(r, copy.outlet.pressure, version);
    }
    if (!r.ok()) return -1;
    *this = copy;
    // The status tested is the one just loaded, since the copy has already been assigned. Only
    // gates picked as inlets hand out die-casting values; for others they are read and dropped.
    if (status == kGateInletPicked && dieCasting != nullptr) {
        LegacyGateDieCasting v;
        v.sleeve[0] = L[2], v.sleeve[1] = L[3], v.sleeve[2] = L[13], v.biscuitInDomain = u;
        v.shot[0] = L[5], v.shot[1] = L[11], v.shot[2] = L[14] / 100.0f;
        v.phases[0] = L[8], v.phases[1] = L[10], v.phases[2] = L[7], v.phases[3] = L[11];
        dieCasting->push_back(v);
    }
    return r.bytes();
}

// --- summary ------------------------------------------------------------------------------

void CGate::addSummary(CElem* parent, float version, const Float3& origin) {
    CTextXML* g = CTextXML::AddSection(parent, "Gate");
    g->AddBoolItem("Enable", enable);
    g->AddTextItem(tn::FormatC("%s : %s", "Name", name.c_str()));
    g->AddIntItem("Status", status);
    // Brings the type codes up to date before they are listed, as save does, so the summary shows
    // the codes a save would store.
    applyInputType(true);
    g->AddIntItem("Thermal Type", thermalType);
    g->AddIntItem("Thermal Type 2", thermalType2);
    g->AddIntItem("Fluid Type", fluidType);
    g->AddIntItem("Vel Type", velocityType);
    g->AddIntItem("Pressure Type", pressureType);
    g->AddIntItem("Height Type", heightType);
    switch (fluidType) {
    case 0: {
        CTextXML* e = CTextXML::AddSection(g, "Gate Velocity");
        e->AddBoolItem("Const", constVelFlag);
        if (constVelFlag != 0)
            e->AddVectorItem("Velocity", velConst[0], velConst[1], velConst[2]);
        else
            for (const CPolyData& t : velTable)
                t.addSummary(e);
        break;
    }
    case 1: {
        CTextXML* e = CTextXML::AddSection(g, "Gate Pressure");
        e->AddBoolItem("Const", constPressFlag);
        if (constPressFlag != 0)
            e->AddFloatItem("Pressure", pressureConst);
        else
            pressTable.addSummary(e);
        break;
    }
    case 2: {
        CTextXML* e = CTextXML::AddSection(g, "Gate Height");
        if (heightType == 0)
            e->AddFloatItem("Const Value", heightConst);
        else
            heightTable.addSummary(e);
        break;
    }
    default:
        break;
    }
    CTextXML* t = CTextXML::AddSection(g, "Gate Temperature");
    t->AddBoolItem("Const", constTempFlag);
    if (constTempFlag != 0)
        t->AddFloatItem("Value", tempConst);
    else
        tempTable.addSummary(t);
    // Here 2 and 3 differ in the code itself, while 4 and 5 both go by constFluxFlag, the same
    // split as in writeRecord.
    if (thermalType2 == 2 || thermalType2 == 3) {
        CTextXML* e = CTextXML::AddSection(g, "Gate Temperature 2");
        if (thermalType2 == 2)
            e->AddFloatItem("Const Temp", tempAfterConst);
        else
            tempAfterTable.addSummary(e);
    } else if (thermalType2 == 4 || thermalType2 == 5) {
        CTextXML* e = CTextXML::AddSection(g, "Gate Flux");
        e->AddBoolItem("Const", constFluxFlag);
        if (constFluxFlag != 0)
            e->AddFloatItem("Value", fluxConst);
        else
            fluxTable.addSummary(e);
    }
    CTextXML* d = CTextXML::AddSection(g, "Gate Direct Pouring");
    d->AddBoolItem("Enable", directPour);
    d->AddFloatItem("Radius", pourRadius);
    // Listed relative to the origin, matching the numbers in the project block rather than the
    // drawing coordinates.
    d->AddVectorItem("Position", pourPoint.x - origin.x, pourPoint.y - origin.y, pourPoint.z - origin.z);
    particle.addSummary(g);
    CTextXML* o = CTextXML::AddSection(g, "Outlet");
    o->AddIntItem("BCType : ", outlet.kind);
    outlet.pressure.addSummary(o, version);
}

// --- pool block and sections --------------------------------------------------------------

int CGatePool::save(ZIF_FILE* f, float version, const Float3& origin) {
    BlockWriter w(f);
    // The blocks carry no gate number. Loading matches them by position, so the pool order at load
    // time must be the one used here.
    w.i32(size());
    for (const auto& g : gates_)
        if (w.ok() && g->save(f, version, origin) == 0) w.fail();
    return w.ok() ? 1 : 0;
}

long long CGatePool::load(ZIF_FILE* f, float version, const Float3& origin,
                          std::vector<LegacyGateDieCasting>* dieCasting) {
    BlockReader r(f);
    const int32_t count = r.i32();
    if (!r.ok() || count < 0) return -1;
    // Set as soon as the count is known, so it keeps the file's number even when a later block
    // fails and the gates stay unchanged.
    storedCount = count;
    std::vector<CGate> loaded;
    // The die-casting values are handed out only once the whole pool block has been read.
    std::vector<LegacyGateDieCasting> dc;
    // Sized by the pool, not by the count from the file, because no more gates than the pool has
    // are kept.
    loaded.reserve(gates_.size());
    long long bytes = r.bytes();
    // Blocks vary in length and can only be passed by reading them. With 5 blocks and 3 gates,
    // blocks 3 and 4 are read and dropped; with 2 blocks and 3 gates, the last gate keeps its
    // values.
    for (int32_t i = 0; i < count; ++i) {
        // A block for a gate the current mesh does not have is read into a scratch gate.
        CGate g = i < size() ? *gates_[size_t(i)] : CGate(i, 0);
        std::vector<LegacyGateDieCasting> own;
        const long long n =
            version <= kLegacyLimit ? g.loadLegacy(f, version, &own, origin) : g.load(f, version, origin);
        if (n < 0) return -1;
        bytes += n;
        if (i < size()) {
            loaded.push_back(std::move(g));
            dc.insert(dc.end(), own.begin(), own.end());
        }
    }
    // Reached only when all blocks were read, so a failure changes no gate. The values are copied
    // into the existing objects, so pointers to the pool's gates remain valid.
    for (size_t i = 0; i < loaded.size(); ++i)
        *gates_[i] = loaded[i];
    if (dieCasting != nullptr) dieCasting->insert(dieCasting->end(), dc.begin(), dc.end());
    return bytes;
}

void WriteGateSection(const CGatePool& pool, CSetupFile& f, bool binary, const Float3& origin, int cycles,
                      float period) {
    // The count and the records come from the same list, so they agree; unused gates and outlets
    // are not part of it. The binary form has the count but no section title.
    const std::vector<CGate*> gates = pool.inlets();
    if (binary) {
        f.putInt(static_cast<int32_t>(gates.size()));
    } else {
        f.text("[GATE]\n");
        f.text("%d\n", static_cast<int>(gates.size()));
    }
    for (CGate* g : gates)
        binary ? g->writeBinary(f, origin, cycles, period) : g->writeText(f, origin, cycles, period);
}

void WriteOutletSection(const CGatePool& pool, CSetupFile& f, bool binary, const Float3& origin) {
    const std::vector<CGate*> gates = pool.outlets();
    if (binary) {
        f.putInt(static_cast<int32_t>(gates.size()));
    } else {
        f.text("[OUTLET]\n");
        f.text("%d\n", static_cast<int>(gates.size()));
    }
    // Zero cycles and period are enough, because the outlet branch of writeRecord does not use
    // them.
    for (CGate* g : gates)
        binary ? g->writeBinary(f, origin, 0, 0.0f) : g->writeText(f, origin, 0, 0.0f);
}

void WriteInsideGateSection(const std::vector<InsideGateRef>& gates, CSetupFile& f, bool binary, int cycles,
                            float period) {
    // Entries without a gate are skipped below, so they must not be counted either: three entries
    // with one null give a count of 2. A wrong count would mislead whoever reads the records.
    int count = 0;
    for (const InsideGateRef& g : gates)
        count += g.gate != nullptr ? 1 : 0;
    if (binary) {
        f.putInt(count);
    } else {
        f.text("[INSIDE_GATE]\n");
        f.text("%d\n", count);
    }
    for (const InsideGateRef& g : gates) {
        if (g.gate == nullptr) continue;
        if (binary) {
            // The entity number leads each record and ties it to its entity; writeObject itself
            // does not write it.
            f.putInt(g.entityId);
            g.gate->writeObjectBinary(f, cycles, period);
        } else {
            f.text("%d ", g.entityId);
            g.gate->writeObjectText(f, cycles, period);
        }
    }
}

int WriteOutletXml(CElem* root, const CGatePool& pool) {
    if (root == nullptr) return 0;
    static const char* const types[3] = {"CONTINUOUS_FLOWOUT", "ATMOSPHERE", "PREDEFINED_PRESSURE"};
    int id = 0;
    for (const CGate* g : pool.outlets()) {
        CElem* e = XmlAddElement("OUTLET", root);
        // IDs run from 1 in the order of the outlets and are unrelated to the gate numbers in the
        // pool.
        XmlSetIntAttr(e, "ID", ++id);
        XmlSetWStringAttr(e, "NAME", g->name);
        // An outlet kind outside 0 to 2 gives an empty TYPE instead of reading past the table.
        XmlSetWStringAttr(e, "TYPE", g->outlet.kind >= 0 && g->outlet.kind <= 2 ? types[g->outlet.kind] : "");
        XmlSetWStringAttr(e, "DIRECTION", GateDirectionXmlName(g->dirCode));
        // Counted from 1 like the set-up record: the range {2, 4, 5, 6} becomes "3 5" here and "6
        // 7" as the end.
        XmlSetWStringAttr(e, "RANGE_BEGIN2I", tn::FormatC("%d %d", g->cellRange[0] + 1, g->cellRange[1] + 1));
        XmlSetWStringAttr(e, "RANGE_END2I", tn::FormatC("%d %d", g->cellRange[2] + 1, g->cellRange[3] + 1));
        CProperty prop;
        // The pressure property is written for every outlet kind, while the set-up record has it
        // only for kind 2.
        InputToProperty(prop, g->outlet.pressure);
        WritePropertyXml(e, prop);
    }
    return id;
}
