/*
 * Writes an entity's initial condition as a set-up record, stores it as a project-file block and
 * exchanges its temperature with the condition XML. Two sets of flags steer this: the table flags
 * choose between constant and table in the set-up record, while the constant flags choose what the
 * file block holds. load builds a complete copy first and hands it to assign only when all of it
 * was read.
 */
#include "setup/model/values/initcond.h"

#include "common/io/xmlelem.h"
#include "common/units/unit.h"
#include "setup/model/values/blockio.h"
#include "setup/model/values/setupfile.h"

CInit::CInit() {
    heatFluxTable.quantity = QTY_HEAT_FLUX;
    heatFluxTable.dependency = 0;
    temperatureTable.quantity = QTY_TEMPERATURE;
    temperatureTable.dependency = 0;
    for (CPolyData& t : velocityTable) {
        t.quantity = QTY_VELOCITY;
        t.dependency = 0;
    }
}

CInit::~CInit() = default;

// Copies member by member, so a new member has to be added here as well. load commits through this
// method too, and a member left out would be lost there.
CInit& CInit::assign(const CInit& other) {
    if (this == &other) return *this;
    reservedA = other.reservedA;
    velocity = other.velocity;
    for (int c = 0; c < 3; ++c) {
        velocityConstant[c] = other.velocityConstant[c];
        velocityTable[c] = other.velocityTable[c];
        velocityTableFlag[c] = other.velocityTableFlag[c];
    }
    temperatureConstant = other.temperatureConstant;
    heatFluxConstant = other.heatFluxConstant;
    heatFluxTable = other.heatFluxTable;
    temperatureTable = other.temperatureTable;
    heatFlux = other.heatFlux;
    temperature = other.temperature;
    temperatureTableFlag = other.temperatureTableFlag;
    reservedB = other.reservedB;
    return *this;
}

void CInit::writeText(CSetupFile& f) const {
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    for (int c = 0; c < 3; ++c) {
        // Only the value 1 selects a velocity table, whereas any nonzero temperature flag selects
        // the temperature table below. A constant of 1.5 m/s is written as 150 cm/s.
        if (velocityTableFlag[c] == 1)
            velocityTable[c].writeText(f);
        else
            f.constantText(CUnit::ToCGS(QTY_VELOCITY, v[c]));
    }
    if (temperatureTableFlag == 0)
        f.constantText(temperature);
    else
        temperatureTable.writeText(f);
}

void CInit::writeBinary(CSetupFile& f) const {
    const float v[3] = {velocity.x, velocity.y, velocity.z};
    for (int c = 0; c < 3; ++c) {
        if (velocityTableFlag[c] == 1)
            velocityTable[c].writeBinary(f);
        else
            f.constantBinary(CUnit::ToCGS(QTY_VELOCITY, v[c]));
    }
    if (temperatureTableFlag == 0)
        f.constantBinary(temperature);
    else
        temperatureTable.writeBinary(f);
}

int CInit::save(ZIF_FILE* f) const {
    BlockWriter w(f);
    w.i32(reservedB);
    w.i32(reservedA);
    w.i32(temperatureTableFlag);
    w.i32(velocityTableFlag[0]);
    w.i32(heatFluxConstant);
    w.i32(temperatureConstant);
    w.i32(velocityConstant[0]);
    if (!w.ok()) return 0;
    bool ok = true;
    if (heatFluxConstant != 0)
        w.f32(heatFlux);
    else
        ok = heatFluxTable.save(f) == 1;
    if (temperatureConstant != 0)
        w.f32(temperature);
    else
        ok = ok && temperatureTable.save(f) == 1;
    if (velocityConstant[0] != 0) {
        w.f32(velocity.x);
        w.f32(velocity.y);
        w.f32(velocity.z);
    } else {
        // The tables write to the stream themselves, outside w. Their results are therefore
        // gathered in ok, and the first failed table stops the ones after it.
        for (const CPolyData& t : velocityTable)
            ok = ok && t.save(f) == 1;
    }
    return ok && w.ok() ? 1 : 0;
}

long long CInit::load(ZIF_FILE* f) {
    // Starting from a copy keeps whatever the block does not hold, such as velocityTableFlag[1]
    // and [2], or the constant temperature when a table is stored instead.
    CInit next(*this);
    BlockReader r(f);
    next.reservedB = r.i32();
    next.reservedA = r.i32();
    next.temperatureTableFlag = r.i32();
    next.velocityTableFlag[0] = r.i32();
    next.heatFluxConstant = r.i32();
    next.temperatureConstant = r.i32();
    next.velocityConstant[0] = r.i32();
    if (!r.ok()) return -1;
    // r has counted only the seven leading integers, 28 bytes; the helpers below add what they
    // read to this total.
    long long bytes = r.bytes();
    auto table = [&](CPolyData& t) {
        const long long n = t.load(f);
        if (n < 0) return false;
        bytes += n;
        return true;
    };
    auto value = [&](float& v) {
        BlockReader one(f);
        v = one.f32();
        bytes += one.bytes();
        return one.ok();
    };
    // The flags just read decide the layout from here on, so they have to be read before any value
    // or table.
    if (!(next.heatFluxConstant != 0 ? value(next.heatFlux) : table(next.heatFluxTable))) return -1;
    if (!(next.temperatureConstant != 0 ? value(next.temperature) : table(next.temperatureTable))) return -1;
    if (next.velocityConstant[0] != 0) {
        if (!value(next.velocity.x) || !value(next.velocity.y) || !value(next.velocity.z)) return -1;
    } else {
        for (CPolyData& t : next.velocityTable)
            if (!table(t)) return -1;
    }
    // The set-up writers compare this flag with 0, so a negative value would select the table.
    if (next.temperatureTableFlag < 0) next.temperatureTableFlag = 0;
    assign(next);
    return bytes;
}

CElem* CInit::writeInitTempXml(CElem* entity) const {
    CElem* e = XmlAddElement("INIT_TEMP", entity);
    XmlSetTextAttr(e, "CONSTANT", "TRUE");
    XmlSetFloatAttr(e, "VALUE", temperature);
    XmlSetTextAttr(e, "DEPENDENCY", "TIME");
    return e;
}

bool CInit::readInitTempXml(const CElem* entity) {
    // An entity without children is accepted and leaves the condition untouched.
    if (entity == nullptr || entity->GetChildren().empty()) return true;
    float v = temperature;
    bool bad = false;
    // v starts as the present temperature, and a failed conversion stops the read only if it was
    // reported as bad. The members are set after this test, so a refused value changes nothing.
    if (!VariantGetFloat(entity->GetChildren().front()->GetAttribute("VALUE"), v, &bad) && bad) return false;
    temperature = v;
    temperatureConstant = 1;
    return true;
}
