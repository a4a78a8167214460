// What the result document asks of the RealShape display data (the model's real surface
// coloured by the result), which the RealShape layer provides: it installs a factory, and
// until it does no document makes RealShape data.
#pragma once

#include "view/results/gridarrays.h"

#include <cstdint>
#include <functional>
#include <memory>

class CVXManager;

namespace tn::view {

class CLegend;
class CVXSection;

class IRealShapeData {
public:
    virtual ~IRealShapeData() = default;
    // Frees the result colour buffers (before a new result is loaded).
    virtual void ReleaseColorBuffers() = 0;
    // Recolours from the display arrays; 0 on failure.
    virtual int Recolor(GridArray displayValue, GridArray displayFraction, float threshold, int mode,
                        int inverse) = 0;
    // Marks every cell unchanged.
    virtual void ClearChangeBuffer() = 0;
    // The per-cell change buffer (byte (i + 2) + (j + 2) s1 + (k + 2) s2), null when none.
    virtual uint8_t* ChangeBuffer(int& stride1, int& stride2) = 0;
    // Every RealShape entity of `entity` takes the visible flag.
    virtual void SetEntityVisible(int entity, int visible) = 0;
    // Every visible RealShape entity takes the legend's colour range.
    virtual void UpdateColorRange(const CLegend& legend) = 0;
};

using RealShapeFactory =
    std::function<std::unique_ptr<IRealShapeData>(CVXManager& manager, CVXSection& section)>;
// Installed by the RealShape layer; null: no RealShape data is made.
void SetRealShapeFactory(RealShapeFactory factory);
const RealShapeFactory& GetRealShapeFactory();

} // namespace tn::view
