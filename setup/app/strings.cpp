#include "setup/app/strings.h"

namespace tn::setup {

const tn::ui::StringTable& TnsetupStrings() {
    static const tn::ui::StringTable table{
        {32797, "C"},
        {32798, "F"},
        {33009, "Volume"},
        {33010, "Mesh Generation"},
        {33011, "Basic Procedure"},
        {33012, "Optional Modules"},
        {33013, "Set Instruments"},
        {33014, "Launching Condition"},
        {33028, "Size"},
        {33031, "Surface Area"},
        {57344, "tnsetup"},
        {57345, "Ready"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59629, "mm"},
        {59630, "in"},
        {59665, "Sensor"},
        {59680, "Entity"},
        {59699, "Property"},
        {59712, "Pressure"},
        {59713, "Temperature"},
        {59720, "Standard"},
        {59721, "Build"},
        {59722, "Display"},
        {59723, "Measure"},
        {59724, "View"},
        {59725, "Section"},
        {59726, "Adiabatic"},
        {59733, "Normal"},
        {59751, "Vent"},
        {59756, "Area"},
        {59771, "Variable"},
        {59783, "Heat Flux"},
        {59784, "Velocity"},
        {59785, "Mesh Volume"},
        {59786, "Weight"},
        {59787, "Gate"},
        {59796, "Modules"},
        {59797, "Viewpoint"},
        {59798, "Menu Bar"},
        {59812, "Contact"},
        {59823, "HTC"},
        {61581, "No help file was found. Install Tarnovalis again."},
        {61582, "No PDF reader was found. Install PDF reader."},
        {61583, "Preference"},
        {61607, "\nUntitled\nUntitled\ntnsetup(1-4) data file(*.gsc)\n.gsc\nTQGeom.Document\nZeriVU Document"},
        {61700, "Failed to create empty document."},
    };
    return table;
}

} // namespace tn::setup
