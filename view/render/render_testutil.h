// What the drawing tests share: small result projects written from the file layouts (mesh,
// result project, progress frames), opened as the current project with a document over
// them, and a result view that draws into an off-screen context of its own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/usermsg.h"
#include "platform/gl/glapi.h"
#include "platform/gl/offscreen.h"
#include "view/document/postdoccore.h"
#include "view/document/preference.h"
#include "view/document/testproject.h"
#include "view/render/drawentity.h"
#include "view/render/postviewcore.h"
#include "view/results/mesh.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

namespace tn::view::test {

// The result view over an off-screen context of the client size.
class OffscreenView : public CPostViewCore {
public:
    bool Create(int width, int height, CPostDocCore* doc, std::string* error = nullptr) {
        if (!window.create(width, height, error)) return false;
        m_nClientWidth = width;
        m_nClientHeight = height;
        if (OnCreate(doc) != 0) return false;
        OnSize(width, height);
        OnInitialUpdate();
        return true;
    }
    int MakeWindowCurrent() override { return window.isValid() && window.makeCurrent() ? 1 : 0; }
    void Invalidate(bool erase) override {
        ++invalidations;
        lastErase = erase;
    }
    void StartTimer(int id, int ms) override { timers[id] = ms; }
    void KillTimer(int id) override { timers.erase(id); }
    int CurrentModelessDialogId() const override { return dialogId; }

    // Draws a frame and reads it, top row first.
    std::vector<uint8_t> Frame() {
        RenderFrame();
        MakeCurrent(1);
        glFinish();
        return window.readRGBA();
    }
    // The window pixel (x from the left, y from the top) of a model point.
    bool Project(const float p[3], double& x, double& y) const {
        double z = 0;
        if (!gluProject(p[0], p[1], p[2], m_dModelview, m_dProjection, m_nViewport, &x, &y, &z)) return false;
        y = double(m_nViewport[3]) - y;
        return true;
    }

    tn::gl::OffscreenContext window;
    int invalidations = 0;
    bool lastErase = false;
    std::map<int, int> timers;
    int dialogId = -1;
};

inline const uint8_t* Pixel(const std::vector<uint8_t>& px, int width, double x, double y) {
    return &px[(size_t(int(y)) * size_t(width) + size_t(int(x))) * 4];
}

// A result project of the test opened as the current one with a document over it.
class ProjectTest : public testing::Test {
protected:
    void Open(const std::string& path) {
        CResultTypeHelper::GetInstance().Initialize();
        ASSERT_EQ(CResultProject::OpenProject(path), 1) << path;
        doc = std::make_unique<TestDoc>();
        SetActivePostDoc(doc.get());
    }
    void Show(int type, int mainType = 1, int frame = 0) {
        ASSERT_EQ(doc->SetCurrentResult(type, mainType, frame, -1), 1);
    }
    void TearDown() override {
        view.reset();
        SetActivePostDoc(nullptr);
        doc.reset();
        CloseResultProject();
        CPreference::Instance() = CPreference();
    }
    OffscreenView& View(int w = 800, int h = 600) {
        if (!view) {
            view = std::make_unique<OffscreenView>();
            std::string error;
            EXPECT_TRUE(view->Create(w, h, doc.get(), &error)) << error;
        }
        return *view;
    }
    tn::UserMessageRecorder messages;
    std::unique_ptr<TestDoc> doc;
    std::unique_ptr<OffscreenView> view;
};

} // namespace tn::view::test
