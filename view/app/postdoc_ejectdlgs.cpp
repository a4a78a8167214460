/*
 * Lays out and runs three dialogs: the ejecting machine's data, one pin's properties, and the
 * contact area between two entities at a temperature. Each holds its values in members, and
 * DoDataExchange is the one place that ties them to the controls: UpdateData(false) shows the
 * members, UpdateData(true) reads them back. OnInitDialog therefore fills the drop lists and
 * corrects their indices before the first UpdateData(false). The contact dialog takes its entity
 * names and its calculation from the caller, so the names must be set before it opens.
 */
#include "view/app/postdoc_ejectdlgs.h"

#include "platform/ui/ddx.h"

#include <QComboBox>

namespace tn::view {

using namespace tn::ui;

namespace {

// Each row gives kind, id, text, x, y, width, height and an optional style. Rows must stay inside
// the size the constructor passes: the buttons end at 88 + 14 = 102, within 109.
const DlgItem kMachineItems[] = {
    {Ctl::Static, IDC_STATIC, "Ejecting Force (kg)", 7, 9, 80, 8},
    {Ctl::Edit, CEjectingConfigDlg::IDC_FORCE, "", 95, 7, 70, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Ejecting Direction", 7, 27, 80, 8},
    {Ctl::DropList, CEjectingConfigDlg::IDC_DIRECTION, "", 95, 25, 70, 80},
    {Ctl::Group, IDC_STATIC, "Center of Cylinder", 7, 44, 158, 36},
    {Ctl::Edit, CEjectingConfigDlg::IDC_X, "", 14, 58, 45, 12, DS_RIGHT},
    {Ctl::Edit, CEjectingConfigDlg::IDC_Y, "", 64, 58, 45, 12, DS_RIGHT},
    {Ctl::Edit, CEjectingConfigDlg::IDC_Z, "", 114, 58, 45, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 60, 88, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 115, 88, 50, 14},
};

const DlgItem kPinItems[] = {
    {Ctl::Static, IDC_STATIC, "Name", 7, 9, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_NAME, "", 70, 7, 110, 12},
    {Ctl::Static, IDC_STATIC, "Position (x, y, z)", 7, 27, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_X, "", 70, 25, 35, 12, DS_RIGHT},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_Y, "", 108, 25, 35, 12, DS_RIGHT},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_Z, "", 146, 25, 35, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Length (mm)", 7, 45, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_LENGTH, "", 70, 43, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Diameter (mm)", 7, 63, 60, 8},
    {Ctl::Edit, CEjectPinPropertyDlg::IDC_DIAMETER, "", 70, 61, 50, 12, DS_RIGHT},
    {Ctl::DefButton, IDOK, "OK", 75, 82, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 130, 82, 50, 14},
};

// The area field is read-only because only the calculation fills it.
const DlgItem kContactItems[] = {
    {Ctl::DropList, CEjectPinContactAreaDlg::IDC_FIRST, "", 7, 7, 150, 80},
    {Ctl::DropList, CEjectPinContactAreaDlg::IDC_SECOND, "", 7, 25, 150, 80},
    {Ctl::Static, IDC_STATIC, "Temperature (C)", 7, 45, 70, 8},
    {Ctl::Edit, CEjectPinContactAreaDlg::IDC_TEMPERATURE, "", 85, 43, 72, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Contact Area (mm^2)", 7, 63, 75, 8},
    {Ctl::Edit, CEjectPinContactAreaDlg::IDC_AREA, "", 85, 61, 72, 12, DS_RIGHT | DS_READONLY},
    {Ctl::Button, CEjectPinContactAreaDlg::IDC_CALCULATE, "Calculate", 7, 82, 50, 14},
    {Ctl::DefButton, IDOK, "OK", 62, 82, 45, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 112, 82, 45, 14},
};

} // namespace

// One instance, created at the first call and kept until the program ends. Callers share it by
// reference, so a change made through one is seen by the next.
ContactAreaSettings& TheContactAreaSettings() {
    static ContactAreaSettings settings;
    return settings;
}

// ---- 263 ----------------------------------------------------------------------------------

CEjectingConfigDlg::CEjectingConfigDlg(QWidget* parent)
    : Dialog("Die Casting Machine", 172, 109, kMachineItems, parent) {}

bool CEjectingConfigDlg::OnInitDialog() {
    // The order is the meaning of m_nDirection: index / 2 is the axis and an odd index is the
    // positive side, so 5 is +Z.
    if (auto* c = GetDlgItemAs<QComboBox>(IDC_DIRECTION))
        for (const char* d : {"-X", "+X", "-Y", "+Y", "-Z", "+Z"})
            c->addItem(d);
    // An index outside the six entries falls back to 2, which is -Y.
    if (m_nDirection < 0 || m_nDirection > 5) m_nDirection = 2;
    UpdateData(false);
    return true;
}

// The force must lie within 0 to 500000; the centre's coordinates may take either sign and have no
// range check.
void CEjectingConfigDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_FORCE, m_fForce);
    DDV_MinMaxFloat(dx, m_fForce, 0.0f, 500000.0f);
    DDX_CBIndex(dx, IDC_DIRECTION, m_nDirection);
    DDX_Text(dx, IDC_X, m_fCenter[0]);
    DDX_Text(dx, IDC_Y, m_fCenter[1]);
    DDX_Text(dx, IDC_Z, m_fCenter[2]);
}

// ---- 265 ----------------------------------------------------------------------------------

CEjectPinPropertyDlg::CEjectPinPropertyDlg(QWidget* parent)
    : Dialog("Eject-Pin", 187, 103, kPinItems, parent) {}

bool CEjectPinPropertyDlg::OnInitDialog() {
    UpdateData(false);
    return true;
}

// Works in diameters, so a caller that keeps a radius converts both ways: radius 2 goes in as 4,
// and 6 entered comes back as radius 3. Only length and diameter are range-checked.
void CEjectPinPropertyDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_NAME, m_strName);
    DDX_Text(dx, IDC_X, m_fPosition[0]);
    DDX_Text(dx, IDC_Y, m_fPosition[1]);
    DDX_Text(dx, IDC_Z, m_fPosition[2]);
    DDX_Text(dx, IDC_LENGTH, m_fLength);
    DDV_MinMaxFloat(dx, m_fLength, 0.0f, 3000.0f);
    DDX_Text(dx, IDC_DIAMETER, m_fDiameter);
    DDV_MinMaxFloat(dx, m_fDiameter, 0.0f, 100.0f);
}

// ---- 266 ----------------------------------------------------------------------------------

CEjectPinContactAreaDlg::CEjectPinContactAreaDlg(QWidget* parent)
    : Dialog("Contact Area with Temperature", 164, 103, kContactItems, parent) {
    On(Notify::Clicked, IDC_CALCULATE, [this] {
        // Reads the controls first, so that the calculation uses what is on screen now. A failed
        // read or an unset calculate leaves the shown area as it was.
        if (!UpdateData(true) || !calculate) return;
        // The indices are list positions, prompt included: 0 means nothing chosen, 1 is
        // m_entityNames[0].
        m_fArea = calculate(m_nFirst, m_nSecond, m_fTemperature);
        UpdateData(false);
    });
}

bool CEjectPinContactAreaDlg::OnInitDialog() {
    const std::pair<int, const char*> lists[] = {{IDC_FIRST, "Select first entity"},
                                                 {IDC_SECOND, "Select second entity"}};
    for (auto [id, prompt] : lists)
        if (auto* c = GetDlgItemAs<QComboBox>(id)) {
            c->addItem(prompt);
            for (const std::string& n : m_entityNames)
                c->addItem(QString::fromStdString(n));
        }
    const int count = int(m_entityNames.size());
    // The prompt shifts the names by one, so count itself is a valid index: three names allow 0 to
    // 3. An index kept from a longer list returns to the prompt.
    if (m_nFirst < 0 || m_nFirst > count) m_nFirst = 0;
    if (m_nSecond < 0 || m_nSecond > count) m_nSecond = 0;
    UpdateData(false);
    return true;
}

void CEjectPinContactAreaDlg::DoDataExchange(DataExchange& dx) {
    DDX_CBIndex(dx, IDC_FIRST, m_nFirst);
    DDX_CBIndex(dx, IDC_SECOND, m_nSecond);
    DDX_Text(dx, IDC_TEMPERATURE, m_fTemperature);
    DDX_Text(dx, IDC_AREA, m_fArea);
}

} // namespace tn::view
