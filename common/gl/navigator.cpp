/*
 * Draws a draggable square of pictures over a GL view and turns mouse clicks on it into messages.
 * SetImages cuts the strips into looks and masks; CreateTextures, which must follow it with a
 * context current, moves the looks into textures, while HitTest goes on reading the masks. The
 * mouse adapter asks HitTest for the region, then either drags the square or marks the region as
 * pressed, and activeRegion carries that choice to Draw and to the release. Resizing and dragging
 * both end in Clamp, which keeps the square's size.
 */
#include "common/gl/navigator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/gl/glapi.h"

namespace {

std::atomic<FontBitmapBuilder> g_builder{nullptr};

constexpr int kFirstChar = 32;
constexpr int kCharCount = 96;

// The message of each region; 0 posts nothing.
constexpr unsigned kRegionMessages[9] = {0, 2127, 2125, 2128, 2126, 2129, 2130, 0, 2132};

} // namespace

void CGLNavigator::SetLabelFontBuilder(FontBitmapBuilder builder) {
    g_builder = builder;
}

CGLNavigator::~CGLNavigator() {
    if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    if (fontBase_ >= 0) glDeleteLists(GLuint(fontBase_ + kFirstChar), kCharCount);
}

// Old pictures are dropped before the arguments are checked, so after a failure HitTest finds no
// masks and answers 9. Textures made earlier stay until CreateTextures runs again, and success
// does not set shown back to true.
bool CGLNavigator::SetImages(const uint8_t* colourStrip, const uint8_t* maskStrip, int imageSize,
                             int stripWidth) {
    colourStrip_.clear();
    maskStrip_.clear();
    images_.clear();
    masks_.clear();
    imageCount_ = 0;
    if (!colourStrip || !maskStrip || imageSize < 1 || stripWidth < imageSize) {
        shown = false;
        return false;
    }
    try {
        const size_t bytes = size_t(stripWidth) * size_t(imageSize) * 4;
        colourStrip_.assign(colourStrip, colourStrip + bytes);
        maskStrip_.assign(maskStrip, maskStrip + bytes);
        stripWidth_ = stripWidth;
        imageSize_ = imageSize;
        // Whole images only: a strip 75 wide with images of 8 gives 9, and the last 3 columns are
        // ignored.
        imageCount_ = stripWidth / imageSize;
        const size_t row = size_t(imageSize) * 4, stripRow = size_t(stripWidth) * 4;
        images_.assign(size_t(imageCount_), std::vector<uint8_t>(row * size_t(imageSize)));
        masks_.assign(size_t(imageCount_), std::vector<uint8_t>(row * size_t(imageSize)));
        for (int i = 0; i < imageCount_; ++i)
            for (int y = 0; y < imageSize; ++y) {
                // Byte offset of row y of image i in the strip. With 8-pixel images in a 72-pixel
                // strip, row 2 of image 3 starts at 2 * 288 + 3 * 32 = 672.
                const size_t from = size_t(y) * stripRow + size_t(i) * row;
                std::memcpy(images_[size_t(i)].data() + size_t(y) * row, colourStrip_.data() + from, row);
                std::memcpy(masks_[size_t(i)].data() + size_t(y) * row, maskStrip_.data() + from, row);
            }
    } catch (const std::bad_alloc&) {
        // An allocation can fail with some images already built, so everything is emptied to keep
        // looks, masks and imageCount_ consistent.
        colourStrip_.clear();
        maskStrip_.clear();
        images_.clear();
        masks_.clear();
        imageCount_ = 0;
        shown = false;
        return false;
    }
    return true;
}

// Works once per SetImages: the looks are emptied at the end, so a second call deletes the
// textures, finds no images and returns false.
bool CGLNavigator::CreateTextures() {
    if (!textures_.empty()) {
        glDeleteTextures(GLsizei(textures_.size()), textures_.data());
        textures_.clear();
    }
    if (images_.empty()) return false;
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    textures_.assign(images_.size(), 0);
    glGenTextures(GLsizei(textures_.size()), textures_.data());
    GLint unpack = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    // Rows of 4-byte pixels are tightly packed at alignment 4. Under a caller's alignment of 8, a
    // 5-pixel row of 20 bytes would be read as 24.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (size_t i = 0; i < images_.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, imageSize_, imageSize_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     images_[i].data());
        // Only level 0 is uploaded; the default minifying filter expects mipmaps and would leave
        // the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glDisable(GL_TEXTURE_2D);
    colourStrip_ = {};
    maskStrip_ = {};
    images_ = {};
    return HasTextures();
}

bool CGLNavigator::HasTextures() const {
    if (textures_.empty()) return false;
    // glIsTexture accepts a name only once it has been bound, and only in a context that knows it,
    // so this needs a current context.
    for (unsigned t : textures_)
        if (t == 0 || !glIsTexture(t)) return false;
    return true;
}

void CGLNavigator::CreateFontLists() {
    // Read once, so the pointer tested is the one called even if another thread installs a new
    // builder meanwhile.
    const FontBitmapBuilder builder = g_builder;
    if (!builder || fontBase_ >= 0) return;
    const GLuint first = glGenLists(kCharCount);
    if (first == 0) return;
    // Clears errors raised earlier, so that one read after this point stems from later calls.
    while (glGetError() != GL_NO_ERROR) {
    }
    const LogFont font = MakeLogFont("Arial", 12, 700);
    if (!builder(font, kFirstChar, kCharCount, first)) {
        glDeleteLists(first, kCharCount);
        return;
    }
    fontBase_ = int(first) - kFirstChar;
}

void CGLNavigator::DrawOverlay(uint32_t colour) {
    if (!shown) return;
    glEnable(GL_BLEND);
    glEnable(GL_LINE_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit becomes one window pixel with the origin at the lower left, the system left,
    // bottom, right and top are kept in.
    gluOrtho2D(0, viewWidth, 0, viewHeight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (!tooSmall) {
        Draw();
        // Label pixels become colour * 127/255 + background * colour: black text stays black,
        // white text brightens what lies beneath by about half.
        glBlendFunc(GL_SRC_ALPHA, GL_SRC_COLOR);
        if (fontBase_ >= 0) {
            const std::string text = LabelText();
            const int length = int(text.size());
            // The colour must be set before glRasterPos2i, which latches it for the bitmaps that
            // follow.
            glColor4ub(uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF),
                       127);
            // Centres the text by assuming 7 pixels per character: "15" in a square from 100 to
            // 164 starts at 100 + 32 - 7 = 125.
            const int x = left + (right - left) / 2 - int(std::floor(float(length) * 3.5f));
            const int y = bottom + (top - bottom) / 2 - 5;
            glRasterPos2i(x, y);
            GLint listBase = 0;
            glGetIntegerv(GL_LIST_BASE, &listBase);
            glListBase(GLuint(fontBase_));
            glCallLists(length, GL_UNSIGNED_BYTE, text.data());
            glListBase(GLuint(listBase));
        }
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

void CGLNavigator::Draw() {
    if (!HasTextures()) return;
    // Region 9 means nothing is pressed and shows the normal look, even if the strip held a tenth
    // image.
    const int image =
        activeRegion >= 0 && activeRegion < int(textures_.size()) && activeRegion != 9 ? activeRegion : 0;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textures_[size_t(image)]);
    // The textures are multiplied by the current colour, so white shows them unchanged.
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2i(left, top);
    glTexCoord2f(0, 0);
    glVertex2i(left, bottom);
    glTexCoord2f(1, 0);
    glVertex2i(right, bottom);
    glTexCoord2f(1, 1);
    glVertex2i(right, top);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

int CGLNavigator::HitTest(int x, int y) const {
    // The width test also protects the division below from a zero width.
    if (!shown || masks_.empty() || right <= left) return 9;
    const int glY = viewHeight - y;
    if (x < left || x > right || glY < bottom || glY > top) return 9;
    const double scale = double(imageSize_) / double(right - left);
    // The square's top and right edges belong to it but map one past the last mask row and
    // column: they read the last ones.
    const int row = std::min(int(std::floor(double(glY - bottom) * scale)), imageSize_ - 1);
    // Counts bytes, not pixels: 12 pixels into a 64-pixel square with 8-pixel masks gives 12 / 8 *
    // 4 = 6, the third channel of pixel 1. A mask must therefore be non-zero in all four channels
    // to cover its region fully.
    const int column = std::min(int(std::floor(double(x - left) * scale * 4)), imageSize_ * 4 - 1);
    const size_t at = size_t(row) * size_t(imageSize_) * 4 + size_t(column);
    // Where masks overlap, the lowest region wins.
    for (size_t i = 0; i < masks_.size(); ++i)
        if (masks_[i][at] != 0) return int(i);
    return 9;
}

// Position as a share of the free room: with width 400, margin 30 and size 64 the room is 306, so
// left = 306 gives 1. A room of 0 gives 0 instead of a division by zero.
void CGLNavigator::Relative() {
    const int size = right - left;
    const int roomX = viewWidth - margin - size, roomY = viewHeight - margin - size;
    relativeX = roomX != 0 ? float(left) / float(roomX) : 0.0f;
    relativeY = roomY != 0 ? float(bottom) / float(roomY) : 0.0f;
}

// The margin applies at the right and top only. Those limits are tested last and so win in a view
// that is too small: width 90 puts left at 90 - 30 - 64 = -4.
void CGLNavigator::Clamp() {
    const int size = right - left;
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    if (left + size + margin > viewWidth) left = viewWidth - margin - size;
    if (bottom + size + margin > viewHeight) bottom = viewHeight - margin - size;
    right = left + size;
    top = bottom + size;
}

void CGLNavigator::Resize(int width, int height) {
    // The first size is only recorded; the square stays where it was put.
    if (viewWidth == 0 && viewHeight == 0) {
        viewWidth = width;
        viewHeight = height;
        Relative();
        return;
    }
    viewWidth = width;
    viewHeight = height;
    // The tool keeps its place; one resting against the right or upper limit (relative
    // position 1) stays against it, one below the free room returns into it.
    const int size = right - left;
    // Relative position 1 gives factor 2: left 306 in a 400-pixel view becomes 612 in one of 500,
    // and Clamp pulls it back to 406. From 0 to just below 1 the factor is 1.
    left = left * (int(std::floor(relativeX)) + 1);
    bottom = bottom * (int(std::floor(relativeY)) + 1);
    right = left + size;
    top = bottom + size;
    Clamp();
    tooSmall = width < margin + size || height < margin + size;
}

void CGLNavigator::BeginDrag(int x, int y) {
    dragging = true;
    pressX = x;
    pressY = y;
    savedLeft = left;
    savedTop = top;
    savedRight = right;
    savedBottom = bottom;
    // Region 0 even when the drag began on region 7, so the normal look is drawn and the release
    // posts nothing.
    activeRegion = 0;
}

// Works from the square saved at the press, not from the last move, so after overshooting a limit
// the tool meets the pointer at the same grip again. The y difference is reversed because window y
// runs down.
void CGLNavigator::DragTo(int x, int y) {
    left = savedLeft + (x - pressX);
    right = savedRight + (x - pressX);
    top = savedTop + (pressY - y);
    bottom = savedBottom + (pressY - y);
    Clamp();
    Relative();
}

std::string CGLNavigator::LabelText() const {
    char text[32];
    // The cast cuts towards zero: 22.5 prints as 22.
    std::snprintf(text, sizeof text, "%d", int(stepAngle));
    return text;
}

void CGLNavigator::PostRegionMessage(int region) const {
    // The range test must precede the table lookup, and calling an empty target would throw.
    if (region < 0 || region > 8 || kRegionMessages[region] == 0 || !target) return;
    target(kRegionMessages[region]);
}

int CMouseActionInterface::OnButtonDown(int x, int y) {
    CGLNavigator* n = navigator_;
    if (!n || !n->shown) return 0;
    const int region = n->HitTest(x, y);
    if (region == 0 || region == 7)
        n->BeginDrag(x, y);
    else
        n->activeRegion = region;
    // A press outside the square leaves region 9 and returns 0, so the view can use it.
    return n->activeRegion != 9 ? 1 : 0;
}

int CMouseActionInterface::OnMouseMove(int x, int y) {
    CGLNavigator* n = navigator_;
    if (n && n->shown && n->dragging) n->DragTo(x, y);
    return 1;
}

int CMouseActionInterface::OnButtonUp(int x, int y) {
    CGLNavigator* n = navigator_;
    if (!n) return 0;
    n->dragging = false;
    const int region = n->HitTest(x, y);
    // Posts before activeRegion is reset. The tool is used again after the target returns, so the
    // handler must not destroy it. A press and release both off the tool match as 9, which posts
    // nothing.
    if (n->shown && region == n->activeRegion) n->PostRegionMessage(region);
    n->activeRegion = 9;
    return 0;
}
