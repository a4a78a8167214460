// The report step for a saved state and the state batch work, in the window and headless.
#include "view/app/statebatch.h"

#include "libs/tndossier/reportpool.h"
#include "platform/base/debuglog.h"
#include "platform/base/process.h"
#include "platform/ui/commondlg.h"
#include "platform/ui/messagebox.h"
#include "view/analysis/report/statereport.h"
#include "view/app/mainframe.h"
#include "view/app/postapp.h"
#include "view/app/postdoc.h"
#include "view/app/postview.h"
#include "view/app/statefiles.h"
#include "view/app/viewcommands.h"
#include "view/document/preference.h"
#include "view/document/state.h"
#include "view/document/statefiles.h"
#include "view/render/moviewriter.h"
#include "view/results/reportitems.h"
#include "view/results/resultproject.h"

#include <QApplication>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace tn::view {

namespace {

CTQPostView* ActiveView(CMainFrame* frame) {
    return frame ? dynamic_cast<CTQPostView*>(frame->GetActiveView()) : nullptr;
}

// The state's project as a path to open: a relative one is read from the state file's folder
// (where the program stores it relative), with '\\' separators turned to '/'.
std::string StoredProjectPath(std::string stored, const std::string& statePath) {
    std::replace(stored.begin(), stored.end(), '\\', '/');
    std::filesystem::path p(stored);
    if (!stored.empty() && p.is_relative()) p = std::filesystem::absolute(statePath).parent_path() / p;
    return p.lexically_normal().string();
}

// Whether two names reach the same file: compared as canonical absolute paths (links and ".."
// resolved), so a project named relatively on the command line matches a state's absolute one.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    const std::filesystem::path ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a), ea);
    const std::filesystem::path cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b), eb);
    return !ea && !eb && ca == cb;
}

} // namespace

bool ReportRejectedFrames() {
    if (!theResultProject || theResultProject->rejectedFiles.empty()) return false;
    std::fprintf(stderr, "tnview: %zu result file(s) of %s did not load and are left out:\n",
                 theResultProject->rejectedFiles.size(), theResultProject->GetPath().c_str());
    for (const std::string& f : theResultProject->rejectedFiles)
        std::fprintf(stderr, "  %s\n", f.c_str());
    return true;
}

int RunTndossierForState(CMainFrame* frame, const std::string& statePath, int makeMovie, int openProject,
                         const std::string* saveAs, MovieSlide* made) {
    CState state;
    if (!LoadStateFile(&state, statePath)) {
        TellUser("The state " + statePath +
                 " does not load: it is no state file of this program or it is damaged.");
        return 0;
    }
    if (const std::string refused = StateMediaRefusal(state, statePath); !refused.empty()) {
        TellUser(refused);
        return 0;
    }
    const std::string P = StoredProjectPath(state.m_docState.path, statePath);
    if (openProject == 1 && !theResultProject) {
        if (frame && frame->openProject) frame->openProject(P);
    } else if (openProject == 1) {
        std::error_code ec;
        if (!std::filesystem::exists(P, ec) || !SameFile(P, theResultProject->GetPath())) {
            tn::ui::AfxMessageBox("The result file path is invalid");
            return 0;
        }
    } else if (!theResultProject) {
        return 0;
    }
    CTQPostView* view = ActiveView(frame);
    if (!view || !theResultProject) {
        tn::DebugOutF("State %s: no result window shows %s\n", statePath.c_str(), P.c_str());
        return 0;
    }
    // Everything the state holds: the movie's frame range with a movie, the stored camera and
    // entity visibility when the state brought its project.
    // A state whose result cannot be shown makes no picture or movie of another one.
    if (!view->ApplyState(state, makeMovie, openProject)) return 0;
    // The view's result, size and range are what the movie and the pictures take.
    QCoreApplication::processEvents();
    if (saveAs) SaveStateWithImage(*view, *saveAs, nullptr);
    if (makeMovie == 0) return 1;

    // The state's own picture and result, as applied: recording leaves the view at the last
    // frame of the range.
    if (frame) frame->setFocus();
    const Dib shot = view->CaptureDIB();
    CTQPostDoc* doc = view->GetDocument();
    const float t = doc && doc->m_nMainType == MainType::kFinal ? doc->m_fCriticalValue : 0.0f;
    const ReportResultInfo info =
        doc ? DescribeShownResult(theResultProject, doc->m_nMainType, doc->m_nResultType, t, doc->m_nFrame)
            : ReportResultInfo{};

    const std::string movie = MovieBesideState(statePath);
    std::string source;
    const int recorded = view->RecordMovie(movie);
    const CMakeVideoInfo* writer = view->MovieWriter();
    const int64_t frames = writer ? writer->m_nWritten : 0;
    if (recorded == 0 && writer && frames > 0 && std::filesystem::exists(movie)) {
        state.SetMediaPath(movie, 0);
        if (openProject == 1) state.SaveFile(statePath);
        source = std::filesystem::path(movie).filename().string();
    } else if (recorded == 0 && writer && frames == 0) {
        TellUser("The state " + statePath + " made no movie: its frame range " +
                 std::to_string(state.m_aniState.frameBegin) + " to " +
                 std::to_string(state.m_aniState.frameEnd) + " holds none of the result's frames.");
    } else {
        tn::DebugOutF("State %s: no movie (recording gave %d)\n", statePath.c_str(), recorded);
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string imagePath;
    AddReportResult(info.name, info.time, info.filling, info.solid, 0, &source, imagePath);
    std::string error;
    // A picture that cannot be written (a link someone planted at its name is never written
    // through) leaves the report incomplete: told, and the step fails.
    const bool pictured = !shot.empty() && CTQImageConv().SaveDibAsJpeg(shot, imagePath, &error);
    if (!pictured)
        TellUser("The report picture " + imagePath +
                 " was not written: " + (error.empty() ? std::string("no picture was captured") : error));
    // The movie's slide shows it by a poster picture with its name: the state's own snapshot
    // when there is one, else this picture.
    const std::string poster = ImageBesideState(statePath);
    std::error_code ec;
    if (!source.empty() && !shot.empty() && !std::filesystem::exists(poster, ec))
        CTQImageConv().SaveDibAsJpeg(shot, poster, &error);
    QApplication::restoreOverrideCursor();
    if (made && !source.empty()) {
        FrameFormat format;
        if (!shot.empty() && ReadFrameFormat(shot.data(), shot.size(), &format)) {
            made->width = format.width;
            made->height = format.height;
        }
        made->movie = movie;
        made->title = info.name;
    }
    // A movie that was asked for and not made is a failed step for the batch.
    return source.empty() || !pictured ? 0 : 1;
}

int RunStateBatchwork(CMainFrame* frame, const QStringList& states, bool slides, std::string slidesPath,
                      std::string* savedTo, std::vector<bool>* made) {
    int failed = 0;
    std::vector<std::string> paths;
    std::vector<MovieSlide> movies;
    for (const QString& s : states) {
        paths.push_back(s.toStdString());
        MovieSlide slide;
        const bool ok = RunTndossierForState(frame, paths.back(), 1, 1, nullptr, &slide) == 1;
        if (made) made->push_back(ok);
        if (!ok) {
            ++failed;
            tn::DebugOutF("State Batchwork: %s failed\n", paths.back().c_str());
        } else {
            movies.push_back(slide);
        }
    }
    if (!slides || paths.empty()) return failed;
    if (slidesPath.empty())
        slidesPath = (std::filesystem::path(paths.front()).parent_path() / "StateBatchwork.pptx").string();
    std::string error;
    if (!ExportMoviesToPresentation(CPreference::Instance().m_strTemplatePath, movies, slidesPath, &error)) {
        tn::ui::AfxMessageBox(QString::fromStdString(error));
        return failed + 1;
    }
    if (savedTo) *savedTo = slidesPath;
    return failed;
}

void RegisterStateCommands(CMainFrame& frame) {
    frame.OnCommand(ID_STATE_BATCHWORK, [&frame] {
        UpdateAllPostDocuments(kHintStopTimers);
        CStateDlg dlg(&frame);
        if (dlg.DoModal() != tn::ui::IDOK) return;
        std::string saved;
        RunStateBatchwork(&frame, dlg.m_chosenPaths, dlg.m_bExport != 0, {}, &saved);
        if (!saved.empty() && frame.openWithDesktop) frame.openWithDesktop(saved);
    });
    frame.OnUpdate(ID_STATE_BATCHWORK, [](tn::ui::CCmdUI& ui) { ui.Enable(true); });
    frame.OnCommand(ID_LOAD_STATE, [&frame] {
        const QString path =
            tn::ui::GetOpenFileName(&frame, "*.sta", "State File (*.sta)|*.sta||", tn::ui::OFN_FILEMUSTEXIST);
        if (!path.isEmpty()) RunTndossierForState(&frame, path.toStdString(), 0, 1, nullptr);
    });
    frame.OnUpdate(ID_LOAD_STATE, [](tn::ui::CCmdUI& ui) { ui.Enable(true); });
}

int RunStateBatchCommandLine(const char* program, const TnviewCommandLine& line) {
    const std::string& project = line.project;
    QStringList states;
    for (const std::string& s : line.states)
        states << QString::fromLocal8Bit(s.c_str());
    // No window is shown, whatever the environment names: the view draws into an off-screen
    // context (an on-screen GL widget of an unshown window crashes in the backing store).
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> args = {program, project, "-ignore_update"};
    std::vector<char*> appArgv;
    for (std::string& s : args)
        appArgv.push_back(s.data());
    appArgv.push_back(nullptr);
    int appArgc = int(args.size());
    CTQPostApp app(appArgc, appArgv.data());
    app.SetInteractive(false);
    app.LogMessagesToConsole();
    bool started = app.InitInstance() && app.MainFrame();
    if (started) {
        app.MainFrame()->resize(1024, 768);
        app.MainFrame()->show();
        QCoreApplication::processEvents();
    }
    if (!started || !theResultProject || !app.MainFrame()->GetActiveView()) {
        std::fprintf(stderr, "cannot open %s: it is no result project that loads\n", project.c_str());
        app.ExitInstance(1);
        return 1;
    }
    std::string saved;
    std::vector<bool> made;
    const int failed =
        RunStateBatchwork(app.MainFrame(), states, line.slides, line.slidesPath, &saved, &made);
    // Each state by what this run made of it: a movie left from an earlier run is no success.
    for (int i = 0; i < states.size(); ++i) {
        const std::string state = states[i].toStdString();
        const bool ok = std::size_t(i) < made.size() && made[std::size_t(i)];
        std::printf("%s: %s\n", ok ? "movie" : "failed",
                    ok ? MovieBesideState(state).c_str() : state.c_str());
    }
    if (!saved.empty()) std::printf("slides: %s\n", saved.c_str());
    std::fflush(stdout);
    // Frames that did not load are missing from the movies: the results are not complete.
    const bool shortOfFrames = ReportRejectedFrames();
    app.ExitInstance(0);
    return failed == 0 && !shortOfFrames ? 0 : 1;
}

} // namespace tn::view
