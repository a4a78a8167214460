// CGraphCtrl: an x-y line chart for dialogs.
//
// Draws the owner's series (CDataPointArray, not owned) over a dotted grid with numbered axes
// and titles. The mouse, by `mouseMode`:
//   0 pick: a click on a point's square selects it and sends the owner message 114
//     (MSG_GRAPH_POINT_PICKED) with the point's index and the series (pointer) as parameters;
//   1 zoom: dragging draws a rubber band; releasing zooms onto it (a click without moving
//     changes nothing);
//   2 pan: dragging moves the ranges.
// Moving over the plot writes the position ("%g") into the owner dialog's items
// `xReadoutId`/`yReadoutId` when both are set. FitRanges fits the ranges to the data with a
// 10 % margin. The picture is drawn into an off-screen image first (PrintToImage gives it).
// Colours are COLORREF values (0x00BBGGRR) as the owners set them.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

enum : unsigned { MSG_GRAPH_POINT_PICKED = 114 };

using COLORREF = uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}

struct CDataPoint {
    float x = 0, y = 0;
};

class CDataPointArray {
public:
    virtual ~CDataPointArray() = default;
    // Replaces the points by n points at (0, 0); on allocation failure the array is empty.
    void SetSize(int n);

    int count = 0;
    COLORREF color = 128; // dark red
    std::vector<CDataPoint> points;
    QString name = "NO NAME";
};

class CGraphCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CGraphCtrl(QWidget* parent = nullptr);
    ~CGraphCtrl() override;

    QString xTitle, yTitle;
    float xMinorStep = 0, yMinorStep = 0, xMajorStep = 0, yMajorStep = 0;
    float xMax = 10, yMax = 10, xMin = 0, yMin = 0;
    float dataXMin = 0, dataYMin = 0, dataXMax = 10, dataYMax = 10;
    QList<CDataPointArray*> series;
    int marginLeft = 70, marginRight = 30, marginTop = 20, marginBottom = 40;
    QRect plotRect, clientRect;
    int tickLength = 5;
    int pointSelected = 0;
    int selectedIndex = 0;
    CDataPointArray* selectedSeries = nullptr;
    int showMarkers = 1;
    QPoint dragStart;
    std::unique_ptr<QImage> memDC;
    QPoint lastMouse;
    int dragging = 0;
    int stopAtEnds = 0;
    COLORREF selectedColor = 0x00FFFF; // yellow
    int markerSize = 4;
    float xPerPixel = 0, yPerPixel = 0;
    int mouseMode = 0; // 0 pick, 1 zoom, 2 pan
    int yTitleOffset = 60, xTitleOffset = 20;
    int lineWidth = 1;
    int xReadoutId = 0, yReadoutId = 0;

    void CalcPlotRect();
    void CalcTicks();
    void FitRanges();
    void AddMargins();
    void Redraw();
    // The graph as it is drawn on screen, at the control's size.
    QImage PrintToImage();

    // The step rule of one axis (major step, minor = major / 2); always positive.
    static void TickSteps(float minimum, float maximum, float& major, float& minor);
    // An axis number: "%7.4e" when the axis's major step is below 1e-4 or above 100000, else "%g".
    static QString AxisNumber(float value, float majorStep);
    // The indices i of the ticks i * step drawn over the view (minimum, maximum): from
    // trunc(min / step) (+1 when min > 0) up to, not including, trunc(max / step) (+1 when
    // max > 0); at most 1000 of them.
    static std::pair<int, int> TickRange(float minimum, float maximum, float step);
    // Window coordinates of a data point over the plot rectangle.
    int X(float x) const;
    int Y(float y) const;

protected:
    // Draws the whole picture (the memory image's content).
    virtual void Render(QPainter& p);
    // The drawing steps the post-processor's graph shares: the plot area white, the dotted
    // grid at the major ticks with the minor tick marks, the white margins with the 2-pixel
    // frame, the axis numbers and the two titles.
    void ClearPlotArea(QPainter& p);
    void DrawGrid(QPainter& p);
    void DrawMargins(QPainter& p);
    void DrawLabels(QPainter& p);
    void DrawTitles(QPainter& p);
    // Writes the data position under `at` into the owner dialog's readout items and lets the
    // dialog take them into its members (nothing unless both ids are set).
    void Readout(const QPoint& at);
    static QColor Color(COLORREF c);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect band_; // the rubber band while zooming
};
