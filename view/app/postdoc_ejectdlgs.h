// The result document's eject-pin dialogs: the die-casting machine (263), one pin's
// properties (265) and the contact area with temperature (266). The caller fills the members,
// runs the dialog and takes the members back after OK.
#pragma once

#include "platform/ui/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace tn::view {

// "Die Casting Machine" (263): ejecting force 0 to 500000 kg, direction (0 "-X" ... 5 "+Z"),
// the centre of the ejecting cylinder.
class CEjectingConfigDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 263,
        IDC_FORCE = 1401,
        IDC_DIRECTION = 1402,
        IDC_X = 1403,
        IDC_Y = 1404,
        IDC_Z = 1405
    };
    explicit CEjectingConfigDlg(QWidget* parent = nullptr);

    float m_fForce = 5000.0f;
    int m_nDirection = 2;
    float m_fCenter[3] = {0, 0, 0};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// "Eject-Pin" (265): name, position, length 0 to 3000 mm, diameter 0 to 100 mm.
class CEjectPinPropertyDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 265,
        IDC_NAME = 1411,
        IDC_X = 1412,
        IDC_Y = 1413,
        IDC_Z = 1414,
        IDC_LENGTH = 1415,
        IDC_DIAMETER = 1416
    };
    explicit CEjectPinPropertyDlg(QWidget* parent = nullptr);

    std::string m_strName;
    float m_fPosition[3] = {0, 0, 0};
    float m_fLength = 0.0f;
    float m_fDiameter = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// "Contact Area with Temperature" (266): the area where the first entity, hotter than the
// temperature, touches the second; "Calculate" asks `calculate` with the chosen values.
class CEjectPinContactAreaDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 266,
        IDC_FIRST = 1421,
        IDC_SECOND = 1422,
        IDC_TEMPERATURE = 1423,
        IDC_AREA = 1424,
        IDC_CALCULATE = 1425
    };
    explicit CEjectPinContactAreaDlg(QWidget* parent = nullptr);

    // The entity names, entity 1 first (the lists put them after their prompt).
    std::vector<std::string> m_entityNames;
    int m_nFirst = 0; // list index: 0 the prompt, n entity n
    int m_nSecond = 0;
    float m_fTemperature = 0.0f;
    float m_fArea = 0.0f;
    // (first, second, temperature) -> area, mm^2.
    std::function<float(int, int, float)> calculate;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
};

// The contact-area calculation's settings, kept for the program's run.
struct ContactAreaSettings {
    int first = 0;
    int second = 0;
    float temperature = 0.0f;
    float area = 0.0f;
};
ContactAreaSettings& TheContactAreaSettings();

} // namespace tn::view
