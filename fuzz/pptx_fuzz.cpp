// Presentations and templates opened by the slide writer: an archive that opens is then
// walked, given a slide on each layout with text, a table and a merge, and saved.
#include <string>

#include "fuzz/fuzzinput.h"
#include "platform/pptx/pptx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tn::pptx::Presentation p;
    if (!p.openBytes(data, size)) return 0;
    for (int layout = 1; layout <= p.layoutCount() && layout <= 8; ++layout) {
        const int s = p.addSlide(p.slideCount() + 1, layout);
        if (s == 0) continue;
        for (int shape = 1; shape <= p.shapeCount(s); ++shape) {
            tn::pptx::Box box;
            if (p.shapeBox(s, shape, &box)) p.setShapeBox(s, shape, box);
            p.addParagraph(s, shape, "text", 2);
        }
        const int t = p.addTable(s, 3, 2, {10, 10, 100, 60});
        p.mergeCells(s, t, 1, 1, 2, 2);
        p.copyShape(s, 1);
    }
    for (int s = 1; s <= p.slideCount() && s <= 16; ++s)
        for (int shape = 1; shape <= p.shapeCount(s) && shape <= 32; ++shape) {
            tn::pptx::Box box;
            p.shapeBox(s, shape, &box);
        }
    if (p.slideCount() > 0) p.deleteSlide(1);
    p.save(tnfuzz::WorkDir() / "saved.pptx");
    return 0;
}
