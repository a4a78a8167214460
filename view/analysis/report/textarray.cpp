#include "view/analysis/report/textarray.h"

#include "platform/base/debuglog.h"

namespace tn::view {

void CTextArray::SetText(int col, int row, const std::string& text) {
    tn::DebugOutF("SetText(col:%d, row:%d, %s)\n", col, row, text.c_str());
    m_cells[{row, col}] = text;
    if (col > m_maxCol) m_maxCol = col;
    if (row > m_maxRow) m_maxRow = row;
}

const std::string* CTextArray::GetText(int col, int row) const {
    tn::DebugOutF("GetText(col:%d, row:%d)\n", col, row);
    auto it = m_cells.find({row, col});
    return it == m_cells.end() ? nullptr : &it->second;
}

void CTextArray::SetMergedText(int col1, int row1, int col2, int row2, const std::string& text) {
    m_merged.push_back({row1, col1, row2, col2});
    SetText(col1, row1, text);
}

} // namespace tn::view
