// Eject-pin files: byte 0 picks the XML (".ejp") or the CSV import; a failed read leaves the
// set as it was, a written set reads back with as many pins.
#include "fuzz/fuzzinput.h"
#include "view/analysis/ejectpins/ejectpins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CEjectPinSet s;
    s.AddPin()->m_name = "kept";
    bool ok;
    if (data[0] % 2 == 0) {
        const auto path = tnfuzz::InputFile("in.ejp", data + 1, size - 1);
        ok = s.ReadXml(path.string());
    } else {
        const auto path = tnfuzz::InputFile("in.csv", data + 1, size - 1);
        ok = s.ImportCsv(path.string());
    }
    if (!ok) {
        tnfuzz::Check(s.Pins().size() == 1 && s.Pins()[0]->m_name == "kept");
        return 0;
    }
    for (const auto& p : s.Pins())
        tnfuzz::Check(p->m_name.size() <= 4 * CEjectPinSet::kMaxNameChars);
    s.DistributeForce();
    const auto out = tnfuzz::WorkDir() / "out.ejp";
    std::filesystem::remove(out);
    if (s.WriteXml(out.string())) {
        CEjectPinSet r;
        tnfuzz::Check(r.ReadXml(out.string()) && r.Pins().size() == s.Pins().size());
    }
    return 0;
}
