// The solver's set-up file from arbitrary bytes, read as the solver reads it: the mesh first
// (its grid and entity tables are what the sections are checked against), then every condition
// section in the driver's order, the XML companion's modules and the derived switches.
//
// Input: byte 0 picks the encoding (bit 0) and whether the set-up starts with its header
// (bit 1); bytes 1..4 are the length n of the binary mesh that follows (0, or more than the
// input holds: a small built-in mesh of three entities instead); then the set-up bytes;
// anything from "<?xml" or "<TARNOVALIS" on is the XML companion. The companion's modules are
// read once more when a section fails, so they are reached from any set-up; the save stamps of
// header, mesh and companion are compared last. Every fault must end as an InputError.
#include "common/io/xmlelem.h"
#include "compute/input/conditionreader.h"
#include "compute/input/meshreader.h"
#include "compute/input/modulereaders.h"
#include "compute/input/solverinput.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace tn::compute;

namespace {

// 3 x 1 x 1 interior cells of 10 mm holding entities 1 (cast), 2 (mould) and 3 (cast).
std::string SmallMesh() {
    std::string s = "010002";
    const auto put = [&s](int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    for (int32_t v : {0, 3, 1, 3, 1, 1}) put(v);
    const float w = 10.0f;
    for (int i = 0; i < 5; ++i) s.append(reinterpret_cast<const char*>(&w), 4);
    s += std::string("\1\2\3", 3);
    put(3), put(3);
    for (int e = 1; e <= 3; ++e) {
        put(e), put(e == 2 ? 2 : 1), put(e == 2 ? 2 : 1);
        s += std::string(512, '\0');
        put(0);
    }
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const int mode = data[0];
    uint32_t meshBytes = 0;
    std::memcpy(&meshBytes, data + 1, 4);
    std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    std::string_view mesh;
    if (meshBytes > 0 && meshBytes <= rest.size()) {
        mesh = rest.substr(0, meshBytes);
        rest.remove_prefix(meshBytes);
    }
    std::string bytes(rest);
    std::string xml;
    const std::size_t at = std::min(bytes.find("<?xml"), bytes.find("<TARNOVALIS"));
    if (at != std::string::npos) {
        xml = bytes.substr(at);
        bytes.resize(at);
    }
    static const std::string kSmallMesh = SmallMesh();
    InputState s;
    SetSolverDefaults(s);
    std::string error;
    if (mesh.empty() || !ReadBinaryMeshBytes(mesh, MeshReadContext{}, s, nullptr, &error)) {
        s = InputState{};
        SetSolverDefaults(s);
        if (!ReadBinaryMeshBytes(kSmallMesh, MeshReadContext{}, s, nullptr, &error)) __builtin_trap();
    }
    BuildCastEntityList(s);
    CSafePtr<CElem> root(xml.empty() ? nullptr : CElem::LoadFromString(xml));
    ConditionContext ctx;
    ctx.state = &s;
    ctx.xml = root.get();
    ctx.fileRetries = 0;
    ctx.fileRetryDelayMs = 0;
    try {
        int encoding = mode & 1;
        std::size_t offset = 0;
        if (mode & 2) {
            ParseProjectHeader(bytes, "fuzz.prp", s.Header, nullptr);
            encoding = s.Header.Encoding;
            offset = s.Header.SectionsOffset;
        } else if (encoding == 0) {
            DropCarriageReturns(bytes);
        }
        SetupReader in(bytes, encoding, "fuzz.prp");
        in.seek(offset);
        ctx.in = &in;
        ReadSimulationConditions(ctx);
        DeriveRunSwitches(s);
    } catch (const InputError&) {
        if (root) {
            try {
                ReadXmlModules(ctx, root.get());
            } catch (const InputError&) {
            }
        }
    }
    // The save stamps of header, mesh and companion, as the solver compares them.
    try {
        CheckSaveStamps(s, root.get(), "fuzz.pxm");
    } catch (const InputError&) {
    }
    return 0;
}
