// Movie recording from the result view: every animation position of a range is shown,
// captured and written as one frame (and, asked, as a numbered JPEG).
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "view/app/mainframe.h"
#include "view/app/postview.h"
#include "view/app/progress.h"
#include "view/app/recorddlg.h"
#include "view/document/moviefiles.h"
#include "view/render/moviewriter.h"

#include "platform/base/debuglog.h"
#include "view/results/resultproject.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <algorithm>

namespace tn::view {

namespace {

bool g_recordWithoutDialog = false;

// The progress dialog's face of a recording view.
class MovieStepper : public IMovieCaptureView {
public:
    explicit MovieStepper(CTQPostView* view) : view_(view) {}
    int CaptureNextFrame() override { return view_->RecordStep(0); }
    void FinishMovie() override { view_->RecordStep(1); }

private:
    CTQPostView* view_;
};

// Frames are stepped in a loop when nobody could watch the progress dialog.
bool StepWithoutDialog() {
    if (g_recordWithoutDialog) return true;
    tn::ui::Application* app = tn::ui::Application::Instance();
    return !app || !app->Interactive() || !tn::ui::MainWindow() || !tn::ui::MainWindow()->isVisible();
}

void SetMainTitle(const QString& title) {
    if (QWidget* w = tn::ui::MainWindow()) w->setWindowTitle(title);
}

} // namespace

void CTQPostView::SetRecordWithoutDialog(bool on) {
    g_recordWithoutDialog = on;
}

int CTQPostView::RecordMovie(const std::string& path) {
    UpdateAllPostDocuments(kHintStopTimers);
    CTQPostDoc* doc = GetDocument();
    if (!doc || (doc->m_nMainType != MainType::kFinal && doc->m_nMainType != MainType::kProgress)) return 2;
    const Dib probe = CaptureDIB();
    FrameFormat format;
    if (probe.empty() || !ReadFrameFormat(probe.data(), probe.size(), &format)) return 3;

    const int n = doc->m_pAniController ? doc->m_pAniController->GetCount() : 0;
    bool opened = false;
    if (n >= 1) {
        int first = m_nPlayStart < 0 ? 1 : m_nPlayStart;
        int last = m_nPlayEnd < 0 ? n : m_nPlayEnd;
        // The project's playback rate, at least 1.
        int fps = std::max(1, theResultProject ? int(theResultProject->playbackRate) : 1);
        m_nPlayStart = -1;
        std::string target, codec;
        bool makeJpeg = false, toFirst = false, chosen = false;
        if (path.empty()) {
            CMotionCaptureDlg dlg(tn::ui::MainWindow());
            dlg.m_pFormat = &format;
            dlg.m_nFps = fps;
            dlg.m_nMin = first;
            dlg.m_nMax = last;
            if (dlg.DoModal() == tn::ui::IDOK) {
                chosen = true;
                target = dlg.m_strPath;
                makeJpeg = dlg.m_bMakeJpeg != 0;
                toFirst = dlg.m_bCurrentToFirst != 0;
                first = dlg.m_nMin;
                last = dlg.m_nMax;
                fps = dlg.m_nFps ? dlg.m_nFps : 10;
                codec = dlg.m_chosen.handler;
            }
        } else {
            // Recording without asking takes the first encoder that accepts the frames (one is
            // enough).
            const std::vector<VideoCodecInfo> codecs = ListVideoCodecs(format.width, format.height);
            chosen = true;
            if (!codecs.empty()) {
                target = path;
                codec = codecs.front().handler;
            }
        }
        if (chosen) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            movie_.reset();
            m_pMovieWriter = nullptr;
            // A movie another program holds open is never overwritten: "_rename_" names beside
            // it, a bounded number of them.
            std::string lastTried;
            const std::string where = target.empty() ? target : FindWritablePath(target, 100, &lastTried);
            movie_ = std::make_unique<CMakeVideoInfo>(doc->m_nMainType);
            movie_->SetTarget(where, makeJpeg, toFirst);
            movie_->m_nFps = fps;
            movie_->m_nFirst = first;
            movie_->m_nLast = last;
            movie_->m_nFrames = last - first;
            std::string message, detail;
            if (!target.empty() && where.empty()) {
                tn::ui::AfxMessageBox(QString::fromStdString("The movie cannot be written: " + lastTried));
            } else if (movie_->Open(format, codec, &message, &detail) == 1) {
                opened = true;
            } else {
                tn::DebugOutF("Movie: %s\n", detail.c_str());
                tn::ui::AfxMessageBox(QString::fromStdString(message));
            }
            QApplication::restoreOverrideCursor();
        }
    }
    if (opened) {
        m_pMovieWriter = movie_.get();
        movie_->m_nCurrent = movie_->m_nFirst - 1;
        if (StepWithoutDialog()) {
            while (RecordStep(0)) {
            }
        } else {
            MovieStepper stepper(this);
            CProgressDlg dlg(&stepper, tn::ui::MainWindow());
            movie_->m_progress = [&dlg](int percent) { dlg.Progress()->SetPos(percent); };
            dlg.DoModal();
            if (movie_) movie_->m_progress = nullptr;
        }
    } else {
        movie_.reset();
        m_pMovieWriter = nullptr;
    }
    tn::DebugOut("Record end\n");
    Invalidate(true);
    return 0;
}

int CTQPostView::RecordStep(int stop) {
    if (!movie_ || !movie_->IsOpen()) return 0;
    if (stop == 0) {
        const int end = movie_->m_nLast + (movie_->m_nMainType == MainType::kFinal ? 1 : 0);
        if (movie_->m_nCurrent < end && WriteMovieFrame(0) == 1) {
            ++movie_->m_nCurrent;
            return 1;
        }
        if (movie_->m_bCurrentToFirst) WriteMovieFrame(1);
    }
    std::string detail;
    if (movie_->Close(&detail) != 1)
        tn::ui::AfxMessageBox(QString::fromStdString("The movie could not be finished: " + detail));
    SetMainTitle("tnview");
    if (auto* frame = dynamic_cast<QMainWindow*>(tn::ui::MainWindow()))
        frame->statusBar()->showMessage("Ready");
    return 0;
}

int CTQPostView::WriteMovieFrame(int forced) {
    CTQPostDoc* doc = GetDocument();
    if (!movie_ || !doc) return 0;
    CAniCon* ani = doc->m_pAniController.get();
    if (!ani) return 1;
    const int current = movie_->m_nCurrent;
    ani->SetCurrent(current);
    // A position that cannot be reached (past the end, a frame that does not load) ends the
    // movie. The position the animation already shows counts as reached: moving there changes
    // nothing and says so.
    if (ani->GetCurrent() != current && !forced) return 0;
    const Dib image = CaptureDIB();
    if (image.empty()) return 0;
    const int64_t position =
        movie_->m_nMainType == MainType::kFinal || movie_->m_nMainType == MainType::kProgress
            ? current - movie_->m_nFirst + 1
            : 0;
    std::string detail;
    const int written = movie_->WriteFrame(image, position, &detail);
    if (movie_->m_bMakeJpeg) {
        char name[32];
        std::snprintf(name, sizeof name, "_%03d.jpg", current);
        std::string error;
        if (!CTQImageConv().SaveDibAsJpeg(image, movie_->m_strFolder + movie_->m_strBase + name, &error))
            tn::DebugOutF("Movie: %s\n", error.c_str());
    }
    if (!written) {
        tn::DebugOutF("Movie: %s\n", detail.c_str());
        tn::ui::AfxMessageBox("Error from Codec. Select another one");
        return 0;
    }
    if (movie_->m_nFrames > 0) {
        const float p = float(current - movie_->m_nFirst + 2) / float(movie_->m_nFrames) * 100.0f;
        if (p <= 100.0f) {
            if (movie_->m_progress) movie_->m_progress(int(p));
            SetMainTitle(QString::asprintf("%3.2f%% - tnview", double(p)));
        }
    }
    return 1;
}

} // namespace tn::view
