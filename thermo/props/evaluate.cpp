#include "thermo/props/evaluate.h"

#include "thermo/props/jobstate.h"
#include "thermo/props/propertydb.h"

#include <cmath>
#include <string>

namespace tn::thermo {

PropertyJobState propertyJobState;

void PropertyJobState::resizePhases(int n) {
    const std::size_t count = std::size_t(n < 0 ? 0 : n);
    propertyPhaseNames.assign(count, std::string());
    phaseMoleFraction.assign(count, noValueMarker);
    phaseMassFraction.assign(count, noValueMarker);
    phaseVolumeFraction.assign(count, noValueMarker);
    occupancyFactor.assign(count, 0.0);
    phases_weight_factor.assign(count, 0.0);
    phaseMolarVolume.assign(count, 0.0);
    youngVolumeFractions.assign(count, 0.0);
    savedPoisson.assign(count + 1, 0.0);
    savedYoung.assign(count + 1, 0.0);
    savedConductivity.assign(count + 1, 0.0);
}

std::string_view propertyKeyPrefix(std::string_view code) {
    struct Entry {
        const char* code;
        const char* prefix;
    };
    static constexpr Entry kPrefixes[] = {{"BM", "BULK_MODULUS"}, {"YM", "YOUNGS_MODULUS"}, {"TC", "TH_COND"},
                                          {"FS", "F_S"},          {"MV", "M_V"},            {"DMV", "M_V"},
                                          {"V0", "M_V"},          {"PR", "POISSONS_RATIO"}, {"HP", "H_P_K"},
                                          {"A", "A"},             {"Q", "Q"},               {"ST", "SURFACE_TENSION"}};
    for (const Entry& e : kPrefixes)
        if (code == e.code) return e.prefix;
    return {};
}

double evaluateProperty(std::string_view code, std::string_view phaseName, std::string_view label, double T) {
    return evaluateProperty(propertyStore, code, phaseName, label, T);
}

double evaluateProperty(const PropertyStore& store, std::string_view code, std::string_view phaseName,
                        std::string_view label, double T) {
    const PropertyJobState& job = propertyJobState;
    const std::string_view prefix = propertyKeyPrefix(code);
    double sum = 0.0;
    double endMemberSum = 0.0;
    bool found = false;
    std::string siteKey;
    // The keys of a prefix stand together in the byte-wise order: walk only those.
    for (auto it = store.propertyKeyIndex.lower_bound(std::string(prefix));
         it != store.propertyKeyIndex.end() && std::string_view(it->first).substr(0, prefix.size()) == prefix; ++it) {
        const std::string_view key = it->first;
        const std::size_t open = key.find('(');
        const std::size_t comma = key.find(',');
        if (open == std::string_view::npos || comma == std::string_view::npos || comma < open) continue;
        if (key.substr(open + 1, comma - open - 1) != phaseName) continue;
        found = true;
        const std::size_t semicolon = key.find(';');
        int order = 0;
        if (semicolon != std::string_view::npos && semicolon + 1 < key.size() && key[semicolon + 1] >= '0' &&
            key[semicolon + 1] <= '9')
            order = key[semicolon + 1] - '0';
        const std::string_view array =
            semicolon == std::string_view::npos || semicolon < comma ? key.substr(comma + 1)
                                                                     : key.substr(comma + 1, semicolon - comma - 1);
        const bool endMember = array.find(',') == std::string_view::npos;
        double factor = 1.0;
        int sublattice = 0;
        std::size_t from = 0;
        while (from <= array.size()) {
            std::size_t to = array.find(':', from);
            if (to == std::string_view::npos) to = array.size();
            ++sublattice;
            const std::string_view species = array.substr(from, to - from);
            double previous = 0.0;
            bool first = true;
            std::size_t s = 0;
            while (s <= species.size()) {
                std::size_t e = species.find(',', s);
                if (e == std::string_view::npos) e = species.size();
                const std::string_view name = species.substr(s, e - s);
                if (sublattice <= 5) {
                    siteKey.assign(label);
                    siteKey += '-';
                    siteKey += char('0' + sublattice);
                    siteKey += '-';
                    siteKey += name;
                } else {
                    siteKey.assign(name);
                }
                const auto y_it = job.siteFractions.find(siteKey);
                const double y = y_it == job.siteFractions.end() ? 0.0 : y_it->second;
                if (sublattice == 1 && endMember) endMemberSum += y;
                factor *= y;
                if (!first) factor *= std::pow(previous - y, order);
                previous = y;
                first = false;
                s = e + 1;
            }
            from = to + 1;
        }
        const double* c = store.coefficients(it->second);
        double value;
        if (code == "DMV")
            value = c[4] + 2.0 * c[5] * T + 3.0 * c[6] * T * T;
        else if (code == "V0")
            value = c[3] + (phaseName == "GAS" ? 273.15 * c[4] : 0.0);
        else
            value = propertyFunctionValue(c, T);
        double contribution = factor * value;
        if (code == "MV") {
            for (std::size_t i = 0; i < job.phaseLabels.size(); ++i)
                if (job.phaseLabels[i] == label) {
                    contribution /= job.occupancyFactor[i];
                    break;
                }
        }
        sum += contribution;
    }
    if (!found) return noValueMarker;
    if (code == "Q" || code == "A") {
        if (endMemberSum == 0.0) return noValueMarker;
        sum /= endMemberSum;
    }
    // An occupancy of 0 or a function that overflows gives no number the table could carry.
    return std::isfinite(sum) ? sum : noValueMarker;
}

} // namespace tn::thermo
