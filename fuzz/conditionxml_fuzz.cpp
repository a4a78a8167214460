// libFuzzer harness: the condition XML reader and the template import over arbitrary text,
// applied to an empty set-up without a mesh, then written again.
#include "common/io/xmlelem.h"
#include "fuzz/fuzzinput.h"
#include "setup/document/conditionloader.h"
#include "setup/grid/meshdata.h"
#include "setup/mesh/meshblock.h"
#include "setup/model/entity/entitypool.h"
#include "setup/persist/prepdata.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("conditions.xml", data, size);
    CGeomEntityPool entities(nullptr);
    CPrepData prep;
    ConditionDocument doc;
    doc.entityPool = &entities;
    doc.prepData = &prep;
    CConditionPool pool(&doc);
    CConditionLoader loader(pool);
    const int result = loader.readXml(path);
    tnfuzz::Check(result >= 0 && result <= 2);
    CTnBlock blocks;
    CMeshData meshData;
    doc.blocks = &blocks;
    doc.meshData = &meshData;
    const int imported = loader.importTemplate(path);
    tnfuzz::Check(imported >= 0 && imported <= 2);
    CSafePtr<CElem> tree(loader.buildTree(false));
    std::string text;
    tree->SaveToString(text); // may refuse text that is not UTF-8: only no crash counts

    return 0;
}
