#include "view/analysis/fem/femmodule.h"

#include "platform/tnplugins/pluginmgr.h"

#include <cstring>

namespace tn::view::fem {

namespace {

std::vector<std::string> SplitBars(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t bar = s.find('|', start);
        if (bar == std::string::npos) {
            if (start < s.size()) out.push_back(s.substr(start));
            break;
        }
        out.push_back(s.substr(start, bar - start));
        start = bar + 1;
    }
    return out;
}

std::string Terminated(const char* text, std::size_t capacity, bool* ok) {
    const void* end = std::memchr(text, 0, capacity);
    *ok = end != nullptr;
    return end ? std::string(text, static_cast<const char*>(end)) : std::string();
}

} // namespace

FemFileSpec ParseFileSpec(const char* text, std::size_t capacity) {
    FemFileSpec spec;
    bool ok = false;
    const std::string s = text ? Terminated(text, capacity, &ok) : std::string();
    if (!ok || s.empty()) return spec;
    std::string mode;
    if (s[0] == '[') {
        const std::size_t close = s.rfind(']');
        mode = s.substr(0, close + 1);
        spec.data = s.substr(close + 1);
    } else {
        mode = s.substr(0, 1);
    }
    if (mode == "[SINGLE]") {
        spec.mode = FemSpecMode::Single;
    } else if (mode == "[MULTIPLE]") {
        spec.mode = FemSpecMode::Multiple;
        const auto fields = SplitBars(spec.data);
        if (fields.size() > 1) spec.defaultExtension = fields[1];
    } else if (mode == "[SEQUENCE]") {
        spec.mode = FemSpecMode::Sequence;
        const auto fields = SplitBars(spec.data);
        for (std::size_t f = 0; f + 1 < fields.size() && spec.pairs.size() < 5; f += 2)
            spec.pairs.emplace_back(fields[f], fields[f + 1]);
    } else if (mode == "[DIR]") {
        spec.mode = FemSpecMode::Dir;
    } else if (mode == "[NONE]") {
        spec.mode = FemSpecMode::None;
    }
    return spec;
}

std::string SelectionText(const FemFileSpec& spec, const std::vector<std::string>& paths,
                          const std::string& moduleDefault) {
    std::string out;
    switch (spec.mode) {
    case FemSpecMode::Single:
        return paths.empty() ? std::string() : paths[0];
    case FemSpecMode::Multiple:
        for (const std::string& p : paths)
            out += p + "|";
        return out;
    case FemSpecMode::Sequence:
        for (std::size_t i = 0; i < spec.pairs.size(); ++i)
            out += (i < paths.size() && !paths[i].empty() ? paths[i] : std::string("[NONE]")) + "|";
        return out;
    case FemSpecMode::Dir:
        return moduleDefault;
    default:
        return out;
    }
}

std::vector<std::string> SplitSelection(const FemFileSpec& spec, const std::string& text) {
    if (spec.mode == FemSpecMode::Single) return {text};
    if (spec.mode != FemSpecMode::Multiple && spec.mode != FemSpecMode::Sequence) return {};
    std::vector<std::string> out = SplitBars(text);
    for (std::string& p : out)
        if (p == "[NONE]") p.clear();
    if (spec.mode == FemSpecMode::Sequence) out.resize(spec.pairs.size());
    return out;
}

CFemModule::~CFemModule() {
    Unload();
}

bool CFemModule::Load(CTQPluginItem* item, FemMessageTarget* target, void* owner, int resultType,
                      int mappingMode, std::string* error) {
    Unload();
    FemParamFn get = nullptr;
    if (item && item->GetKind() == TQPLUGIN_KIND_FEM)
        get = reinterpret_cast<FemParamFn>(item->Symbol("TQPlugin_FemParam"));
    return LoadParam(get ? get() : nullptr, reinterpret_cast<intptr_t>(item), target, owner, resultType, mappingMode,
                     error);
}

bool CFemModule::LoadParam(FemPluginParam* p, intptr_t itemValue, FemMessageTarget* target, void* owner,
                           int resultType, int mappingMode, std::string* error) {
    Unload();
    if (!p || !p->Init || !p->Import || !p->Export || !p->GetNodeCount || !p->GetElementCount || !p->GetNodes ||
        !p->GetElements || !p->SetResults) {
        if (error) *error = "Failed to load the plug-in module.";
        return false;
    }
    p->ownerWindow = owner;
    p->itemValue = itemValue;
    p->target = target;
    p->resultType = resultType;
    p->mappingMode = mappingMode;
    if (p->Init() == 0) {
        if (error) *error = "Failed to load the plug-in module.";
        return false;
    }
    param_ = p;
    return true;
}

void CFemModule::Unload() {
    if (param_ && param_->Release) param_->Release();
    param_ = nullptr;
}

FemFileSpec CFemModule::ImportSpec() const {
    return param_ ? ParseFileSpec(param_->importSpec) : FemFileSpec{};
}

FemFileSpec CFemModule::ExportSpec() const {
    return param_ ? ParseFileSpec(param_->exportSpec) : FemFileSpec{};
}

std::string CFemModule::DefaultFileName() const {
    if (!param_ || !param_->GetDefaultFileName) return {};
    std::vector<char> buffer(FEM_SPEC_CHARS + 1, '\0');
    param_->GetDefaultFileName(buffer.data());
    buffer[FEM_SPEC_CHARS] = '\0'; // a module that fills the whole buffer gets it cut, not overrun
    return buffer.data();
}

bool CFemModule::ReadModel(FemModel& out, std::string* error) const {
    out = FemModel{};
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        out = FemModel{};
        return false;
    };
    if (!param_) return fail("no module is loaded");
    const int32_t nodes = param_->GetNodeCount(), elements = param_->GetElementCount();
    if (nodes < 0 || elements < 0) return fail("the module reports a negative count");
    const FemNode* nodeArray = param_->GetNodes();
    const FemElement* elementArray = param_->GetElements();
    if ((nodes > 0 && !nodeArray) || (elements > 0 && !elementArray)) return fail("the module gives no model");
    out.nodes = nodeArray;
    out.nodeCount = nodes;
    out.elementCount = elements;
    out.offsets.reserve(static_cast<std::size_t>(elements) + 1);
    out.offsets.push_back(0);
    for (int32_t e = 0; e < elements; ++e) {
        const FemElement& el = elementArray[e];
        if (el.nodeCount < 1 || el.nodeCount > FEM_MAX_ELEMENT_NODES)
            return fail("element " + std::to_string(e + 1) + " has " + std::to_string(el.nodeCount) +
                        " nodes (1 to 12 are mapped)");
        if (!el.nodes) return fail("element " + std::to_string(e + 1) + " lists no nodes");
        for (int16_t l = 0; l < el.nodeCount; ++l) {
            if (el.nodes[l] < 0 || el.nodes[l] >= nodes)
                return fail("element " + std::to_string(e + 1) + " names node " + std::to_string(el.nodes[l]) +
                            " of " + std::to_string(nodes));
            out.indices.push_back(el.nodes[l]);
        }
        out.offsets.push_back(static_cast<int32_t>(out.indices.size()));
    }
    return true;
}

} // namespace tn::view::fem
