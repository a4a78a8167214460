#include "platform/ui/progressbar.h"

#include "platform/ui/mdiframe.h"
#include "platform/ui/ownermsg.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace tn::ui {
namespace {

TEST(TextProgress, PaintsOnlyAValidRangeAndRepaintsOnlyWhenTheFillMoves) {
    CTextProgressCtrl bar;
    bar.resize(200, 20);
    bar.SetRange(5, 5);
    EXPECT_EQ(bar.FilledWidth(), -1);
    QImage blank(bar.size(), QImage::Format_RGB32);
    blank.fill(Qt::magenta);
    QImage painted = blank;
    bar.render(&painted, QPoint(), QRegion(), QWidget::DrawChildren); // the control's own painting
    EXPECT_EQ(painted, blank);                                        // lower = upper: nothing drawn

    bar.SetRange(0, 1000);
    bar.show();
    const int before = bar.RepaintCount();
    bar.SetPos(500);
    EXPECT_EQ(bar.RepaintCount(), before + 1);
    EXPECT_EQ(bar.SetPos(502), 500); // 0.2 pixel further: no repaint
    EXPECT_EQ(bar.RepaintCount(), before + 1);
    bar.SetPos(510);
    EXPECT_EQ(bar.RepaintCount(), before + 2);

    // The filled half is the bar colour, the rest the background; the text colours swap.
    bar.SetShowText(false);
    bar.SetPos(500);
    QImage img(bar.size(), QImage::Format_RGB32);
    bar.render(&img);
    EXPECT_EQ(img.pixelColor(10, 10), bar.palette().color(QPalette::Highlight));
    EXPECT_EQ(img.pixelColor(190, 10), bar.palette().color(QPalette::Base));
    QString text;
    bar.SetWindowText("Reading");
    EXPECT_EQ(bar.GetWindowText(text, 4), 4);
    EXPECT_EQ(text, "Read");
}

TEST(StatusProgress, SitsRightOfItsLabelAndNeverWiderThan250) {
    CMDIFrameWnd frame;
    const int indicators[] = {ID_SEPARATOR, CProgressBar::kStatusPane, ID_INDICATOR_CAPS};
    frame.SetIndicators(indicators);
    frame.resize(1200, 400);
    frame.show();
    SetMainWindow(&frame);
    QCoreApplication::processEvents();
    int shortLeft = 0;
    {
        CProgressBar bar("Mesh", 100);
        QCoreApplication::processEvents();
        EXPECT_EQ(frame.GetItemRect(1).width(), 150);
        EXPECT_EQ(frame.GetPaneText(0), "Mesh");
        shortLeft = bar.geometry().left();
        EXPECT_LE(bar.width(), 251);
    }
    EXPECT_EQ(frame.GetPaneText(0), "Ready");
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.GetItemRect(1).width(), 0);
    {
        CProgressBar bar("Data File Reading... a long label for a long read", 100);
        QCoreApplication::processEvents();
        EXPECT_GT(bar.geometry().left(), shortLeft);
        EXPECT_LE(bar.width(), 251);
    }
    SetMainWindow(nullptr);
}

} // namespace
} // namespace tn::ui
