// Small window classes the post-processor's panes and dialogs share: list controls with
// command menus, the in-place property grid, the outlook bar of the result pane, a grey
// pane, and the image preview with its picture loader.
#pragma once

#include "platform/ui/listctrl.h"
#include "platform/ui/propgrid.h"
#include "view/document/propgridif.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QToolBox>
#include <QWidget>

#include <memory>

class QMenu;
class QPainter;

namespace tn::ui {
class Dialog;
}

namespace tn::view {

// A check-box list whose context menu (menu 154: "&Add" 32820, "&Edit" 32821, "&Delete" 32822,
// "Delete &All" 32823) and double clicks reach its owner as messages of the same numbers:
// 32820 with the row count, 32821 and 32822 with the selected row (nothing without one),
// 32823 with 0; a double click on a row sends 32821 with it. One row is checked at a time;
// every change of a row sends 2024 with the row and the list.
class CContextListCtrl : public tn::ui::ListCtrl {
    Q_OBJECT
public:
    enum : unsigned { kAdd = 32820, kEdit = 32821, kDelete = 32822, kDeleteAll = 32823, kRowChanged = 2024 };

    explicit CContextListCtrl(QWidget* parent = nullptr);
    // A row with a check box.
    int InsertCheckItem(int row, const QString& text, bool checked = false);
    void SetCheck(int row, bool checked);
    bool GetCheck(int row) const;
    // What the menu's command `id` does.
    void OnMenuCommand(unsigned id);
    QMenu* MakeContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void RowChanged(QTreeWidgetItem* item);
    bool busy_ = false;
};

// The first checked row of a list, -1 when none.
int GetFirstCheckedItem(const CContextListCtrl& list);

// A list whose context menu (menu 252: "Add..." 32982, "Delete" 32968, "Delete File" 32973,
// "Top" 32971, "Up" 32969, "Down" 32970, "Bottom" 32972) sends its commands to the owner.
class CListCtrlEx : public tn::ui::ListCtrl {
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget* parent = nullptr) : tn::ui::ListCtrl(parent) {}
    QMenu* MakeContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// The property grid that takes the place of control 1259 of a dialog.
class CPropGridCtrl : public tn::ui::CPropertyGrid {
    Q_OBJECT
public:
    explicit CPropGridCtrl(QWidget* parent = nullptr) : tn::ui::CPropertyGrid(parent) {}
    // Replaces the dialog's control 1259 by `grid` (once), with changed values highlighted;
    // the grid's notifications reach the dialog. 1.
    static int CreateInPlace(CPropGridCtrl* grid, tn::ui::Dialog* dialog);
};

// The face of a property grid window that the view-state records fill and read back.
class CStoreGrid : public IPropGrid {
public:
    explicit CStoreGrid(tn::ui::CPropertyGrid* grid) : grid_(grid) {}
    CPropGridEntry* FindItem(const std::string& caption) override;
    CPropGridEntry* AddCategory(const std::string& caption) override;
    CPropGridEntry* CreateTextItem(const std::string& caption, const std::string& value,
                                   const std::string& description) override;
    void AddChild(CPropGridEntry* parent, CPropGridEntry* child) override;
    void SetReadOnly(CPropGridEntry* item, bool readOnly) override;
    std::vector<CPropGridEntry*> Children(CPropGridEntry* item) override;
    std::string Caption(CPropGridEntry* item) override;
    std::string Value(CPropGridEntry* item) override;

private:
    tn::ui::CPropertyGrid* grid_;
};

// The outlook bar of the "Final Result" pane: folders of items.
class CJSOutBarCtrl : public QToolBox {
    Q_OBJECT
public:
    explicit CJSOutBarCtrl(QWidget* parent = nullptr) : QToolBox(parent) {}
};

// A plain pane window of the frame that is never shown.
class CInfoBar : public QWidget {
    Q_OBJECT
public:
    explicit CInfoBar(QWidget* parent = nullptr) : QWidget(parent) {}
};

// A window painted grey.
class CPEWnd : public QWidget {
    Q_OBJECT
public:
    explicit CPEWnd(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CAbstractImage {
public:
    virtual ~CAbstractImage() = default;
};

// A picture read from an image file (BMP, JPEG, PNG).
class CPicture : public CAbstractImage {
public:
    ~CPicture() override { Release(); }
    // 1 when the file was read and decoded; 0 for an empty path or a file that is no picture
    // (the previous picture is gone either way once the file was read).
    virtual int Load(const QString& path);
    virtual void Release() { image_ = QImage(); }
    virtual bool IsLoaded() const { return !image_.isNull(); }
    // Pixels at 96 dots per inch.
    virtual int GetWidth() const { return image_.width(); }
    virtual int GetHeight() const { return image_.height(); }
    // Draws the whole picture into the rectangle, clipped to the painted window.
    virtual void Render(QPainter& painter, int x, int y, int cx, int cy) const;

private:
    QImage image_;
};

class CAbstractPreview {
public:
    virtual ~CAbstractPreview() = default;
    virtual int Load(const QString& path);
    // Fits the image into the box and draws it there.
    virtual void Draw(QPainter& painter, int x, int y, int width, int height);
    // The image's place in a box: aspect kept, never enlarged, centred; only the longer side
    // is limited by the box.
    static QRect FitRect(int imageWidth, int imageHeight, int boxWidth, int boxHeight);
    virtual CPicture* GetImage() = 0;
};

class CPreviewDIB : public CAbstractPreview {
public:
    CPicture* GetImage() override { return &picture_; }

private:
    CPicture picture_;
};

// An image preview: shows the current image; a click swaps it with the alternate one.
class CPreviewWnd : public QWidget {
    Q_OBJECT
public:
    explicit CPreviewWnd(QWidget* parent = nullptr);
    // Takes the place of the dialog's control 1192 (once).
    static int CreateInPlace(CPreviewWnd* wnd, tn::ui::Dialog* dialog);
    void SetImages(const QString& current, const QString& alternate = {});
    const QString& CurrentPath() const { return current_; }
    CPreviewDIB& Preview() { return *preview_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString alternate_, current_;
    std::unique_ptr<CPreviewDIB> preview_;
};

} // namespace tn::view
