#include "view/app/controls.h"
#include "view/app/progress.h"
#include "view/app/strings.h"
#include "view/document/state.h"

#include "common/controls/tnedit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/mdiframe.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ownermsg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace tn::view {
namespace {

// A window that records the owner messages it gets.
class Owner : public QWidget, public tn::ui::MessageTarget {
public:
    intptr_t OnOwnerMessage(unsigned message, intptr_t wParam, intptr_t lParam) override {
        got.push_back({message, wParam, lParam});
        return 1;
    }
    struct Msg {
        unsigned message;
        intptr_t wParam, lParam;
    };
    std::vector<Msg> got;
};

TEST(ContextList, OneCheckAtATimeAndCommandsReachTheOwner) {
    Owner owner;
    auto* list = new CContextListCtrl(&owner);
    list->InsertColumn(0, "Name", 100);
    list->InsertCheckItem(0, "a");
    list->InsertCheckItem(1, "b");
    list->InsertCheckItem(2, "c");
    EXPECT_EQ(GetFirstCheckedItem(*list), -1);
    list->SetCheck(0, true);
    list->SetCheck(2, true); // the second check unchecks the first
    EXPECT_FALSE(list->GetCheck(0));
    EXPECT_TRUE(list->GetCheck(2));
    EXPECT_EQ(GetFirstCheckedItem(*list), 2);
    ASSERT_FALSE(owner.got.empty());
    EXPECT_EQ(owner.got.back().message, 2024u);
    EXPECT_EQ(owner.got.back().wParam, 2);
    EXPECT_EQ(owner.got.back().lParam, reinterpret_cast<intptr_t>(list));

    owner.got.clear();
    list->OnMenuCommand(CContextListCtrl::kEdit); // no selection: nothing
    list->OnMenuCommand(CContextListCtrl::kDelete);
    EXPECT_TRUE(owner.got.empty());
    list->OnMenuCommand(CContextListCtrl::kAdd);
    list->SetItemState(1, tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED,
                       tn::ui::LVIS_SELECTED | tn::ui::LVIS_FOCUSED);
    list->OnMenuCommand(CContextListCtrl::kEdit);
    list->OnMenuCommand(CContextListCtrl::kDeleteAll);
    ASSERT_EQ(owner.got.size(), 3u);
    EXPECT_EQ(owner.got[0].message, 32820u);
    EXPECT_EQ(owner.got[0].wParam, 3); // the row count
    EXPECT_EQ(owner.got[1].message, 32821u);
    EXPECT_EQ(owner.got[1].wParam, 1);
    EXPECT_EQ(owner.got[2].message, 32823u);
    EXPECT_EQ(list->MakeContextMenu()->actions().size(), 4);
}

TEST(TnEdit, EnterGoesToItsTargetOrElseTheMainWindow) {
    Owner main, target;
    tn::ui::SetMainWindow(&main);
    CTnEdit edit;
    edit.notifyMessage = 32899;
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_EQ(main.got.size(), 1u);
    EXPECT_EQ(main.got[0].message, 32899u);
    edit.target = &target;
    QTest::keyClick(&edit, Qt::Key_Enter);
    EXPECT_EQ(main.got.size(), 1u);
    EXPECT_EQ(target.got.size(), 1u);
    tn::ui::SetMainWindow(nullptr);
}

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
    tn::ui::CMDIFrameWnd frame;
    const int indicators[] = {tn::ui::ID_SEPARATOR, CProgressBar::kStatusPane, tn::ui::ID_INDICATOR_CAPS};
    frame.SetIndicators(indicators);
    frame.resize(1200, 400);
    frame.show();
    tn::ui::SetMainWindow(&frame);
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
    tn::ui::SetMainWindow(nullptr);
}

TEST(StatusProgress, TheResultLayersLongReadsShowInTheStatusBarFromAnyThread) {
    tn::ui::CMDIFrameWnd frame;
    const int indicators[] = {tn::ui::ID_SEPARATOR, CProgressBar::kStatusPane};
    frame.SetIndicators(indicators);
    frame.resize(900, 300);
    frame.show();
    tn::ui::SetMainWindow(&frame);
    CStatusProgressSink sink;
    sink.Begin("Mesh Indexing...", 200);
    CProgressBar* bar = frame.statusBar()->findChild<CProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(frame.GetPaneText(0), "Mesh Indexing...");
    sink.SetPos(100);
    EXPECT_EQ(bar->GetPos(), 100);
    // A worker's report reaches the bar through the window's thread.
    std::thread worker([&] { sink.SetPos(150); });
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->GetPos(), 150);
    sink.Step();
    EXPECT_EQ(bar->GetPos(), 151);
    sink.End();
    EXPECT_EQ(frame.statusBar()->findChild<CProgressBar*>(), nullptr);
    EXPECT_EQ(frame.GetPaneText(0), "Ready");
    tn::ui::SetMainWindow(nullptr);
}

class Movie : public IMovieCaptureView {
public:
    int CaptureNextFrame() override { return ++frames < total ? 1 : 0; }
    void FinishMovie() override { finished = true; }
    int frames = 0, total = 1000000;
    bool finished = false;
};

TEST(ProgressDialog, DecliningTheStopQuestionResumesTheCapture) {
    tn::ui::SetProgramStrings(&TnviewStrings());
    tn::ui::MessageRecorder rec;
    tn::ui::ScopedMessageService use(&rec);
    rec.Script({tn::ui::IDNO, tn::ui::IDYES});
    Movie movie;
    CProgressDlg dlg(&movie, nullptr);
    dlg.Create();
    QElapsedTimer clock;
    clock.start();
    // The capture starts a second after the dialog opens.
    while (movie.frames < 5 && clock.elapsed() < 5000)
        QTest::qWait(20);
    ASSERT_GE(movie.frames, 5);
    dlg.GetDlgItem(CProgressDlg::IDC_STOP)->setFocus();
    QTest::mouseClick(dlg.GetDlgItem(CProgressDlg::IDC_STOP), Qt::LeftButton);
    while (rec.records.size() < 1 && clock.elapsed() < 8000)
        QTest::qWait(10);
    ASSERT_EQ(rec.records.size(), 1u);
    EXPECT_EQ(rec.records[0].text, "The Motion Capture is stopped by user. \nAre you sure to stop it?");
    const int atNo = movie.frames;
    while (movie.frames < atNo + 3 && clock.elapsed() < 8000) // "No": capturing goes on
        QTest::qWait(10);
    EXPECT_GE(movie.frames, atNo + 3);
    QTest::mouseClick(dlg.GetDlgItem(CProgressDlg::IDC_STOP), Qt::LeftButton);
    while (dlg.isVisible() && clock.elapsed() < 10000)
        QTest::qWait(10);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(movie.finished);
}

TEST(ProgressDialog, WithoutAViewCancelAsksTheParentToStop) {
    Owner parent;
    CProgressDlg dlg(nullptr, &parent);
    dlg.Create();
    QTest::mouseClick(dlg.GetDlgItem(CProgressDlg::IDC_STOP), Qt::LeftButton);
    ASSERT_EQ(parent.got.size(), 1u);
    EXPECT_EQ(parent.got[0].message, 32897u);
    EXPECT_TRUE(dlg.isVisible()); // the parent closes it
    EXPECT_EQ(dlg.GetDlgItemText(CProgressDlg::IDC_LABEL), "Data Reading...");
}

TEST(Preview, FitKeepsTheAspectNeverEnlargesAndCentres) {
    const struct {
        int w, h, W, H;
        QRect fit;
    } cases[] = {
        {4000, 1000, 200, 100, QRect(0, 25, 200, 50)},
        {100, 50, 200, 100, QRect(50, 25, 100, 50)},
        {50, 400, 200, 100, QRect(94, 0, 12, 100)},
        {300, 300, 200, 100, QRect(0, -50, 200, 200)}, // only the longer side is limited
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAbstractPreview::FitRect(c.w, c.h, c.W, c.H), c.fit) << c.w << "x" << c.h;
}

TEST(Preview, LoadsPicturesAndSwapsWithTheAlternateOnAClick) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tn_preview_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    QImage red(40, 20, QImage::Format_RGB32), blue(20, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const QString a = QString::fromStdString((dir / "a.jpg").string()),
                  b = QString::fromStdString((dir / "b.bmp").string());
    ASSERT_TRUE(red.save(a, "JPEG"));
    ASSERT_TRUE(blue.save(b, "BMP"));
    CPicture picture;
    EXPECT_EQ(picture.Load(""), 0);
    EXPECT_EQ(picture.Load(a), 1);
    EXPECT_EQ(picture.GetWidth(), 40);
    EXPECT_EQ(picture.Load(QString::fromStdString((dir / "missing.jpg").string())), 0);

    CPreviewWnd wnd;
    wnd.resize(100, 100);
    wnd.SetImages(a, b);
    QImage img(wnd.size(), QImage::Format_RGB32);
    wnd.render(&img);
    EXPECT_GT(img.pixelColor(50, 50).red(), 200);
    EXPECT_EQ(img.pixelColor(50, 5), QColor(128, 128, 128)); // grey around the fitted picture
    QTest::mouseClick(&wnd, Qt::LeftButton);
    EXPECT_EQ(wnd.CurrentPath(), b);
    wnd.render(&img);
    EXPECT_GT(img.pixelColor(50, 50).blue(), 200);
    fs::remove_all(dir);
}

const tn::ui::DlgItem kGridDlg[] = {
    {tn::ui::Ctl::Static, 1259, "", 7, 7, 150, 100},
    {tn::ui::Ctl::Static, 1192, "", 160, 7, 60, 60},
};

TEST(InPlaceControls, GridAndPreviewTakeTheirControlsPlaces) {
    tn::ui::Dialog dlg("Grid", 230, 120, kGridDlg);
    const QRect place = dlg.GetDlgItem(1259)->geometry();
    auto* grid = new CPropGridCtrl;
    EXPECT_EQ(CPropGridCtrl::CreateInPlace(grid, &dlg), 1);
    EXPECT_EQ(CPropGridCtrl::CreateInPlace(grid, &dlg), 1); // once
    EXPECT_EQ(dlg.GetDlgItem(1259), grid);
    EXPECT_EQ(grid->geometry(), place);
    EXPECT_TRUE(grid->HighlightChanged());
    int notes = 0;
    dlg.On(tn::ui::Notify::SelChange, 1259, [&] { ++notes; });
    auto* item = grid->AddCategory("PostState")
                     ->AddChildItem(new tn::ui::CPropertyGridItem(tn::ui::PropKind::Text, "imagePath", "a"));
    grid->EditValue(item, "b");
    EXPECT_EQ(notes, 1);
    auto* preview = new CPreviewWnd;
    EXPECT_EQ(CPreviewWnd::CreateInPlace(preview, &dlg), 1);
    EXPECT_EQ(dlg.GetDlgItem(1192), preview);
}

TEST(InPlaceControls, AStateListsItsSettingsInTheGrid) {
    CPropGridCtrl grid;
    CStoreGrid face(&grid);
    CState state;
    state.m_imagePath = "/runs/a.jpg";
    state.m_docState.path = "/runs/a.rltx";
    state.m_docState.desc = "first fill";
    EXPECT_EQ(state.FillPropertyGrid(face, 1), 1);
    tn::ui::CPropertyGridItem* doc = grid.FindItem("DocState");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->ChildItems().size(), 3u);
    EXPECT_EQ(doc->ChildItems()[1]->GetCaption(), "Description");
    EXPECT_EQ(doc->ChildItems()[1]->GetValue(), "first fill");
    EXPECT_EQ(doc->ChildItems()[1]->GetDescription(), "This is Description.");
    EXPECT_TRUE(doc->ChildItems()[0]->IsReadOnly());
    EXPECT_EQ(grid.FindItem("imagePath")->GetValue(), "/runs/a.jpg");
    EXPECT_EQ(state.UpdateFromPropertyGrid(face), 1);
}

} // namespace
} // namespace tn::view
