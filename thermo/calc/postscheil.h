// The Scheil result of seven alloy families, re-run in the solid state: the matrix phase's
// composition at the end of solidification is stepped again below the last Scheil
// temperature, with the matrix alone (pass A) and with all solid phases (pass B); pass B's
// solid-state phases are merged into the Scheil blocks (modscheilb.out); a third stepping
// (pass C) from the last Scheil temperature down to the family's solid-state end adds "T&"
// blocks (modscheil.out4); the heat capacities of the whole result are recomputed
// (modscheil.out5, copied to scheil_out.mec) and the property input zidoduzu.in written
// from it. Every pass is a full engine run through the setters; the last leaves its
// settings behind.
//
//   family                                              matrix     solid-state end
//   Nickel Based / NiFe Based Superalloy, Single        GAMMA      1123.15 K
//   Crystal, Cobalt Alloy
//   Titanium Alloy, Zirconium Alloy                     BETA       873.15 K
//   Cast Iron (and any other type)                      AUSTENITE  873.15 K
//
// Key/value lines: key = the text before '=' without blanks, upper-cased; value = the text
// after it, trimmed. Numbers written here are "%.8e".
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tn::thermo {

using PairList = std::vector<std::pair<std::string, std::string>>;

struct ScheilSummary {
    std::vector<double> matrixComposition; // per element of the settings
    double tempBeforeBoundary = 0.0;
    double lastTemperature = 0.0;
    std::string lastTemperatureText;
    double enthalpyM = 0.0, enthalpyW = 0.0;
};

struct MatrixEnthalpies {
    std::vector<std::string> temperatures;
    std::vector<double> HM, HW;
};

struct SolidStateBlocks {
    std::vector<std::string> temperatures;
    std::vector<PairList> pairs;
};

const char* matrixPhase(const std::string& materialType);
double solidStateEndTemperature(const std::string& materialType);

ScheilSummary readScheilSummary(const std::vector<std::string>& lines, const std::string& matrix,
                                const std::vector<std::string>& elements);
// The end of the window below tempBeforeBoundary; false for a step that is not negative.
bool temperatureWindowEnd(double tempBeforeBoundary, const std::string& lastTemperatureText, double step, double& end);
MatrixEnthalpies readMatrixEnthalpies(const std::vector<std::string>& lines);
SolidStateBlocks readSolidStateBlocks(const std::vector<std::string>& lines);

// The phases of the solid-state passes from the selected ones: pass C's (post) without GAS,
// without GRAPHITE unless the alloy is a ferritic cast iron, and without the phases the
// family's solid-state steps suspend (but for cast iron); pass B's (solid) the same without
// LIQUID.
struct SolidStatePhases {
    std::vector<std::string> post, solid;
};
SolidStatePhases solidStatePhases(const std::vector<std::string>& selected, const std::string& materialType,
                                  bool pearlitic, const std::vector<std::string>& suspended);

// The text of modscheilb.out from the lines of modscheil.out (blocks non-empty).
std::string mergeSolidStateBlocks(const std::vector<std::string>& scheil, const SolidStateBlocks& blocks,
                                  const MatrixEnthalpies& enthalpies, const std::string& lastTemperatureText,
                                  const std::string& matrix);
// The text of modscheil.out4 from modscheil.out, pass C's summary.out and modscheilb.out.
std::string extendBelowScheilEnd(const std::vector<std::string>& scheil, const std::vector<std::string>& summary,
                                 const std::vector<std::string>& merged, const std::string& matrix, double enthalpyM,
                                 double enthalpyW);
// The text of modscheil.out5: every "HM " and "HW " line followed by its new heat capacity.
std::string recomputeHeatCapacities(const std::vector<std::string>& extended);

// The whole post-processing. 0 when zidoduzu.in has been written; 1 after a message on
// standard error when a file cannot be read or written or a pass is refused.
int postProcessScheil();

} // namespace tn::thermo
