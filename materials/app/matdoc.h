// The document of one open materials database: the session (connection, kind, transactions,
// list model) as a document of the framework, whose hints reach its two views.
#pragma once

#include "materials/core/clipblock.h"
#include "materials/core/session.h"
#include "platform/ui/document.h"

#include <functional>

namespace tnmat {

class CTQDBaseDoc : public tn::ui::CDocument, public CMaterialSession {
    Q_OBJECT
public:
    CTQDBaseDoc();
    // Empties the clipboard when its copy block names this document: no later paste can refer
    // to a database that is closed.
    ~CTQDBaseDoc() override;

    void Broadcast(const void* sender, int hint, int value) override;
    void OnCloseDocument() override;
    // The search command (32780): the search dialog, then the result listed.
    void OnSearchMaterial();

    // Told when the document closes (the application clears its general-database flag).
    std::function<void(CTQDBaseDoc*)> onClose;
};

// The value a hint carries, from the views' pHint.
inline int HintValue(void* pHint) {
    return int(reinterpret_cast<intptr_t>(pHint));
}

// The active document of the main frame; null when no database window is active.
CTQDBaseDoc* ActiveMaterialDocument();
// Every open document, oldest first.
std::vector<CTQDBaseDoc*> OpenMaterialDocuments();

// The copy block on the system clipboard under "tnmaterials Clipboard Format".
bool PutBlockOnClipboard(const CClipboardForTQDBASE& block);
bool ClipboardHoldsBlock();
// The block's bytes (empty when there is none).
std::vector<uint8_t> ClipboardBlock();

} // namespace tnmat
