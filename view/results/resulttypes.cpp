#include "view/results/resulttypes.h"

#include "view/results/viewstrings.h"

namespace {

struct TypeRecord {
    int id;
    unsigned stringId;
    const char* unit;
};

// Final result types (group 0).
const TypeRecord kFinalTypes[] = {
    {0, 59453, "sec"},
    {1, 59454, "sec"},
    {2, 59455, "sec"},
    {3, 59456, "C/cm"},
    {4, 59457, "sec/cm"},
    {5, 59458, "C/sec"},
    {6, 59459, "cm"},
    {7, 59460, ""},
    {8, 59461, ""},
    {9, 59462, ""},
    {10, 59463, ""},
    {11, 59464, ""},
    {12, 59465, "cm"},
    {13, 59466, "cm"},
    {14, 59467, "cm"},
    {15, 59468, "cm"},
    {16, 59469, "1/cm^3"},
    {17, 59470, "cm"},
    {18, 59471, "sec"},
    {19, 59472, "Hv"},
    {20, 59473, "MPa"},
    {21, 59474, "%"},
    {22, 59475, "cm"},
    {23, 59476, "cm^3"},
    {24, 59477, "cm^2"},
    {25, 59478, "cm^3"},
    {26, 59479, "cm^2"},
    {27, 59480, "cm"},
    {28, 59481, ""},
    {29, 59482, "sec"},
    {30, 59483, "sec"},
    {31, 59484, "1/cm"},
    {32, 59494, ""},
    {33, 59494, "g/cm^3"},
    {34, 59494, "g/cm^3"},
    {35, 59485, "sec"},
    {36, 59486, "sec"},
    {37, 61495, "dyne/cm^2"},
    {38, 61496, "sec"},
    {39, 61641, ""},
    {40, 59504, ""},
    {41, 61586, ""},
    {42, 61633, ""},
    {43, 61505, "cc"},
    {44, 61635, ""},
    // Solidification times of the critical solid fractions 1 to 9 (their unit as shipped is
    // "cc"; these are times).
    {45, 61616, "sec"},
    {46, 61617, "sec"},
    {47, 61618, "sec"},
    {48, 61619, "sec"},
    {49, 61620, "sec"},
    {50, 61621, "sec"},
    {51, 61622, "sec"},
    {52, 61623, "sec"},
    {53, 61624, "sec"},
    {54, 61593, ""},
    {55, 61594, ""},
    {56, 61595, ""},
    {57, 61596, ""},
    {58, 61597, "HB"},
    {59, 61598, "MPa"},
    {60, 61599, "MPa"},
    {61, 61600, "%"},
    {62, 61601, "1/mm^2"},
    {63, 61602, "1/cm^2"},
    {64, 61603, ""},
};

const TypeRecord kProgressTypes[] = {
    {0, 59487, "C"},        {1, 59488, "dyne/cm^2"}, {2, 59489, "cm/sec"}, {3, 59494, "g/cm^3"},
    {4, 59485, "g/cm^3"},   {5, 59495, ""},          {6, 61538, "g/cm^3"}, {7, 61539, "g/cm^3"},
    {8, 61604, "g/cm^3"},   {9, 61605, "g"},         {10, 61606, ""},      {11, 61607, "P(g/cm*s)"},
    {50, 61630, "cc/100g"}, {51, 61631, "cc/100g"},
};

const TypeRecord kSensorTypes[] = {
    {0, 59490, ""},       {1, 59487, "C"},      {2, 59488, "dyne/cm^2"}, {3, 59489, "cm/sec"},
    {4, 59491, "cm/sec"}, {5, 59492, "cm/sec"}, {6, 59493, "cm/sec"},
};

template <std::size_t N>
void Fill(const TypeRecord (&records)[N], std::map<int, std::string>& names,
          std::map<int, std::string>& units) {
    for (const TypeRecord& r : records) {
        names.emplace(r.id, tn::view::LoadViewString(r.stringId));
        units.emplace(r.id, r.unit);
    }
}

std::string Lookup(const std::map<int, std::string>& map, int id) {
    const auto it = map.find(id);
    return it == map.end() ? std::string() : it->second;
}

} // namespace

bool IsFinalTimeType(int type) {
    switch (type) {
    case FinalType::kFillingTime:
    case FinalType::kSolidificationTime:
    case FinalType::kEmptyingTime:
    case FinalType::kFillingSequence:
    case FinalType::kSolidificationSequence:
    case FinalType::kReserved32:
    case FinalType::kOxideInclusion:
    case FinalType::kAirEntrapmentSequence:
    case FinalType::kParticleTracing:
    case FinalType::kColdFlake:
        return true;
    default:
        return false;
    }
}

CResultTypeHelper& CResultTypeHelper::GetInstance() {
    static CResultTypeHelper instance;
    return instance;
}

CResultTypeHelper::~CResultTypeHelper() = default;

bool CResultTypeHelper::Initialize() {
    // The tables as the last fill left them, unrenamed and from the same string lookup, are
    // already what a fill would make.
    const tn::view::ViewStringLookup lookup = tn::view::GetViewStringLookup();
    if (m_filled && !m_renamed && m_filledWith == lookup) return true;
    m_filled = true;
    m_renamed = false;
    m_filledWith = lookup;
    for (auto* m :
         {&m_progressNames, &m_finalNames, &m_sensorNames, &m_progressUnits, &m_finalUnits, &m_sensorUnits})
        m->clear();
    Fill(kFinalTypes, m_finalNames, m_finalUnits);
    Fill(kProgressTypes, m_progressNames, m_progressUnits);
    for (int id = 0; id < 100; ++id) {
        m_progressNames.emplace(id, "Unknown");
        m_progressUnits.emplace(id, "");
    }
    Fill(kSensorTypes, m_sensorNames, m_sensorUnits);
    for (int id = 0; id < 100; ++id) {
        m_sensorNames.emplace(id, "Sensor-Unknown");
        m_sensorUnits.emplace(id, "");
    }
    return true;
}

std::string CResultTypeHelper::GetFinalResultName(int id) const {
    return Lookup(m_finalNames, id);
}
std::string CResultTypeHelper::GetProgressResultName(int id) const {
    return Lookup(m_progressNames, id);
}
std::string CResultTypeHelper::GetSensorTypeName(int id) const {
    return Lookup(m_sensorNames, id);
}
std::string CResultTypeHelper::GetFinalResultUnit(int id) const {
    return Lookup(m_finalUnits, id);
}
std::string CResultTypeHelper::GetProgressResultUnit(int id) const {
    return Lookup(m_progressUnits, id);
}
std::string CResultTypeHelper::GetSensorTypeUnit(int id) const {
    return Lookup(m_sensorUnits, id);
}

int CResultTypeHelper::GetTypeCount(int group) const {
    switch (group) {
    case kFinal:
        return static_cast<int>(m_finalNames.size());
    case kProgress:
        return static_cast<int>(m_progressNames.size());
    case kSensor:
        return static_cast<int>(m_sensorNames.size());
    default:
        return 0;
    }
}

bool CResultTypeHelper::SetProgressResultName(int id, const std::string& name) {
    m_renamed = true;
    m_progressNames[id] = name;
    m_sensorNames[id] = name;
    return true;
}

int CResultTypeHelper::FindFinalResultType(const std::string& name) const {
    for (const auto& [id, text] : m_finalNames)
        if (text == name) return id;
    return -1;
}
