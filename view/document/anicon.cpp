#include "view/document/anicon.h"

#include "view/results/resultproject.h"

#include <algorithm>
#include <cmath>

namespace tn::view {

// ---- both kinds ----------------------------------------------------------------------------

int CAniCon::First() {
    if (GetCurrent() == 0) return 1;
    return SetCurrent(0);
}

int CAniCon::Next() {
    const int c = GetCurrent(), n = GetCount();
    const int target = std::min(std::max(c + 1, 0), n - 1);
    if (target == c) return 0;
    return SetCurrent(target);
}

int CAniCon::Prev() {
    const int c = GetCurrent(), n = GetCount();
    const int target = std::min(std::max(c - 1, 0), n - 1);
    if (target == c) return 1;
    return SetCurrent(target);
}

int CAniCon::Last() {
    const int c = GetCurrent(), n = GetCount();
    if (n == c + 1) return 1;
    return SetCurrent(n - 1);
}

// ---- continuous ----------------------------------------------------------------------------

int CContCon::GetCount() const {
    const CResultProject* p = theResultProject;
    return p && m_pDoc->AnimationKind() == 0 ? p->animationStep + 1 : 0;
}

int CContCon::GetCurrent() const {
    float mn = 0.0f, mx = 0.0f;
    m_pDoc->AnimationRange(mn, mx);
    // A zero range has one place only (the quotient would be NaN).
    if (!(mx != mn)) return 0;
    const float position = (m_pDoc->AnimationValue() - mn) * float(GetCount() - 1) / (mx - mn) + 0.1f;
    return std::isfinite(position) ? int(position) : 0;
}

int CContCon::SetCurrent(int index) {
    const int n = GetCount();
    index = std::max(0, std::min(index, n - 1));
    float mn = 0.0f, mx = 0.0f;
    m_pDoc->AnimationRange(mn, mx);
    float value;
    if (index == 0)
        value = mn;
    else if (index == n - 1)
        value = mx;
    else
        value = mn + float(index) / float(n - 1) * (mx - mn);
    return SetValue(value);
}

int CContCon::SetValue(float value) {
    float mn = 0.0f, mx = 0.0f;
    m_pDoc->AnimationRange(mn, mx);
    if (value < mn) value = mn;
    value = std::min(value, mx);
    int result = 0;
    if (value != m_pDoc->AnimationValue()) {
        m_pDoc->ShowAnimationValue(value);
        m_pDoc->UpdateAllViews(3);
        result = 1;
    }
    m_pDoc->NotifyMainFrame(5);
    return result;
}

float CContCon::GetValue() const {
    return m_pDoc->AnimationValue();
}

int CContCon::SetPercent(float percent) {
    float mn = 0.0f, mx = 0.0f;
    m_pDoc->AnimationRange(mn, mx);
    float value;
    if (percent == 100.0f)
        value = mx;
    else if (percent == 0.0f)
        value = mn;
    else
        value = mn + (mx - mn) * percent * 0.01f;
    return SetValue(value);
}

float CContCon::GetPercent() const {
    float mn = 0.0f, mx = 0.0f;
    m_pDoc->AnimationRange(mn, mx);
    if (!(mx != mn)) return 0.0f;
    const float percent = (m_pDoc->AnimationValue() - mn) / (mx - mn) * 100.0f;
    return std::isfinite(percent) ? percent : 0.0f;
}

// ---- discrete ------------------------------------------------------------------------------

int CDiscCon::GetCount() const {
    const CResultProject* p = theResultProject;
    return p ? int(p->cycleFrames.size()) : 0;
}

int CDiscCon::GetCurrent() const {
    return m_pDoc->AnimationFrame();
}

int CDiscCon::SetCurrent(int index) {
    if (index == GetCurrent()) return 0;
    const int loaded = m_pDoc->ShowAnimationFrame(index);
    if (!loaded) return 0;
    m_pDoc->UpdateAllViews(3);
    m_pDoc->NotifyMainFrame(5);
    return loaded;
}

int CDiscCon::SetValue(float value) {
    const CResultProject* p = theResultProject;
    const int n = GetCount();
    int index = 0;
    if (p && n >= 2) {
        index = n - 1;
        for (int i = 0; i <= n - 2; ++i)
            if (p->cycleFrames[size_t(i)]->time > value) {
                index = i;
                break;
            }
    }
    return SetCurrent(index);
}

float CDiscCon::GetValue() const {
    const CResultProject* p = theResultProject;
    const int i = GetCurrent();
    if (!p || i < 0 || i >= int(p->cycleFrames.size()) || !p->cycleFrames[size_t(i)]) return 0.0f;
    return p->cycleFrames[size_t(i)]->time;
}

int CDiscCon::SetPercent(float percent) {
    const int n = GetCount();
    int index;
    if (percent == 100.0f)
        index = n - 1;
    else if (percent == 0.0f)
        index = 0;
    else
        index = int(float(n - 1) * percent * 0.01f + 0.5f);
    if (index == GetCurrent()) return 0;
    return SetCurrent(index);
}

float CDiscCon::GetPercent() const {
    const int n = GetCount();
    if (n == 1) return 100.0f;
    if (n < 1) return 0.0f;
    return float(GetCurrent()) * 100.0f / float(n - 1);
}

} // namespace tn::view
