// Bulk data files: the pool's loader, every trait getter, data blocks and saving.
#include "fuzz/fuzzinput.h"
#include "libs/tnparts/bulkpool.h"
#include "platform/base/text.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string path = tn::Utf8ToUtf16(tnfuzz::InputFile("input.tqb", data, size).string());
    CBulkPool pool;
    pool.loadBulkFile(path);
    std::vector<uint8_t> block;
    for (const auto& [name, c] : pool) {
        for (int i = 0; i < c->getTraitCount(); ++i) {
            const std::u16string& trait = c->getTraitName(i);
            int n = 0;
            float f = 0;
            double d = 0;
            bool b = false;
            c->getTrait(trait, n);
            c->getTrait(trait, f);
            c->getTrait(trait, d);
            c->getTrait(trait, b);
        }
        // Only blocks the file can hold: a damaged size is the saver's to refuse.
        if (c->getDataSize() > 0 && std::size_t(c->getDataSize()) <= size) {
            block.resize(std::size_t(c->getDataSize()));
            c->readData(block.data(), block.size());
        }
    }
    const std::u16string out = tn::Utf8ToUtf16((tnfuzz::WorkDir() / "saved.tqb").string());
    pool.saveBulkFile(out);
    return 0;
}
