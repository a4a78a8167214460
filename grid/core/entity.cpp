#include "grid/core/entity.h"

namespace tn::grid {

std::string MainTypeName(int32_t code) {
    static const char* const kNames[kMainTypeCount] = {"NOTYPE",  "CAST",   "MOULD",   "INSERTED", "ATTACHED",
                                                       "CHANNEL", "CAVITY", "INGATE",  "RUNNER",   "SLEEVE",
                                                       "POURING_BASIN", "OVERFLOW", "STOPPER", "STALK", "GATE"};
    if (code >= 0 && code < kMainTypeCount) return kNames[code];
    return "UNKNOWN(" + std::to_string(code) + ")";
}

std::string SubTypeName(int32_t code) {
    static const char* const kNames[kSubTypeCount] = {"NOTYPE", "CAVITY", "INGATE", "RUNNER", "SLEEVE", "POURING_BASIN",
                                                      "OVERFLOW", "FILTER", "POVF", "PATH", "CHANNEL", "CORE",
                                                      "CHILL", "STOPPER", "ROLL", "STALK", "GATE"};
    if (code >= 0 && code < kSubTypeCount) return kNames[code];
    return "UNKNOWN(" + std::to_string(code) + ")";
}

MeshEntityRecord AirRecord() {
    MeshEntityRecord air;
    air.name = "Air";
    air.typeName = "AIR";
    return air;
}

} // namespace tn::grid
