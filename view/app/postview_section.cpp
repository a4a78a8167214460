// The result view's overlays that need the main frame (its logo, the output pane's sensor
// selection) and the section widget under the window's mouse.
#include "platform/ui/listctrl.h"
#include "view/app/mainframe.h"
#include "view/app/outputbar.h"
#include "view/app/postview.h"

namespace tn::view {

const uint8_t* CTQPostView::GetLogo(int& width, int& height) const {
    const auto* frame = dynamic_cast<const CMainFrame*>(tn::ui::MainWindow());
    if (!frame || frame->LogoPixels().empty()) return nullptr;
    width = frame->LogoWidth();
    height = frame->LogoHeight();
    if (size_t(width) * size_t(height) * 4 > frame->LogoPixels().size()) return nullptr;
    return frame->LogoPixels().data();
}

int CTQPostView::IsSensorSelected(int index) const {
    const auto* frame = dynamic_cast<const CMainFrame*>(tn::ui::MainWindow());
    COutputBar* output = frame ? frame->OutputBar() : nullptr;
    if (!output || !output->Sensors() || index < 0 || index >= output->Sensors()->topLevelItemCount())
        return 0;
    return output->Sensors()->GetItemState(index, tn::ui::LVIS_SELECTED) ? 1 : 0;
}

bool CTQPostView::SectionPress(int x, int y) {
    // The frame's matrices are those of the last frame drawn: the one the user sees.
    if (!created_ || !SectionButtonDown(int(x * devicePixelRatioF()), int(y * devicePixelRatioF())))
        return false;
    capture_ = true;
    return true;
}

bool CTQPostView::SectionMove(int x, int y) {
    if (!created_) return false;
    const bool taken = SectionMouseMove(int(x * devicePixelRatioF()), int(y * devicePixelRatioF())) != 0;
    CTQPostDoc* doc = GetDocument();
    const bool hover = doc && (doc->m_section.m_nHoverPart != 0 || doc->m_section.m_nDragPart != 0);
    if (hover)
        setCursor(Qt::SizeAllCursor);
    else if (cursor().shape() == Qt::SizeAllCursor && !tracker_.IsTracking())
        unsetCursor();
    return taken;
}

bool CTQPostView::SectionRelease() {
    if (!SectionButtonUp()) return false;
    capture_ = false;
    return true;
}

} // namespace tn::view
