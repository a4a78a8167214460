#include "thermo/props/rewrite.h"

#include "thermo/api/settings.h"
#include "thermo/db/textparse.h"
#include "thermo/db/textlines.h"

#include "platform/base/numfmt.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tn::thermo {

namespace {

using Lines = std::vector<std::string>;

const std::string kLiquidAmountKey = "MP[LIQUID      ]";
const std::string kLiquidMassKey = "WP[LIQUID      ]";

std::string nameInBrackets(const std::string& line, std::size_t prefix, char end) {
    const std::size_t close = line.find(end, prefix);
    return trim(std::string_view(line).substr(prefix, close == std::string::npos ? std::string::npos : close - prefix));
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

struct CarryState {
    double lastLiquidMole = 0.0, lastLiquidMass = 0.0;
};

// Pass 1: carry the phases of earlier blocks forward.
std::string carryMissingPhases(const Lines& in, CarryState& carry) {
    std::string out;
    bool blockStarted = false, mpDone = false, wpDone = false, mflZero = false, zeroDone = false;
    std::map<std::string, std::string> mpTable, wpTable;
    std::vector<std::string> blockMp, blockWp;
    for (const std::string& L : in) {
        if (beginsWith(L, "[START]")) blockStarted = true;
        if (blockStarted && beginsWith(L, "T")) {
            blockMp.clear();
            blockWp.clear();
            mpDone = wpDone = false;
        }
        if (beginsWith(L, "MFL")) mflZero = beginsWith(lineValueText(L), "0.0");
        if (beginsWith(L, "MP[LIQUID")) {
            mflZero = false;
            carry.lastLiquidMole = lineValue(L);
        }
        if (beginsWith(L, "WP[LIQUID")) carry.lastLiquidMass = lineValue(L);
        if (beginsWith(L, "MP[")) {
            blockMp.push_back(lineKey(L));
            mpTable[lineKey(L)] = lineValueText(L);
        } else if (beginsWith(L, "WP[")) {
            blockWp.push_back(lineKey(L));
            wpTable[lineKey(L)] = lineValueText(L);
        }
        // Before the block's first mass line its missing amounts, before its first site
        // fraction its missing masses; the zero liquid lines once for the file.
        const auto insertMissing = [&](const std::map<std::string, std::string>& table,
                                       const std::vector<std::string>& block, const char* liquidPrefix,
                                       double& lastLiquid, const std::string& liquidKey) {
            for (const auto& [key, value] : table) {
                if (contains(block, key)) continue;
                if (beginsWith(key, liquidPrefix))
                    lastLiquid = 0.0;
                else
                    out += key + " = " + value + "\n";
            }
            const bool zero = !contains(block, liquidKey) && mflZero && !zeroDone;
            if (zero) out += liquidKey + " = 0.000e+00\n";
            return zero;
        };
        if (!mpDone && beginsWith(L, "WP[")) {
            insertMissing(mpTable, blockMp, "MP[LIQUID", carry.lastLiquidMole, kLiquidAmountKey);
            mpDone = true;
        }
        if (!wpDone && beginsWith(L, "Y[")) {
            if (insertMissing(wpTable, blockWp, "WP[LIQUID", carry.lastLiquidMass, kLiquidMassKey)) zeroDone = true;
            wpDone = true;
        }
        out += L + "\n";
    }
    return out;
}

// Pass 2: rescale the amounts so that the last Scheil point is fully solid.
std::string rescaleAmounts(const Lines& in, const CarryState& carry) {
    std::string out;
    double liquidMole = 0.0, liquidMass = 0.0;
    for (const std::string& L : in) {
        const bool mole = beginsWith(L, "MP["), mass = beginsWith(L, "WP[");
        if (!mole && !mass) {
            out += L + "\n";
            continue;
        }
        const double v = lineValue(L);
        const std::string name = nameInBrackets(L, 3, ']');
        double& liquid = mole ? liquidMole : liquidMass;
        const double last = mole ? carry.lastLiquidMole : carry.lastLiquidMass;
        double value;
        if (name == "LIQUID") {
            liquid = v;
            value = v == 1.0 ? 1.0 : adjustPhaseFraction(1.0 - liquid, 1.0 - last, "LIQUID");
        } else if (liquid == 1.0) {
            value = beginsWith(L, mole ? "MP[GAS" : "WP[GAS") ? v : 0.0;
        } else {
            value = v * adjustPhaseFraction(1.0 - liquid, 1.0 - last, "SOLID") / (1.0 - liquid);
        }
        out += L.substr(0, L.find('=') + 1) + stringify(value) + "\n";
    }
    return out;
}

// Pass 3: averaged compositions, completed blocks, fraction lines anew.
std::string completeBlocks(const Lines& in, bool full) {
    std::string out;
    struct PhaseFlags {
        std::string name;
        bool seenAmount = false, seenComposition = false;
    };
    std::vector<PhaseFlags> phaseOrder;
    std::map<std::string, std::string> amountLines, massLines, compositionValues, ySaved, xSaved, wSaved;
    struct Buffer {
        std::string phase = " ", text;
    };
    Buffer buffers[3]; // Y, X, W
    int amountCount = -1, massCount = -1, changes[3] = {-1, -1, -1};
    bool amountsInserted = false, massesInserted = false, compositionsInserted = false;
    bool firstCompositionPending = true, afterSolid = false;
    const auto flags = [&](const std::string& name) -> PhaseFlags* {
        for (PhaseFlags& p : phaseOrder)
            if (p.name == name) return &p;
        return nullptr;
    };
    const auto fractionLines = [&](const std::map<std::string, std::string>& lines, const char* liquidTag,
                                   const char* solidTag) {
        const auto it = lines.find("LIQUID");
        if (it != lines.end()) {
            const double f = lineValue(it->second);
            out += tn::FormatC("%s = %.8f\n%s = %.8f\n", liquidTag, f, solidTag, 1.0 - f);
        } else {
            out += std::string(liquidTag) + " = 0.0\n" + solidTag + " = 1.0\n";
        }
        out += "\n";
    };
    for (std::string L : in) {
        if (beginsWith(L, "T$")) afterSolid = true;
        if (!afterSolid) {
            if (beginsWith(L, "[START]")) {
                amountCount = massCount = changes[0] = changes[1] = changes[2] = -1;
                for (PhaseFlags& p : phaseOrder)
                    p.seenAmount = p.seenComposition = false;
                amountsInserted = massesInserted = compositionsInserted = false;
                firstCompositionPending = true;
                for (Buffer& b : buffers)
                    b.phase = " ";
            }
            if (beginsWith(L, "MP[")) {
                const std::string name = nameInBrackets(L, 3, ']');
                if (!flags(name)) phaseOrder.push_back({name, true, true});
                amountLines[name] = L;
                flags(name)->seenAmount = true;
                ++amountCount;
                if (name != "LIQUID") {
                    const std::string current = name + "$CURRENT";
                    const auto it = compositionValues.find(current);
                    if (it != compositionValues.end()) compositionValues[name + "$PREVIOUS"] = it->second;
                    else compositionValues[name + "$PREVIOUS"] = lineValueText(L);
                    compositionValues[current] = lineValueText(L);
                }
            }
            if (beginsWith(L, "WP[")) {
                massLines[nameInBrackets(L, 3, ']')] = L;
                ++massCount;
                if (!amountsInserted) {
                    amountsInserted = true;
                    if (int(phaseOrder.size()) != amountCount) {
                        for (const PhaseFlags& p : phaseOrder)
                            if (!p.seenAmount && p.name != "LIQUID") out += amountLines[p.name] + "\n";
                        if (full) fractionLines(amountLines, "MFL", "MFS");
                    }
                }
            }
            if (beginsWith(L, "Y[") && !massesInserted) {
                massesInserted = true;
                if (int(phaseOrder.size()) != massCount) {
                    for (const PhaseFlags& p : phaseOrder) {
                        const auto it = massLines.find(p.name);
                        if (!p.seenAmount && p.name != "LIQUID" && it != massLines.end()) out += it->second + "\n";
                    }
                    if (full) fractionLines(massLines, "WFL", "WFS");
                }
            }
            const bool composition = L.find(':') != std::string::npos && (beginsWith(L, "X[") || beginsWith(L, "W["));
            if (beginsWith(L, "Y[") || (full && composition)) {
                const int kind = L[0] == 'Y' ? 0 : L[0] == 'X' ? 1 : 2;
                const std::string phase = nameInBrackets(L, 2, ':');
                Buffer& buffer = buffers[kind];
                if (phase != buffer.phase) {
                    buffer.text.clear();
                    buffer.phase = phase;
                    ++changes[kind];
                }
                const auto current = compositionValues.find(phase + "$CURRENT");
                if (phase != "LIQUID") {
                    const std::string key = lineKey(L);
                    const auto old = compositionValues.find(key);
                    if (old != compositionValues.end() && current != compositionValues.end()) {
                        const double cur = textNumber(current->second);
                        const double prev = textNumber(compositionValues[phase + "$PREVIOUS"]);
                        const double x = lineValue(L);
                        const double average = cur == 0.0 ? 0.0 : (prev * textNumber(old->second) + x * (cur - prev)) / cur;
                        L = key + " = " + stringify(average);
                        buffer.text += L + "\n";
                        compositionValues[key] = stringify(average);
                    } else {
                        compositionValues[key] = lineValueText(L);
                    }
                }
            }
            if (L.find(':') != std::string::npos && beginsWith(L, "X[")) {
                const std::string phase = nameInBrackets(L, 2, ':');
                ySaved[phase] = buffers[0].text;
                firstCompositionPending = false;
                if (PhaseFlags* p = flags(phase)) p->seenComposition = true;
            }
            if (full && L.find(':') != std::string::npos && beginsWith(L, "W[")) xSaved[nameInBrackets(L, 2, ':')] = buffers[1].text;
            if (full && ((beginsWith(L, "Y[") && !firstCompositionPending) || beginsWith(L, "HM[LIQUID")))
                wSaved[buffers[2].phase] = buffers[2].text;
            if (beginsWith(L, "HM") && !compositionsInserted) {
                compositionsInserted = true;
                const auto insert = [&](int kind, std::map<std::string, std::string>& saved) {
                    if (int(phaseOrder.size()) == changes[kind]) return;
                    for (const PhaseFlags& p : phaseOrder)
                        if (!p.seenComposition) out += saved[p.name] + "\n";
                };
                insert(0, ySaved);
                if (full) {
                    insert(1, xSaved);
                    insert(2, wSaved);
                }
            }
        }
        if (full && (beginsWith(L, "MF") || beginsWith(L, "WF"))) continue;
        out += L + "\n";
    }
    return out;
}

} // namespace

int writePropertyInput(const char* input, const char* output, int fullMode) {
    const std::string folder = engineSettings.resultPath;
    const std::string first = folder + output + "1", second = folder + output + "2";
    Lines lines;
    if (!readTrimmedLines(folder + input, lines)) {
        std::fputs("Couldn't open zidoduzu.in\n", stderr);
        return 1;
    }
    CarryState carry;
    if (!writeTextFile(first, carryMissingPhases(lines, carry))) return 1;
    if (!readTrimmedLines(first, lines)) {
        std::fputs("Couldn't open zidoduzu.in1\n", stderr);
        return 1;
    }
    if (!writeTextFile(second, rescaleAmounts(lines, carry))) return 1;
    if (!readTrimmedLines(second, lines)) {
        std::fputs("Couldn't open zidoduzu.in2\n", stderr);
        return 1;
    }
    return writeTextFile(folder + output, completeBlocks(lines, fullMode != 0)) ? 0 : 1;
}

} // namespace tn::thermo
