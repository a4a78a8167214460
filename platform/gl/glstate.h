// A snapshot of the fixed-function state that drawing helpers may touch.
//
// GL helpers promise to leave matrices and attributes as they found them. A test takes a
// snapshot before a helper draws and one after, and Diff names every value that changed,
// so a failure reads "GL_LINE_WIDTH 1 -> 2" instead of a bare inequality. Needs a current
// compatibility-profile context.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tn::gl {

class GlState {
public:
    // Reads the state from the current context.
    static GlState Capture();

    // One line per differing value, "name before -> after"; empty when equal. Values named
    // in `ignore` (as spelled in the output, e.g. "GL_CURRENT_COLOR") are left out.
    std::string Diff(const GlState& after, const std::vector<std::string>& ignore = {}) const;

private:
    std::map<std::string, std::vector<double>> values_;
};

} // namespace tn::gl
