#include "common/gl/texfont.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "common/gl/glyphface.h"
#include "platform/gl/glapi.h"

namespace {

// Font ids of the whole process: never reused, so a stale id can never name a newer font.
std::atomic<int> g_nextFontId{1};

std::atomic<GlyphFaceMaker> g_faceMaker{nullptr};

// The ground of a glyph image before a face draws on it: opaque black (0xAARRGGBB).
constexpr uint32_t kBlack = 0xFF000000u;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// One glyph page: an image white on black and its texture.
struct CTexBitmap {
    virtual ~CTexBitmap() = default;
    std::vector<uint32_t> bitmap;
    GLuint texture = 0;
    int dirty = 0;
};

struct CTexFont;

struct CTexLetter {
    virtual ~CTexLetter() = default;
    char16_t code = 0;
    Box box; // on its page, y downwards
    int page = 0;
    CTexFont* font = nullptr;
};

// The character codes of one text, made for a single draw or measure call.
struct CTexString {
    virtual ~CTexString() = default;
    uint32_t timeStamp = 0;
    int fontId = 0;
    std::vector<char16_t> codes;
};

struct CTexFont {
    virtual ~CTexFont() { Release(); }

    int id = 0;
    int pageWidth = 256;
    int pageHeight = 256;
    LogFont logFont;
    std::unique_ptr<CGlyphFace> face;
    std::map<char16_t, std::unique_ptr<CTexLetter>> letters;
    std::optional<Box> row;
    std::vector<std::unique_ptr<CTexBitmap>> pages;

    void Release() {
        for (auto& p : pages)
            if (p->texture) glDeleteTextures(1, &p->texture);
        pages.clear();
        letters.clear();
        row.reset();
    }

    bool MakePage() {
        auto page = std::make_unique<CTexBitmap>();
        try {
            page->bitmap.assign(size_t(pageWidth) * size_t(pageHeight), kBlack);
        } catch (const std::bad_alloc&) {
            return false;
        }
        pages.push_back(std::move(page));
        return true;
    }

    // Draws a missing glyph into the current row of the last page; false when it does not
    // fit on a page at all.
    bool MakeLetter(char16_t c) {
        const int cx = face->Advance(c);
        const int cy = face->Height();
        const int cellW = cx + 2, cellH = cy + 2; // one pixel of padding on each side
        if (cellW > pageWidth || cellH > pageHeight) return false;
        if (pages.empty() && !MakePage()) return false;
        if (!row) {
            row = Box{0, 0, pageWidth, cellH};
        } else if (row->right - row->left < cellW) {
            const int bottom = row->bottom;
            row = Box{0, bottom, pageWidth, bottom + cellH};
            if (row->bottom > pageHeight) {
                if (!MakePage()) return false;
                row = Box{0, 0, pageWidth, cellH};
            }
        }
        CTexBitmap& page = *pages.back();
        if (c >= 32) // control characters are measured but show nothing
            face->DrawInBox(c, page.bitmap.data(), pageWidth, pageHeight, row->left + 1, row->top + 1, cx,
                            cy);
        page.dirty = 1;
        auto letter = std::make_unique<CTexLetter>();
        letter->code = c;
        letter->box = Box{row->left + 1, row->top + 1, row->left + 1 + cx, row->top + 1 + cy};
        letter->page = int(pages.size()) - 1;
        letter->font = this;
        letters[c] = std::move(letter);
        row->left += cellW;
        return true;
    }

    std::optional<CTexString> Build(std::u16string_view text) {
        if (text.empty()) return std::nullopt;
        CTexString s;
        s.timeStamp = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
        s.fontId = id;
        for (char16_t c : text) {
            if (!letters.count(c) && !MakeLetter(c)) return std::nullopt;
            s.codes.push_back(c);
        }
        return s;
    }

    // Binds the texture of page i, uploading it when it is new or changed.
    bool Bind(int i) {
        if (i < 0 || size_t(i) >= pages.size()) return false;
        CTexBitmap& p = *pages[size_t(i)];
        if (p.dirty && p.texture) {
            glDeleteTextures(1, &p.texture);
            p.texture = 0;
        }
        if (p.texture) {
            glBindTexture(GL_TEXTURE_2D, p.texture);
            return true;
        }
        glGenTextures(1, &p.texture);
        if (!p.texture) return false;
        glBindTexture(GL_TEXTURE_2D, p.texture);
        // Glyph pixels (white on black) opaque white, the rest transparent: the quad then
        // takes the current colour through GL_MODULATE.
        std::vector<uint32_t> rgba(size_t(pageWidth) * pageHeight);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = (p.bitmap[i] & 0xFFu) != 0 ? 0xFFFFFFFFu : 0u;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pageWidth, pageHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     rgba.data());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        const GLfloat border[4] = {0, 0, 0, 0};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        p.dirty = 0;
        return true;
    }
};

// Saves and restores what drawing and measuring change: enables, blend function, texture
// binding and environment, current texture coordinate and the unpack alignment.
class StateGuard {
public:
    StateGuard() {
        glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    }
    ~StateGuard() {
        glPopClientAttrib();
        glPopAttrib();
    }
};

class CTexTextImpl : public CTexText {
public:
    ~CTexTextImpl() override { Clear(); }

    int Initialize() override {
        Clear();
        return 1;
    }
    void Clear() override { fonts.clear(); }

    void DrawText(int x, int y, std::u16string_view text, int id) override {
        DrawText(float(x), float(y), 0.0f, text, id);
    }

    void DrawText(float x, float y, float z, std::u16string_view text, int id) override {
        CTexFont* font = Find(id);
        if (!font) return;
        const std::optional<CTexString> s = font->Build(text);
        if (!s) return;
        StateGuard guard;
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const float W = float(font->pageWidth), H = float(font->pageHeight);
        float px = 0, py = 0;
        for (char16_t c : s->codes) {
            if (c == 13) continue;
            const CTexLetter& l = *font->letters[c];
            if (c == 10) {
                px = 0;
                py -= float(l.box.bottom - l.box.top);
                continue;
            }
            if (!font->Bind(l.page)) continue;
            const float w = float(l.box.right - l.box.left), h = float(l.box.bottom - l.box.top);
            const float sa = l.box.left / W, sb = l.box.right / W, ta = l.box.top / H, tb = l.box.bottom / H;
            const float xa = x + px, ya = y + py;
            glBegin(GL_QUADS);
            glTexCoord2f(sa, tb);
            glVertex3f(xa, ya, z);
            glTexCoord2f(sb, tb);
            glVertex3f(xa + w, ya, z);
            glTexCoord2f(sb, ta);
            glVertex3f(xa + w, ya + h, z);
            glTexCoord2f(sa, ta);
            glVertex3f(xa, ya + h, z);
            glEnd();
            px += w;
        }
    }

    bool GetTextExtent(float* width, float* height, std::u16string_view text, int id) override {
        CTexFont* font = Find(id);
        if (!font) return false;
        const std::optional<CTexString> s = font->Build(text);
        if (!s) return false;
        StateGuard guard;
        float widest = 0, line = 0, total = 0;
        bool first = true;
        for (char16_t c : s->codes) {
            if (c == 13) continue;
            const CTexLetter& l = *font->letters[c];
            if (c == 10) {
                total += float(l.box.bottom - l.box.top);
                line = 0;
                continue;
            }
            if (!font->Bind(l.page)) continue;
            line += float(l.box.right - l.box.left);
            widest = std::max(widest, line);
            if (first) total += float(l.box.bottom - l.box.top);
            first = false;
        }
        if (width) *width = widest;
        if (height) *height = total;
        return true;
    }

    int CreateFont(LogFont& logFont) override {
        const int id = g_nextFontId++;
        const GlyphFaceMaker maker = g_faceMaker;
        if (!maker) return -1;
        LogFont wanted = logFont;
        wanted.lfQuality = NONANTIALIASED_QUALITY;
        auto font = std::make_unique<CTexFont>();
        font->face = maker(wanted);
        if (!font->face) return -1;
        font->id = id;
        logFont = wanted;
        font->logFont = logFont;
        if (!font->MakePage() || !font->Build(u"A")) return -1;
        fonts[id] = std::move(font);
        return id;
    }

    void DeleteFont(int id) override { fonts.erase(id); }

    int GetFont(int id, LogFont* logFont) override {
        CTexFont* font = Find(id);
        if (!font) return 0;
        if (logFont) *logFont = font->logFont;
        return 1;
    }

    int GetFontHeight(int id) override {
        CTexFont* font = Find(id);
        if (!font) return -1;
        auto it = font->letters.find(u'A');
        return it == font->letters.end() ? -1 : it->second->box.bottom - it->second->box.top;
    }

private:
    CTexFont* Find(int id) {
        auto it = fonts.find(id);
        return it == fonts.end() ? nullptr : it->second.get();
    }

    std::map<int, std::unique_ptr<CTexFont>> fonts;
};

} // namespace

void SetGlyphFaceMaker(GlyphFaceMaker maker) {
    g_faceMaker = maker;
}

GlyphFaceMaker GetGlyphFaceMaker() {
    return g_faceMaker;
}

CTexText* CTexText::Create() {
    return new (std::nothrow) CTexTextImpl;
}

void CTexText::Destroy(CTexText* text) {
    delete text;
}

bool UseFontBitmaps(const LogFont& logFont, int first, int count, unsigned listBase) {
    const GlyphFaceMaker maker = g_faceMaker;
    if (!maker || count < 1 || listBase == 0) return false;
    if (!glGetString(GL_VERSION)) return false; // no context current
    const std::unique_ptr<CGlyphFace> face = maker(logFont);
    if (!face) return false;
    const int cellH = face->Height();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    std::vector<uint32_t> img;
    for (int i = 0; i < count; ++i) {
        const char16_t c = char16_t(first + i);
        const int advance = face->Advance(c);
        const int w = std::max(advance, 1);
        img.assign(size_t(w) * size_t(std::max(cellH, 0)), kBlack);
        if (c >= 32) face->DrawOnBaseline(c, img.data(), w, cellH, 0, face->Ascent());
        // glBitmap rows run bottom-up, one bit per pixel, most significant bit first; the
        // origin sits on the baseline as with the system's font bitmaps.
        const int rowBytes = (w + 7) / 8;
        std::vector<uint8_t> bits(size_t(rowBytes) * cellH, 0);
        for (int y = 0; y < cellH; ++y) {
            const uint32_t* src = img.data() + size_t(cellH - 1 - y) * size_t(w);
            for (int x = 0; x < w; ++x)
                if ((src[x] & 0xFFu) > 127) bits[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
        glNewList(listBase + unsigned(i), GL_COMPILE);
        glBitmap(w, cellH, 0.0f, float(face->Descent()), float(advance), 0.0f, bits.data());
        glEndList();
    }
    glPopClientAttrib();
    return true;
}
