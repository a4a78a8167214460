// The window of one open database: a coloured caption naming the database kind above a
// splitter with the category tree (left, 170 pixels) and the material list (right).
//
//   kind  caption             face
//   0     "General DataBase"  dark red (128, 0, 0)
//   1     "User DataBase"     navy (0, 0, 128)
//   -1    "Unknown"           green (0, 128, 0)
#pragma once

#include "platform/ui/mdiframe.h"

class QSplitter;

namespace tnmat {

class CCaptionBar;
class CItemView;
class CMDBView;
class CTQDBaseView;

class CChildFrame : public tn::ui::CMDIChildWnd {
    Q_OBJECT
public:
    CChildFrame();
    // Builds the caption and the two views inside the frame's view and adds the views to its
    // document; false when a part cannot be made.
    bool OnCreateClient(CTQDBaseView* client);
    void SetDatabaseKind(int kind);

    CCaptionBar* Caption() const { return caption_; }
    CItemView* ItemView() const { return items_; }
    CMDBView* MaterialView() const { return materials_; }

private:
    CCaptionBar* caption_ = nullptr;
    QSplitter* splitter_ = nullptr;
    CItemView* items_ = nullptr;
    CMDBView* materials_ = nullptr;
};

// The view the document template registers: it holds the frame's panes and routes the
// commands of the window to the material list first, then to the category tree.
class CTQDBaseView : public tn::ui::CView {
    Q_OBJECT
public:
    CTQDBaseView();
    void OnInitialUpdate() override;
    bool OnCmdMsg(int id, tn::ui::CCmdUI* ui) override;
    CChildFrame* Frame() const;
};

} // namespace tnmat
