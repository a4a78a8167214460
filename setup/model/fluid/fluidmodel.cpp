#include "setup/model/fluid/fluidmodel.h"

#include "common/io/textxml.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/polydata.h"
#include "setup/model/values/setupfile.h"

#include <vector>

namespace {

// A table that older projects stored behind a table flag; no model keeps it, so it is read
// only to step over it. Returns its bytes, or -1 when it is short or damaged.
long long SkipTable(ZIF_FILE* f) {
    CPolyData dropped;
    return dropped.load(f);
}

// The text form's parameter order: law constants first, then the range.
std::vector<float> TextOrder(const CViscoMdl& m) {
    switch (m.model) {
    case CViscoMdl::EFFECTIVE:
        return {m.effectiveC1, m.effectiveC2, 1.0f, 1e10f};
    case CViscoMdl::BINGHAM:
        return {m.binghamNu, m.binghamTau, m.binghamLow, m.binghamHigh};
    case CViscoMdl::CARREAU:
        return {m.carreauNu, m.carreauN, m.carreauNuInf, m.carreauLambda, m.carreauLow, m.carreauHigh};
    case CViscoMdl::POWERLAW:
        return {m.powerNu, m.powerN, m.powerLow, m.powerHigh};
    case CViscoMdl::ELLIS:
        return {m.ellisNu, m.ellisAlpha, m.ellisTau, m.ellisLow, m.ellisHigh};
    default:
        return {};
    }
}

// The binary form's order: the range first, then the law constants.
std::vector<float> BinaryOrder(const CViscoMdl& m) {
    switch (m.model) {
    case CViscoMdl::EFFECTIVE:
        return {m.effectiveC1, m.effectiveC2, 1.0f, 1e10f};
    case CViscoMdl::BINGHAM:
        return {m.binghamLow, m.binghamHigh, m.binghamNu, m.binghamTau};
    case CViscoMdl::CARREAU:
        return {m.carreauLow, m.carreauHigh, m.carreauNu, m.carreauN, m.carreauNuInf, m.carreauLambda};
    case CViscoMdl::POWERLAW:
        return {m.powerLow, m.powerHigh, m.powerNu, m.powerN};
    case CViscoMdl::ELLIS:
        return {m.ellisLow, m.ellisHigh, m.ellisNu, m.ellisAlpha, m.ellisTau};
    default:
        return {};
    }
}

// The law parameters in project-block order (Bingham, Carreau, effective, Ellis, power law).
template <class M> auto BlockParameters(M& m) {
    return std::vector<decltype(&m.binghamLow)>{
        &m.binghamLow, &m.binghamHigh, &m.binghamNu,    &m.binghamTau,    &m.carreauLow,  &m.carreauHigh,
        &m.carreauNu,  &m.carreauN,    &m.carreauNuInf, &m.carreauLambda, &m.effectiveC1, &m.effectiveC2,
        &m.ellisLow,   &m.ellisHigh,   &m.ellisNu,      &m.ellisAlpha,    &m.ellisTau,    &m.powerLow,
        &m.powerHigh,  &m.powerNu,     &m.powerN};
}

template <class Sink> void WriteTurbulence(const CTurbulMdl& m, Sink& s) {
    s.lit("[TURBULENCE](ON/OFF,Model,Turbin,Lengscale,Prt)\n");
    if (m.enable == 0) {
        s.i(m.enable, "%d\n");
        return;
    }
    s.i(m.enable, "%d ");
    s.i(m.modelType, "%d ");
    s.x(CTurbulMdl::kInletTurbulence, "%e ");
    s.x(CTurbulMdl::kLengthScale, "%e ");
    s.x(CTurbulMdl::kTurbulentPrandtl, "%e\n");
    if (m.decay == 0) {
        s.i(m.decay, "%d\n");
        return;
    }
    s.i(m.decay, "%d ");
    s.x(m.solidusTemperature, "%e ");
    s.x(m.liquidusTemperature, "%e\n");
}

template <class Sink> void WriteSurfaceTension(const CSurTenMdl& m, Sink& s) {
    s.lit("[SURFACE_TENSION](ON/OFF,Sigma,Wall_ON/OFF,Wangle(degree))\n");
    if (m.enable == 0) {
        s.i(m.enable, "%d\n");
        return;
    }
    s.i(m.enable, "%d ");
    if (m.wallAdhesion == 0) {
        s.i(m.wallAdhesion, "%d\n");
        return;
    }
    s.i(m.wallAdhesion, "%d ");
    s.x(m.contactAngle, "%e\n");
}

} // namespace

// ---- viscosity --------------------------------------------------------------------------

CViscoMdl::~CViscoMdl() = default;

void CViscoMdl::writeText(CSetupFile& f) const {
    f.text("[VISCOSITY]\n");
    // An unknown model code is still written, so the text form carries the same values as
    // the binary form and the solver never takes the next label for the code.
    f.text("%d", model);
    for (float v : TextOrder(*this))
        f.text(" %e", double(v));
    f.text("\n");
}

void CViscoMdl::writeBinary(CSetupFile& f) const {
    f.putInt(model);
    for (float v : BinaryOrder(*this))
        f.putFloat(v);
}

int CViscoMdl::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(reserved);
    w.i32(nonNewtonian);
    w.i32(model);
    w.i32(0); // no table is kept, so none follows
    for (const float* p : BlockParameters(*this))
        w.f32(*p);
    return w.ok() ? 1 : 0;
}

long long CViscoMdl::load(ZIF_FILE* f, float version) {
    CViscoMdl next(*this);
    BlockReader r(f);
    next.reserved = r.i32();
    next.nonNewtonian = r.i32();
    next.model = r.i32();
    next.tableFlag = r.i32();
    if (!r.ok()) return -1;
    long long bytes = r.bytes();
    if (next.tableFlag == 1 || next.tableFlag == 2) {
        const long long n = SkipTable(f);
        if (n < 0) return -1;
        bytes += n;
    }
    if (version >= 1.002f) {
        BlockReader params(f);
        for (float* p : BlockParameters(next))
            *p = params.f32();
        if (!params.ok()) return -1;
        bytes += params.bytes();
    }
    *this = next;
    return bytes;
}

CTextXML* CViscoMdl::addSummary(CTextXML* parent) const {
    CTextXML* e = CTextXML::AddSection(parent, "Thixo Model");
    e->AddIntItem("Non Newtonian", nonNewtonian);
    e->AddIntItem("Model", model);
    const struct {
        const char* label;
        float value;
    } items[] = {
        {"Bingham - Low", binghamLow},     {"Bingham - High", binghamHigh},
        {"Bingham - Nu", binghamNu},       {"Bingham - Tau", binghamTau},
        {"Carreau - Low", carreauLow},     {"Carreau - High", carreauHigh},
        {"Carreau - Nu", carreauNu},       {"Carreau - n", carreauN},
        {"Carreau - Nulnf", carreauNuInf}, {"Carreau - Lambda", carreauLambda},
        {"Effective - C1", effectiveC1},   {"Effective - C2", effectiveC2},
        {"Ellis - Low", ellisLow},         {"Ellis - High", ellisHigh},
        {"Ellis - Nu", ellisNu},           {"Ellis - Alpha", ellisAlpha},
        {"Ellis - Tau", ellisTau},         {"Powerlaw - Low", powerLow},
        {"Powerlaw - High", powerHigh},    {"Powerlaw - Nu", powerNu},
        {"Powerlaw - n", powerN},
    };
    for (const auto& item : items)
        e->AddFloatItem(item.label, item.value);
    return e;
}

// ---- turbulence -------------------------------------------------------------------------

CTurbulMdl::~CTurbulMdl() = default;

void CTurbulMdl::writeText(CSetupFile& f) const {
    SetupTextSink s{f};
    WriteTurbulence(*this, s);
}

void CTurbulMdl::writeBinary(CSetupFile& f) const {
    SetupBinarySink s{f};
    WriteTurbulence(*this, s);
}

int CTurbulMdl::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enable);
    w.i32(decay);
    w.f32(liquidusTemperature);
    w.f32(solidusTemperature);
    w.i32(constType);
    w.i32(modelType);
    return w.ok() ? 1 : 0;
}

long long CTurbulMdl::load(ZIF_FILE* f) {
    BlockReader r(f);
    CTurbulMdl next;
    next.enable = r.i32();
    next.decay = r.i32();
    next.liquidusTemperature = r.f32();
    next.solidusTemperature = r.f32();
    next.constType = r.i32();
    next.modelType = r.i32();
    if (!r.ok()) return -1;
    *this = next;
    return r.bytes();
}

CTextXML* CTurbulMdl::addSummary(CTextXML* parent) const {
    CTextXML* e = CTextXML::AddSection(parent, "Turbulence Model");
    e->AddBoolItem("Enable", enable);
    e->AddBoolItem("Decay", decay);
    e->AddFloatItem("Liq. Temp", liquidusTemperature);
    e->AddFloatItem("Sol. Temp", solidusTemperature);
    e->AddIntItem("Const Type", constType);
    e->AddIntItem("Type", modelType);
    return e;
}

// ---- surface tension --------------------------------------------------------------------

CSurTenMdl::~CSurTenMdl() = default;

void CSurTenMdl::writeText(CSetupFile& f) const {
    SetupTextSink s{f};
    WriteSurfaceTension(*this, s);
}

void CSurTenMdl::writeBinary(CSetupFile& f) const {
    SetupBinarySink s{f};
    WriteSurfaceTension(*this, s);
}

int CSurTenMdl::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(enable);
    w.i32(wallAdhesion);
    w.f32(stored);
    w.f32(contactAngle);
    w.i32(0);
    w.i32(type);
    w.i32(tableFlag);
    if (!w.ok()) return 0;
    // A flag of 1 announces a table to every reader; the model keeps none, so an empty one
    // keeps the block readable instead of letting the reader run into the next block.
    if (tableFlag == 1) return CPolyData().save(f) == 1 ? 1 : 0;
    return 1;
}

long long CSurTenMdl::load(ZIF_FILE* f) {
    BlockReader r(f);
    CSurTenMdl next;
    next.enable = r.i32();
    next.wallAdhesion = r.i32();
    next.stored = r.f32();
    next.contactAngle = r.f32();
    next.word = r.i32();
    next.type = r.i32();
    next.tableFlag = r.i32();
    if (!r.ok()) return -1;
    long long bytes = r.bytes();
    if (next.tableFlag == 1) {
        const long long n = SkipTable(f);
        if (n < 0) return -1;
        bytes += n;
    }
    *this = next;
    return bytes;
}

CTextXML* CSurTenMdl::addSummary(CTextXML* parent) const {
    CTextXML* e = CTextXML::AddSection(parent, "Surface Tension Model");
    e->AddBoolItem("Enable", enable);
    e->AddBoolItem("Wall Adhension", wallAdhesion);
    e->AddFloatItem("Contact Angle", contactAngle);
    e->AddIntItem("Type", type);
    return e;
}
