// The thermodynamic database reader. Byte 0 picks the path: even, the rest of the input is a
// deciphered text parsed in place; odd, it is a file that is read and deciphered with the
// default key first (which damaged bytes nearly always fail). A load that succeeds must hold
// only counts and indices within the tables' capacities, and loading the same text again
// must give the same tables.
#include "fuzz/fuzzinput.h"
#include "thermo/db/cipher.h"
#include "thermo/db/thermodb.h"

#include <cstring>
#include <memory>
#include <string>

using namespace tn::thermo;

namespace {

void checkTables(const ThermoTables& t) {
    tnfuzz::Check(t.dbPhaseCount >= 1 && t.dbPhaseCount <= NPD);
    tnfuzz::Check(t.dbElementCount >= 1 && t.dbElementCount <= NCM);
    tnfuzz::Check(t.coefficientLineCount >= 0 && t.coefficientLineCount <= NCF);
    tnfuzz::Check(t.sublatticeTotal <= maxSublattices && t.stabilityRangeCount <= maxStabilityRanges);
    for (int ph = 1; ph <= t.dbPhaseCount; ++ph) {
        const PhaseRecord& p = t.phase[ph];
        tnfuzz::Check(p.sublatticeCount >= 1 && p.sublatticeCount <= maxPhaseSublattices);
        tnfuzz::Check(p.firstSublattice >= 1 && p.firstSublattice + p.sublatticeCount - 1 <= t.sublatticeTotal);
        tnfuzz::Check(p.partnerPhase >= 0 && p.partnerPhase <= t.dbPhaseCount);
        tnfuzz::Check(std::strlen(t.dbPhaseName[ph]) <= std::size_t(maxPhaseNameLength));
        if (p.parameterCount > 0)
            tnfuzz::Check(p.firstParameter >= 1 && p.firstParameter + p.parameterCount - 1 <= t.coefficientLineCount);
        int constituents = 0;
        for (int s = p.firstSublattice; s < p.firstSublattice + p.sublatticeCount; ++s) {
            const SublatticeRecord& r = t.sublattice[s];
            constituents += r.constituentCount;
            tnfuzz::Check(r.firstSublatticeParameter + r.sublatticeParameterCount - 1 <= t.coefficientLineCount);
        }
        tnfuzz::Check(constituents <= maxPhaseConstituents);
    }
}

// The parts a load filled, compared entry by entry (the whole tables are 20 MB).
bool sameTables(const ThermoTables& a, const ThermoTables& b) {
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (a.hserMode != b.hserMode || a.dbElementCount != b.dbElementCount || a.dbPhaseCount != b.dbPhaseCount ||
        a.coefficientLineCount != b.coefficientLineCount || a.sublatticeTotal != b.sublatticeTotal ||
        a.stabilityRangeCount != b.stabilityRangeCount || !same(a.upperTemperature, b.upperTemperature) ||
        !same(a.extraPowerExponent, b.extraPowerExponent) || !same(a.dbElementName, b.dbElementName))
        return false;
    for (int ph = 1; ph <= a.dbPhaseCount; ++ph)
        if (!same(a.phase[ph], b.phase[ph]) || !same(a.dbPhaseName[ph], b.dbPhaseName[ph]) ||
            a.endMemberCount[ph] != b.endMemberCount[ph] || a.firstRange[ph] != b.firstRange[ph])
            return false;
    for (int s = 1; s <= a.sublatticeTotal; ++s)
        if (!same(a.sublattice[s], b.sublattice[s]) || !same(a.siteRatio[s], b.siteRatio[s])) return false;
    for (int m = 1; m <= a.coefficientLineCount; ++m)
        if (!same(a.lineIntegers[m], b.lineIntegers[m]) || !same(a.excessCoefficient[m], b.excessCoefficient[m]) ||
            !same(a.magneticPair[m], b.magneticPair[m]) || std::strcmp(a.constituentName[m], b.constituentName[m]) != 0)
            return false;
    for (int r = 1; r <= a.stabilityRangeCount; ++r)
        if (!same(a.StabilityRange[r], b.StabilityRange[r])) return false;
    return true;
}

std::unique_ptr<ThermoTables> gFirst(new ThermoTables()), gSecond(new ThermoTables());

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string path = "/fuzz/dbs/thermo/FUZZ.db";
    DatabaseError error;
    std::string console;
    if (data[0] & 1) {
        const std::filesystem::path file = tnfuzz::InputFile("FUZZ.db", data + 1, size - 1);
        DatabaseKey key{};
        key.fill(0x5a);
        PlainText plain;
        if (readDecipheredFile(file, maxDatabaseBytes, &key, plain).status != ReadStatus::Ok) return 0;
        if (parseThermoDatabase(plain.text(), plain.size(), path, *gFirst, error, console)) checkTables(*gFirst);
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string again = text;
    const bool ok = parseThermoDatabase(text.data(), text.size(), path, *gFirst, error, console);
    tnfuzz::Check(ok || (error.exitCode == kExitDamaged && !error.message.empty()));
    if (!ok) return 0;
    checkTables(*gFirst);
    tnfuzz::Check(parseThermoDatabase(again.data(), again.size(), path, *gSecond, error, console));
    tnfuzz::Check(sameTables(*gFirst, *gSecond));
    return 0;
}
