// The result view's pictures in the running program (offscreen, frames from the EGL context):
// capture, image files read back by Pillow and djpeg, printing to PDF read back by poppler,
// the slide read back by zipfile and ElementTree, the clipboard, and movies read back by
// ffprobe and ffmpeg.
#include "view/app/apptest.h"

#include "platform/base/otheruser_testutil.h"
#include "platform/pptx/pptx.h"
#include "platform/ui/fontmgr.h"
#include "platform/ui/printpreview.h"
#include "view/app/capture.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/recorddlg.h"
#include "view/render/moviewriter.h"
#include "view/results/postrecords.h"
#include "view/results/resulttypes.h"

#include <QClipboard>
#include <QDockWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <array>
#include <cstdio>
#include <fstream>

namespace tn::view::test {
namespace {

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

uint32_t Le32(const Dib& d, std::size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

struct Pictures : AppFixture {
    CTQPostView* view = nullptr;
    // The generated project with a result shown in a view of `w` x `h` pixels.
    bool Open(int kind, int type, int frame, int w, int h) {
        if (!Start() || !app->OpenDocumentFile(CopyProject(dir))) return false;
        Frame().show();
        QCoreApplication::processEvents();
        if (Frame().SelectResult(kind, type, frame, -1) != 1) return false;
        view = static_cast<CTQPostView*>(Frame().GetActiveView());
        if (!view) return false;
        Resize(w, h);
        return view->GetSurface() != CTQPostView::Surface::Message;
    }
    void Resize(int w, int h) {
        view->setMinimumSize(1, 1);
        view->setFixedSize(w, h);
        QCoreApplication::processEvents();
    }
};

TEST_F(Pictures, CaptureWidthIsCutToFourAndFilesReadBackUpright) {
    ASSERT_TRUE(Open(0, 1, -1, 803, 300));
    const Dib shot = view->CaptureDIB();
    ASSERT_EQ(Le32(shot, 4), 800u);
    EXPECT_EQ(Le32(shot, 8), 300u);
    EXPECT_EQ(shot.size(), 40u + 800 * 300 * 3);

    Resize(3, 300);
    const Dib narrow = view->CaptureDIB();
    ASSERT_EQ(narrow.size(), 40u);
    EXPECT_EQ(Le32(narrow, 4), 0u);
    EXPECT_TRUE(messages.records.empty());

    Resize(640, 480);
    const Dib image = view->CaptureDIB();
    ASSERT_EQ(image.size(), 40u + 640 * 480 * 3);
    const std::string bmp = (dir / "shot.bmp").string(), jpg = (dir / "shot.jpg").string();
    ASSERT_EQ(view->SaveImageFile(image, bmp), 1);
    ASSERT_EQ(view->SaveImageFile(image, jpg), 1);
    EXPECT_EQ(fs::file_size(bmp), 921654u);
    // The DIB's last row is the picture's top row: compare corners through Pillow and djpeg.
    auto dibPixel = [&](int x, int yFromTop) {
        const uint8_t* p = image.data() + 40 + (std::size_t(479 - yFromTop) * 640 + x) * 3;
        return std::array<int, 3>{p[2], p[1], p[0]};
    };
    const std::string pil = Shell("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + bmp +
                                  "'); print(im.size, im.getpixel((2, 2)), im.getpixel((637, 477)))\"");
    const auto top = dibPixel(2, 2), bottom = dibPixel(637, 477);
    char expect[128];
    std::snprintf(expect, sizeof expect, "(640, 480) (%d, %d, %d) (%d, %d, %d)\n", top[0], top[1], top[2],
                  bottom[0], bottom[1], bottom[2]);
    EXPECT_EQ(pil, expect);
    EXPECT_NE(top, bottom) << "the gradient background tells top from bottom";
    const std::string ppm = Shell("djpeg -pnm '" + jpg + "'");
    ASSERT_GT(ppm.size(), 640u * 480 * 3);
    const std::size_t body = ppm.size() - 640u * 480 * 3;
    auto jpgPixel = [&](int x, int y) {
        const std::size_t at = body + (std::size_t(y) * 640 + x) * 3;
        return std::array<int, 3>{uint8_t(ppm[at]), uint8_t(ppm[at + 1]), uint8_t(ppm[at + 2])};
    };
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(jpgPixel(2, 2)[c], top[c], 6);
        EXPECT_NEAR(jpgPixel(637, 477)[c], bottom[c], 6);
    }

    // "Save to Image File": the typed name decides the format; a failed save says why.
    dialogs.ScriptFile(QString::fromStdString((dir / "typed.bmp").string()));
    ASSERT_TRUE(Frame().SendCommand(32829));
    std::ifstream in(dir / "typed.bmp", std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
    dialogs.ScriptFile(QString::fromStdString((dir / "no" / "such" / "x.jpg").string()));
    messages.records.clear();
    ASSERT_TRUE(Frame().SendCommand(32829));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_NE(messages.records[0].text.indexOf("x.jpg"), -1) << messages.records[0].text.toStdString();
}

TEST_F(Pictures, PrintedPageCarriesTheHeaderAndTheWholePicture) {
    ASSERT_TRUE(Open(0, 1, -1, 600, 300));
    // A cyclic project at its 11th cycle.
    theResultProject->cycleNumbers = {1, 11};
    theResultProject->currentCycle = 11;
    const Dib image = view->CaptureDIB();
    for (auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        const std::string pdf =
            (dir / (orientation == QPageLayout::Landscape ? "land.pdf" : "port.pdf")).string();
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            printer.setPageOrientation(orientation);
            view->PrintPicture(printer, image);
        }
        const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
        for (const char* line :
             {"Path: ", "Project Name: cast", "Result Type: ", "Cyclic Process: 11th Cycle",
              "Maximum Value: ", "Minum Value: ", "Current Critical Value: "})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        const std::string images = Shell("pdfimages -list '" + pdf + "'");
        EXPECT_NE(images.find("  600   300 "), std::string::npos) << images;
        const std::string info = Shell("pdfinfo '" + pdf + "'");
        EXPECT_NE(info.find("Pages:           1"), std::string::npos);
    }
    // A near-square picture on a landscape page fits by the page's height, not its width.
    Resize(400, 380);
    const Dib square = view->CaptureDIB();
    const std::string pdf = (dir / "square.pdf").string();
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0));
        view->PrintPicture(printer, square);
    }
    // The page as grey pixels: the picture's row at mid-height against the page's size.
    const std::string pgm = Shell("pdftoppm -r 30 -gray '" + pdf + "'");
    int pw = 0, ph = 0, maxval = 0, used = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &pw, &ph, &maxval, &used), 3);
    ASSERT_GT(pw, ph);
    const std::size_t start = std::size_t(used) + 1;
    int left = -1, right = -1;
    for (int x = 0; x < pw; ++x)
        if (uint8_t(pgm[start + std::size_t(ph / 2) * pw + x]) < 250) {
            if (left < 0) left = x;
            right = x;
        }
    EXPECT_NEAR(right - left + 1, ph * 400.0 / 380.0, 3.0) << pw << "x" << ph;
    EXPECT_NEAR(left, (pw - ph * 400.0 / 380.0) / 2, 3.0);

    EXPECT_EQ(CycleOrdinal(2), "2nd");
    EXPECT_EQ(CycleOrdinal(21), "21th");

    // The parameter line of a combined defect, and a progress result without its frame.
    CTQPostDoc* doc = Frame().ActivePostDoc();
    CombinedDefectArgs& c = theResultProject->combinedDefectArgs;
    c.name = "Shrinkage set";
    c.resultA = 0;
    c.resultB = 1;
    c.resultC = 0; // below 1: none
    c.expA = 2;
    c.paramK = 0.5f;
    doc->m_nResultType = 7;
    std::vector<std::string> lines = PrintHeaderTexts(doc, theResultProject, 0);
    ASSERT_EQ(lines.size(), 5u);
    const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
    EXPECT_EQ(lines[3], "Parameter: [Shrinkage set]    " + names.GetFinalResultName(0) + " + " +
                            names.GetFinalResultName(1) + " + None, a=2, b=1, c=1, d=1, K=0.5");
    EXPECT_EQ(lines[2].rfind(
                  "Result Type:  " + names.GetFinalResultName(7) + " ,      Cyclic Process: 11th Cycle", 0),
              0u)
        << lines[2];
    doc->m_nMainType = 1;
    doc->m_nFrame = 99;
    lines = PrintHeaderTexts(doc, theResultProject, 0);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Result Type: Result is not Loaded,      ");
    EXPECT_EQ(lines[3], "");
    doc->m_nMainType = 0;
    doc->m_nResultType = 1;
}

TEST_F(Pictures, PreviewTakesTheWorkspacesPlaceAndPrintsItsPage) {
    ASSERT_TRUE(Open(0, 1, -1, 600, 300));
    CMainFrame& f = Frame();
    QMdiArea* workspace = f.MdiClient();
    const qsizetype windows = workspace->subWindowList().size();
    std::vector<QWidget*> shown; // panes and toolbars showing before the preview
    for (QDockWidget* pane : f.findChildren<QDockWidget*>())
        if (pane->isVisible()) shown.push_back(pane);
    for (QToolBar* bar : f.ToolBars())
        if (bar->isVisible()) shown.push_back(bar);
    ASSERT_FALSE(shown.empty());

    ASSERT_TRUE(f.SendCommand(57609));
    auto* preview = qobject_cast<tn::ui::CPrintPreview*>(f.WorkspaceReplacement());
    ASSERT_NE(preview, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->window(), &f) << "inside the main frame, not a window of its own";
    EXPECT_FALSE(workspace->isVisible());
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(f.InPrintPreviewLayout());
    for (QWidget* w : shown)
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString();
    using P = tn::ui::CPrintPreview;
    std::vector<std::string> texts;
    for (int b = 0; b < P::kButtons; ++b)
        texts.push_back(preview->Action(P::Button(b))->text().toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"&Print...", "&Next Page", "Pre&v Page", "&Two Page",
                                               "Zoom &In", "Zoom &Out", "&Close"}));
    // One page: no paging, no second page to face it; zoom in two steps and back.
    EXPECT_EQ(preview->PageCount(), 1);
    EXPECT_FALSE(preview->Action(P::kNextPage)->isEnabled());
    EXPECT_FALSE(preview->Action(P::kPrevPage)->isEnabled());
    EXPECT_FALSE(preview->Action(P::kTwoPage)->isEnabled());
    EXPECT_FALSE(preview->Action(P::kZoomOut)->isEnabled());
    preview->Action(P::kZoomIn)->trigger();
    preview->Action(P::kZoomIn)->trigger();
    EXPECT_EQ(preview->ZoomStep(), 2);
    EXPECT_FALSE(preview->Action(P::kZoomIn)->isEnabled());
    preview->Action(P::kZoomOut)->trigger();
    EXPECT_EQ(preview->ZoomStep(), 1);
    // A second "Print Preview" while one shows opens nothing.
    f.SendCommand(57609);
    EXPECT_EQ(f.WorkspaceReplacement(), preview);

    // "Print..." from the preview: the same page (to a PDF file here), then the preview closes.
    const std::string pdf = (dir / "preview.pdf").string();
    preview->Printer().setOutputFormat(QPrinter::PdfFormat);
    preview->Printer().setOutputFileName(QString::fromStdString(pdf));
    QPointer<P> alive(preview);
    preview->Action(P::kPrint)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive);
    const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    for (const char* line : {"Path: ", "Project Name: cast", "Result Type: ", "Maximum Value: "})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_NE(Shell("pdfimages -list '" + pdf + "'").find("  600   300 "), std::string::npos);
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("Pages:           1"), std::string::npos);

    // The workspace, its windows, the panes and the toolbars are back.
    EXPECT_EQ(f.WorkspaceReplacement(), nullptr);
    EXPECT_TRUE(workspace->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(workspace->subWindowList().size(), windows);
    EXPECT_FALSE(f.InPrintPreviewLayout());
    for (QWidget* w : shown)
        EXPECT_TRUE(w->isVisible()) << w->windowTitle().toStdString();
    EXPECT_FALSE(view->CaptureDIB().empty()) << "the view draws again";

    // Escape closes a preview as "Close" does.
    ASSERT_TRUE(f.SendCommand(57609));
    alive = qobject_cast<P*>(f.WorkspaceReplacement());
    ASSERT_TRUE(alive);
    QTest::keyClick(alive.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(f.InPrintPreviewLayout());
}

TEST_F(Pictures, PrintHeaderTakesTheFontTablesHeaderEntry) {
    ASSERT_TRUE(Open(0, 1, -1, 400, 300));
    tn::ui::LOGFONTW saved, serif;
    ASSERT_EQ(tn::ui::CFontMgr::GetLogFont(saved, 1), 1);
    serif = saved;
    tn::ui::SetFaceName(serif, u"DejaVu Serif");
    const Dib image = view->CaptureDIB();
    // The header's cell height in printer dots: 100 and 300 at 600 dots per inch give lines of
    // 12 and 36 points.
    auto print = [&](const tn::ui::LOGFONTW& lf, const char* name) {
        tn::ui::CFontMgr::Global()->SetLogFont(1, lf);
        const std::string pdf = (dir / name).string();
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setResolution(tn::ui::kPrintDpi);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            view->PrintPicture(printer, image);
        }
        return pdf;
    };
    const std::string plain = print(saved, "plain.pdf");
    serif.lfHeight = 300;
    const std::string big = print(serif, "serif.pdf");
    tn::ui::CFontMgr::Global()->SetLogFont(1, saved);
    EXPECT_EQ(Shell("pdffonts '" + plain + "'").find("Serif"), std::string::npos);
    EXPECT_NE(Shell("pdffonts '" + big + "'").find("DejaVuSerif"), std::string::npos);
    // The word "Path:" as poppler places it: its box height follows the entry's height.
    auto pathHeight = [&](const std::string& pdf) {
        const std::string html = Shell("pdftotext -bbox '" + pdf + "' -");
        const std::size_t at = html.find(">Path:</word>");
        if (at == std::string::npos) return 0.0;
        const std::size_t open = html.rfind("<word", at);
        double x0, y0, x1, y1;
        if (std::sscanf(html.c_str() + open, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0,
                        &y0, &x1, &y1) != 4)
            return 0.0;
        return y1 - y0;
    };
    const double small = pathHeight(plain), large = pathHeight(big);
    ASSERT_GT(small, 0.0);
    EXPECT_NEAR(large / small, 3.0, 0.4);
    EXPECT_NEAR(small, 12.0, 3.0);
}

TEST_F(Pictures, SlideHoldsThePictureAndLeavesTheClipboardAlone) {
    ASSERT_TRUE(Open(0, 1, -1, 400, 300));
    std::string opened;
    Frame().openWithDesktop = [&opened](const std::string& path) {
        opened = path;
        return true;
    };
    QApplication::clipboard()->setText("the user's text");
    CPreference::Instance().m_strTemplatePath = (dir / "none.pot").string();
    ASSERT_TRUE(Frame().SendCommand(61678));
    ASSERT_EQ(messages.records.size(), 1u);
    EXPECT_EQ(messages.records[0].text, "There is no template file for Tndossier.");
    EXPECT_TRUE(opened.empty());

    // Another user links the scratch picture's old fixed name in the shared temporary folder
    // to a file of ours: the slide's picture never goes there.
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim) << "private";
    const fs::path guessed =
        fs::temp_directory_path() / ("tnview_slide_" + std::to_string(::getpid()) + ".jpg");
    fs::remove(guessed);
    auto plant = [&] { return ::symlink(victim.c_str(), guessed.c_str()) == 0; };
    ASSERT_TRUE(tn::test::CanActAsOtherUser() ? tn::test::AsOtherUser(plant) : plant());
    CPreference::Instance().m_strTemplatePath = std::string(TN_SLIDE_TEMPLATES_DIR) + "/template1.potx";
    ASSERT_TRUE(Frame().SendCommand(61678));
    EXPECT_TRUE(fs::is_symlink(guessed));
    fs::remove(guessed);
    std::ifstream victimIn(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victimIn), {}), "private");
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(fs::path(opened).parent_path(), fs::path(theResultProject->GetDirectory()).parent_path());
    const std::string facts = Shell("/usr/bin/python3 " TN_PPTX_READBACK " '" + opened + "'");
    EXPECT_NE(facts.find("slides 1\nslide 1 layout slideLayout2.xml\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("shape 1 3 pic box="), std::string::npos) << facts;
    EXPECT_EQ(QApplication::clipboard()->text(), "the user's text");

    // A second export never overwrites the first.
    const std::string first = opened;
    ASSERT_TRUE(Frame().SendCommand(61678));
    EXPECT_NE(opened, first);
    EXPECT_TRUE(fs::exists(first));

    // "Copy to Clipboard" puts the capture there.
    ASSERT_TRUE(Frame().SendCommand(32852));
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(400, 300));
}

TEST_F(Pictures, MoviesOfAFinalResultProbeWithEveryStep) {
    ASSERT_TRUE(Open(0, 1, -1, 320, 240));
    theResultProject->animationStep = 9; // ten steps through the solidification time
    CTQPostDoc* doc = Frame().ActivePostDoc();
    ASSERT_NE(doc->m_pAniController, nullptr);
    const int frames = doc->m_pAniController->GetCount();
    ASSERT_EQ(frames, 10);
    CTQPostView::SetRecordWithoutDialog(true);
    for (const char* name : {"Run.avi", "Run.MPG"}) {
        const std::string movie = (dir / name).string();
        ASSERT_EQ(view->RecordMovie(movie), 0);
        ASSERT_TRUE(fs::exists(movie)) << name;
        const std::string probe =
            Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                  "stream=width,height,nb_read_frames:format=format_name -of default=nw=1 '" +
                  movie + "'");
        EXPECT_NE(probe.find("width=320"), std::string::npos) << probe;
        EXPECT_NE(probe.find("nb_read_frames=" + std::to_string(frames)), std::string::npos) << probe;
        EXPECT_NE(probe.find(std::string("format_name=") + (name[4] == 'a' ? "avi" : "mpeg")),
                  std::string::npos)
            << probe;
        EXPECT_EQ(Shell("ffmpeg -v error -i '" + movie + "' -f null - 2>&1"), "");
    }
    EXPECT_EQ(Frame().windowTitle(), "tnview");

    // Through the record dialog: frames 3 to the last, with the JPEG sequence.
    messages.records.clear();
    const std::string movie = (dir / "seq.avi").string();
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<CMotionCaptureDlg*>(QApplication::activeModalWidget());
        if (!dlg) return;
        dlg->SetDlgItemText(CMotionCaptureDlg::IDC_FIRST, "3");
        dlg->SetDlgItemText(CMotionCaptureDlg::IDC_PATH, QString::fromStdString(movie));
        dlg->CheckDlgButton(CMotionCaptureDlg::IDC_MAKE_JPEG, 1);
        dlg->SendNotify(tn::ui::IDOK, tn::ui::Notify::Clicked);
    });
    ASSERT_EQ(view->RecordMovie({}), 0);
    EXPECT_TRUE(fs::exists(dir / "seq_002.jpg"));
    EXPECT_FALSE(fs::exists(dir / "seq_001.jpg"));
    EXPECT_TRUE(fs::exists(
        dir / ("seq_" + std::string(frames - 1 < 10 ? "00" : "0") + std::to_string(frames - 1) + ".jpg")));
    const std::string probe =
        Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of default=nw=1 '" +
              movie + "'");
    EXPECT_NE(probe.find("nb_read_frames=" + std::to_string(frames - 2)), std::string::npos) << probe;
    CTQPostView::SetRecordWithoutDialog(false);
}

} // namespace
} // namespace tn::view::test

namespace tn::view::test {
namespace {

TEST(PictureConversions, BitmapsBecomeDibsOfTheirDepthAndComeBack) {
    QImage mono(9, 2, QImage::Format_Mono);
    mono.setColor(0, qRgb(0, 0, 0));
    mono.setColor(1, qRgb(255, 255, 255));
    mono.fill(0);
    mono.setPixel(0, 0, 1); // top left white
    const Dib one = BitmapToDib(mono);
    ASSERT_EQ(one.size(), 40u + 8 + 4 * 2); // a 2-entry table, rows of 4 bytes
    EXPECT_EQ(one[14], 1);
    EXPECT_EQ(one[40 + 4], 255);             // entry 1 white
    EXPECT_EQ(one[40 + 8 + 4] & 0x80, 0x80); // the top row is the DIB's last

    QImage sixteen(5, 3, QImage::Format_RGB16);
    sixteen.fill(QColor(255, 0, 0));
    sixteen.setPixelColor(4, 0, QColor(0, 0, 255));
    const Dib wide = BitmapToDib(sixteen);
    EXPECT_EQ(wide[14], 24);
    const QImage back = DibToImage(wide);
    ASSERT_EQ(back.size(), QSize(5, 3));
    EXPECT_EQ(back.pixelColor(0, 2), QColor(255, 0, 0));
    EXPECT_EQ(back.pixelColor(4, 0), QColor(0, 0, 255));
    EXPECT_TRUE(BitmapToDib(QImage()).empty());
    EXPECT_TRUE(DibToImage(MakeDib(4, 4, 8, 256)).isNull());
}

} // namespace
} // namespace tn::view::test
