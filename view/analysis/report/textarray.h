// The sparse text grid behind a report slide table: texts addressed by column and row
// (counted from 1 by every user, though any int is accepted), merged cell ranges, and the
// extent the slide-table writer walks (columns 1..largest column, rows 1..largest row).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tn::view {

class CTextArray {
public:
    // One merged range, fields in the order first row, first column, last row, last column.
    struct Range {
        int row1, col1, row2, col2;
        bool operator==(const Range&) const = default;
    };

    virtual ~CTextArray() = default;

    // Stores a copy of `text` at (col, row), replacing what was there, and raises the extent.
    void SetText(int col, int row, const std::string& text);
    // The text at (col, row), or null when that cell was never set. The pointer stays valid
    // until the cell is set again or the table is destroyed.
    const std::string* GetText(int col, int row) const;
    // Appends the range (row1, col1, row2, col2), then sets the text of its first cell.
    void SetMergedText(int col1, int row1, int col2, int row2, const std::string& text);

    // Read directly by the slide-table writer.
    std::vector<Range> m_merged;           // in the order they were added
    std::map<std::pair<int, int>, std::string> m_cells; // key (row, column)
    int m_maxCol = 0;
    int m_maxRow = 0;
    // Written as a table; cleared: as indented text lines of "cell text : ".
    bool m_bTable = true;
};

} // namespace tn::view
