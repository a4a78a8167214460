// Auto report files ".arf": whatever reads must save, and read back as the same pages.
#include "fuzz/fuzzinput.h"
#include "view/analysis/report/reportdoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = tnfuzz::InputFile("in.arf", data, size);
    tn::view::CReportDoc doc;
    if (!doc.LoadFile(path.string())) {
        tnfuzz::Check(doc.GetCount() == 0);
        return 0;
    }
    const std::string again = (tnfuzz::WorkDir() / "again.arf").string();
    tnfuzz::Check(doc.SaveFile(again) == 1);
    tn::view::CReportDoc back;
    tnfuzz::Check(back.LoadFile(again) == 1 && back.GetCount() == doc.GetCount());
    for (int i = 0; i < doc.GetCount(); ++i) {
        tnfuzz::Check(back.GetPage(i)->IsEqual(*doc.GetPage(i)));
        (void)doc.BuildContentsText();
    }
    return 0;
}
