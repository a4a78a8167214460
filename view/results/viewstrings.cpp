#include "view/results/viewstrings.h"

#include <atomic>
#include <map>

namespace tn::view {

namespace {

const std::map<unsigned, const char*>& Table() {
    static const std::map<unsigned, const char*> table = {
        {57345, "Ready"},
        {59400, "Failed to open a file."},
        {59410, "The file have wrong format or is corrupted."},
        {59411, "Failed to open a mesh file."},
        {59412, "%s is not correct result file."},
        {59416, "This version is not compatible."},
        // Result types.
        {59453, "Filling Time"},
        {59454, "Solidification Time"},
        {59455, "Empting Time"},
        {59456, "Temperature Gradient"},
        {59457, "Reciprocal Interface Moving Velocity"},
        {59458, "Cooling Rate"},
        {59459, "Retained Melt Modulus"},
        {59460, "Combined Defect Parameter"},
        {59461, "Probabilistic Defect Parameter"},
        {59462, "Solidification Fraction"},
        {59463, "Cast Volume Fraction"},
        {59464, "Final Volume Fraction"},
        {59465, "Solute Diffusion Length"},
        {59466, "Thermal Diffusion Length"},
        {59467, "Capillarity Length"},
        {59468, "Combined Microstructure Length Scale"},
        {59469, "Nuclei Density"},
        {59470, "Grain Size"},
        {59471, "Local Solidification Time"},
        {59472, "Vickers Hardness"},
        {59473, "Tensile Strength"},
        {59474, "Elongation"},
        {59475, "SDAS"},
        {59476, "Retained Melt Volume"},
        {59477, "Retained Melt Surface Area"},
        {59478, "Retained Cavity Volume"},
        {59479, "Retained Surface Area"},
        {59480, "Retained Cavity Modulus"},
        {59481, "Surface Folding"},
        {59482, "Filling Sequence"},
        {59483, "Solidification Sequence"},
        {59484, "Iso-Solid-Fraction Curvature"},
        {59485, "Oxide/Inclusion"},
        {59486, "Air Entrapment Sequence"},
        {59487, "Temperature"},
        {59488, "Pressure"},
        {59489, "Velocity"},
        {59490, "Volume of Fluid"},
        {59491, "Velocity U"},
        {59492, "Velocity V"},
        {59493, "Velocity W"},
        {59494, "Reserved"},
        {59495, "Flow Tracking"},
        {59504, "Mold Erosion"},
        {61495, "Air Pressure"},
        {61496, "Particle Tracing"},
        {61505, "Shrinkage Volume"},
        {61538, "Oxide"},
        {61539, "Folded Oxide"},
        {61586, "Eject Pin Safety Factor"},
        {61593, "Graphite"},
        {61594, "Carbide"},
        {61595, "Ferrite"},
        {61596, "Pearlite"},
        {61597, "Brinell Hardness"},
        {61598, "Tensile Strength"},
        {61599, "Yield Strenth"},
        {61600, "Elongation"},
        {61601, "Nodule Count"},
        {61602, "Cell Count"},
        {61603, "Shirinkage Pressure"},
        {61604, "Core Gas In Cast"},
        {61605, "Core Gas Out Core"},
        {61606, "Core Gas Binder"},
        {61607, "Viscosity"},
        {61616, "Solidification Time (CSF 1)"},
        {61617, "Solidification Time (CSF 2)"},
        {61618, "Solidification Time (CSF 3)"},
        {61619, "Solidification Time (CSF 4)"},
        {61620, "Solidification Time (CSF 5)"},
        {61621, "Solidification Time (CSF 6)"},
        {61622, "Solidification Time (CSF 7)"},
        {61623, "Solidification Time (CSF 8)"},
        {61624, "Solidification Time (CSF 9)"},
        {61630, "Gas Entrapment"},
        {61631, "Gas Pocket"},
        {61633, "Soldering Analysis"},
        {61635, "Leak Analysis"},
        {61641, "Cold Flake"},
        // Entity types and kinds.
        {61510, "CAST"},
        {61511, "MOLD"},
        {61512, "INSERTED"},
        {61513, "ATTACHED"},
        {61514, "CHANNEL"},
        {61515, "CAVITY"},
        {61516, "INGATE"},
        {61517, "RUNNER"},
        {61519, "BASIN"},
        {61520, "OVERFLOW"},
        {61521, "STOPPER"},
        {61522, "STALK"},
        {61523, "GATE"},
        {61524, "FILTER"},
        {61525, "AIR"},
        {61526, "SLEEVE"},
        {61527, "CORE"},
        {61528, "CHILL"},
        {61529, "ROLL"},
        {61530, "EXOTHERMIC"},
    };
    return table;
}

std::atomic<ViewStringLookup> gLookup{nullptr};

} // namespace

std::string LoadViewString(unsigned id) {
    std::string text;
    if (ViewStringLookup lookup = gLookup.load(); lookup && lookup(id, text)) return text;
    const auto& table = Table();
    const auto it = table.find(id);
    return it == table.end() ? std::string() : std::string(it->second);
}

void SetViewStringLookup(ViewStringLookup lookup) {
    gLookup.store(lookup);
}

ViewStringLookup GetViewStringLookup() {
    return gLookup.load();
}

} // namespace tn::view
