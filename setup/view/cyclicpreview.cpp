#include "setup/view/cyclicpreview.h"

#include "setup/model/entity/entitypool.h"
#include "setup/process/cyclic.h"

namespace tn::setup {

void CCyclicPreview::Start(const CGeomEntityPool& pool) {
    m_saved.clear();
    for (const auto& e : pool.entities)
        m_saved.push_back({e->id, e->visible, e->opacity});
    m_position = m_fade = 0;
    m_running = true;
}

void CCyclicPreview::Stop(CGeomEntityPool& pool) {
    if (!m_running) return;
    for (const Saved& s : m_saved)
        if (CEntity* e = pool.findById(s.id)) {
            e->visible = s.visible;
            e->opacity = s.opacity;
        }
    m_saved.clear();
    m_position = m_fade = 0;
    m_running = false;
}

bool CCyclicPreview::Step(const std::vector<const CCycEvt*>& events, CGeomEntityPool& pool) {
    if (!m_running) return false;
    if (m_position < int(events.size())) {
        const CCycEvt* event = events[size_t(m_position)];
        if (event && event->kind >= 1 && event->kind <= 3) {
            ++m_fade;
            for (int32_t number : event->targets)
                if (CEntity* e = pool.findById(number)) {
                    e->visible = 1;
                    e->opacity = float(100 - 20 * m_fade);
                }
            if (m_fade >= 5) {
                m_fade = 0;
                ++m_position;
            }
        } else {
            ++m_position;
        }
    }
    if (m_position >= int(events.size())) {
        Stop(pool);
        return false;
    }
    return true;
}

} // namespace tn::setup
