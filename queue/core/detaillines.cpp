#include "queue/core/detaillines.h"

#include "platform/base/numfmt.h"
#include "queue/core/solverprocess.h"
#include "queue/core/texts.h"

#include <algorithm>

namespace tn::queue {

DetailRect DetailRect::ClippedTo(const DetailRect& clip) const {
    DetailRect r{std::max(left, clip.left), std::max(top, clip.top), std::min(right, clip.right),
                 std::min(bottom, clip.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void StartNewColumn(DetailRect& cursor, DetailRect& column) {
    column.left += kColumnStep;
    column.right += kColumnStep;
    cursor = column;
}

void CDescDrawingLabelValue::Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) {
    int lastHeight = 0;
    if (!label.empty()) {
        const auto [w, h] = canvas.MeasureText(label);
        if (cursor.Height() < h + 5) StartNewColumn(cursor, column);
        canvas.DrawText(label, DetailRect{cursor.left, cursor.top, cursor.left + w, cursor.top + h}.ClippedTo(cursor));
        lastHeight = h;
    }
    if (!value.empty()) {
        const auto [w, h] = canvas.MeasureText(value);
        const int left = cursor.left + valueOffset;
        const DetailRect r{left, cursor.top, std::min(left + w, cursor.right), cursor.top + std::min(h, cursor.Height())};
        canvas.DrawText(value, r);
        canvas.SetToolTip(value, r);
        lastHeight = h;
    }
    cursor.top += lastHeight + 5;
}

void CDescDrawingProgress::Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) {
    if (cursor.Height() < height + 5) StartNewColumn(cursor, column);
    const DetailRect frame{cursor.left, cursor.top, cursor.left + width, cursor.top + height};
    const DetailRect filled{frame.left + 1, frame.top + 1, frame.right - 1 - (100 - percent) * width / 100,
                            frame.bottom - 1};
    const DetailRect clippedFrame = frame.ClippedTo(cursor);
    canvas.DrawFrame(clippedFrame);
    canvas.FillRect(filled.ClippedTo(cursor), kDetailFill);
    cursor.top += clippedFrame.Height() + 5;
}

void CDescDrawingNewline::Draw(IDetailCanvas& canvas, DetailRect& cursor, DetailRect& column) {
    const int h = canvas.MeasureText("dummy string").second;
    if (cursor.Height() < h + 5)
        StartNewColumn(cursor, column);
    else
        cursor.top += h + 5;
}

void CDescDrawingNewlineEx::Draw(IDetailCanvas&, DetailRect& cursor, DetailRect& column) {
    if (cursor.Height() < minSpace)
        StartNewColumn(cursor, column);
    else
        cursor.top += advance;
}

std::string SizeText(uint64_t kib) {
    if (kib <= 1023) return FormatC("%d KB", static_cast<int>(kib));
    if (kib > 1048575) return FormatC("%.2f GB", static_cast<double>(static_cast<float>(kib) / 1048576.0f));
    return FormatC("%.2f MB", static_cast<double>(static_cast<float>(kib) / 1024.0f));
}

std::string EndingConditionText(int type, float value) {
    const double v = value;
    switch (type) {
    case 0: return FormatC("%s %g %s(s)", LoadResourceText(IDS_TIME), v, LoadResourceText(IDS_SECOND));
    case 1: return FormatC("%s %g%%", LoadResourceText(IDS_FILLING_RATE), v);
    case 2: return FormatC("%s %g%%", LoadResourceText(IDS_SOLIDIFICATION_RATE), v);
    default: return LoadResourceText(IDS_UNKNOWN);
    }
}

namespace {

void LabelValue(DetailLines& lines, unsigned label, std::string value, int offset = 130) {
    lines.push_back(std::make_unique<CDescDrawingLabelValue>(LoadResourceText(label), std::move(value), offset));
}

constexpr double kDegreesPerRadian = 180.0 / 3.141592;

} // namespace

void BuildDetailLines(const CSolverProcess* selected, bool several, DetailLines& lines) {
    lines.clear();
    if (!selected || several) {
        lines.push_back(std::make_unique<CDescDrawingLabelValue>(
            LoadResourceText(selected ? IDS_MULTIPLE_SELECTION : IDS_NO_SELECTION), std::string(), 0));
        return;
    }
    const CSolverProcess& t = *selected;
    const SolverProgress& p = t.progress;
    LabelValue(lines, IDS_ITERATION, FormatC("%ld", static_cast<long>(p.step)));
    LabelValue(lines, IDS_CONV_ITERATION, FormatC("%ld", static_cast<long>(p.iterations)));
    LabelValue(lines, IDS_TIME, FormatC("%g sec", double(p.time)));
    LabelValue(lines, IDS_TIME_STEP, FormatC("%g sec", double(p.timeStep)));
    LabelValue(lines, IDS_FLOW_IN, FormatC("%g cm^3/s", double(p.flowRate)));
    if (p.flags & 0x1) LabelValue(lines, IDS_CYCLE, FormatC("%d / %d stage", p.cycle, p.cycleCount));
    if (p.flags & 0x2)
        LabelValue(lines, IDS_ROTATE,
                   FormatC("%g / (%g - %g)\u02DA", p.rotationAngle * kDegreesPerRadian, p.rotation1 * kDegreesPerRadian,
                           p.rotation2 * kDegreesPerRadian));
    if (p.flags & 0x4)
        LabelValue(lines, IDS_PLUNGER,
                   FormatC("%5.2f / %5.2f %%", double(p.sleeveFill) * 100, double(p.sleeveReference) * 100));
    if (p.flags & 0x8)
        LabelValue(lines, IDS_POURING_CUP, FormatC("%5.2f / %5.2f %%", double(p.cupFill) * 100, double(p.cupTarget) * 100));
    if (p.flags & 0x10) LabelValue(lines, IDS_MAX_TEMPERATURE, FormatC("%g C", double(p.maxTemperature)));
    lines.push_back(std::make_unique<CDescDrawingNewlineEx>(20, 100));
    LabelValue(lines, IDS_FILLING_RATE, FormatC("%g%%", double(p.filling) * 100), 160);
    lines.push_back(std::make_unique<CDescDrawingProgress>(200, 20, static_cast<int>(p.filling * 100)));
    lines.push_back(std::make_unique<CDescDrawingNewlineEx>(0, 40));
    LabelValue(lines, IDS_SOLIDIFICATION_RATE, FormatC("%g%%", double(p.solid) * 100), 160);
    lines.push_back(std::make_unique<CDescDrawingProgress>(200, 20, static_cast<int>(p.solid * 100)));
    lines.push_back(std::make_unique<CDescDrawingNewline>());
    const unsigned s = static_cast<unsigned>(p.elapsed);
    LabelValue(lines, IDS_ELAPSED_TIME,
               FormatC("%d hour %d min %d sec (%d sec)", int(s / 3600), int(s % 3600 / 60), int(s % 60), int(s)));
    LabelValue(lines, IDS_DISK_NEEDED, SizeText(t.diskNeeded));
    LabelValue(lines, IDS_MEMORY_NEEDED, SizeText(t.memoryNeeded));
    LabelValue(lines, IDS_PATH, t.GetPath());
    std::string ending = EndingConditionText(t.endingType, t.endingValue);
    if (!ending.empty()) LabelValue(lines, IDS_ENDING_CONDITION, std::move(ending));
}

} // namespace tn::queue
