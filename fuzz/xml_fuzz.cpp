// The XML element tree with its typed attribute readers; whatever loads must save to text
// that loads again (the writer's rule for characters XML cannot carry).
#include "common/io/xmlelem.h"
#include "fuzz/fuzzinput.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

void Walk(const CElem* e) {
    for (const CElemAttr* a : e->GetAttributes()) {
        const tn::Variant v = e->GetAttribute(a->GetName());
        float f = 0;
        int32_t i = 0;
        std::string text;
        VariantGetFloat(v, f);
        VariantGetInt(v, i);
        VariantGetText(v, text);
        ReadIntAttr(e, a->GetName(), i);
        ReadFloatAttr(e, a->GetName(), f);
        a->GetValueText(text);
    }
    for (const CElemCData* c : e->GetCData())
        (void)c->GetText().size();
    for (const CElem* child : e->GetChildren())
        Walk(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    // The file reader that says where a document breaks agrees with the string reader.
    const std::filesystem::path file = tnfuzz::InputFile("doc.xml", data, size);
    std::string why;
    std::unique_ptr<CElem> fromFile(CElem::Load(file, &why));
    std::unique_ptr<CElem> root(CElem::LoadFromString(xml));
    tnfuzz::Check((fromFile != nullptr) == (root != nullptr));
    tnfuzz::Check(fromFile != nullptr || !why.empty());
    if (!root) return 0;
    Walk(root.get());
    std::string saved;
    if (root->SaveToString(saved)) {
        std::unique_ptr<CElem> again(CElem::LoadFromString(saved));
        tnfuzz::Check(again != nullptr);
    }
    return 0;
}
