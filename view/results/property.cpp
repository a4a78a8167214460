#include "view/results/property.h"

#include <typeinfo>

namespace tn::view {

CProperty::CProperty() = default;
CProperty::~CProperty() = default;

void CProperty::SetFloat(const std::string& key, float value) {
    m_entries.emplace(key, value);
}

void CProperty::SetInt(const std::string& key, int32_t value) {
    m_entries.emplace(key, value);
}

bool CProperty::GetFloat(const std::string& key, float& out) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return false;
    if (const float* f = std::get_if<float>(&it->second)) {
        out = *f;
        return true;
    }
    throw std::bad_cast();
}

bool CProperty::GetInt(const std::string& key, int32_t& out) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return false;
    const int32_t* i = std::get_if<int32_t>(&it->second);
    if (!i) return false;
    out = *i;
    return true;
}

bool CProperty::Has(const std::string& key) const {
    return m_entries.count(key) != 0;
}

float CProperty::FloatOr(const std::string& key, float fallback) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return fallback;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return static_cast<float>(std::get<int32_t>(it->second));
}

} // namespace tn::view
