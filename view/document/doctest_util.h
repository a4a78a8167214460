// What the document tests share: a generated result project opened as the current one, and a
// document that records what it tells its views and the main frame.
#pragma once

#include "platform/base/usermsg.h"
#include "view/document/postdoccore.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tn::view::test {

inline std::string Generated(const std::string& rel) {
    return std::string(TN_GENERATED_DIR) + "/" + rel;
}

class RecordingDoc : public CPostDocCore {
public:
    void UpdateAllViews(uint32_t hint) override { hints.push_back(hint); }
    void NotifyMainFrame(int code) override { codes.push_back(code); }
    void ReapplyAnimationPercent() override { ++reapplied; }
    int HasIsolatedVolumeTab() const override { return isolatedTab; }
    void FillIsolatedVolumeList() override { ++filledLists; }
    void Forget() {
        hints.clear();
        codes.clear();
    }
    std::vector<uint32_t> hints;
    std::vector<int> codes;
    int reapplied = 0;
    int isolatedTab = 0;
    int filledLists = 0;
};

// The generated project "rel" opened as the current result project for one test.
class ProjectFixture : public testing::Test {
protected:
    void Open(const std::string& rel = "v2/cast_Res/cast.rltx") {
        CResultTypeHelper::GetInstance().Initialize();
        ASSERT_EQ(CResultProject::OpenProject(Generated(rel)), 1) << rel;
        ASSERT_NE(theResultProject, nullptr);
        p = theResultProject;
    }
    void TearDown() override {
        doc.reset();
        CloseResultProject();
    }
    RecordingDoc& Doc() {
        if (!doc) doc = std::make_unique<RecordingDoc>();
        return *doc;
    }
    template <class F> void ForCells(F f) {
        for (int i = 0; i < p->mesh->nx; ++i)
            for (int j = 0; j < p->mesh->ny; ++j)
                for (int k = 0; k < p->mesh->nz; ++k)
                    f(i, j, k);
    }
    tn::UserMessageRecorder messages;
    CResultProject* p = nullptr;
    std::unique_ptr<RecordingDoc> doc;
};

} // namespace tn::view::test
