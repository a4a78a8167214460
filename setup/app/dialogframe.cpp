// Where the condition dialogs meet the program: the pages' look-up of the active project, the
// entity's property dialog, and the document's tabbed dialog.
#include "setup/app/dialogframe.h"

#include "common/controls/ddxunits.h"
#include "setup/app/geomdoc.h"
#include "setup/app/mainframe.h"
#include "setup/dialogs/entitypropdlg.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/dialogs/tabpages.h"
#include "setup/model/values/preference.h"

namespace tn::setup {

void InstallDialogFrame() {
    SetActiveModelDocLookup([]() -> CTQGeomDoc* {
        CGeomDocument* doc = GetActiveGeomDoc();
        return doc ? &doc->Doc() : nullptr;
    });
    InstallEntityPropertyTabs();
    // The dialogs' unit fields show and take the preferences' unit system (changed in place
    // by the preference sheet, so the pointer stays good).
    SetDisplayUnit(&CPreference::Instance().unit());
}

int CGeomDocument::ShowTabbedDialog(const QString& title, std::span<const unsigned> titleIds,
                                    std::span<const int> kinds) {
    return tn::setup::ShowTabbedDialog(title, titleIds, kinds, g_pMainFrame, this);
}

bool CGeomDocument::IsModified() const {
    return CDocument::IsModified() || doc_->IsModified();
}

void CGeomDocument::SetModifiedFlag(bool modified) {
    CDocument::SetModifiedFlag(modified);
    doc_->SetModifiedFlag(modified);
}

} // namespace tn::setup
