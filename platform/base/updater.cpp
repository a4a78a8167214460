#include "platform/base/updater.h"

#include "platform/base/process.h"

#include <system_error>

namespace tn {

int RunUpdater(const std::filesystem::path& programPath, const std::string& updater,
               const std::string& config) {
    std::filesystem::path dir = programPath.parent_path();
    std::filesystem::path updaterPath = dir / updater;
    std::filesystem::path configPath = dir / config;
    std::error_code ec;
    if (!std::filesystem::exists(updaterPath, ec) || !std::filesystem::exists(configPath, ec)) return 0;
    // An argument vector, never a shell line: paths with blanks or quotes pass unchanged.
    if (!StartDetached(updaterPath, {configPath.string(), "-app", programPath.string()})) return 0;
    return 1;
}

int LaunchUpdater(const std::filesystem::path& programPath) {
    return RunUpdater(programPath, "../common/tnupdater", "../common/config.xml");
}

} // namespace tn
