#include "view/app/tnviewscript.h"

#include "view/app/mainframe.h"
#include "view/app/postapp.h"
#include "view/results/resultproject.h"

#include <QApplication>

#include <sstream>

namespace tn::view {

bool TnviewScript::Run(const std::string& command, const std::string& rest) {
    if (command == "waittitle") {
        CMainFrame* frame = CTQPostApp::Instance() ? CTQPostApp::Instance()->MainFrame() : nullptr;
        return frame && !QApplication::activeModalWidget() &&
               frame->windowTitle().contains(QString::fromStdString(rest));
    }
    if (command != "result" || QApplication::activeModalWidget()) return WindowScript::Run(command, rest);
    CMainFrame* frame = CTQPostApp::Instance() ? CTQPostApp::Instance()->MainFrame() : nullptr;
    if (!frame || !frame->ActivePostDoc()) return false; // no result window yet
    std::istringstream args(rest);
    std::string kind;
    int type = -1, row = -1;
    args >> kind >> type >> row;
    const int cycle = theResultProject ? theResultProject->currentCycle : -1;
    const int progress = kind == "progress" ? 1 : 0;
    if (frame->SelectResult(progress, type, progress ? row : -1, cycle) != 1) Log("result refused: " + rest);
    return true;
}

} // namespace tn::view
