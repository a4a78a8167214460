#include "setup/app/testrunner.h"

#include "platform/base/settings.h"
#include "platform/ui/mdiframe.h"
#include "setup/app/geomdoc.h"
#include "setup/app/meshcommands.h"
#include "setup/dialogs/testdlg.h"
#include "setup/dialogs/varmeshdlg.h"

#include <QTimer>

#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace tn::setup {

namespace {

enum : int { ID_BUILD_VARIABLE_BAR = 32838, ID_BUILD_UNIFORM = 32953 };

// The advanced-mesh switch and ratio of a mesh item's parameters.
std::pair<int, float> SwitchAndRatio(const QString& parameters) {
    QStringList fields;
    SplitTestArguments(parameters, fields);
    if (fields.size() < 2) throw std::invalid_argument("Invalid argument.");
    return {std::atoi(fields[0].toLatin1().constData()), fields[1].toFloat()};
}

void SendToMainFrame(int id) {
    if (tn::ui::CMDIFrameWnd* frame = tn::ui::CMDIFrameWnd::MainFrame()) frame->SendCommand(id);
}

} // namespace

void TestGuide(QString parameters) {
    QStringList fields;
    SplitTestArguments(parameters, fields);
    (void)ActiveGeomDocument();
}

void TestAdvancedVariableMesh(QString parameters) {
    const auto [advanced, ratio] = SwitchAndRatio(parameters);
    if (!ActiveGeomDocument()) return;
    SendToMainFrame(ID_BUILD_VARIABLE_BAR);
    if (CVarMeshDlg* dlg = OpenVarMeshDialog()) {
        dlg->advancedMesh = advanced;
        dlg->thresholdRatio = ratio;
    }
}

void TestAdvancedUniformMesh(QString parameters) {
    const auto [advanced, ratio] = SwitchAndRatio(parameters);
    CGeomDocument* doc = ActiveGeomDocument();
    if (!doc) return;
    doc->Doc().scheme.advancedMesh = advanced;
    doc->Doc().scheme.thresholdRatio = ratio;
    SendToMainFrame(ID_BUILD_UNIFORM);
}

void RegisterBuiltInTests() {
    CTestItemFactory& tests = CTestItemFactory::Instance();
    tests.addItem("Test Guide", &TestGuide, "1 2 3 4 5");
    tests.addItem("Test Advanced Variable Mesh", &TestAdvancedVariableMesh, "1 0.02");
    tests.addItem("Test Advanced Uniform Mesh", &TestAdvancedUniformMesh, "1 0.02");
}

bool DeveloperSetting(const tn::SettingsStore* settings) {
    uint32_t on = 0;
    return settings && settings->getDword("Settings", "Developer", on) && on == 1;
}

void OpenTestRunnerIfDeveloper(const tn::SettingsStore* settings) {
    if (!DeveloperSetting(settings)) return;
    // After the frame has been placed and shown: the runner opens at its lower right corner.
    if (tn::ui::CMDIFrameWnd* frame = tn::ui::CMDIFrameWnd::MainFrame())
        QTimer::singleShot(0, frame, [] { CTestDlg::Instance().Show(); });
}

} // namespace tn::setup
