#include "compute/app/zelqwin.h"

#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "compute/app/strings.h"
#include "compute/output/packjobs.h"
#include "compute/output/resultlock.h"
#include "compute/state/solverstate.h"
#include "platform/base/debuglog.h"
#include "platform/base/launcher.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <locale.h>
#include <omp.h>
#include <unistd.h>

#ifndef TN_VERSION
#define TN_VERSION "0.0.0"
#endif

namespace tn::compute {
namespace {

constexpr unsigned MB_OK = 0x0, MB_YESNO = 0x4, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

int ButtonId(int which) {
    switch (which) {
    case 1: return IDC_EXIT;
    case 2: return IDC_START;
    case 4: return IDC_SAVE;
    case 8: return IDC_OPEN;
    default: return 0;
    }
}

// Length in characters of UTF-8 text, and the first n characters.
std::size_t CharCount(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
std::string FirstChars(const std::string& s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            if (chars == n) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

} // namespace

std::string CFormat(const char* format, ...) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    locale_t old = uselocale(c);
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    uselocale(old);
    return buf;
}

DisplayRecord MakeDisplayRecord(const SolverStatusRecord& s, int flags) {
    DisplayRecord d{};
    d.flags = flags & 31;
    d.step = s.step;
    d.iterations = s.iterations;
    d.timeStep = s.timeStep;
    d.time = s.time;
    d.elapsed = s.hours * 3600 + s.minutes * 60 + s.seconds;
    d.filling = s.filling;
    d.solid = s.solid;
    d.flowRate = s.flowRate;
    if (flags & 1) {
        d.cycleCount = s.cycleCount;
        d.cycle = s.cycle;
    }
    if (flags & 2) {
        d.rotation1 = s.rotationBound1;
        d.rotation2 = s.rotationBound2;
        d.rotationAngle = s.rotationAngle;
    }
    if (flags & 4) {
        d.sleeveReference = s.sleeveReference;
        d.sleeveFill = s.sleeveFill;
    }
    if (flags & 8) {
        d.cupTarget = s.cupTarget;
        d.cupFill = s.cupFill;
    }
    if (flags & 16) d.maxTemperature = s.maxTemperature;
    d.threads = s.threads;
    d.flowIterationsTotal = s.flowIterationsTotal;
    d.heatIterationsTotal = s.heatIterationsTotal;
    return d;
}

CZelqwinCore::CZelqwinCore(ZelqwinView& view) : view_(view) {}

void CZelqwinCore::SetLauncher(LauncherChannel* channel) {
    launcher_ = channel;
    if (launcher_) launcher_->SetHandler([this](const LauncherFrame& f) { return OnLauncherFrame(f); });
}

bool CZelqwinCore::LauncherLive() const { return launcher_ && launcher_->Live(); }

int64_t CZelqwinCore::ConnectionId() { return static_cast<int64_t>(::getpid()); }

void CZelqwinCore::Report(int64_t kind, int64_t value, const DisplayRecord* info, bool nullSender) {
    if (!LauncherLive()) return;
    std::string rec = PackNotifyRecord(kind, value, info);
    launcher_->SendCopyData(nullSender ? 0 : ConnectionId(), kLauncherMessage, rec.data(), rec.size());
}

int64_t CZelqwinCore::OnLauncherFrame(const LauncherFrame& f) {
    int64_t code = -1;
    if (f.kind == FrameKind::Message && f.dwData == kLauncherMessage) {
        code = f.wParam;
    } else if (NotifyRecord rec; f.kind == FrameKind::CopyData && f.dwData == kLauncherMessage &&
                                 ReadNotifyRecord(f.data.data(), f.data.size(), rec)) {
        code = rec.kind;
    } else {
        return 0;
    }
    // A command without a run to act on would never be acknowledged: it is ignored.
    if (!SolverThreadStarted() || RunState.load() == RUNMODE_NONE) return 0;
    if (code < 51 || code > 54) return 0;
    // One action at a time: a command that arrives while another is announced and not yet
    // taken (a resume sent while the pause is being reported) waits for that one's end, or
    // the thread would take the first and the second would be acknowledged and lost.
    if (CurrentAction.load() != SA_NOTHING || !pendingCommands_.empty()) {
        pendingCommands_.push_back(code);
        return 0;
    }
    ApplyCommand(code);
    return 0;
}

void CZelqwinCore::ApplyCommand(int64_t code) {
    switch (code) {
    case 51: RequestStop(); break;
    case 52: RequestPause(); break;
    case 53: RequestSave(); break;
    case 54: RequestResume(); break;
    default: break;
    }
}

void CZelqwinCore::RunPendingCommand() {
    if (ended || RunState.load() == RUNMODE_NONE) {
        pendingCommands_.clear();
        return;
    }
    if (CurrentAction.load() != SA_NOTHING || pendingCommands_.empty()) return;
    const int64_t code = pendingCommands_.front();
    pendingCommands_.pop_front();
    ApplyCommand(code);
}

void CZelqwinCore::CheckLauncher() {
    if (launcher_ && !launcher_->Live()) launcherLost_ = true;
    if (!launcherLost_ || ended || RunState.load() == RUNMODE_NONE) return;
    if (CurrentAction.load() != SA_NOTHING || !pendingCommands_.empty()) return;
    // A run paused by a launcher that has gone would wait for a resume nobody can send: it
    // stops, with the restart file when "-save_restart" asked for one.
    if (RunState.load() == RUNMODE_PAUSE || pausedByCommand_) {
        std::fprintf(stderr, "tncompute: the launcher closed its connection while the run was paused: the run "
                             "stops.\n");
        RequestStop();
    }
}

std::string CZelqwinCore::GetSolverVersionText() {
    std::string version = TN_VERSION;
    version.erase(std::remove(version.begin(), version.end(), ' '), version.end());
    std::replace(version.begin(), version.end(), ',', '.');
    StoreVersionText(version);
    std::string caption = "tncompute v" + version + " RealFlow";
    std::string header = version + " RealFlow";
    char host[16] = {};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0]) header += std::string(" ") + host;
    StoreVersionText(header);
    return caption;
}

std::string CZelqwinCore::ShortFolderText(const std::string& folder) {
    if (CharCount(folder) <= 50) return folder;
    return FirstChars(folder, 47) + "...";
}

std::string CZelqwinCore::EndConditionText(const EndConditionInfoT& info) {
    switch (info.mode) {
    case 0: return CFormat("Time = %g sec", info.value);
    case 1: return CFormat("Filling rate = %g %%", info.value * 100.0);
    case 2: return CFormat("Fraction of Solidification = %g %%", info.value * 100.0);
    case 3: return CFormat("Max. Temperature = %g \u2103", info.value);
    default: return "";
    }
}

void CZelqwinCore::OnInitDialog(const std::string& projectPath) {
    view_.SetCaption(GetSolverVersionText());
    InitPackingLocks();
    ClearEndConditionInfo();
    FrontEnd.Open();
    commandLineRun = !projectPath.empty();
    if (commandLineRun) OpenProject(projectPath);
    Report(SOLCMD_START, ConnectionId());
    int n = std::max(1, omp_get_num_procs());
    int selected = n;
    int count = StartupWords.threadCount.load();
    if (StartupWords.commandLineProject && count >= 1 && count <= n) selected = count;
    view_.FillCores(n, selected);
    view_.EnableItem(IDC_CORES, StartupWords.interactive && n >= 2 && !threadCountLock);
}

void CZelqwinCore::OpenProject(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p(path);
    if (!fs::is_regular_file(p, ec)) {
        // A run of the command line without its set-up file would wait forever: it ends as failed.
        if (!StartupWords.interactive || commandLineRun) RefuseProject("tncompute: set-up file not found: " + path);
        return;
    }
    std::string ext = p.extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "prpx") {
        CompressedProject = 1;
    } else if (ext == "prp") {
        CompressedProject = 0;
    } else {
        // Said with the file and what the solver reads: the project file a user knows (.gscx) is
        // not the set-up file tnsetup saves beside it.
        RefuseProject(std::string(SolverString(45008)) + "\n" + path + ": the solver reads a set-up file (.prpx or .prp), " +
                      "which tnsetup saves beside the project.");
        return;
    }
    EnableControl(8, false);
    fs::path absolute = fs::absolute(p, ec);
    std::string folder = absolute.parent_path().string();
    std::string name = absolute.stem().string();
    view_.ShowProject(folder, ShortFolderText(folder), absolute.string(), name);
    fs::current_path(folder, ec);

    int restart = 0;
    fs::path resultFolder = fs::path(folder) / (name + "_Res");
    std::string why;
    if (Hooks.checkInputFiles && !Hooks.checkInputFiles(name, folder, CompressedProject != 0, &why)) {
        RefuseProject("tncompute: " + why);
        return;
    }
    // One solver per project: the lock comes before anything of the result folder is written,
    // and before a missing restart file is reported, so a second solver names the first. A
    // folder that does not exist yet holds no run and is only made for a run that starts.
    static ResultFolderLock held;
    auto takeLock = [&] {
        if (held.fd >= 0) return true;
        ResultFolderLock lock = LockResultFolder(resultFolder, name);
        if (lock.fd < 0) {
            std::string text = "tncompute: " + absolute.string() + ": ";
            if (lock.holderPid > 0)
                text += CFormat("another solver (process %ld) is computing this project; this run ends and leaves "
                                "its results alone.",
                                lock.holderPid);
            else
                text += lock.error + "; this run ends and leaves the results alone.";
            RefuseProject(text);
            return false;
        }
        held = lock;
        // Every clean end of the process (a return from main or exit()) removes the file; a
        // process killed leaves it for the next run to lock.
        std::atexit([] { RemoveResultFolderLock(held); });
        return true;
    };
    const bool folderExists = fs::is_directory(resultFolder, ec);
    if (folderExists && !takeLock()) return;
    const bool restartFile = fs::exists(resultFolder / (name + ".mid"), ec);
    if ((!StartupWords.interactive || commandLineRun) && StartupWords.restartSwitch && !restartFile) {
        // "-restart" asks to go on: without a restart file there is nothing to go on from, and
        // a run from the beginning is not what was asked for.
        RefuseProject("tncompute: -restart: there is no restart file " + (resultFolder / (name + ".mid")).string() +
                      " to resume; start the run without -restart to run it from the beginning.");
        return;
    }
    if (!folderExists && !takeLock()) return;
    if (StartupWords.interactive) {
        if (restartFile && fs::exists(resultFolder / (name + ".inf"), ec)) {
            std::string text = SolverString(104);
            std::string::size_type at = text.find("%s");
            text.replace(at, 2, name);
            restart = view_.MessageBox(text, MB_YESNO | MB_ICONQUESTION, IDNO) == IDYES;
        }
    } else {
        restart = StartupWords.restartSwitch;
    }
    if (restart) {
        view_.SetItemText(IDC_START, SolverString(109));
        threadCountLock = 0;
    }
    SetAction(SA_INIT);
    ResultFolder = resultFolder.string();
    // One run per process: a refused start ends as an error, or the front end would wait for
    // an end that never comes.
    if (!StartSolverThread(name, folder, restart)) OnEndPrj(true);
}

void CZelqwinCore::RefuseProject(const std::string& text) {
    view_.MessageBox(text, MB_OK | MB_ICONSTOP, IDOK);
    if (!StartupWords.interactive || commandLineRun) {
        error = 1;
        EndDialog(IDCANCEL);
    } else {
        EnableControl(8, true);
    }
}

void CZelqwinCore::EnableControl(int which, bool enable) {
    int id = ButtonId(which);
    if (!id) return;
    if (view_.ItemEnabled(id) != enable) view_.EnableItem(id, enable);
    if (which == 2) UpdateCoreSelection();
}

void CZelqwinCore::UpdateCoreSelection() {
    bool on = StartupWords.interactive && omp_get_num_procs() >= 2 && !threadCountLock &&
              (view_.ItemEnabled(IDC_START) || view_.ItemText(IDC_START) == SolverString(109));
    view_.EnableItem(IDC_CORES, on);
}

void CZelqwinCore::OnSelchangeCpuCore(int count) { StartupWords.threadCount = count; }

void CZelqwinCore::SetAction(int action) {
    static const int launcherCode[] = {0, 11, 10, 12, 5, 3};
    if (action < 1 || action > 5) return;
    CurrentAction = action;
    DebugOutF("%s\n", ActionName(action));
    EnableControl(2, false);
    EnableControl(4, false);
    EnableControl(1, false);
    Report(SOLCMD_ACTION_START, launcherCode[action]);
}

void CZelqwinCore::RequestStop() {
    SetAction(SA_EXIT);
    InterruptRequest = TQ_EXIT;
    WakeForRequest();
}

void CZelqwinCore::RequestPause() {
    SetAction(SA_PAUSE);
    InterruptRequest = TQ_PAUSE;
    WakeForRequest(); // a pause asked of a paused run is taken and acknowledged again
    view_.SetItemText(IDC_START, SolverString(109));
    threadCountLock = 0;
}

void CZelqwinCore::RequestResume() {
    pausedByCommand_ = false;
    SetAction(SA_RESUME);
    RunState = RUNMODE_RUN;
    ResumeSolverThread();
    view_.SetItemText(IDC_START, SolverString(110));
    threadCountLock = 1;
}

void CZelqwinCore::RequestSave() {
    SetAction(SA_SAVE);
    InterruptRequest = TQ_SAVE;
    WakeForRequest();
}

void CZelqwinCore::WakeForRequest() {
    // The thread may have acknowledged a pause and not yet be paused (the run state still
    // says running): it is woken all the same, or it would sleep on the new request.
    if (RunState.load() == RUNMODE_PAUSE)
        ResumeSolverThread();
    else
        SolverPause.WakeIfPausing();
}

void CZelqwinCore::ResumeSolverThread() {
    AppendRunLog(CFormat("\n// Number of threads: %d\n\n", StartupWords.threadCount.load()));
    SolverPause.Resume();
}

void CZelqwinCore::ReportActionEnd(unsigned message, intptr_t taken) {
    int action = CurrentAction.load();
    const char* prefix = nullptr;
    if (message == WM_CLOSE) {
        if (action == SA_EXIT) Report(SOLCMD_ACTION_END, 11);
        prefix = "WM_CLOSE : ";
    } else if (message == WM_RECEIVE_ACTIVE) {
        // Only the action whose request the solver thread has taken is over (a resume is over
        // at any look after the wake).
        static const int needed[] = {0, TQ_EXIT, TQ_SAVE, TQ_PAUSE};
        static const int code[] = {0, 11, 10, 12, 5};
        if (action == SA_RESUME || (action >= SA_EXIT && action <= SA_PAUSE && taken == needed[action]))
            Report(SOLCMD_ACTION_END, code[action]);
        else
            return;
        prefix = "WM_RECEIVE_ACTIVE : ";
    } else if (message == WM_INIT_PRJ) {
        if (action != SA_INIT) return;
        Report(SOLCMD_ACTION_END, 4);
        if (!StartupWords.interactive || StartupWords.commandLineProject) {
            view_.SetItemText(IDC_START, SolverString(110));
            threadCountLock = 1;
        }
        prefix = "WM_INIT_PRJ : ";
    } else {
        return;
    }
    DebugStateLine(prefix);
    if (message == WM_RECEIVE_ACTIVE && action == SA_PAUSE) pausedByCommand_ = true;
    CurrentAction = SA_NOTHING;
    if (message != WM_CLOSE) {
        EnableControl(2, true);
        EnableControl(4, true);
        EnableControl(1, true);
        RunPendingCommand();
        CheckLauncher();
    } else {
        pendingCommands_.clear();
    }
}

void CZelqwinCore::OnStart() {
    if (!view_.ItemEnabled(IDC_START)) return;
    int state = RunState.load();
    if (state == RUNMODE_RUN) {
        if (!StartupWords.interactive ||
            view_.MessageBox(SolverString(106), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES)
            RequestPause();
    } else if (state == RUNMODE_PAUSE) {
        RequestResume();
    }
}

void CZelqwinCore::OnSave() {
    if (view_.ItemEnabled(IDC_SAVE)) RequestSave();
}

void CZelqwinCore::OnExit() {
    if (!view_.ItemEnabled(IDC_EXIT)) return;
    DebugStateLine("OnExit() - ");
    if (RunState.load() == RUNMODE_NONE) {
        if (completed) {
            DebugOutF("EndDialog( IDOK )\n");
            EndDialog(IDOK);
        } else {
            DebugOutF("EndDialog( IDCANCEL )\n");
            EndDialog(IDCANCEL);
        }
    } else {
        RequestStop();
    }
}

void CZelqwinCore::OnClose() {
    // A close while a stop is under way waits for the solver thread's own close.
    if (InterruptRequest.load() == TQ_EXIT && CurrentAction.load() == SA_EXIT) return;
    OnExit();
}

void CZelqwinCore::OnSolverClose() {
    ReportActionEnd(WM_CLOSE);
    EndDialog(IDCANCEL);
}

void CZelqwinCore::EndDialog(int code) {
    if (ended) return;
    ended = true;
    result = code;
    view_.EndDialog(code);
}

void CZelqwinCore::OnDestroy() {
    FrontEnd.Close();
    WaitPackingJobsDone();
    DeletePackingLocks();
}

intptr_t CZelqwinCore::OnSolverMessage(unsigned message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_RECEIVE_ACTIVE: ReportActionEnd(WM_RECEIVE_ACTIVE, wParam); return 0;
    case WM_INIT_PRJ: OnInitPrj(); return 0;
    case WM_PROGRESS_PRJ: OnProgressPrj(wParam, lParam); return 0;
    case WM_END_PRJ: OnEndPrj(false); return 0;
    case WM_ERROR_PRJ: OnEndPrj(true); return 0;
    case WM_SAVEOPT_PRJ: return OnSaveOptionPrj(lParam);
    case WM_CLOSE: OnSolverClose(); return 0;
    case WM_ASK_PRJ: {
        auto* rec = reinterpret_cast<MessageRequestRec*>(lParam);
        if (rec) rec->answer = view_.MessageBox(rec->text ? rec->text : "", rec->type);
        return 0;
    }
    default: return 0;
    }
}

void CZelqwinCore::OnInitPrj() {
    ReportActionEnd(WM_INIT_PRJ);
    EndConditionInfoT info = GetEndConditionInfo();
    view_.SetItemText(IDC_END_COND, EndConditionText(info));
    static const int pairs[5][3] = {{1, IDC_CYCLE_LABEL, IDC_CYCLE},
                                    {2, IDC_ROTATION_LABEL, IDC_ROTATION},
                                    {4, IDC_SLEEVE_LABEL, IDC_SLEEVE},
                                    {8, IDC_CUP_LABEL, IDC_CUP},
                                    {16, IDC_MAXTEMP_LABEL, IDC_MAXTEMP}};
    for (const auto& p : pairs)
        if (info.flags & p[0]) {
            view_.EnableItem(p[1], true);
            view_.EnableItem(p[2], true);
        }
    EnableControl(4, !StartupWords.interactive && StartupWords.commandLineProject);
    EnableControl(2, true);
    EnableControl(1, true);
}

void CZelqwinCore::OnProgressPrj(intptr_t wParam, intptr_t lParam) {
    ReportActionEnd(WM_PROGRESS_PRJ);
    if (wParam != 2 || !lParam) return;
    DisplayRecord d = MakeDisplayRecord(*reinterpret_cast<const SolverStatusRecord*>(lParam),
                                        GetEndConditionInfo().flags);
    Report(SOLCMD_INFO, 0, &d);
    ShowProgress(d);
}

void CZelqwinCore::ShowProgress(const DisplayRecord& d) {
    constexpr double kDeg = 180.0 / 3.141592;
    view_.SetItemText(IDC_FLOW_ITER, CFormat("%ld", long(d.flowIterationsTotal)));
    view_.SetItemText(IDC_HEAT_ITER, CFormat("%ld", long(d.heatIterationsTotal)));
    view_.SetItemText(IDC_STEP, CFormat("%ld", long(d.step)));
    view_.SetItemText(IDC_ITER, CFormat("%ld", long(d.iterations)));
    view_.SetItemText(IDC_DT, CFormat("%10.4e sec", d.timeStep));
    view_.SetItemText(IDC_TIME, CFormat("%g sec", d.time));
    int s = d.elapsed;
    view_.SetItemText(IDC_ELAPSED, CFormat("%2d hour %2d min %2d sec", s / 3600, (s % 3600) / 60, s % 60));
    view_.SetBar(IDC_PROGRESS_FILL, static_cast<int>(d.filling * 1000.0f), CFormat("%f%%", d.filling * 100.0));
    view_.SetBar(IDC_PROGRESS_SOLID, static_cast<int>(d.solid * 1000.0f), CFormat("%f%%", d.solid * 100.0));
    view_.SetItemText(IDC_FLOW_RATE, CFormat("%10.4e cm^3/s", d.flowRate));
    view_.SetItemText(IDC_CYCLE, d.flags & 1 ? CFormat("%d / %d stage", d.cycle, d.cycleCount) : "");
    view_.SetItemText(IDC_ROTATION, d.flags & 2 ? CFormat("%5.1f/(%5.1f~%5.1f) deg.", d.rotationAngle * kDeg,
                                                          d.rotation1 * kDeg, d.rotation2 * kDeg)
                                                : "");
    view_.SetItemText(IDC_SLEEVE,
                      d.flags & 4 ? CFormat("%5.2f / %5.2f %%", d.sleeveFill * 100.0, d.sleeveReference * 100.0) : "");
    view_.SetItemText(IDC_CUP, d.flags & 8 ? CFormat("%5.2f / %5.2f %%", d.cupFill * 100.0, d.cupTarget * 100.0) : "");
    if (d.flags & 16) view_.SetItemText(IDC_MAXTEMP, CFormat("%8.2f \u2103", d.maxTemperature));
    view_.StatusShown();
}

void CZelqwinCore::OnEndPrj(bool failed) {
    DebugStateLine(failed ? "WM_ERROR_PRJ, " : "WM_END_PRJ, ");
    pendingCommands_.clear();
    CurrentAction = SA_NOTHING;
    RunState = RUNMODE_NONE;
    EnableControl(2, false);
    EnableControl(4, false);
    EnableControl(1, false);
    EnableControl(1, true);
    completed = failed ? 0 : 1;
    if (failed) error = 1;
    // The run's end ends the dialog. A person who opened the project in the dialog reads the
    // end in a box first; a run of the command line (a launcher's, or a person's from a
    // terminal or the pre-processor) returns its status at once.
    if (StartupWords.interactive && !commandLineRun)
        view_.MessageBox(SolverString(failed ? 108 : 107), failed ? MB_OK | MB_ICONSTOP : MB_OK);
    else if (StartupWords.interactive)
        std::fprintf(stderr, "tncompute: %s\n", SolverString(failed ? 108 : 107));
    OnExit();
}

intptr_t CZelqwinCore::OnSaveOptionPrj(intptr_t lParam) {
    auto* rec = reinterpret_cast<SaveOptionRecord*>(lParam);
    if (!rec) return 0;
    SaveOptionRecord choice = *rec;
    if (view_.RunSaveDialog(choice)) {
        rec->history = choice.history;
        rec->progress = choice.progress;
        rec->restart = choice.restart;
        rec->ok = 1;
    }
    return 0;
}

} // namespace tn::compute
