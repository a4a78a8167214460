/*
 * Translates dependency codes 0 to 3 to XML names and back; the two functions must stay inverse,
 * so a new name needs an entry in both.
 */
#include "setup/model/values/dependency.h"

std::string DependencyName(int dependency) {
    switch (dependency) {
    case 0:
        return "TIME";
    case 1:
        return "FILLING_RATIO";
    case 2:
        return "SOLIDIFICATION_RATIO";
    case 3:
        return "TEMPERATURE";
    default:
        return std::string();
    }
}

int DependencyFromName(std::string_view name) {
    if (name == "TIME") return 0;
    if (name == "TEMPERATURE") return 3;
    if (name == "FILLING_RATIO") return 1;
    if (name == "SOLIDIFICATION_RATIO") return 2;
    return -1;
}
