// A slide report: the ordered list of its pages, saved as an auto report file (".arf").
//   <Tarnovalis>
//   	<TndossierDocument>
//   		<LayoutPage layoutType="0" title="Housing" subtitle1="Filling study"/>
//   		<LayoutPage layoutType="3" title="Fill" subtitle1="Temperature" .../>
//   	</TndossierDocument>
//   </Tarnovalis>
// Reading empties the list, then keeps every "LayoutPage" child in order; other elements are
// skipped. A file that does not parse, or has no "TndossierDocument", reads as 0 and leaves
// the list as it was. Saving goes through a temporary name.
#pragma once

#include "view/analysis/report/layoutpage.h"

namespace tn::view {

class CReportDoc : public CStoreList {
public:
    std::string GetName() const override { return "TndossierDocument"; }
    std::unique_ptr<CStore> CreateItem() const override { return std::make_unique<CLayoutPage>(); }
    std::unique_ptr<CStore> CloneItem(const CStore& item) const override;

    CLayoutPage* GetPage(int index) const { return static_cast<CLayoutPage*>(GetAt(index)); }

    // The text of a contents slide: for every page but title pages, in order, its main title
    // (CR, title), first sub title (CR, TAB, text) and second sub title (CR, TAB, text), each
    // only when its item is in the page's mask, not empty and not the same as the last one
    // written at its level.
    std::string BuildContentsText() const;
};

} // namespace tn::view
