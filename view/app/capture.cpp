// The result view's pictures: capture, image files, clipboard, printing and the slide.
#include "view/app/capture.h"

#include "platform/base/fileio.h"
#include "platform/base/process.h"
#include "platform/gl/glapi.h"
#include "platform/pptx/pptx.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/fontmgr.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printpreview.h"
#include "view/analysis/report/dqelem.h"
#include "view/app/mainframe.h"
#include "view/app/postapp.h"
#include "view/app/postview.h"
#include "view/document/preference.h"
#include "view/results/resfile.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

#include <cstring>
#include <ctime>
#include <filesystem>

namespace tn::view {

namespace {

constexpr std::size_t kHeader = 40;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

QImage DibToImage(const Dib& dib) {
    if (dib.size() < kHeader || Le32(dib.data()) != 40) return {};
    const int32_t width = int32_t(Le32(dib.data() + 4)), height = int32_t(Le32(dib.data() + 8));
    const uint16_t bits = uint16_t(dib[14] | dib[15] << 8);
    if (bits != 24 || Le32(dib.data() + 16) != 0 || width < 1 || height == 0 || height == INT32_MIN)
        return {};
    const int rows = height < 0 ? -height : height;
    const std::size_t stride = ((24u * std::size_t(width) + 31) / 32) * 4;
    if (dib.size() < kHeader + stride * std::size_t(rows)) return {};
    QImage image(width, rows, QImage::Format_RGB888);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = dib.data() + kHeader + stride * std::size_t(height > 0 ? rows - 1 - y : y);
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < width; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return image;
}

Dib BitmapToDib(const QImage& image) {
    if (image.isNull()) return {};
    int bits = 24;
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        bits = 1;
    else if (image.format() == QImage::Format_Indexed8 && image.colorCount() <= 256)
        bits = 8;
    const QImage src = bits == 1   ? image.convertToFormat(QImage::Format_Mono)
                       : bits == 8 ? image
                                   : image.convertToFormat(QImage::Format_RGB888);
    const int table = bits == 24 ? 0 : bits == 1 ? 2 : 256;
    Dib dib = MakeDib(src.width(), src.height(), bits, table);
    if (dib.empty()) return {};
    for (int i = 0; i < table && i < src.colorCount(); ++i) {
        const QRgb c = src.color(i);
        uint8_t* e = dib.data() + kHeader + 4 * std::size_t(i);
        e[0] = uint8_t(qBlue(c));
        e[1] = uint8_t(qGreen(c));
        e[2] = uint8_t(qRed(c));
    }
    const std::size_t stride = ((std::size_t(bits) * std::size_t(src.width()) + 31) / 32) * 4;
    const std::size_t rowBytes = (std::size_t(bits) * std::size_t(src.width()) + 7) / 8;
    uint8_t* bitsAt = dib.data() + kHeader + 4 * std::size_t(table);
    for (int y = 0; y < src.height(); ++y) {
        uint8_t* dst = bitsAt + stride * std::size_t(src.height() - 1 - y); // bottom-up
        const uchar* line = src.constScanLine(y);
        if (bits == 24) {
            for (int x = 0; x < src.width(); ++x) {
                dst[3 * x] = line[3 * x + 2];
                dst[3 * x + 1] = line[3 * x + 1];
                dst[3 * x + 2] = line[3 * x];
            }
        } else {
            std::memcpy(dst, line, rowBytes);
        }
    }
    return dib;
}

std::string FormatPrintTime(std::time_t when) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    localtime_r(&when, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %s %02d, %d %02d:%02d:%02d", days[t.tm_wday % 7],
                  months[t.tm_mon % 12], t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string CycleOrdinal(int cycle) {
    switch (cycle) {
    case 1:
        return "1st";
    case 2:
        return "2nd";
    case 3:
        return "3rd";
    default:
        return std::to_string(cycle) + "th";
    }
}

// ---- the view's commands ------------------------------------------------------------------

Dib CTQPostView::CaptureDIB() {
    const bool ready = created_ && surface_ != Surface::Message &&
                       (surface_ != Surface::Offscreen || EnsureOffscreen(PixelWidth(), PixelHeight()));
    if (!ready || (GetDocument() && GetDocument()->m_bBusy)) {
        tn::ui::AfxMessageBox("CaptureDIB ERROR 1");
        return {};
    }
    RenderFrame();
    if (MakeWindowCurrent() != 1) {
        tn::ui::AfxMessageBox("CaptureDIB ERROR 1");
        return {};
    }
    glFinish();
    if (m_nWidth - m_nWidth % 4 < 1 || m_nHeight < 1) {
        // Narrower than 4 pixels: an image of width 0, no pixels.
        Dib empty(kHeader, 0);
        empty[0] = 40;
        std::memcpy(empty.data() + 8, &m_nHeight, 4);
        empty[12] = 1;
        empty[14] = 24;
        return empty;
    }
    Dib dib = CaptureGLPixels(m_nWidth, m_nHeight);
    if (dib.empty()) tn::ui::AfxMessageBox("CaptureDIB ERROR 2");
    return dib;
}

int CTQPostView::SaveImageFile(const Dib& image, const std::string& path) {
    std::string error;
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // The name the user typed decides the format; a name without ".bmp" is a JPEG.
    const int ok = ext == ".bmp" ? CTQImageConv().SaveDIBFile(image, path, &error)
                                 : CTQImageConv().SaveDibAsJpeg(image, path, &error);
    if (!ok) tn::ui::AfxMessageBox(QString::fromStdString(error.empty() ? "Cannot write " + path : error));
    return ok;
}

std::string CTQPostView::ExportSlide(const Dib& image) {
    namespace fs = std::filesystem;
    const fs::path tmpl = FindReportTemplate(CPreference::Instance().m_strTemplatePath);
    if (tmpl.empty()) {
        tn::ui::AfxMessageBox("There is no template file for Tndossier.");
        return {};
    }
    const QImage picture = DibToImage(image);
    if (picture.isNull()) return {};
    std::string error;
    tn::pptx::Presentation p;
    if (!p.open(tmpl, &error)) {
        tn::ui::AfxMessageBox(QString::fromStdString(error));
        return {};
    }
    // A template whose only slide is a title page starts empty.
    if (p.slideCount() == 1) p.deleteSlide(1);
    const int slide = AddReportSlide(p, 1);
    // The picture's scratch file in a folder of our own: a fixed name in the shared temporary
    // folder could be taken or linked by another user first.
    const tn::PrivateTempDir scratch("tnview_slide");
    const fs::path jpeg = scratch.path().empty() ? fs::path() : scratch.path() / "slide.jpg";
    CDQElemClipboard element;
    element.m_picture = jpeg;
    element.m_width = picture.width();
    element.m_height = picture.height();
    SlideShapes shapes{&p, slide};
    const bool placed = slide > 0 && !jpeg.empty() && CTQImageConv().SaveDibAsJpeg(image, jpeg, &error) &&
                        element.WriteToSlide(shapes, 1);
    // Beside the project, never over an earlier slide file of the user's.
    const std::string base = theResultProject ? theResultProject->GetDirectory() + theResultProject->GetName()
                                              : (fs::temp_directory_path() / "tnview").string();
    std::string out = base + "_slide.pptx";
    for (int n = 2; fs::exists(out) && n < 1000; ++n)
        out = base + "_slide_" + std::to_string(n) + ".pptx";
    const bool saved = placed && p.save(out, &error);
    if (!saved) {
        tn::ui::AfxMessageBox(QString::fromStdString(error.empty() ? "The slide could not be made." : error));
        return {};
    }
    return out;
}

std::vector<std::string> PrintHeaderTexts(const CPostDocCore* doc, const CResultProject* project,
                                          std::time_t now) {
    std::string dir = project ? project->GetDirectory() : std::string();
    if (!dir.empty()) dir.pop_back(); // without the final separator
    std::vector<std::string> lines;
    lines.push_back("Path: " + dir + "  " + FormatPrintTime(now));
    lines.push_back("Project Name: " + (project ? project->GetName() : std::string()));

    char buf[512];
    auto fmt = [&buf](const char* format, auto... values) {
        std::snprintf(buf, sizeof buf, format, values...);
        return std::string(buf);
    };
    const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
    std::string E = "Result is not Loaded", F, G, P, Q;
    const double maxV = doc ? doc->m_legend.m_fMaximum : 0, minV = doc ? doc->m_legend.m_fMinimum : 0;
    const CResFile* frame = nullptr;
    if (doc && doc->m_nMainType == MainType::kProgress && project && doc->m_nFrame >= 0 &&
        doc->m_nFrame < int(project->cycleFrames.size()))
        frame = project->cycleFrames[std::size_t(doc->m_nFrame)];
    if (doc && doc->m_nMainType == MainType::kProgress && frame) {
        E = " " + names.GetProgressResultName(doc->m_nResultType) + " ";
        F = fmt("Time: %g(sec)  Filling: %5.2f(%%)  Solidification: %5.2f(%%)", double(frame->time),
                double(frame->filledFraction) * 100, double(frame->solidifiedFraction) * 100);
        G = fmt("Maximum Value: %g, Minum Value: %g", maxV, minV);
    } else if (doc && doc->m_nMainType == MainType::kFinal) {
        const int type = doc->m_nResultType;
        E = " " + names.GetFinalResultName(type) + " ";
        if (type == FinalType::kProbabilisticDefect && project)
            E += fmt("Defect potential = %g", double(project->probabilisticDefect.defectPotential));
        F = project && !project->cycleNumbers.empty()
                ? "Cyclic Process: " + CycleOrdinal(project->currentCycle) + " Cycle"
                : "No Cyclic Process";
        G = fmt("Maximum Value: %g, Minum Value: %g, Current Critical Value: %g", maxV, minV,
                double(doc->m_fCriticalValue));
        if (project && type == FinalType::kCombinedDefect) {
            const CombinedDefectArgs& c = project->combinedDefectArgs;
            P = c.name;
            Q = names.GetFinalResultName(c.resultA) + " + " + names.GetFinalResultName(c.resultB) + " + " +
                (c.resultC < 1 ? std::string("None") : names.GetFinalResultName(c.resultC));
            Q += fmt(", a=%g", double(c.expA)) + fmt(", b=%g", double(c.expB)) +
                 fmt(", c=%g", double(c.expC)) + fmt(", d=%g", double(c.expD)) +
                 fmt(", K=%g", double(c.paramK));
        } else if (project && type == FinalType::kMicrostructureLength) {
            const MicrostructureParams& m = project->microstructure;
            Q = fmt("a=%g", double(m.a)) + fmt(", b=%g", double(m.b)) + fmt(", c=%g", double(m.c));
        } else if (project && type >= FinalType::kVickersHardness && type <= FinalType::kElongation) {
            const MechanicalParams::Relation& r =
                type == FinalType::kVickersHardness   ? project->mechanical.hardness
                : type == FinalType::kTensileStrength ? project->mechanical.tensile
                                                      : project->mechanical.elongation;
            Q = fmt("a=%g", double(r.a)) + fmt(", b=%g", double(r.b)) + fmt(", c=%g", double(r.c));
        } else if (project && type == FinalType::kSdas) {
            Q = fmt("b=%g", double(project->microstructure.sdasB)) +
                fmt(", n=%g", double(project->microstructure.sdasN));
        }
    }
    lines.push_back("Result Type: " + E + ",      " + F);
    // Only the combined defect keeps its parameter set's name in the project; the others
    // show their coefficients under an empty name.
    if (!P.empty() || !Q.empty()) lines.push_back("Parameter: [" + P + "]    " + Q);
    lines.push_back(G);
    return lines;
}

void CTQPostView::DrawPrintHeader(QPainter& painter, int pageWidth) {
    // The font table's print-header entry; its height is the text cell in printer dots.
    tn::ui::LOGFONTW lf;
    if (!tn::ui::CFontMgr::GetLogFont(lf, 1)) {
        lf.lfHeight = 100;
        lf.lfWeight = tn::ui::FW_NORMAL;
        tn::ui::SetFaceName(lf, u"Tahoma");
    }
    QFont font = tn::ui::CreateFontIndirect(lf);
    painter.setFont(font);
    int h = painter.fontMetrics().height();
    if (lf.lfHeight > 0 && h > 0 && font.pixelSize() > 0) {
        // A positive height is the whole cell: the face's own ascent and descent fill it.
        font.setPixelSize(std::max(1, int(double(font.pixelSize()) * lf.lfHeight / h)));
        painter.setFont(font);
        h = lf.lfHeight;
    }
    const std::vector<std::string> lines =
        PrintHeaderTexts(GetDocument(), theResultProject, std::time(nullptr));
    QRect r(0, 30, pageWidth, h);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 1) {
            painter.drawLine(0, h + 70, pageWidth, h + 70);
            r.translate(0, h + 110);
        } else if (i > 1) {
            r.translate(0, h + 30);
        }
        painter.drawText(r, Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                         QString::fromStdString(lines[i]));
    }
}

void CTQPostView::PrintPicture(QPrinter& printer, const Dib& image) {
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    DrawPrintHeader(painter, page.width());
    const QImage picture = DibToImage(image);
    if (picture.isNull()) return; // a failed capture prints the header alone
    // The whole picture on the page, whatever its shape: the smaller of the two scales.
    const double scale =
        std::min(double(page.width()) / picture.width(), double(page.height()) / picture.height());
    const int w = int(picture.width() * scale), h = int(picture.height() * scale);
    painter.drawImage(QRect((page.width() - w) / 2, (page.height() - h) / 2, w, h), picture);
}

tn::ui::CPrintPreview* CTQPostView::OpenPrintPreview() {
    auto* frame = dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
    if (!frame || frame->WorkspaceReplacement()) return nullptr;
    // The picture is taken before the preview covers the view; it lives as long as the preview.
    const Dib image = CaptureDIB();
    // The preview layout: the docking panes and the toolbars give the page the room (a
    // full-screen frame has them hidden already), and the layout is not saved meanwhile.
    const bool entered = !frame->InPrintPreviewLayout();
    if (entered) {
        if (!frame->IsFullScreen()) {
            frame->SetPanesPreviewMode(true);
            frame->SetCommandBarsPreviewMode(true);
        }
        frame->SetPrintPreviewLayout(true);
    }
    QPointer<CMainFrame> main(frame);
    auto leave = [main, entered] {
        if (!main || !entered || !main->InPrintPreviewLayout()) return;
        if (!main->IsFullScreen()) {
            main->SetPanesPreviewMode(false);
            main->SetCommandBarsPreviewMode(false);
        }
        main->SetPrintPreviewLayout(false);
    };
    QPointer<CTQPostView> self(this);
    const CTQPostApp* app = CTQPostApp::Instance();
    tn::ui::CPrintPreview* preview = tn::ui::ShowPrintPreview(
        frame,
        [self, image](QPrinter& printer) {
            if (self) self->PrintPicture(printer, image);
        },
        app ? &app->PrinterSettings() : nullptr, leave);
    if (!preview) leave();
    return preview;
}

void CTQPostView::RegisterPictureCommands() {
    // "Save to &Image File"
    OnCommand(32829, [this] {
        UpdateAllPostDocuments(kHintStopTimers);
        setFocus();
        const Dib image = CaptureDIB();
        const QString path =
            tn::ui::GetSaveFileName(this, "jpg", "JPEG file(*.jpg)|*.jpg|Bitmap file(*.bmp)|*.bmp||",
                                    tn::ui::OFN_HIDEREADONLY | tn::ui::OFN_OVERWRITEPROMPT);
        if (!path.isEmpty() && !image.empty()) SaveImageFile(image, path.toStdString());
    });
    // "Copy to &Clipboard"
    OnCommand(32852, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QImage image = DibToImage(CaptureDIB());
        if (!image.isNull()) QApplication::clipboard()->setImage(image);
        QApplication::restoreOverrideCursor();
    });
    // "Export to &MS-PPT": the picture goes on the slide directly; the clipboard stays the
    // user's, and a failed capture makes no slide.
    OnCommand(61678, [this] {
        const Dib image = CaptureDIB();
        if (image.empty()) return;
        const std::string out = ExportSlide(image);
        if (out.empty()) return;
        auto* frame = dynamic_cast<CMainFrame*>(tn::ui::MainWindow());
        if (frame && frame->openWithDesktop) frame->openWithDesktop(out);
    });
    // "&Print..." (57607, 57608): one page from a capture taken first, through the print dialog.
    auto print = [this] {
        const Dib image = CaptureDIB();
        const CTQPostApp* app = CTQPostApp::Instance();
        tn::ui::PrintWithDialog(
            this, [this, image](QPrinter& printer) { PrintPicture(printer, image); },
            app ? &app->PrinterSettings() : nullptr);
    };
    OnCommand(57607, print);
    OnCommand(57608, print);
    // "Print Pre&view" (57609): the page in place of the result windows until it is closed.
    OnCommand(57609, [this] { OpenPrintPreview(); });
    // "Re&cord"
    OnCommand(32830, [this] {
        switch (RecordMovie({})) {
        case 1:
            tn::ui::AfxMessageBox(
                "The version of 'Video for Windows' is too low.\nPlease use the latest one.");
            break;
        case 2:
            tn::ui::AfxMessageBox("Please load a result first.");
            break;
        case 3:
            tn::ui::AfxMessageBox("Failed to capture an image.");
            break;
        default:
            break;
        }
    });
}

} // namespace tn::view
