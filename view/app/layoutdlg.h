// "Select Layout" (253): the seven report page layouts as pictures; OK or a double click on a
// picture chooses it. The caller sets m_nLayout to 7 (nothing chosen) before showing it.
//
// The report page's grid rows with their own editors: the layout-type row (its "..." button
// opens "Select Layout" and asks before a change that drops items from the page) and the page
// rows (the button picks a ".sta" file). Neither takes typed text. The caption tests tell the
// report dialog which layout row changed.
#pragma once

#include "platform/ui/dialog.h"

#include <QPixmap>

#include <functional>

namespace tn::ui {
class CPropertyGrid;
class CPropertyGridItem;
} // namespace tn::ui

namespace tn::view {

class CLayoutDialog : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_LAYOUTS = 1074 };
    explicit CLayoutDialog(QWidget* parent = nullptr);

    int m_nLayout = 7;

    // The 72 x 54 picture of layout type 0-6.
    static QPixmap LayoutPicture(int type);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};

tn::ui::CPropertyGridItem* CreateLayoutButtonItem(const QString& caption, const QString& typeName);
tn::ui::CPropertyGridItem* CreatePathItem(const QString& caption, const QString& path);

// The layout row's button: "Select Layout", then, when another type was chosen and the masks
// differ, "Layout type was changed and some data may be lost. Are you sure?"; on the way
// through, the row takes the new type's name as a user edit (valueChanged). `run` stands for
// showing the dialog (tests); by default DoModal. True when the row changed.
bool OnLayoutButtonDown(tn::ui::CPropertyGrid& grid, tn::ui::CPropertyGridItem* row, QWidget* parent,
                        const std::function<int(CLayoutDialog&)>& run = {});
// The page row's button: a state file through the open-file dialog. True when the row changed.
bool OnPathButtonDown(tn::ui::CPropertyGrid& grid, tn::ui::CPropertyGridItem* row, QWidget* parent);
// Routes a grid's buttonClicked to the two above by the row's caption.
void ConnectLayoutRowButtons(tn::ui::CPropertyGrid& grid, QWidget* parent);

// 1 when the row's caption is exactly the item's caption, else 0 (also for no row).
int IsLayoutTypeItem(const tn::ui::CPropertyGridItem* row);
int IsFirstPageItem(const tn::ui::CPropertyGridItem* row);
int IsSecondPageItem(const tn::ui::CPropertyGridItem* row);
int IsAutoTitleItem(const tn::ui::CPropertyGridItem* row);
int IsInfoPageItem(const tn::ui::CPropertyGridItem* row);

} // namespace tn::view
