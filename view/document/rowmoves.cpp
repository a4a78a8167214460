#include "view/document/rowmoves.h"

#include <numeric>
#include <utility>

namespace tn::view {

std::vector<int> MoveRows(const std::vector<bool>& selected, RowMove move) {
    const int n = int(selected.size());
    std::vector<int> order(std::size_t(n), 0);
    std::iota(order.begin(), order.end(), 0);
    auto sel = [&](int position) { return selected[std::size_t(order[std::size_t(position)])]; };
    switch (move) {
    case RowMove::Top:
    case RowMove::Bottom: {
        const bool first = move == RowMove::Top;
        std::vector<int> out;
        out.reserve(order.size());
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < n; ++i)
                if (selected[std::size_t(i)] == (pass == 0 ? first : !first)) out.push_back(i);
        return out;
    }
    case RowMove::Up:
        // The unselected row above a selected one sinks below it, so a block passes it whole.
        for (int i = 1; i < n; ++i)
            if (sel(i) && !sel(i - 1)) std::swap(order[std::size_t(i - 1)], order[std::size_t(i)]);
        return order;
    case RowMove::Down:
        for (int i = n - 2; i >= 0; --i)
            if (sel(i) && !sel(i + 1)) std::swap(order[std::size_t(i)], order[std::size_t(i + 1)]);
        return order;
    }
    return order;
}

} // namespace tn::view
