#include "thermo/calc/postscheil.h"

#include "thermo/api/settings.h"
#include "thermo/calc/propertyinput.h"
#include "thermo/calc/setup.h"
#include "thermo/calc/stepping.h"
#include "thermo/db/textlines.h"
#include "thermo/db/textparse.h"
#include "thermo/db/thermodb.h"
#include "thermo/props/rewrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tn::thermo {

namespace {

using Lines = std::vector<std::string>;

constexpr double kMatchTolerance = 0.0001; // kelvin

bool keyValue(const std::string& line, std::string& key, std::string& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = upperNoBlanks(std::string_view(line).substr(0, equals));
    value = trim(std::string_view(line).substr(equals + 1));
    return true;
}

double N(const PairList& pairs, const std::string& key) { return textNumber(lookupValue(pairs, key)); }
bool present(const PairList& pairs, const std::string& key) { return !lookupValue(pairs, key).empty(); }

// The phase of an amount key ("MP[NAME]") or of a composition key ("X[NAME:EL]").
std::string amountPhase(const std::string& key) {
    const std::size_t close = key.find(']');
    return trim(std::string_view(key).substr(3, close == std::string::npos ? std::string::npos : close - 3));
}
std::string compositionPhase(const std::string& key) {
    const std::size_t colon = key.find(':');
    return trim(std::string_view(key).substr(2, colon == std::string::npos ? std::string::npos : colon - 2));
}
// A blank in front of the first ':' ("X[FCC_A1 :FE]"), as the step files write their keys.
std::string spacedKey(const std::string& key) {
    const std::size_t colon = key.find(':');
    return colon == std::string::npos ? key : key.substr(0, colon) + " " + key.substr(colon);
}

int matchingPosition(const std::vector<std::string>& temperatures, double t) {
    for (std::size_t i = 0; i < temperatures.size(); ++i)
        if (std::fabs(textNumber(temperatures[i]) - t) < kMatchTolerance) return int(i);
    return -1;
}

bool copyFile(const std::string& from, const std::string& to) {
    std::string text;
    if (std::FILE* f = std::fopen(from.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return writeTextFile(to, text);
}

std::string resultFile(const char* name) { return std::string(engineSettings.resultPath) + name; }

bool readResult(const char* name, Lines& lines) {
    if (readTrimmedLines(resultFile(name), lines)) return true;
    std::fprintf(stderr, "Couldn't open %s\n", name);
    return false;
}

} // namespace

const char* matrixPhase(const std::string& type) {
    if (type == "Nickel Based Superalloy" || type == "NiFe Based Superalloy" || type == "Single Crystal" ||
        type == "Cobalt Alloy")
        return "GAMMA";
    if (type == "Titanium Alloy" || type == "Zirconium Alloy") return "BETA";
    return "AUSTENITE";
}

double solidStateEndTemperature(const std::string& type) {
    return std::string(matrixPhase(type)) == "GAMMA" ? 1123.15 : 873.15;
}

ScheilSummary readScheilSummary(const Lines& lines, const std::string& matrix, const std::vector<std::string>& elements) {
    ScheilSummary s;
    s.matrixComposition.assign(elements.size(), 0.0);
    bool afterEnd = false, boundarySeen = false;
    for (const std::string& line : lines) {
        if (beginsWith(line, "T$")) afterEnd = true;
        if (!afterEnd) {
            if (beginsWith(line, "HM ")) s.enthalpyM = lineValue(line);
            if (beginsWith(line, "HW ")) s.enthalpyW = lineValue(line);
        }
        if (!boundarySeen) {
            if (beginsWith(line, "T* "))
                boundarySeen = true;
            else if (beginsWith(line, "T "))
                s.tempBeforeBoundary = lineValue(line);
        }
        if (beginsWith(line, "T ")) {
            s.lastTemperature = lineValue(line);
            s.lastTemperatureText = lineValueText(line);
        }
        if (beginsWith(line, "X[") && line.find(':') != std::string::npos) {
            const std::size_t open = line.find('['), colon = line.find(':'), close = line.find(']');
            if (close == std::string::npos || close < colon) continue;
            if (trim(std::string_view(line).substr(open + 1, colon - open - 1)) != matrix) continue;
            const std::string element = trim(std::string_view(line).substr(colon + 1, close - colon - 1));
            const auto it = std::find(elements.begin(), elements.end(), element);
            if (it != elements.end()) s.matrixComposition[std::size_t(it - elements.begin())] = lineValue(line);
        }
    }
    return s;
}

bool temperatureWindowEnd(double tempBeforeBoundary, const std::string& lastTemperatureText, double step, double& end) {
    if (!(step < 0.0)) return false; // a window that never ends below the Scheil end
    const double t = textNumber(lastTemperatureText);
    long k = 0;
    while (double(k) * step + tempBeforeBoundary >= t)
        ++k;
    end = double(k) * step + tempBeforeBoundary + 2.0 * step;
    return true;
}

MatrixEnthalpies readMatrixEnthalpies(const Lines& lines) {
    MatrixEnthalpies m;
    std::string current;
    bool regular = false;
    for (const std::string& line : lines) {
        if (beginsWith(line, "T$")) break;
        if (beginsWith(line, "T")) {
            current = lineValueText(line);
            regular = !beginsWith(line, "T*");
        }
        if (!regular) continue;
        if (beginsWith(line, "HW ")) {
            m.temperatures.push_back(current);
            m.HW.push_back(lineValue(line));
        } else if (beginsWith(line, "HM ")) {
            m.HM.push_back(lineValue(line));
        }
    }
    return m;
}

SolidStateBlocks readSolidStateBlocks(const Lines& lines) {
    SolidStateBlocks b;
    bool boundarySeen = false, recording = false;
    std::string key, value;
    for (const std::string& line : lines) {
        if (beginsWith(line, "T$")) break;
        if (boundarySeen) {
            if (beginsWith(line, "T*")) {
                recording = false;
            } else if (beginsWith(line, "T")) {
                recording = true;
                b.temperatures.push_back(lineValueText(line));
                b.pairs.emplace_back();
            }
        }
        if (recording && boundarySeen &&
            (beginsWith(line, "MP[") || beginsWith(line, "WP[") || beginsWith(line, "H") || beginsWith(line, "X[") ||
             beginsWith(line, "W[") || beginsWith(line, "Y[")) &&
            keyValue(line, key, value))
            b.pairs.back().emplace_back(key, value);
        if (beginsWith(line, "T*")) boundarySeen = true;
    }
    return b;
}

std::string mergeSolidStateBlocks(const Lines& scheil, const SolidStateBlocks& blocks, const MatrixEnthalpies& enthalpies,
                                  const std::string& lastTemperatureText, const std::string& M) {
    const auto& Tb = blocks.temperatures;
    int r = -1;
    for (std::size_t i = 0; i < Tb.size(); ++i)
        if (Tb[i] == lastTemperatureText) {
            r = int(i);
            break;
        }
    const double t0 = Tb.empty() ? 0.0 : textNumber(Tb[0]);
    static const PairList kNone;
    const PairList& F = blocks.pairs.empty() ? kNone : blocks.pairs[0];
    const PairList* R = r >= 0 ? &blocks.pairs[std::size_t(r)] : nullptr;

    std::string header, output, blockText;
    PairList P;
    bool started = false, active = false, extras = false;
    int match = -1;
    std::string key, value;

    const auto regenerate = [&]() {
        const PairList& S = blocks.pairs[std::size_t(match)];
        const double mpM = N(P, "MP[" + M + "]"), wpM = N(P, "WP[" + M + "]");
        const int ia = matchingPosition(enthalpies.temperatures, textNumber(Tb[std::size_t(match)]));
        std::string text = "[START]\n";
        for (const auto& [K, V] : P) {
            if (!extras) {
                if (beginsWith(K, "MFL") || beginsWith(K, "WFL")) {
                    const bool mole = K[0] == 'M';
                    for (const auto& [k, v] : S) {
                        if (!beginsWith(k, mole ? "MP[" : "WP[")) continue;
                        const std::string phase = amountPhase(k);
                        if (phase != M && !present(P, "MP[" + phase + "]"))
                            text += k + " = " + stringify(N(S, k) * (mole ? mpM : wpM)) + "\n";
                    }
                } else if (beginsWith(K, "Y[")) {
                    for (const auto& [k, v] : S) {
                        if (!beginsWith(k, "X[") && !beginsWith(k, "W[") && !beginsWith(k, "Y[")) continue;
                        const std::string phase = compositionPhase(k);
                        if (phase != M && !present(P, "MP[" + phase + "]")) text += spacedKey(k) + " = " + v + "\n";
                    }
                    extras = true;
                }
            }
            std::string out = V;
            const double v = textNumber(V);
            const bool amount = beginsWith(K, "MP[") || beginsWith(K, "WP[");
            const bool composition = beginsWith(K, "X[") || beginsWith(K, "Y[") || beginsWith(K, "W[");
            if (K.find("LIQUID") == std::string::npos) {
                if (beginsWith(K, "MP[" + M + "]")) {
                    out = stringify(mpM * N(S, K));
                } else if (beginsWith(K, "WP[" + M + "]")) {
                    out = stringify(wpM * N(S, K));
                } else if (amount && present(S, K)) {
                    out = stringify(N(S, K) * (K[0] == 'M' ? mpM : wpM) + v);
                } else if (composition && present(S, K)) {
                    const std::string Q = compositionPhase(K);
                    const char* amountKey = K[0] == 'W' ? "WP[" : "MP[";
                    if (Q != M) {
                        const double a = N(P, amountKey + Q + "]"), b = N(S, amountKey + Q + "]") * (K[0] == 'W' ? wpM : mpM);
                        if (a + b != 0.0) out = stringify((v * a + N(S, K) * b) / (a + b));
                    } else if (R) {
                        const std::string matrixKey = amountKey + M + "]";
                        const double g = N(*R, matrixKey), g0 = N(F, matrixKey), gs = N(S, matrixKey), c = N(*R, K);
                        out = stringify(g != g0 ? c + (v - c) * (g - gs) / (g - g0) : v);
                    }
                } else if ((K == "HM" || K == "HW") && ia >= 0 && std::size_t(ia) < enthalpies.HM.size()) {
                    out = stringify(v + N(S, K) - (K == "HM" ? enthalpies.HM : enthalpies.HW)[std::size_t(ia)]);
                }
            }
            std::string line = spacedKey(K) + " = " + out;
            if (beginsWith(line, "CP")) line.replace(0, 2, "Cp");
            text += line + "\n";
        }
        return text + "[END]\n";
    };

    for (const std::string& line : scheil) {
        if (beginsWith(line, "[START]")) {
            blockText.clear();
            if (!started) blockText = line + "\n";
            started = true;
        }
        if (!started) {
            header += line + "\n";
            continue;
        }
        if (beginsWith(line, "T ") || beginsWith(line, "T$")) {
            P.clear();
            extras = false;
            match = matchingPosition(Tb, lineValue(line));
            active = true;
        } else if (beginsWith(line, "T*")) {
            P.clear();
            extras = false;
            const double t = std::floor(lineValue(line) * 1000.0) / 1000.0;
            active = t > t0;
            match = matchingPosition(Tb, t);
        }
        if (keyValue(line, key, value)) P.emplace_back(key, value);
        if (active && match == -1) {
            blockText += line + "\n";
            if (!beginsWith(blockText, "[START]")) blockText = "[START]\n" + blockText;
            if (beginsWith(line, "[END]")) output += blockText + "\n";
        } else if (active && beginsWith(line, "[END]")) {
            output += regenerate() + "\n";
        }
    }
    return header + output + "\n";
}

std::string extendBelowScheilEnd(const Lines& scheil, const Lines& summary, const Lines& merged, const std::string& M,
                                 double enthalpyM, double enthalpyW) {
    std::string key, value;
    PairList A;
    for (const std::string& line : scheil) {
        if (beginsWith(line, "T$")) break;
        if (beginsWith(line, "T ") || beginsWith(line, "T*")) A.clear();
        if (keyValue(line, key, value)) A.emplace_back(key, value);
    }
    const double mpA = N(A, "MP[" + M + "]"), wpA = N(A, "WP[" + M + "]");
    std::string out;
    for (const std::string& line : merged) {
        if (beginsWith(line, "T$")) break;
        out += line + "\n";
    }
    const auto body = [&](const PairList& L) {
        std::string b;
        b += "HM = " + stringify((N(L, "HM") - N(A, "HM[" + M + "]")) * mpA + enthalpyM) + "\n";
        b += "HW = " + stringify((N(L, "HW") - N(A, "HW[" + M + "]")) * wpA + enthalpyW) + "\n";
        for (const char* prefix : {"MP[", "WP["}) {
            const std::string p = prefix, liquid = p + "LIQUID", matrix = p + M + "]";
            const double factor = p == "MP[" ? mpA : wpA;
            for (const auto& [K, V] : A) {
                if (!beginsWith(K, p) || beginsWith(K, liquid)) continue;
                if (!present(L, K)) {
                    if (!beginsWith(K, matrix)) b += K + " = " + V + "\n";
                } else if (beginsWith(K, matrix)) {
                    b += K + " = " + stringify(N(L, K) * N(A, K)) + "\n";
                } else {
                    b += K + " = " + stringify(N(A, K) + N(L, K) * factor) + "\n";
                }
            }
            for (const auto& [K, V] : L)
                if (beginsWith(K, p) && !present(A, K)) b += K + " = " + stringify(N(L, K) * factor) + "\n";
        }
        struct Kind {
            const char* prefix;
            const char* amount;
            bool mass;
            const char* excludedA[2];
            const char* excludedL;
        };
        static const Kind kKinds[] = {{"Y[", "MP[", false, {"Y[LIQUID", nullptr}, "Y[GAS"},
                                      {"X[", "MP[", false, {"X[GAS", "X[LIQUID"}, "X[GAS"},
                                      {"W[", "WP[", true, {"W[GAS", "W[LIQUID"}, "W[GAS"}};
        for (const Kind& kind : kKinds) {
            const std::string p = kind.prefix, matrix = p + M + ":";
            const double factor = kind.mass ? wpA : mpA;
            for (const auto& [K, V] : A) {
                if (!beginsWith(K, p)) continue;
                if ((kind.excludedA[0] && beginsWith(K, kind.excludedA[0])) ||
                    (kind.excludedA[1] && beginsWith(K, kind.excludedA[1])))
                    continue;
                if (beginsWith(K, matrix)) continue;
                if (!present(L, K)) {
                    b += spacedKey(K) + " = " + V + "\n";
                } else {
                    const std::string Q = compositionPhase(K);
                    const double a = N(A, kind.amount + Q + "]"), bb = N(L, kind.amount + Q + "]") * factor;
                    // Without either amount the solid-state value stands.
                    const double mixed = a + bb != 0.0 ? (N(L, K) * bb + N(A, K) * a) / (bb + a) : N(L, K);
                    b += spacedKey(K) + " = " + stringify(mixed) + "\n";
                }
            }
            for (const auto& [K, V] : L)
                if (beginsWith(K, p) && !beginsWith(K, kind.excludedL) && (!present(A, K) || beginsWith(K, matrix)))
                    b += spacedKey(K) + " = " + stringify(N(L, K)) + "\n";
        }
        return b;
    };
    bool skipping = true, laterBlock = false;
    PairList L;
    for (const std::string& line : summary) {
        if (!skipping) {
            const bool kv = keyValue(line, key, value);
            if (beginsWith(line, "T")) {
                if (laterBlock) out += "[START]\n";
                out += "T&" + line.substr(1) + "\n";
                laterBlock = true;
                out += "MFL = 0.0\nMFS = 1.0\nWFL = 0.0\nWFS = 1.0\nMP[LIQUID]=0.0\nWP[LIQUID]=0.0\n";
            }
            if (beginsWith(line, "P ")) L.clear();
            if (kv && (beginsWith(line, "MP[") || beginsWith(line, "WP[") || beginsWith(line, "X[") ||
                       beginsWith(line, "W[") || beginsWith(line, "Y[") || beginsWith(line, "HM ") ||
                       beginsWith(line, "HW ")))
                L.emplace_back(key, value);
            if (beginsWith(line, "[END]")) out += body(L) + "[END]\n";
        }
        if (beginsWith(line, "[END]")) skipping = false;
    }
    return out;
}

std::string recomputeHeatCapacities(const Lines& extended) {
    std::vector<int> kinds;
    std::vector<double> temperatures, hm, hw;
    bool inBlocks = false, firstBoundary = true;
    for (const std::string& line : extended) {
        if (line == "[START]") inBlocks = true;
        if (!inBlocks) continue;
        if (beginsWith(line, "T")) {
            int kind = 0;
            if (beginsWith(line, "T$") || beginsWith(line, "T& ")) {
                kind = 1;
            } else if (beginsWith(line, "T*") || beginsWith(line, "T&*")) {
                kind = firstBoundary ? 1 : 2;
                firstBoundary = false;
            }
            kinds.push_back(kind);
            temperatures.push_back(lineValue(line));
        } else if (beginsWith(line, "HM ")) {
            hm.push_back(lineValue(line));
        } else if (beginsWith(line, "HW ")) {
            hw.push_back(lineValue(line));
        }
    }
    const std::size_t n = kinds.size();
    std::vector<double> cpm(n, -1.0), cpw(n, -1.0);
    // A file whose enthalpy lines do not pair with its temperatures keeps -1 where they lack.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (kinds[i] == 2) continue;
        std::size_t j = i;
        while (j > 0 && kinds[j - 1] == 2)
            --j;
        if (j == 0) continue;
        --j;
        const double dT = temperatures[i] - temperatures[j];
        if (dT == 0.0) continue;
        if (i < hm.size() && j < hm.size()) cpm[i] = (hm[i] - hm[j]) / dT;
        if (i < hw.size() && j < hw.size()) cpw[i] = (hw[i] - hw[j]) / dT;
    }
    std::string out;
    std::size_t nm = 0, nw = 0;
    for (const std::string& line : extended) {
        if (beginsWith(line, "CpM ") || beginsWith(line, "CpW")) continue;
        out += line + "\n";
        if (beginsWith(line, "HM ")) {
            out += "CpM = " + stringify(nm < n ? cpm[nm] : -1.0) + "\n";
            ++nm;
        } else if (beginsWith(line, "HW ")) {
            out += "CpW = " + stringify(nw < n ? cpw[nw] : -1.0) + "\n";
            ++nw;
        }
    }
    return out;
}

SolidStatePhases solidStatePhases(const std::vector<std::string>& selected, const std::string& materialType,
                                  bool pearlitic, const std::vector<std::string>& suspended) {
    SolidStatePhases out;
    const bool castIron = materialType == "Cast Iron";
    for (const std::string& p : selected) {
        if (p == "GAS") continue;
        if (p == "GRAPHITE" && !(castIron && !pearlitic)) continue;
        if (!castIron && std::find(suspended.begin(), suspended.end(), p) != suspended.end()) continue;
        out.post.push_back(p);
        if (p != "LIQUID") out.solid.push_back(p);
    }
    return out;
}

int postProcessScheil() {
    EngineSettings& s = engineSettings;
    if (writePropertyInput("scheil.out", "modscheil.out", 1) != 0) return 1;
    const std::string M = matrixPhase(s.materialType);
    const std::string databaseFile = s.databaseFile;
    std::vector<std::string> elements;
    for (int i = 1; i <= s.elementCount; ++i)
        elements.emplace_back(s.elementNames[i]);
    Lines scheil;
    if (!readResult("modscheil.out", scheil)) return 1;
    const ScheilSummary summary = readScheilSummary(scheil, M, elements);

    std::vector<std::string> selected;
    for (int i = 1; i <= s.selectedPhaseCount; ++i)
        selected.emplace_back(s.phaseNames[i]);
    const SolidStatePhases phases = solidStatePhases(selected, s.materialType, s.pearlitic, SolidStateSteps);
    const std::vector<std::string>& postPhases = phases.post;
    const std::vector<std::string>& solidPhases = phases.solid;
    std::vector<std::string> matrixElements;
    std::vector<double> amounts;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (summary.matrixComposition[i] != 0.0) {
            matrixElements.push_back(elements[i]);
            amounts.push_back(summary.matrixComposition[i] * 100.0);
        }
    if (matrixElements.empty()) {
        std::fprintf(stderr, "tnthermo: the Scheil result holds no composition of the matrix phase %s\n", M.c_str());
        return 1;
    }
    const double step = -std::fabs(s.tempStep);
    double windowEnd = 0.0;
    if (!temperatureWindowEnd(summary.tempBeforeBoundary, summary.lastTemperatureText, s.tempStep, windowEnd)) {
        std::fprintf(stderr, "tnthermo: the solid-state passes need a negative temperature step (it is %g)\n", s.tempStep);
        return 1;
    }
    const auto pass = [&](const std::vector<std::string>& phases, double start, double end, int calcType) {
        setDefaults();
        loadThermoDatabase(databaseFile.c_str());
        if (!setElementsFromList(matrixElements, int32_t(matrixElements.size())) ||
            !setInputCompo(amounts.data(), int32_t(amounts.size()), 0))
            return false;
        setTemperatureBoundsInK(start, end, step);
        if (calcType != 1) setCalcType(calcType);
        if (!setPhasesFromList(phases, int32_t(phases.size()))) return false;
        return prepareEquilibrium() == 0 && dispatchCalculation() == 0;
    };
    Lines lines;
    if (!pass({M}, summary.tempBeforeBoundary, windowEnd, 1) ||
        !copyFile(resultFile("summary.out"), resultFile("summarya.out")) || !readResult("summarya.out", lines))
        return 1;
    const MatrixEnthalpies matrixEnthalpies = readMatrixEnthalpies(lines);
    if (!pass(solidPhases, summary.tempBeforeBoundary, windowEnd, 1) ||
        !copyFile(resultFile("summary.out"), resultFile("summaryb.out")) || !readResult("summaryb.out", lines))
        return 1;
    const SolidStateBlocks blocks = readSolidStateBlocks(lines);
    if (blocks.temperatures.empty()) {
        if (!copyFile(resultFile("modscheil.out"), resultFile("modscheilb.out"))) return 1;
    } else if (!writeTextFile(resultFile("modscheilb.out"),
                              mergeSolidStateBlocks(scheil, blocks, matrixEnthalpies, summary.lastTemperatureText, M))) {
        return 1;
    }
    if (!pass(postPhases, summary.lastTemperature, solidStateEndTemperature(s.materialType), 11)) return 1;
    Lines passC, merged;
    if (!readResult("summary.out", passC) || !readResult("modscheilb.out", merged)) return 1;
    if (!writeTextFile(resultFile("modscheil.out4"),
                       extendBelowScheilEnd(scheil, passC, merged, M, summary.enthalpyM, summary.enthalpyW)))
        return 1;
    Lines extended;
    if (!readResult("modscheil.out4", extended)) return 1;
    const std::string withHeatCapacities = recomputeHeatCapacities(extended);
    if (!writeTextFile(resultFile("modscheil.out5"), withHeatCapacities) ||
        !writeTextFile(resultFile("scheil_out.mec"), withHeatCapacities))
        return 1;
    return buildPropertyInputFromScheil("modscheil.out5", "zidoduzu.in");
}

} // namespace tn::thermo
