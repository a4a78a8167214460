// Blocks of text printed over a 3-D view in window coordinates (the measuring tool's prompts
// and results, columns of model information). A block splits into lines at line feeds and
// into cells at tabs; each line may get a translucent black background strip. Two cursors
// let several blocks of one frame stack below each other or stand side by side:
//
//   type 0  full-width block at the left cursor; both cursors move below it
//   type 2  column of columnWidth at the left cursor; the free area starts right of it
//   type 3  column of columnWidth at the right end of the free area, which ends left of it
//
// A frame: SetViewSize, SetLineHeight, SetMargin, SetColumnWidth, SetTabWidth, SetTextColor,
// Begin, one DrawViewportText per block, End. Strings are drawn with a texture font when one
// is set, else with the bitmap-font display lists of the current list base (one list per
// 16-bit character code). Drawing leaves the context's state as it found it.
#pragma once

#include <cstdint>
#include <string_view>

class CTexText;

class COglDT {
public:
    COglDT() = default;
    virtual ~COglDT() = default;

    void SetViewSize(int width, int height) {
        viewWidth = width;
        viewHeight = height;
    }
    void SetColumnWidth(int w) { columnWidth = w; }
    void SetTabWidth(int w) { tabWidth = w; }
    void SetPerLineBackground() { perLineBackground = 1; }
    void SetBackground(int on) { background = on; }
    // A Windows colour value: red in the lowest byte.
    void SetTextColor(uint32_t color) { textColor = color; }
    void SetLineHeight(int h) { lineHeight = h; }
    void SetMargin(int m) { margin = m; }
    // The texture font to draw with (not owned; null for bitmap-font lists).
    void SetTexText(CTexText* text, int id) {
        texText = text;
        fontId = id;
    }

    // Left cursor at the top-left corner, right cursor at the top-right.
    void Begin();
    // Draws one block of UTF-8 text (see the types above) and moves the cursors; returns 0.
    int DrawViewportText(std::string_view text, int type);
    // Both cursors to (0, 0); returns 0.
    int End();

    // Draws one piece of text at (x, y) of the current (block-local) coordinates.
    virtual void DrawString(int x, int y, std::u16string_view text);

    int viewWidth = 0;
    int viewHeight = 0;
    int leftX = 0;
    int leftY = 0;
    int rightX = 0;
    int rightY = 0;
    int columnWidth = 0;
    int tabWidth = 0;
    int perLineBackground = 0;
    int background = 1;
    uint32_t textColor = 0xFFFFFF;
    int lineHeight = 0;
    int margin = 0;
    CTexText* texText = nullptr;
    int fontId = 0;
};
