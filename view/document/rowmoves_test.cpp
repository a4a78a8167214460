#include "view/document/rowmoves.h"

#include <gtest/gtest.h>

#include <string>

using namespace tn::view;

namespace {

// Rows as letters, selected ones followed by '*'; the result as letters.
std::string Apply(const std::string& rows, RowMove move) {
    std::string names;
    std::vector<bool> selected;
    for (char c : rows) {
        if (c == '*')
            selected.back() = true;
        else
            names += c, selected.push_back(false);
    }
    std::string out;
    for (int i : MoveRows(selected, move))
        out += names[std::size_t(i)];
    return out;
}

TEST(RowMoves, TopUpDownBottomKeepOrderWithinEachGroup) {
    struct Case {
        const char* rows;
        RowMove move;
        const char* result;
    } cases[] = {
        {"AB*C*", RowMove::Up, "BCA"},     {"A*BC*", RowMove::Up, "ACB"},
        {"A*B*C", RowMove::Up, "ABC"},     // a block at the top stays
        {"ABC*D*E", RowMove::Up, "ACDBE"}, // a block moves by one row
        {"AB*C*", RowMove::Down, "ABC"},   // selected rows at the bottom stay
        {"A*B*CD", RowMove::Down, "CABD"}, {"A*BC*", RowMove::Down, "BAC"},
        {"AB*CD*", RowMove::Top, "BDAC"},  {"AB*CD*", RowMove::Bottom, "ACBD"},
        {"ABC", RowMove::Top, "ABC"},      {"", RowMove::Up, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Apply(c.rows, c.move), c.result) << c.rows << " " << int(c.move);
}

} // namespace
