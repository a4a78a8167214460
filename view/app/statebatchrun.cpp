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
#include "view/document/preference.h"
#include "view/document/state.h"
#include "view/document/statefiles.h"
#include "view/results/reportitems.h"
#include "view/results/resultproject.h"

#include <QApplication>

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

} // namespace

int RunTndossierForState(CMainFrame* frame, const std::string& statePath, int makeMovie, int openProject,
                         const std::string* saveAs) {
    CState state;
    if (!LoadStateFile(&state, statePath)) {
        tn::DebugOutF("State %s: the file does not load\n", statePath.c_str());
        return 0;
    }
    if (const std::string refused = StateMediaRefusal(state, statePath); !refused.empty()) {
        TellUser(refused);
        return 0;
    }
    const std::string& P = state.m_docState.path;
    if (openProject == 1 && !theResultProject) {
        if (frame && frame->openProject) frame->openProject(P);
    } else if (openProject == 1) {
        std::error_code ec;
        if (!std::filesystem::exists(P, ec) || P != theResultProject->GetPath()) {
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
    view->ApplyState(state, makeMovie, openProject);
    // The view's result, size and range are what the movie and the pictures take.
    QCoreApplication::processEvents();
    if (saveAs) SaveStateWithImage(*view, *saveAs, nullptr);
    if (makeMovie == 0) return 1;

    const std::string movie = MovieBesideState(statePath);
    std::string source;
    const int recorded = view->RecordMovie(movie);
    if (recorded != 0 || !std::filesystem::exists(movie))
        tn::DebugOutF("State %s: no movie (recording gave %d)\n", statePath.c_str(), recorded);
    if (recorded == 0 && view->MovieWriter() && std::filesystem::exists(movie)) {
        state.SetMediaPath(movie, 0);
        if (openProject == 1) state.SaveFile(statePath);
        source = std::filesystem::path(movie).filename().string();
    }

    CTQPostDoc* doc = view->GetDocument();
    const float t = doc && doc->m_nMainType == MainType::kFinal ? doc->m_fCriticalValue : 0.0f;
    const ReportResultInfo info =
        doc ? DescribeShownResult(theResultProject, doc->m_nMainType, doc->m_nResultType, t, doc->m_nFrame)
            : ReportResultInfo{};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string imagePath;
    AddReportResult(info.name, info.time, info.filling, info.solid, 0, &source, imagePath);
    if (frame) frame->setFocus();
    const Dib shot = view->CaptureDIB();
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
    // A movie that was asked for and not made is a failed step for the batch.
    return source.empty() || !pictured ? 0 : 1;
}

int RunStateBatchwork(CMainFrame* frame, const QStringList& states, bool slides, std::string slidesPath,
                      std::string* savedTo) {
    int failed = 0;
    std::vector<std::string> paths;
    for (const QString& s : states) {
        paths.push_back(s.toStdString());
        if (RunTndossierForState(frame, paths.back(), 1, 1, nullptr) != 1) {
            ++failed;
            tn::DebugOutF("State Batchwork: %s failed\n", paths.back().c_str());
        }
    }
    if (!slides || paths.empty()) return failed;
    if (slidesPath.empty())
        slidesPath = (std::filesystem::path(paths.front()).parent_path() / "StateBatchwork.pptx").string();
    const std::vector<std::string> movies = MakeMovieList(paths);
    std::string error;
    if (!ExportMoviesToPresentation(CPreference::Instance().m_strTemplatePath, movies, slidesPath, &error)) {
        tn::ui::AfxMessageBox(QString::fromStdString(error));
        return failed + 1;
    }
    if (savedTo) *savedTo = slidesPath;
    return failed;
}

void RegisterStateCommands(CMainFrame& frame) {
    frame.OnCommand(32974, [&frame] {
        UpdateAllPostDocuments(kHintStopTimers);
        CStateDlg dlg(&frame);
        if (dlg.DoModal() != tn::ui::IDOK) return;
        std::string saved;
        RunStateBatchwork(&frame, dlg.m_chosenPaths, dlg.m_bExport != 0, {}, &saved);
        if (!saved.empty() && frame.openWithDesktop) frame.openWithDesktop(saved);
    });
    frame.OnUpdate(32974, [](tn::ui::CCmdUI& ui) { ui.Enable(true); });
    frame.OnCommand(32977, [&frame] {
        const QString path =
            tn::ui::GetOpenFileName(&frame, "*.sta", "State File (*.sta)|*.sta||", tn::ui::OFN_FILEMUSTEXIST);
        if (!path.isEmpty()) RunTndossierForState(&frame, path.toStdString(), 0, 1, nullptr);
    });
    frame.OnUpdate(32977, [](tn::ui::CCmdUI& ui) { ui.Enable(true); });
}

int RunStateBatchCommandLine(int argc, char** argv) {
    std::string project, slidesPath;
    bool slides = false, inStates = false;
    QStringList states;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcasecmp(a, "-statebatch") == 0) {
            inStates = true;
        } else if (strcasecmp(a, "-slides") == 0) {
            slides = true;
            inStates = false;
            if (i + 1 < argc && std::filesystem::path(argv[i + 1]).extension() == ".pptx")
                slidesPath = argv[++i];
        } else if (a[0] == '-') {
            inStates = false; // another switch of the program
        } else if (inStates) {
            states << QString::fromLocal8Bit(a);
        } else if (project.empty()) {
            project = a;
        }
    }
    if (project.empty() || states.isEmpty()) {
        std::fprintf(stderr,
                     "usage: tnview <project.rltx> -statebatch <a.sta> [<b.sta> ...] [-slides [out.pptx]]\n");
        return 2;
    }
    // No window is shown: the view draws into an off-screen context.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::vector<std::string> args = {argv[0], project, "-ignore_update"};
    std::vector<char*> appArgv;
    for (std::string& s : args)
        appArgv.push_back(s.data());
    appArgv.push_back(nullptr);
    int appArgc = int(args.size());
    CTQPostApp app(appArgc, appArgv.data());
    app.SetInteractive(false);
    bool started = app.InitInstance() && app.MainFrame();
    if (started) {
        app.MainFrame()->resize(1024, 768);
        app.MainFrame()->show();
        QCoreApplication::processEvents();
        // The project of the command line gets its result window (opened here when start-up
        // left that to the event loop).
        if (!app.MainFrame()->GetActiveView()) started = app.OpenDocumentFile(project) != nullptr;
        QCoreApplication::processEvents();
    }
    if (!started || !theResultProject || !app.MainFrame()->GetActiveView()) {
        std::fprintf(stderr, "tnview: cannot open %s\n", project.c_str());
        app.ExitInstance(1);
        return 1;
    }
    std::string saved;
    const int failed = RunStateBatchwork(app.MainFrame(), states, slides, slidesPath, &saved);
    for (const QString& s : states) {
        const std::string movie = MovieBesideState(s.toStdString());
        std::printf("%s: %s\n", std::filesystem::exists(movie) ? "movie" : "failed",
                    std::filesystem::exists(movie) ? movie.c_str() : s.toLocal8Bit().constData());
    }
    if (!saved.empty()) std::printf("slides: %s\n", saved.c_str());
    std::fflush(stdout);
    app.ExitInstance(0);
    return failed == 0 ? 0 : 1;
}

} // namespace tn::view
