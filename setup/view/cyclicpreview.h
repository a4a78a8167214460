// The view's preview of the cycle's die events (timer 2, 500 ms a tick): the target entities
// of each event of kind 1, 2 or 3 fade in five steps (opacity 80, 60, 40, 20, 0, shown), other
// kinds pass at once. The entities' visibility and opacity are taken when the preview starts
// and put back when it ends or is stopped, so the preview never changes what the project saves.
#pragma once

#include <cstdint>
#include <vector>

class CGeomEntityPool;
class CCycEvt;

namespace tn::setup {

class CCyclicPreview {
public:
    // Remembers every entity's visibility and opacity; position and fade step to 0.
    void Start(const CGeomEntityPool& pool);
    // One tick over the events in cycle order; targets are entity (mesh) numbers, missing
    // ones skipped. False when the preview has ended with this tick (the entities restored).
    bool Step(const std::vector<const CCycEvt*>& events, CGeomEntityPool& pool);
    // Ends the preview now, restoring the entities.
    void Stop(CGeomEntityPool& pool);
    bool Running() const { return m_running; }
    int Position() const { return m_position; }

private:
    struct Saved {
        int32_t id;
        int32_t visible;
        float opacity;
    };
    std::vector<Saved> m_saved;
    int m_position = 0;
    int m_fade = 0;
    bool m_running = false;
};

} // namespace tn::setup
