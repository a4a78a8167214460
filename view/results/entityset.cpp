#include "view/results/entityset.h"

#include "view/results/viewstrings.h"

#include <algorithm>

namespace tn::view {

CEntitySet::CEntitySet(int32_t count) {
    m_count = std::max<int32_t>(count, 0);
    m_entities.assign(static_cast<std::size_t>(m_count) + 1, CEntity(0));
}

CEntitySet::~CEntitySet() {
    m_entities.clear();
    firstList.clear();
    secondList.clear();
}

int CEntitySet::Resize(int32_t count) {
    m_count = std::max<int32_t>(count, 0);
    m_entities.assign(static_cast<std::size_t>(m_count) + 1, CEntity(-1));
    return 1;
}

CEntity* CEntitySet::Get(int32_t n) {
    return n >= 0 && n <= m_count ? &m_entities[static_cast<std::size_t>(n)] : nullptr;
}

const CEntity* CEntitySet::Get(int32_t n) const {
    return n >= 0 && n <= m_count ? &m_entities[static_cast<std::size_t>(n)] : nullptr;
}

int32_t CEntitySet::TypeOf(int32_t n) const {
    const CEntity* e = Get(n);
    return e ? e->type : 0;
}

std::string GetEntityTypeName(int32_t type, int32_t kind) {
    using tn::view::LoadViewString;
    static const unsigned typeIds[] = {61525, 61510, 61511, 61512, 61513, 61514, 61530, 61524};
    if (type == 1) {
        std::string text = LoadViewString(61510);
        unsigned kindId = 0;
        switch (kind) {
        case 1:
            kindId = 61515;
            break;
        case 2:
            kindId = 61516;
            break;
        case 3:
            kindId = 61517;
            break;
        case 4:
            kindId = 61526;
            break;
        case 5:
            kindId = 61519;
            break;
        case 6:
            kindId = 61520;
            break;
        case 7:
            kindId = 61524;
            break;
        case 10:
            kindId = 61514;
            break;
        case 11:
            kindId = 61527;
            break;
        case 12:
            kindId = 61528;
            break;
        case 13:
            kindId = 61521;
            break;
        case 14:
            kindId = 61529;
            break;
        case 15:
            kindId = 61522;
            break;
        case 16:
            kindId = 61523;
            break;
        default:
            break;
        }
        if (kindId) text += "(" + LoadViewString(kindId) + ")";
        return text;
    }
    if (type >= 0 && type <= 7) return LoadViewString(typeIds[type]);
    return {};
}

} // namespace tn::view
