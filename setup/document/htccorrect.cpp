// Database heat-transfer definitions the default table cannot serve become user constants
// on open. A definition is replaced only on a definite answer (no row, or a pair the table
// cannot serve); when the lookup cannot run (database not opened) it stays and the user is
// told once.
#include "setup/document/tqgeomdoc.h"

#include "platform/base/debuglog.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/contacts/contactpool.h"
#include "setup/model/contacts/heattrans.h"
#include "setup/model/entity/entity.h"
#include "setup/model/material/materialinfo.h"
#include "setup/model/simentity/floatexo.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/model/simentity/simentity.h"
#include "setup/persist/prepdata.h"

#include <map>
#include <utility>

namespace {

struct PairBits {
    int served = 0;  // bit k: kind k has a row
    int unknown = 0; // bit k: kind k could not be asked
};

} // namespace

int CTQGeomDoc::CorrectHeatTransfer() {
    CPrepData& prep = *model.prepData;
    std::map<std::pair<int32_t, int32_t>, PairBits> cache;
    bool replaced = false, undecided = false;
    // One connection to the general database serves every lookup of the pass (the open's, or
    // this pass's own, opened when the first pair of general materials needs it): each lookup
    // would otherwise open the file, derive its key and prepare its statements again, three
    // times a pair. When it cannot be opened the lookups try on their own, as they always did.
    GeneralConnectionScope database;
    CArchiveConnection* general = materialConnection;
    bool borrowed = false;
    if (prep.contactPool && prep.simEntityPool) {
        for (const auto& c : prep.contactPool->contacts) {
            const CPrepEntity* a = prep.simEntityPool->findByStamp(c->firstStamp);
            const CPrepEntity* b = prep.simEntityPool->findByStamp(c->secondStamp);
            if (a == nullptr || b == nullptr || !c->htc) continue;
            if (a->kind == ENTITY_CHANNEL || b->kind == ENTITY_CHANNEL) continue;
            if (a->kind == ENTITY_CAST && b->kind == ENTITY_CAST) continue;
            const int t = c->htc->type;
            std::vector<Float2> scratch;
            PairBits bits;
            if (LookupDefaultHTC(scratch, 0, a, b, materialConnection, true) == HTC_LOOKUP_OK) {
                const int32_t ia = ContactMaterial(*a).materialId, ib = ContactMaterial(*b).materialId;
                const auto key = std::make_pair(std::max(ia, ib), std::min(ia, ib));
                const auto found = cache.find(key);
                if (found != cache.end()) {
                    bits = found->second;
                    tn::DebugOut("FOUND and USED\n");
                } else {
                    if (general == nullptr && !borrowed && ContactMaterial(*a).userDatabase == 0) {
                        borrowed = true;
                        general = BorrowMaterialConnection();
                    }
                    for (int k = 0; k < 3; ++k) {
                        scratch.clear();
                        const int r = LookupDefaultHTC(scratch, k, a, b, general, false);
                        if (r == HTC_LOOKUP_OK) bits.served |= 1 << k;
                        else if (r == HTC_LOOKUP_CANNOT_OPEN) bits.unknown |= 1 << k;
                    }
                    cache[key] = bits;
                }
            }
            if (t < 0 || t > 2 || (bits.served & (1 << t)) != 0) continue;
            if ((bits.unknown & (1 << t)) != 0) {
                undecided = true;
                continue;
            }
            c->htc->setUserConstant(25122.0f);
            replaced = true;
        }
    }
    if (replaced) services->MessageBox("HTC values are corrected. Save a document please.", DOC_MB_OK);
    if (undecided)
        services->MessageBox("The heat-transfer database could not be read; database heat-transfer "
                             "definitions were kept unchecked.",
                             DOC_MB_OK);
    if (prep.floatExotherm) prep.floatExotherm->syncEntities(prep.simEntityPool.get());
    return replaced ? 1 : 0;
}
