// The rotation tool of the 3-D views: a small square drawn over the scene in window pixels,
// with six rotate buttons, a close button and a body by which it is dragged, and the rotation
// step in degrees printed in its middle. A click on a button posts a message to the view,
// which turns the model by the step angle.
//
// Its pictures come as two strips of square RGBA images side by side, rows bottom first:
// the looks (one image per pressed region, image 0 the normal look) and the hit masks (image
// i non-zero where region i lies). Regions:
//   0 body (drag)   1 to 6 rotate buttons   7 centre (drag)   8 close   9 none
// Messages posted on a click (press and release over the same region):
//   | region | message | the view turns the model            |
//   | 2      | 2125    | by minus the step about x           |
//   | 4      | 2126    | by the step about x                 |
//   | 1      | 2127    | by minus the step about y           |
//   | 3      | 2128    | by the step about y                 |
//   | 5      | 2129    | by the step about z                 |
//   | 6      | 2130    | by minus the step about z           |
//   | 8      | 2132    | hides the tool                      |
//
// The square is kept in GL window coordinates (y up, origin lower left); mouse points are
// window points (y down). Textures and label lists belong to the context current when they
// were made; the destructor deletes them in whatever context is current then.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/gl/axistriad.h"

class CGLNavigator {
public:
    CGLNavigator() = default;
    ~CGLNavigator();
    CGLNavigator(const CGLNavigator&) = delete;
    CGLNavigator& operator=(const CGLNavigator&) = delete;

    // Copies both strips (stripWidth x imageSize pixels of 4 bytes) and cuts them into
    // stripWidth / imageSize square images. False, with the tool hidden and nothing kept,
    // for null strips, sizes below 1 or a strip narrower than one image.
    bool SetImages(const uint8_t* colourStrip, const uint8_t* maskStrip, int imageSize, int stripWidth);
    // One texture per image (needs a current context), then frees the strips and images (the
    // masks stay for hit testing). True when every texture exists.
    bool CreateTextures();
    // The label font (bold 12-pixel Arial, characters 32 to 127) through the builder the GUI
    // layer installed; without one the step angle is not printed.
    void CreateFontLists();
    // The tool and its label over the scene, when shown and not too small; `colour` is the
    // label's Windows colour value (red in the lowest byte). Leaves the matrices and the
    // blend, texture and smoothing switches as it found them off.
    void DrawOverlay(uint32_t colour);

    // The textured square of the active region's image; nothing until every texture exists.
    virtual void Draw();
    // The region under a window point (y down): 0 to 8, or 9 when the tool is hidden, has no
    // masks or the point lies outside the square (its edges belong to it).
    virtual int HitTest(int x, int y) const;
    // The view's new client size: the tool keeps its place and stays inside the view; in a
    // view smaller than margin plus the tool it is not drawn.
    virtual void Resize(int width, int height);

    // Drag support for the mouse adapter.
    void Clamp();
    void BeginDrag(int x, int y);
    void DragTo(int x, int y);
    // The label: the step angle as a whole number ("%d").
    std::string LabelText() const;
    // Posts the message of `region` (none for 0, 7 and 9).
    void PostRegionMessage(int region) const;

    // The label font's builder for every tool of the process (the axis triad's type).
    static void SetLabelFontBuilder(FontBitmapBuilder builder);

    // Receives the posted messages (the view's window); may be empty.
    std::function<void(unsigned message)> target;
    int margin = 30;
    int left = 0, top = 100, right = 100, bottom = 0;
    int viewWidth = 0, viewHeight = 0;
    float stepAngle = 15.0f;
    int pressX = 0, pressY = 0;
    int savedLeft = 0, savedTop = 0, savedRight = 0, savedBottom = 0;
    bool dragging = false;
    bool shown = true;
    int activeRegion = 9;
    bool tooSmall = false;
    float relativeX = 0.0f, relativeY = 0.0f;

    int ImageCount() const { return imageCount_; }
    int ImageSize() const { return imageSize_; }
    bool HasTextures() const;
    unsigned Texture(int i) const { return i >= 0 && i < int(textures_.size()) ? textures_[size_t(i)] : 0; }
    int FontBase() const { return fontBase_; }

private:
    void Relative();
    std::vector<uint8_t> colourStrip_, maskStrip_;
    std::vector<std::vector<uint8_t>> images_, masks_;
    std::vector<unsigned> textures_;
    int stripWidth_ = 0, imageSize_ = 0, imageCount_ = 0;
    int fontBase_ = -1; // first list minus 32; -1 until made
};

// The view's adapter through which left-button and mouse-move events reach the tool first.
class IMouseActionInterface {
public:
    virtual int SetCaptured(int captured) = 0;
    virtual int IsCaptured() = 0;
    virtual int Unused0() { return 0; }
    // 1 when the tool took the press.
    virtual int OnButtonDown(int x, int y) = 0;
    virtual int Unused1() { return 0; }
    // 1.
    virtual int OnMouseMove(int x, int y) = 0;
    // 0 (the view stores it back as the captured flag).
    virtual int OnButtonUp(int x, int y) = 0;
    virtual int Unused2() { return 0; }
    virtual int Unused3() { return 0; }
    virtual ~IMouseActionInterface() = default;
};

class CMouseActionInterface : public IMouseActionInterface {
public:
    void Bind(CGLNavigator* navigator) { navigator_ = navigator; }
    CGLNavigator* Navigator() const { return navigator_; }

    int SetCaptured(int captured) override { return captured_ = captured; }
    int IsCaptured() override { return captured_; }
    int OnButtonDown(int x, int y) override;
    int OnMouseMove(int x, int y) override;
    int OnButtonUp(int x, int y) override;

private:
    CGLNavigator* navigator_ = nullptr;
    int captured_ = 0;
};
