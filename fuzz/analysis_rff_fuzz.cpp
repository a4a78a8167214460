// Window-size preset files "reportfit.rff": whatever reads must save, and read back as the same
// presets.
#include "fuzz/fuzzinput.h"
#include "view/analysis/report/reportfit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("reportfit.rff", data, size);
    tn::view::CReportFitDoc doc;
    if (!doc.LoadFile(path.string())) {
        tnfuzz::Check(doc.GetCount() == 0);
        return 0;
    }
    const std::string again = (tnfuzz::WorkDir() / "again.rff").string();
    tnfuzz::Check(doc.SaveFile(again) == 1);
    tn::view::CReportFitDoc back;
    tnfuzz::Check(back.LoadFile(again) == 1 && back.GetCount() == doc.GetCount());
    for (int i = 0; i < doc.GetCount(); ++i)
        tnfuzz::Check(back.GetSize(i)->IsEqual(*doc.GetSize(i)));
    return 0;
}
