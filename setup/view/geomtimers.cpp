// The ticks of the view's window timers; the widget starts and kills them.
#include "setup/view/geomviewcore.h"

#include "setup/model/entity/entitypool.h"
#include "setup/model/vents/tilting.h"

namespace tn::setup {

int CTQGeomViewCore::TimerInterval(int id) {
    switch (id) {
    case 0: return 20;
    case 2: return 500;
    case 1027: return 300;
    case 1028: return 50;
    case 1029: return 100;
    default: return 0;
    }
}

bool CTQGeomViewCore::OnTimer(int id) {
    bool keep = false;
    switch (id) {
    case 0:
        if (!spinningEnabled || !spinningRunning) return false;
        camera.trackball.spinStep();
        return true;
    case 2:
        if (!cyclicPreview.Running() || !m_model.cycleEvents || !m_model.pool) return false;
        return cyclicPreview.Step(*m_model.cycleEvents, *m_model.pool);
    case 1027:
        fastMovingActive = false;
        wheelBurst = false;
        return false;
    case 1028:
        if (!camera.animating) return false;
        fastMovingActive = fastMovingEnabled;
        keep = !camera.AnimationStep();
        if (!keep) fastMovingActive = false;
        break;
    case 1029: {
        if (!m_model.tilting) return false;
        float mn[3], mx[3];
        PoolBox(mn, mx);
        const Float3& o = m_model.tilting->origin;
        const float rc[3] = {o.x, o.y, o.z};
        keep = camera.TiltStep(m_model.tilting->startAngle, m_model.tilting->endAngle, rc, mn, mx);
        break;
    }
    default:
        return false;
    }
    if (MakeCurrent()) camera.SetupProjection(!IsOffscreen());
    return keep;
}

} // namespace tn::setup
