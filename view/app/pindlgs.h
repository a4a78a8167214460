// The eject-pin dialogs: one pin's properties, the die casting machine's ejecting settings,
// the contact area between two entities above a temperature, and the modeless installation
// dialog that adds a pin at every point picked on the model.
//
// After any change of the pins the pin-change step runs: forces and safety factors are
// distributed again and the set is marked changed (so it is saved with the result project).
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/modeless.h"
#include "view/render/operation.h"
#include "view/results/gridarrays.h"

#include <functional>
#include <memory>
#include <string>

class CEjectPinSet;
class CResultProject;

namespace tn::view {

class CPostViewCore;

// Forces and safety factors again, the set marked changed. False without a pin set.
bool RunPinChangeStep(CResultProject* project);

// "Eject-Pin" (265): one pin's name, position, length (0 to 3000 mm) and diameter (0 to 100 mm).
class CEjectPinPropertyDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 265,
        IDC_NAME = 1256,
        IDC_X = 1279,
        IDC_Y = 1280,
        IDC_Z = 1281,
        IDC_LENGTH = 1258,
        IDC_DIAMETER = 1257
    };
    explicit CEjectPinPropertyDlg(QWidget* parent = nullptr);

    std::string m_strName;
    float m_position[3] = {0, 0, 0};
    float m_fLength = 200.0f;
    float m_fDiameter = 12.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// The document's "Import..." command: a CSV file's pins replace the set only when the whole
// file reads (a failed import keeps the pins), with the count or the failure said; true after
// an import (the pin-change step has run).
bool ImportEjectPins(CResultProject* project, QWidget* parent = nullptr);
// The document's "Properties" command on the first selected pin; true after OK.
bool EditSelectedPinProperties(CResultProject* project,
                               const std::function<int(CEjectPinPropertyDlg&)>& runDialog = nullptr,
                               QWidget* parent = nullptr);

// "Die Casting Machine" (263): ejecting force (0 to 500000 kg), direction, cylinder centre.
class CEjectingConfigDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 263,
        IDC_FORCE = 1256,
        IDC_DIRECTION = 1005,
        IDC_X = 1279,
        IDC_Y = 1280,
        IDC_Z = 1281
    };
    explicit CEjectingConfigDlg(QWidget* parent = nullptr);

    float m_fForce = 5000.0f;
    int m_nDirection = 2;
    float m_center[3] = {0, 0, 0};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// The "Die Casting Machine" command: edits the project's set; on OK the pin-change step.
bool EditEjectingConfig(CResultProject* project, QWidget* parent = nullptr);

// "Contact Area with Temperature" (266). The values live for the program's run: the command
// presets the dialog with them and keeps the dialog's after OK.
class CEjectPinContactAreaDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 266,
        IDC_ENTITY1 = 1005,
        IDC_ENTITY2 = 1013,
        IDC_TEMPERATURE = 1256,
        IDC_AREA = 1257,
        IDC_CALCULATE = 1278
    };
    explicit CEjectPinContactAreaDlg(QWidget* parent = nullptr);

    int m_nEntity1 = 0;
    int m_nEntity2 = 0;
    float m_fTemperature = 250.0f;
    float m_fArea = 0.0f;
    GridArray m_values = nullptr; // the shown temperature field, not owned

    void OnCalculate();

    // The values kept between two uses of the command.
    struct Remembered {
        int entity1 = 0, entity2 = 0;
        float temperature = 250.0f, area = 0.0f;
    };
    static Remembered& Kept();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// The "Contact Area" command over the shown temperature field: true after OK.
bool ShowContactArea(GridArray temperature, QWidget* parent = nullptr);

// "Install Eject-Pin" (267), modeless: while it is open the view is in operation mode and
// every point picked on the model adds a pin.
class CEjectPinInstallDlg : public tn::ui::Dialog, public tn::ui::IModelessDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 267,
        IDC_NAME = 1256,
        IDC_LENGTH = 1258,
        IDC_DIAMETER = 1257,
        IDC_X = 1279,
        IDC_Y = 1280,
        IDC_Z = 1281,
        IDC_CREATE_BY_COORD = 1282,
    };
    // The view's operation: draws a green marker sphere and hands picked points to the dialog.
    class COperationEjectPin : public COperation {
    public:
        explicit COperationEjectPin(CEjectPinInstallDlg* dialog) : m_dialog(dialog) {}
        int Draw(GLUquadric* quadric, float size, int colour, unsigned mask) override;
        int PickPoint(int code, const float point[3]) override;

    private:
        CEjectPinInstallDlg* m_dialog;
    };
    // Switches the view's mouse mode (1 navigation, 7 operation) the way the view does.
    using ModeSetter = std::function<void(int mode)>;

    explicit CEjectPinInstallDlg(QWidget* parent = nullptr);
    ~CEjectPinInstallDlg() override;
    int GetDialogId() const override { return IDD; }
    void Close() override;

    void AttachView(CPostViewCore* view, ModeSetter setMode);
    void DetachView();
    // Adds a pin at a picked point; false when the defaults are refused or there is no set.
    bool AddPinAt(const float point[3]);
    // Opens the property dialog preset with the next name and the defaults; `runDialog` shows
    // it (null: modal). True when a pin was added.
    bool OnCreateByCoord(const std::function<int(CEjectPinPropertyDlg&)>& runDialog = nullptr);
    COperation* Operation() { return m_operation.get(); }

    std::string m_strName;
    float m_fLength = 200.0f;
    float m_position[3] = {0, 0, 0};
    float m_fDiameter = 12.0f;
    // Called after every added pin (the document's pin-change step and view updates).
    std::function<void()> onPinsChanged;

    // Where the dialog opens beside the main window `frame` (its left edge at three quarters of
    // the frame's width, kept on the desktop `desktop`), for a dialog of `size`.
    static QPoint Placement(const QRect& frame, const QRect& desktop, const QSize& size);

protected:
    QWidget* CreateWindow() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    // Enter: the modeless apply (nothing to take) closes the dialog like "Close".
    void OnOK() override;
    void OnCancel() override;

private:
    CPostViewCore* m_view = nullptr;
    ModeSetter m_setMode;
    std::unique_ptr<COperationEjectPin> m_operation;
};

} // namespace tn::view
