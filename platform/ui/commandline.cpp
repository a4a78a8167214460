#include "platform/ui/commandline.h"

#include "platform/base/text.h"

#include <algorithm>

namespace tn::ui {

std::string CommandLineInfo::Value(const std::string& name) const {
    auto it = switches.find(name);
    return it == switches.end() ? std::string() : it->second;
}

CommandLineInfo ParseCommandLine(const std::vector<std::string>& args,
                                 std::span<const CommandLineSwitch> programSwitches) {
    CommandLineInfo info;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word.size() > 1 && word[0] == '-') {
            std::string name = ToLowerAscii(word.substr(1));
            if (name == "ignore_update") {
                info.ignoreUpdate = true;
                continue;
            }
            if (name == "autostart") {
                info.autostart = true;
                continue;
            }
            auto sw = std::find_if(programSwitches.begin(), programSwitches.end(),
                                   [&](const CommandLineSwitch& s) { return EqualsNoCase(s.name, name); });
            if (sw == programSwitches.end()) continue; // other flags are dropped
            std::string value;
            if (sw->takesValue && i + 1 < args.size()) value = args[++i];
            info.switches[name] = value;
            continue;
        }
        if (word.empty() || !info.fileName.empty()) continue;
        info.fileName = word;
        std::replace(info.fileName.begin(), info.fileName.end(), '\\', '/');
    }
    return info;
}

} // namespace tn::ui
