// Text in OpenGL views drawn as textured quads: each font renders every character it meets
// once into a 256 x 256 glyph page, uploads the page as a texture when it is first needed
// or has changed, and draws each character as one quad that takes the current GL colour.
// One unit of the current coordinates is one glyph pixel, y upwards.
//
// Free of Qt: the glyphs come from the process's glyph face maker (glyphface.h), which the
// programs install (InstallQtGlyphs of qtglyphs.h: Qt's font engine, which needs a
// QGuiApplication; QT_QPA_PLATFORM=offscreen will do). Without one, CreateFont returns -1.
// Fonts own textures: Clear, DeleteFont and Destroy need the OpenGL context the text was
// drawn in to be current.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/text.h"

// A font description with the 92-byte layout of the Windows LOGFONTW record, so that fonts
// stored by other parts of the suite keep their bytes.
struct LogFont {
    int32_t lfHeight = 0; // < 0: character height in pixels; > 0: cell height; 0: 12 pixels
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 400; // 100 to 900, 400 normal, 700 bold; 0 normal
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0; // NONANTIALIASED_QUALITY: glyph pixels fully on or off
    uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};
static_assert(sizeof(LogFont) == 92);

constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t TRUETYPE_OUTPUT_PRECISION = 7; // lfOutPrecision: "TrueType output"

// A LogFont of the face (UTF-8, cut to 31 UTF-16 units) with character height `pixels`.
inline LogFont MakeLogFont(std::string_view face, int pixels, int weight = 400) {
    LogFont f;
    f.lfHeight = -pixels;
    f.lfWeight = weight;
    f.lfOutPrecision = TRUETYPE_OUTPUT_PRECISION;
    const std::u16string name = tn::Utf8ToUtf16(face);
    for (size_t i = 0; i < name.size() && i < 31; ++i)
        f.lfFaceName[i] = name[i];
    return f;
}

class CTexText {
public:
    // A new text object (CTexTextImpl); null when memory runs out.
    static CTexText* Create();
    // Deletes a text object and its fonts; null is ignored.
    static void Destroy(CTexText* text);

    // Clear; returns 1.
    virtual int Initialize() = 0;
    // Releases every font and its textures.
    virtual void Clear() = 0;
    // Draws at (x, y, 0).
    virtual void DrawText(int x, int y, std::u16string_view text, int id) = 0;
    // Draws the text with font `id` from (x, y, z); an unknown id draws nothing. A line feed
    // starts a new line below; carriage returns are skipped. Leaves the context's state as
    // it found it.
    virtual void DrawText(float x, float y, float z, std::u16string_view text, int id) = 0;
    // Width of the widest line and height of all lines into the out-parameters (either may be
    // null). False for an unknown id or a text that cannot be built (empty, or a glyph
    // larger than a page).
    virtual bool GetTextExtent(float* width, float* height, std::u16string_view text, int id) = 0;
    // Makes a font and returns its id, new for every call of the process (ids start at 1 and
    // are never reused). Sets logFont.lfQuality to NONANTIALIASED_QUALITY. Returns -1 when
    // no glyph can be made (no face maker or none now, or "A" larger than a glyph page).
    virtual int CreateFont(LogFont& logFont) = 0;
    // Releases the font; an unknown id is ignored.
    virtual void DeleteFont(int id) = 0;
    // 1 and a copy of the font's LogFont (when logFont is not null); 0 for an unknown id.
    virtual int GetFont(int id, LogFont* logFont) = 0;
    // Height of the glyph box of "A", or -1 for an unknown id.
    virtual int GetFontHeight(int id) = 0;

    virtual ~CTexText() = default;
};

// The bitmap-font display lists of the label fonts (the equivalent of wglUseFontBitmaps):
// builds `count` lists from `listBase`, list i drawing character first + i with glBitmap at
// the current raster position and advancing it. False (no list defined) when no glyph can
// be rasterised (no face maker or none now) or no context is current.
bool UseFontBitmaps(const LogFont& font, int first, int count, unsigned listBase);
