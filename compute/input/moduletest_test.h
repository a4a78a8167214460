// Running the module readers in a project folder of the test's own, with side files and an
// XML companion, so each reader meets real files.
#pragma once

#include "common/io/xmlelem.h"
#include "compute/input/modulereaders.h"
#include "compute/input/testwriter_test.h"

#include <gtest/gtest.h>

#include <string>

namespace tn::compute::test {

class ModuleRun {
public:
    explicit ModuleRun(const std::string& tag) : project_(tag) {}
    // A side file "P<ext>" beside the project.
    void Side(const std::string& ext, const std::string& text) const { project_.Write("P" + ext, text); }
    void Xml(const std::string& xml) {
        root_.reset(CElem::LoadFromString(xml));
        ASSERT_NE(root_.get(), nullptr) << xml;
    }
    const CElem* root() const { return root_.get(); }
    // Runs `reader` on the section that `write` produces in `binary` form; the section must be
    // consumed to its end. Returns the echo.
    std::string Section(bool binary, const Writer& write, Reader reader) {
        SetupBytes w(binary);
        write(w);
        SetupReader in(w.str(), binary, "t.prp");
        ConditionContext ctx = Context(&in);
        project_.ClearLog();
        reader(ctx);
        if (!in.AtEnd()) ADD_FAILURE() << "bytes left after the section";
        return project_.Log();
    }
    template <typename F> std::string Run(F f) {
        ConditionContext ctx = Context(nullptr);
        project_.ClearLog();
        f(ctx);
        return project_.Log();
    }
    InputState state;
    bool restarting = false;

private:
    ConditionContext Context(SetupReader* in) {
        ConditionContext ctx;
        ctx.in = in;
        ctx.state = &state;
        ctx.paths = &project_.paths();
        ctx.restarting = restarting;
        ctx.xml = root_.get();
        return ctx;
    }
    TempProject project_;
    CSafePtr<CElem> root_;
};

// Entities 1..n of the given materials (index 0 the air).
inline void SeedEntities(InputState& s, std::vector<int32_t> materials) {
    s.Mesh.EntityCount = static_cast<int32_t>(materials.size());
    s.Mesh.EntityMaterial.assign(1, 0);
    s.Mesh.EntityMaterial.insert(s.Mesh.EntityMaterial.end(), materials.begin(), materials.end());
    s.Mesh.EntityType.assign(materials.size() + 1, 0);
}

}  // namespace tn::compute::test
