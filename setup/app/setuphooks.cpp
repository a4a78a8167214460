// The document's hooks to the set-up persistence: the set-up block of the project file, the
// set-up's part of the text summary and the condition XML file beside the project.
#include "setup/app/tqgeomdoc.h"

#include "setup/model/entity/entitypool.h"
#include "setup/persist/prepdata.h"

namespace {

Float3 MinCorner(const float box[6]) { return Float3{box[0], box[1], box[2]}; }

} // namespace

void InstallSetupPersistence(CTQGeomDoc& doc) {
    CTQGeomDoc* d = &doc;
    doc.setup.saveBlock = [d](ZIF_FILE* f, float version, const float box[6]) {
        return d->prepData().save(f, version, MinCorner(box));
    };
    doc.setup.loadBlock = [](CPrepData& target, ZIF_FILE* f, float version, IProgressDlg* progress,
                             long long running, const float box[6]) {
        return target.load(f, version, progress, running, MinCorner(box));
    };
    doc.setup.writeSummary = [d](CElem* root, float version, const float box[6]) {
        d->prepData().writeSummary(root, version, MinCorner(box));
    };
}
