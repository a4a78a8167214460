#include "setup/model/fluid/defaulthtc.h"

#include "common/io/xmlelem.h"
#include "platform/base/debuglog.h"
#include "platform/base/process.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using PairTable = std::map<std::pair<int, int>, float>;

struct HtcState {
    std::vector<PairTable> tables;
    std::map<int, std::size_t> tableOfProcess; // process type -> index in tables
};

HtcState& State() {
    static HtcState state;
    return state;
}

// Names by index; the empty names are slots without a casting type of their own.
const char* const kCastingTypes[] = {
    "SAND", "INVESTMENT", "METAL_MOLD",  "GRAVITY_TILT_POUR",    "",           "", "",
    "",     "",           "CENTRIFUGAL", "ELECTRO_SLUG_MELTING", "PRESSURIZED"};
constexpr int kPressurized = 11;
const int kPressurizedProcesses[] = {5, 4, 6, 7, 8};

// Entity types by index; the empty name is the channel type.
const char* const kEntityKinds[] = {"AIR", "CST", "MLD", "INS", "ATT", "", "EXT", "ALL"};
constexpr int kAllKinds = 7;
const int kAllExpansion[] = {0, 1, 2, 3, 4, 6};

template <std::size_t N> int IndexOf(const char* const (&names)[N], const std::string& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

std::vector<int> Expand(int kind) {
    if (kind == kAllKinds) return {std::begin(kAllExpansion), std::end(kAllExpansion)};
    return {kind};
}

// Reads the pairs of one TASK_HTC; false when a pair lacks an attribute or has a VALUE that
// is no number (the whole element is then dropped).
bool ReadPairs(const CElem* task, PairTable& table) {
    for (const CElem* pair : task->GetChildren()) {
        if (pair->GetName() != "HTC_PAIR") continue;
        std::string type1, type2;
        float value = 0.0f;
        if (!VariantGetText(pair->GetAttribute("TYPE1"), type1) ||
            !VariantGetText(pair->GetAttribute("TYPE2"), type2) ||
            !VariantGetFloat(pair->GetAttribute("VALUE"), value))
            return false;
        const std::vector<int> first = Expand(IndexOf(kEntityKinds, type1));
        const std::vector<int> second = Expand(IndexOf(kEntityKinds, type2));
        for (int a : first)
            for (int b : second) {
                table[{a, b}] = value;
                table[{b, a}] = value;
            }
    }
    return true;
}

void Register(HtcState& state, int process, std::size_t table) {
    state.tableOfProcess.emplace(process, table); // keeps an earlier table of the type
}

} // namespace

std::filesystem::path DefaultHtcPath() {
    return tn::ProgramDir() / "default_htc.xml";
}

int LoadDefaultHtcTable(const std::filesystem::path& path) {
    const CSafePtr<CElem> root(CElem::Load(path));
    if (!root || root->GetName() != "TARNOVALIS") {
        tn::DebugOut("LoadDefaultHtcTable: no default heat-transfer table in " + path.string() + "\n");
        return 0;
    }
    const CElem* defaults = root->FindChild("DEFAULT_HTC");
    if (defaults == nullptr) return 0;
    HtcState& state = State();
    for (const CElem* task : defaults->GetChildren()) {
        if (task->GetName() != "TASK_HTC") continue;
        std::string castingType;
        if (!VariantGetText(task->GetAttribute("CASTING_TYPE"), castingType)) continue;
        const int index = IndexOf(kCastingTypes, castingType);
        PairTable table;
        if (!ReadPairs(task, table)) {
            tn::DebugOut("LoadDefaultHtcTable: TASK_HTC \"" + castingType +
                         "\" dropped: incomplete HTC_PAIR\n");
            continue;
        }
        state.tables.push_back(std::move(table));
        const std::size_t at = state.tables.size() - 1;
        if (index == kPressurized) {
            for (int process : kPressurizedProcesses)
                Register(state, process, at);
        } else if (index >= 0) {
            Register(state, index, at);
        }
    }
    return 1;
}

float GetTaskHtc(int processType, int kind1, int kind2) {
    const HtcState& state = State();
    const auto t = state.tableOfProcess.find(processType);
    if (t == state.tableOfProcess.end()) return kFallbackHtc;
    const PairTable& table = state.tables[t->second];
    const auto v = table.find({kind1, kind2});
    return v == table.end() ? kFallbackHtc : v->second;
}

void ResetDefaultHtcTable() {
    HtcState& state = State();
    state.tables.clear();
    state.tableOfProcess.clear();
}
