// Test support for the channel media: a stand-in materials database with water, oil and air
// records, and a trip of an element tree through a real XML file.
#pragma once

#include "common/io/xmlelem.h"
#include "setup/model/channels/chmedium.h"
#include "setup/model/material/materialinfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace chltest {

// Water: constant density 998.2 and conductivity 0.6, tabled specific heat and viscosity.
// Oil: one-point curves only. Air: not in the stand-in database (the load fails).
inline bool LoadStandInMaterial(CMaterialInfo& out, int32_t id, std::string_view column) {
    if (column != "Commercial Name") return false;
    if (id == 26) {
        out.assigned = 1;
        out.materialId = 26;
        out.name = "Water";
        out.curves[0] = {{20.0f, 998.2f}};
        out.curves[1] = {{0.0f, 4217.0f}, {100.0f, 4216.0f}};
        out.curves[2] = {{25.0f, 0.6f}};
        out.curves[6] = {{20.0f, 1.0e-3f}, {80.0f, 3.5e-4f}};
        return true;
    }
    if (id == 27) {
        out.assigned = 1;
        out.materialId = 27;
        out.name = "Oil";
        out.curves[0] = {{20.0f, 870.0f}};
        out.curves[1] = {{20.0f, 1900.0f}};
        out.curves[2] = {{20.0f, 0.13f}};
        out.curves[6] = {{20.0f, 0.03f}};
        return true;
    }
    return false;
}

// Installs the stand-in database and forgets records made by earlier tests.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetChlMediaMaterialLoader(LoadStandInMaterial);
        ResetChlMediaMaterials();
    }
    void TearDown() override {
        SetChlMediaMaterialLoader(nullptr);
        ResetChlMediaMaterials();
    }
};

inline std::unique_ptr<CElem> ThroughFile(const CElem& root) {
    static int serial = 0;
    const auto path = std::filesystem::temp_directory_path() /
                      ("tn_chl_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".xml");
    EXPECT_TRUE(root.Save(path));
    std::unique_ptr<CElem> back(CElem::Load(path));
    std::filesystem::remove(path);
    EXPECT_TRUE(back != nullptr);
    return back;
}

inline std::unique_ptr<CElem> Parse(std::string_view xml) {
    std::unique_ptr<CElem> e(CElem::LoadFromString(xml));
    EXPECT_TRUE(e != nullptr) << xml;
    return e;
}

inline std::string Attr(const CElem* e, std::string_view name) {
    std::string text;
    VariantGetText(e->GetAttribute(name), text);
    return text;
}

} // namespace chltest
