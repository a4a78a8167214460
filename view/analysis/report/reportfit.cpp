#include "view/analysis/report/reportfit.h"

#include "platform/base/text.h"
#include "view/document/globalhelpers.h"

#include <cstdio>

namespace tn::view {

void CReportFitSize::Init() {
    m_name.clear();
    m_size = CSize{400, 300};
}

int CReportFitSize::Read(const CElem* element, const std::string& /*folder*/) {
    Init();
    if (!element) return 1;
    if (const CElem* size = XmlFindVarElement("size", "window", element)) XmlGetSize(m_size, size);
    XmlGetString(m_name, "name", element);
    // A name is kept as it will be written again: what XML cannot carry is not kept.
    m_name = tn::XmlSafeText(m_name);
    return 1;
}

int CReportFitSize::Write(CElem* element, const std::string& /*folder*/) {
    XmlPutSize(m_size, element);
    XmlPutString(m_name, "name", element);
    return 1;
}

int CReportFitSize::FillPropertyGrid(IPropGrid& grid, int readOnly) {
    const std::string size = std::to_string(m_size.cx) + "; " + std::to_string(m_size.cy);
    AddGridItem(grid.CreateTextItem("size", size, ""), grid, readOnly);
    AddGridItem(grid.CreateTextItem("name", m_name, ""), grid, readOnly);
    return 1;
}

int CReportFitSize::ReadGridItems(IPropGrid& grid, const std::vector<CPropGridEntry*>& items) {
    for (CPropGridEntry* item : items) {
        const std::string caption = grid.Caption(item);
        if (caption == "name") {
            m_name = grid.Value(item);
        } else if (caption == "size") {
            int cx = 0, cy = 0;
            if (std::sscanf(grid.Value(item).c_str(), "%d ; %d", &cx, &cy) == 2) m_size = CSize{cx, cy};
        }
    }
    return 1;
}

std::unique_ptr<CStore> CReportFitDoc::CloneItem(const CStore& item) const {
    auto size = std::make_unique<CReportFitSize>();
    size->CopyStore(item);
    return size;
}

std::string GetReportFitPath() {
    const std::string folder = GetUserDataFolder();
    return folder.empty() ? folder : folder + "reportfit.rff";
}

} // namespace tn::view
