#include "view/analysis/report/reportdoc.h"

namespace tn::view {

std::unique_ptr<CStore> CReportDoc::CloneItem(const CStore& item) const {
    auto page = std::make_unique<CLayoutPage>();
    page->CopyStore(item);
    return page;
}

std::string CReportDoc::BuildContentsText() const {
    std::string text, lastTitle, lastSub1, lastSub2;
    auto append = [&text](const std::string& value, std::string& last, const char* lead) {
        if (value.empty() || value == last) return;
        text += lead;
        text += value;
        last = value;
    };
    for (int i = 0; i < GetCount(); ++i) {
        const CLayoutPage* page = GetPage(i);
        if (page->GetLayoutType() == 0) continue;
        const int mask = page->GetMask();
        append(mask & 4 ? page->m_title.m_text : std::string(), lastTitle, "\r");
        append(mask & 8 ? page->m_subTitle1.m_text : std::string(), lastSub1, "\r\t");
        append(mask & 16 ? page->m_subTitle2.m_text : std::string(), lastSub2, "\r\t");
    }
    return text;
}

} // namespace tn::view
