// What the section view, the document and the entity panes need of tngrid's main frame: the
// panes, the layer box of the Layer toolbar and the active view's paint material. The frame
// implements it (mainframe.h); none of them includes the frame itself.
#pragma once

#include <QString>

#include <cstdint>

namespace tn::grid {

class CBDEntityBar;
class CBDEntityPropertyBar;

class IGridFrame {
public:
    virtual ~IGridFrame() = default;
    // The frame of the running program; null before it is made and after it is gone.
    static IGridFrame* Instance();

    // Null while the pane has no window.
    virtual CBDEntityBar* EntityBar() = 0;
    virtual CBDEntityPropertyBar* PropertyBar() = 0;
    // The layer edit box: its text (empty when missing); enabling or disabling it (its text is
    // emptied when disabled and set anew when enabled); the spin's range 1 .. count.
    virtual void SetLayerText(const QString& text) = 0;
    virtual QString GetLayerText() const = 0;
    virtual void EnableLayerBox(bool enable) = 0;
    virtual void SetLayerRange(int count) = 0;
    // The entity number the active view paints with; false when no view is active.
    virtual bool SetPaintMaterial(int32_t number) = 0;
    // Redraws every view of the document.
    virtual void RedrawViews() = 0;

protected:
    static void SetInstance(IGridFrame* frame);
};

} // namespace tn::grid
