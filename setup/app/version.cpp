#include "setup/app/version.h"

namespace tn::setup {

std::string GetUIVersionString() {
    std::string out;
    for (char c : std::string(TN_SETUP_FILE_VERSION)) {
        if (c == ' ') continue;
        out += c == ',' ? '.' : c;
    }
    return out;
}

} // namespace tn::setup
