// The property-node and entity-preset readers from arbitrary text: the TABLE line parsers under
// both bad-row rules, PROPERTY elements and CYCLE_ENTITY_PRESET, and a rewrite of what was read.
#include "common/io/xmlelem.h"
#include "setup/model/values/property.h"
#include "setup/model/values/xmltable.h"
#include "setup/persist/entitypresets.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Float2> points;
    std::vector<float> floats;
    ParsePointLines(text, points);
    ParsePointListText(text, points);
    ParseFloatLines(text, floats);

    CSafePtr<CElem> root(CElem::LoadFromString(text));
    if (!root) return 0;
    CEntityPresetCondition presets;
    presets.readXml(root.get());
    for (const CElem* c : root->GetChildren()) {
        presets.readXml(c);
        CProperty p;
        ReadPropertyXml(c, p);
        std::vector<int32_t> ints;
        ReadPropertyTableElement(c, ints);
        ReadPropertyTableFloats(c, floats);
    }
    CElem out("R");
    presets.writeXml(&out);
    presets.renumber({{1, 2}, {2, -1}});
    return 0;
}
