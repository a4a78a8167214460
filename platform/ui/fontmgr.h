// The font table of a program: font descriptions by a small number, scaled to the screen's
// resolution, from which panes, command bars, print headers and view texts make their fonts.
//
// Table filled by Initialize (heights at 96 dots per inch; the rest zero):
//   | number | face   | height | weight | other                                  |
//   | 0      | Tahoma | -12    | 400    | character set 0, OUT_TT_PRECIS          |
//   | 1      | Tahoma | +100   | 400    | DEFAULT_CHARSET, output precision 0     |
//   | 2      | Arial  | -14    | 700    | underlined; character set 0, TT precis  |
//   | 3      | Tahoma | -12    | 700    | character set 0, OUT_TT_PRECIS          |
//   | 4      | Arial  | -12    | 400    | character set 0, OUT_TT_PRECIS          |
// A negative height is the character height in pixels, a positive one the cell height.
// Under a Japanese (code page 932) locale every entry starts from the system's GUI font.
// CreateFontIndirect makes a QFont of a description: Tahoma and Arial are stood in for by
// DejaVu Sans or Liberation Sans where they are not installed.
#pragma once

#include <QFont>

#include <cstdint>
#include <map>

namespace tn::ui {

// The 92-byte font description.
struct LOGFONTW {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[32] = {};
};
static_assert(sizeof(LOGFONTW) == 92, "the font description keeps its layout");

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
enum : uint8_t { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, OUT_TT_PRECIS = 4 };

void SetFaceName(LOGFONTW& lf, const char16_t* face);

// The screen's vertical resolution in dots per inch (96 without a screen).
double ScreenDpiY();
// size × dpi / 96, truncated.
int ScaleToScreen(int size, double dpi);
int ScaleToScreen(int size);
// 1 when the locale's code page is 932 (Japanese).
int IsJapaneseCodePage();

// A QFont of a description.
QFont CreateFontIndirect(const LOGFONTW& lf);

class CFontMgr {
public:
    // The first manager made is the program's global one (GetLogFont reads from it).
    CFontMgr();
    virtual ~CFontMgr();
    CFontMgr(const CFontMgr&) = delete;
    CFontMgr& operator=(const CFontMgr&) = delete;

    // Fills the five entries (in the order 4, 3, 2, 0, 1) for the screen's resolution; 1.
    int Initialize();
    int Initialize(double dpi);
    // Stores or replaces the description of `number`; 1.
    int SetLogFont(unsigned number, const LOGFONTW& lf);
    // The description of `number` from the global manager; 0 (and `lf` untouched) when the
    // number was never stored.
    static int GetLogFont(LOGFONTW& lf, unsigned number);
    // The same from this manager.
    int GetOwnLogFont(LOGFONTW& lf, unsigned number) const;
    // The fonts the programs give their windows: `normal` from the description of `number`,
    // `bold` from the same with weight 700. 0 (both untouched) when the number was never stored.
    int MakeNormalAndBold(QFont& normal, QFont& bold, unsigned number = 0) const;

    static CFontMgr* Global();

private:
    std::map<unsigned, LOGFONTW> table_;
};

} // namespace tn::ui
