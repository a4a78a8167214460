// The lines of the task detail pane: what the selected task's fields say, as a list of drawing
// lines that the pane paints into flowing columns.
//
//   | line                   | fields                      | Draw                                     |
//   | CDescDrawingLabelValue | label, value, valueOffset   | label and value on one line; the value    |
//   |                        |                             | becomes a tooltip                          |
//   | CDescDrawingProgress   | width, height, percent      | a frame with its filled part              |
//   | CDescDrawingNewline    |                             | one text line down                        |
//   | CDescDrawingNewlineEx  | advance, minSpace           | `advance` down, or a new column           |
//
// The cursor rectangle is the free space of the current column (its top moves down as lines
// are drawn); the column rectangle is the column's whole area. A line that does not fit below
// the cursor starts a new column 270 pixels to the right, at the column's top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tn::queue {

struct DetailRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // This rectangle cut to `clip`.
    DetailRect ClippedTo(const DetailRect& clip) const;
};

// Where the lines are drawn: the device context and the tooltip sink of the pane.
class IDetailCanvas {
public:
    virtual ~IDetailCanvas() = default;
    // Width and height of a single line of text.
    virtual std::pair<int, int> MeasureText(const std::string& text) = 0;
    // Text left-aligned at the top of the rectangle, cut to it.
    virtual void DrawText(const std::string& text, const DetailRect& rect) = 0;
    // A frame with the current pen and brush.
    virtual void DrawFrame(const DetailRect& rect) = 0;
    virtual void FillRect(const DetailRect& rect, uint32_t rgb) = 0;
    virtual void SetToolTip(const std::string& text, const DetailRect& rect) = 0;
};

inline constexpr uint32_t kDetailFill = 0x82AAFF; // RGB(130, 170, 255)
inline constexpr int kColumnStep = 270;

void StartNewColumn(DetailRect& cursor, DetailRect& column);

class CDescDrawing {
public:
    virtual ~CDescDrawing() = default;
    virtual void Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) = 0;
};

class CDescDrawingLabelValue : public CDescDrawing {
public:
    CDescDrawingLabelValue(std::string l, std::string v, int offset)
        : label(std::move(l)), value(std::move(v)), valueOffset(offset) {}
    void Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) override;
    std::string label, value;
    int valueOffset;
};

class CDescDrawingProgress : public CDescDrawing {
public:
    CDescDrawingProgress(int w, int h, int p) : width(w), height(h), percent(p) {}
    void Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) override;
    int width, height, percent;
};

class CDescDrawingNewline : public CDescDrawing {
public:
    void Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) override;
};

class CDescDrawingNewlineEx : public CDescDrawing {
public:
    CDescDrawingNewlineEx(int a, int m) : advance(a), minSpace(m) {}
    void Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) override;
    int advance, minSpace;
};

using DetailLines = std::vector<std::unique_ptr<CDescDrawing>>;

// "%d KB" up to 1023 KiB, "%.2f MB" up to 1048575 KiB, else "%.2f GB".
std::string SizeText(uint64_t kib);
// The ending condition as the pane shows it; "Unknown" for a type it does not know.
std::string EndingConditionText(int type, float value);

class CSolverProcess;
// Fills `lines` anew: one text line when no task (null) or several are selected, the task's
// lines for exactly one.
void BuildDetailLines(const CSolverProcess* selected, bool several, DetailLines& lines);

} // namespace tn::queue
