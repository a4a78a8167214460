// What the result-layer tests share: the generated result folders and the entity sets of the
// generator's grids.
#pragma once

#include <memory>
#include <string>

#include "view/results/entityset.h"

namespace resultstest {

inline std::string Generated(const std::string& rel) {
    return std::string(TN_GENERATED_DIR) + "/" + rel;
}

// Grid A of the generator: 2 x 3 x 4 cells; entity 1 (cast) where j >= 1 and k <= 2, entity 3
// (cast, ingate) at (1, 0, 3), air at (0, 0, 0), mould (2) elsewhere.
inline int EntityA(int i, int j, int k) {
    if (i == 0 && j == 0 && k == 0) return 0;
    if (i == 1 && j == 0 && k == 3) return 3;
    return j >= 1 && k <= 2 ? 1 : 2;
}

inline std::unique_ptr<CEntitySet> EntitiesA() {
    auto set = std::make_unique<CEntitySet>(3);
    set->Get(1)->type = 1;
    set->Get(2)->type = 2;
    set->Get(3)->type = 1;
    return set;
}

// Grid B: 3 x 3 x 3 cells, entity 1 (cast) in the middle, mould (2) around it.
inline std::unique_ptr<CEntitySet> EntitiesB() {
    auto set = std::make_unique<CEntitySet>(2);
    set->Get(1)->type = 1;
    set->Get(2)->type = 2;
    return set;
}

// value(file, slot, i, j, k) of the generator.
inline float Value(int file, int slot, int i, int j, int k) {
    return static_cast<float>(file * 100000 + slot * 1000 + i * 100 + j * 10 + k);
}

} // namespace resultstest
