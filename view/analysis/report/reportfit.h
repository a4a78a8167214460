// Named window-size presets for report captures, kept per user in "reportfit.rff" in the
// post-processor's data folder. Pictures and movies take the 3-D view's pixel size, so a
// preset is just a width and a height with a name ("%d x %d" for presets the dialog makes).
//   <Tarnovalis>
//   	<ReportFitDoc>
//   		<ReportFitSize name="800 x 600">
//   			<size varname="window" x="800" y="600"/>
//   		</ReportFitSize>
//   	</ReportFitDoc>
//   </Tarnovalis>
// Reading starts from 400 x 300 and an empty name; a "size" child whose varname is not
// "window", or whose x or y does not convert, leaves that default. The file is rewritten whole
// through a temporary name.
#pragma once

#include "view/document/store.h"

namespace tn::view {

class CReportFitSize : public CStoreOf<CReportFitSize> {
public:
    CReportFitSize() { Init(); }
    int Read(const CElem* element, const std::string& folder) override;
    int Write(CElem* element, const std::string& folder) override;
    std::string GetName() const override { return "ReportFitSize"; }
    void Init() override;
    int FillPropertyGrid(IPropGrid& grid, int readOnly) override;
    int ReadGridItems(IPropGrid& grid, const std::vector<CPropGridEntry*>& items) override;
    void Copy(const CReportFitSize& other) { m_name = other.m_name, m_size = other.m_size; }
    // Same name (case-sensitive) and same width and height.
    bool IsEqual(const CReportFitSize& other) const {
        return m_name == other.m_name && m_size == other.m_size;
    }

    std::string m_name;
    CSize m_size{400, 300};
};

class CReportFitDoc : public CStoreList {
public:
    std::string GetName() const override { return "ReportFitDoc"; }
    std::unique_ptr<CStore> CreateItem() const override { return std::make_unique<CReportFitSize>(); }
    std::unique_ptr<CStore> CloneItem(const CStore& item) const override;
    CReportFitSize* GetSize(int index) const { return static_cast<CReportFitSize*>(GetAt(index)); }
};

// "<user data folder>reportfit.rff" (the folder is made when missing).
std::string GetReportFitPath();

} // namespace tn::view
