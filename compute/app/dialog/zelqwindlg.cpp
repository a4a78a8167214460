#include "compute/app/dialog/zelqwindlg.h"

#include "compute/app/dialog/dialogfrontend.h"
#include "compute/app/dialog/hyperlink.h"
#include "compute/app/dialog/savedlg.h"
#include "compute/app/dialog/textprogressctrl.h"
#include "compute/app/solverthread.h"
#include "compute/app/startup.h"
#include "compute/app/strings.h"
#include "libs/tnchrome/tnchrome.h"
#include "platform/base/launcher.h"
#include "platform/base/process.h"
#include "platform/tnlangsel/mlinterface.h"
#include "platform/ui/windowscript.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace tn::compute {
namespace {

using tn::ui::Ctl;
using tn::ui::DS_DISABLED;
using tn::ui::IDC_STATIC;

const tn::ui::DlgItem kItems[] = {
    {Ctl::Button, IDC_OPEN, "Open Project", 8, 8, 60, 14},
    {Ctl::Button, IDC_HELP, "Help", 72, 8, 40, 14},
    {Ctl::Static, IDC_STATIC, "CPU Core", 150, 10, 34, 10},
    {Ctl::DropList, IDC_CORES, "", 186, 8, 40, 80},
    {Ctl::Static, IDC_STATIC, "Project Path", 8, 28, 50, 10},
    {Ctl::Custom, IDC_LINK_PATH, "Project Path", 60, 28, 180, 10},
    {Ctl::Static, IDC_STATIC, "Project Name", 8, 40, 50, 10},
    {Ctl::Custom, IDC_LINK_NAME, "Project Name", 60, 40, 180, 10},
    {Ctl::Group, IDC_STATIC, "Status", 4, 54, 252, 170},
    {Ctl::Custom, IDC_ANIMATION, "", 216, 62, 32, 32},
    {Ctl::Static, IDC_STATIC, "Ending Condition :", 10, 66, 80, 10},
    {Ctl::Static, IDC_END_COND, "Filling Rate", 92, 66, 122, 10},
    {Ctl::Static, IDC_STATIC, "Iteration                  :", 10, 78, 80, 10},
    {Ctl::Static, IDC_STEP, "1234", 92, 78, 54, 10},
    {Ctl::Static, IDC_STATIC, "Convergent Iteration :", 10, 90, 80, 10},
    {Ctl::Static, IDC_ITER, "1234", 92, 90, 54, 10},
    {Ctl::Static, IDC_STATIC, "Flow Iter   :", 150, 78, 40, 10},
    {Ctl::Static, IDC_FLOW_ITER, "1234", 192, 78, 50, 10},
    {Ctl::Static, IDC_STATIC, "Solidification Iter.      :", 10, 102, 80, 10},
    {Ctl::Static, IDC_HEAT_ITER, "1234", 92, 102, 60, 10},
    {Ctl::Static, IDC_STATIC, "Time        :", 10, 114, 80, 10},
    {Ctl::Static, IDC_TIME, "123.3456 (sec)", 92, 114, 80, 10},
    {Ctl::Static, IDC_STATIC, "Time Step :", 10, 126, 80, 10},
    {Ctl::Static, IDC_DT, "1.2345678 (sec)", 92, 126, 80, 10},
    {Ctl::Static, 1027, "Flow Rate  :", 10, 138, 80, 10},
    {Ctl::Static, IDC_FLOW_RATE, "static", 92, 138, 100, 10},
    {Ctl::Static, IDC_STATIC, "Elapsed Calculation Time :", 10, 150, 100, 10},
    {Ctl::Static, IDC_ELAPSED, "00 hour / 00 min / 00 sec", 112, 150, 110, 10},
    {Ctl::Static, IDC_STATIC, "Filling Rate", 10, 164, 60, 10},
    {Ctl::Custom, IDC_PROGRESS_FILL, "", 72, 163, 176, 11},
    {Ctl::Static, IDC_STATIC, "Solidification Rate", 10, 178, 62, 10},
    {Ctl::Custom, IDC_PROGRESS_SOLID, "", 72, 177, 176, 11},
    {Ctl::Static, IDC_STATIC, "Special Information", 10, 192, 80, 10},
    {Ctl::Static, IDC_CYCLE_LABEL, "Cycle Stage          :", 10, 204, 70, 10, DS_DISABLED},
    {Ctl::Static, IDC_CYCLE, "", 84, 204, 60, 10, DS_DISABLED},
    {Ctl::Static, IDC_ROTATION_LABEL, "Rotating Angle  :", 130, 204, 60, 10, DS_DISABLED},
    {Ctl::Static, IDC_ROTATION, "", 190, 204, 64, 10, DS_DISABLED},
    {Ctl::Static, IDC_SLEEVE_LABEL, "Sleeve Filling Rate :", 10, 214, 70, 10, DS_DISABLED},
    {Ctl::Static, IDC_SLEEVE, "", 84, 214, 60, 10, DS_DISABLED},
    {Ctl::Static, IDC_CUP_LABEL, "Basin Filling Rate :", 130, 214, 66, 10, DS_DISABLED},
    {Ctl::Static, IDC_CUP, "", 196, 214, 58, 10, DS_DISABLED},
    {Ctl::Static, IDC_MAXTEMP_LABEL, "Max. Temperature    :", 10, 226, 80, 10, DS_DISABLED},
    {Ctl::Static, IDC_MAXTEMP, "", 92, 226, 60, 10, DS_DISABLED},
    {Ctl::DefButton, IDC_START, "Start", 60, 244, 45, 14, DS_DISABLED},
    {Ctl::Button, IDC_SAVE, "Save", 110, 244, 45, 14, DS_DISABLED},
    {Ctl::Button, IDC_EXIT, "Exit", 160, 244, 45, 14},
    {Ctl::Static, IDC_STATIC, "Tarnovalis Software", 8, 264, 120, 10},
    {Ctl::Static, IDC_STATIC, "Tarnovalis Software", 136, 264, 120, 10},
};

// The running animation: a turning wheel of eight spokes, one step a timer tick.
class AnimationCtrl : public QWidget {
public:
    int frame = 0;
    bool playing = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        double r = std::min(width(), height()) / 2.0 - 2;
        for (int i = 0; i < 8; ++i) {
            int shade = playing ? 60 + ((i + frame) % 8) * 24 : 180;
            p.setPen(QPen(QColor(shade, shade, shade), 3));
            p.drawLine(QPointF(0, r * 0.4), QPointF(0, r));
            p.rotate(45);
        }
    }
};

// The test script of the solver window (TN_UI_SCRIPT, platform/ui/windowscript.h), with one
// command of its own:
//   waitstate none|run|pause   until the run is in that state (a launcher's pause has been
//                              taken, the run has ended)
class SolverScript : public tn::ui::WindowScript {
protected:
    bool Run(const std::string& command, const std::string& rest) override {
        if (command != "waitstate") return WindowScript::Run(command, rest);
        const int wanted = rest == "run" ? RUNMODE_RUN : rest == "pause" ? RUNMODE_PAUSE : RUNMODE_NONE;
        return RunState.load() == wanted;
    }
};

} // namespace

CZelqwinDlg::CZelqwinDlg(const std::string& projectPath, LauncherChannel* launcher, QWidget* parent)
    : Dialog("tncompute", 260, 278, kItems, parent), core_(*this), projectPath_(projectPath), launcher_(launcher) {
    UseControl(IDC_PROGRESS_FILL, new CTextProgressCtrl);
    UseControl(IDC_PROGRESS_SOLID, new CTextProgressCtrl);
    UseControl(IDC_LINK_PATH, new CHyperLinkRun);
    UseControl(IDC_LINK_NAME, new CHyperLinkRunPost);
    UseControl(IDC_ANIMATION, new AnimationCtrl);
    On(tn::ui::Notify::Clicked, IDC_START, [this] { core_.OnStart(); });
    On(tn::ui::Notify::Clicked, IDC_OPEN, [this] { OnOpenProject(); });
    On(tn::ui::Notify::Clicked, IDC_SAVE, [this] { core_.OnSave(); });
    On(tn::ui::Notify::Clicked, IDC_EXIT, [this] { core_.OnExit(); });
    On(tn::ui::Notify::Clicked, IDC_HELP, [this] { OnHelp(); });
    On(tn::ui::Notify::SelChange, IDC_CORES, [this] {
        auto* box = GetDlgItemAs<QComboBox>(IDC_CORES);
        if (box && box->currentIndex() >= 0) core_.OnSelchangeCpuCore(box->currentData().toInt());
    });
}

CZelqwinDlg::~CZelqwinDlg() = default;

CTextProgressCtrl* CZelqwinDlg::FillBar() { return GetDlgItemAs<CTextProgressCtrl>(IDC_PROGRESS_FILL); }
CTextProgressCtrl* CZelqwinDlg::SolidBar() { return GetDlgItemAs<CTextProgressCtrl>(IDC_PROGRESS_SOLID); }
CHyperLink* CZelqwinDlg::PathLink() { return GetDlgItemAs<CHyperLink>(IDC_LINK_PATH); }
CHyperLink* CZelqwinDlg::NameLink() { return GetDlgItemAs<CHyperLink>(IDC_LINK_NAME); }

bool CZelqwinDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    PathLink()->SetWindowText("");
    NameLink()->SetWindowText("");
    // The template's texts ("1234", "123.3456 (sec)") only size the fields: the fields show the
    // run's own values, empty until its first status.
    for (int id : {IDC_END_COND, IDC_STEP, IDC_ITER, IDC_FLOW_ITER, IDC_HEAT_ITER, IDC_TIME, IDC_DT, IDC_FLOW_RATE,
                   IDC_ELAPSED, IDC_CYCLE, IDC_ROTATION, IDC_SLEEVE, IDC_CUP, IDC_MAXTEMP})
        SetDlgItemText(id, "");
    // Return presses the default button (Start) alone: a button that has the focus only because
    // it comes first (Help) must not take it.
    for (int id : {IDC_OPEN, IDC_HELP, IDC_SAVE, IDC_EXIT})
        if (auto* b = GetDlgItemAs<QPushButton>(id)) b->setAutoDefault(false);
    QFont f("Tahoma", 9);
    setFont(f);
    aboutBitmap_ = QPixmap(64, 64);
    aboutBitmap_.fill(QColor(0, 0, 128));

    // The solver thread's messages and the launcher's commands are served on this thread.
    solverNotifier_ = new QSocketNotifier(FrontEnd.WakeFd(), QSocketNotifier::Read, this);
    connect(solverNotifier_, &QSocketNotifier::activated, this, [this] {
        FrontEnd.Serve([this](unsigned m, intptr_t w, intptr_t l) { return core_.OnSolverMessage(m, w, l); });
    });
    if (launcher_ && launcher_->Live()) {
        launcherNotifier_ = new QSocketNotifier(launcher_->fd(), QSocketNotifier::Read, this);
        connect(launcherNotifier_, &QSocketNotifier::activated, this, [this] {
            if (!launcher_->ServePending()) launcherNotifier_->setEnabled(false);
            core_.CheckLauncher();
        });
    }
    core_.SetLauncher(launcher_);
    // A launcher's run keeps the stop signals: one is the Exit button, pressed as soon as Exit
    // is available (the timer looks again while an action is pending).
    if (!StartupWords.interactive && StopSignalFd() >= 0) {
        stopNotifier_ = new QSocketNotifier(StopSignalFd(), QSocketNotifier::Read, this);
        connect(stopNotifier_, &QSocketNotifier::activated, this, [this] {
            char buf[16];
            while (::read(StopSignalFd(), buf, sizeof buf) > 0) {
            }
            stopWanted_ = true;
            TakeStopSignal();
        });
    }

    // The language chooser and the about box in the window's menu (right click).
    auto* language = new QAction(QString::fromUtf8(SolverString(111)).remove('&'), this);
    connect(language, &QAction::triggered, this, [this] { OnLanguage(); });
    auto* about = new QAction(QString::fromUtf8(SolverString(101)).remove('&'), this);
    connect(about, &QAction::triggered, this, [this] { OnAbout(); });
    addAction(language);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    CTextProgressCtrl* fill = FillBar();
    fill->SetRange(0, 1000);
    fill->SetShowText(true);
    fill->SetBarColour(QColor(0, 0, 128));
    fill->SetBgColour(QColor(255, 255, 255));
    fill->SetTextColour(QColor(0, 128, 0));
    CTextProgressCtrl* solid = SolidBar();
    solid->SetRange(0, 1000);
    solid->SetShowText(true);
    solid->SetBarColour(QColor(0, 128, 0));
    solid->SetBgColour(QColor(255, 255, 255));
    solid->SetTextColour(QColor(0, 128, 0));

    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    timer_->start(100);

    core_.OnInitDialog(projectPath_);
    UpdateData(false);
    return true;
}

void CZelqwinDlg::TakeStopSignal() {
    if (!stopWanted_ || core_.ended || !ItemEnabled(IDC_EXIT)) return;
    stopWanted_ = false;
    core_.OnExit();
}

void CZelqwinDlg::OnTimer() {
    TakeStopSignal();
    auto* anim = static_cast<AnimationCtrl*>(GetDlgItem(IDC_ANIMATION));
    // The wheel turns only while a run computes: not once it completed, failed or ended.
    const bool run =
        RunState.load() == RUNMODE_RUN && core_.completed == 0 && core_.error == 0 && !core_.ended;
    if (run && !playing_) playing_ = true;
    else if (!run && playing_) playing_ = false;
    if (anim) {
        anim->playing = playing_;
        if (playing_) ++anim->frame;
        anim->update();
    }
}

void CZelqwinDlg::OnCancel() { core_.OnExit(); }

void CZelqwinDlg::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* start = GetDlgItemAs<QPushButton>(IDC_START); start && start->isEnabled()) start->click();
        return;
    }
    Dialog::keyPressEvent(event);
}

void CZelqwinDlg::closeEvent(QCloseEvent* event) {
    if (core_.ended) {
        Dialog::closeEvent(event);
        return;
    }
    event->ignore();
    core_.OnClose();
}

void CZelqwinDlg::EnableItem(int id, bool enable) { EnableDlgItem(id, enable); }

bool CZelqwinDlg::ItemEnabled(int id) {
    QWidget* w = GetDlgItem(id);
    return w && w->isEnabled();
}

void CZelqwinDlg::SetItemText(int id, const std::string& text) { SetDlgItemText(id, QString::fromStdString(text)); }

std::string CZelqwinDlg::ItemText(int id) { return GetDlgItemText(id).toStdString(); }

void CZelqwinDlg::SetBar(int id, int position, const std::string& text) {
    auto* bar = GetDlgItemAs<CTextProgressCtrl>(id);
    if (!bar) return;
    bar->SetPos(position);
    bar->SetWindowText(QString::fromStdString(text));
}

void CZelqwinDlg::ShowProject(const std::string& folder, const std::string& folderText, const std::string& path,
                              const std::string& name) {
    PathLink()->SetURL(QString::fromStdString(folder));
    PathLink()->SetWindowText(QString::fromStdString(folderText));
    NameLink()->SetURL(QString::fromStdString(path));
    NameLink()->SetWindowText(QString::fromStdString(name));
}

void CZelqwinDlg::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void CZelqwinDlg::FillCores(int processors, int selected) {
    auto* box = GetDlgItemAs<QComboBox>(IDC_CORES);
    if (!box) return;
    box->blockSignals(true);
    box->clear();
    for (int i = 1; i <= processors; ++i) box->addItem(QString::number(i), i);
    box->setCurrentIndex(selected - 1);
    box->blockSignals(false);
}

int CZelqwinDlg::MessageBox(const std::string& text, unsigned type, int unattended) {
    if (!StartupWords.interactive) {
        // A launcher-driven run has nobody to ask: the text goes to the log, the default answers.
        std::fprintf(stderr, "%s\n", text.c_str());
        if (unattended) return unattended;
        return tn::ui::DefaultAnswer(type);
    }
    return tn::ui::MessageBox(this, QString::fromStdString(text), "tncompute", type, unattended);
}

bool CZelqwinDlg::RunSaveDialog(SaveOptionRecord& record) {
    CSaveDlg dlg(this);
    dlg.history = record.history;
    dlg.progress = record.progress;
    dlg.restart = record.restart;
    if (dlg.DoModal() != tn::ui::IDOK) return false;
    record.history = dlg.history;
    record.progress = dlg.progress;
    record.restart = dlg.restart;
    return true;
}

void CZelqwinDlg::EndDialog(int result) { Dialog::EndDialog(result); }

void CZelqwinDlg::OnOpenProject() {
    auto* box = GetDlgItemAs<QComboBox>(IDC_CORES);
    if (box && box->currentIndex() >= 0) StartupWords.threadCount = box->currentData().toInt();
    if (!ItemEnabled(IDC_OPEN)) return;
    QString path = QFileDialog::getOpenFileName(this, "Open Project", QString(),
                                                "tnsetup files(*.prpx *.prp);;All files(*)");
    if (!path.isEmpty()) core_.OpenProject(path.toStdString());
    UpdateData(false);
}

std::string CZelqwinDlg::HelpFile(const std::string& programDir, bool korean) {
    return (std::filesystem::path(programDir) / ".." / "help" / (korean ? "kor" : "eng") / "tncompute.pdf")
        .lexically_normal()
        .string();
}

void CZelqwinDlg::OnHelp() {
    bool korean = QLocale::system().language() == QLocale::Korean;
    std::string file = HelpFile(ProgramDir().string(), korean);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        MessageBox(SolverString(45006), 0x30);
        return;
    }
    if (!OpenWithDesktop(file)) MessageBox(SolverString(45007), 0x30);
}

void CZelqwinDlg::OnAbout() {
    std::u16string module = (ProgramDir() / "tncompute").u16string();
    TNCHROME_OpenAboutDlg(aboutBitmap_, module.c_str(), u"tncompute", nullptr, nullptr, nullptr, nullptr, nullptr);
}

void CZelqwinDlg::OnLanguage() {
    CMLInterface ml;
    ml.Init("Tarnovalis", "tncompute", ProgramDir() / "tncompute");
    ml.Browse(this, nullptr);
    ml.Release();
}

FrontEndResult RunDialogFrontEnd(int& argc, char** argv, const std::string& projectPath, LauncherChannel* launcher) {
    QApplication app(argc, argv);
    SolverScript script; // a test's script of commands, when TN_UI_SCRIPT names one
    script.Start();
    CMLInterface language;
    language.Init("Tarnovalis", "tncompute", ProgramDir() / "tncompute");
    FrontEndResult result;
    {
        CZelqwinDlg dlg(projectPath, launcher);
        result.dialogResult = dlg.DoModal();
        result.error = dlg.Core().error;
        dlg.Core().OnDestroy();
        JoinSolverThread();
    }
    language.Release();
    return result;
}

} // namespace tn::compute
