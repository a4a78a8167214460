// CPinVentGeneralTab: the "General" page (395) of "Pin-Vent's Properties" over the selected
// pin vents. It shows the last vent selected and, on store, gives every selected vent the
// name, the coordinate and the radius typed; the area always follows from the radius (the
// area edit only shows it).
//
//   | id   | control              | value                               |
//   | 1054 | edit "Name :"        | name                                |
//   | 1052 | edit "Coordinate :"  | x,y,z written "%g,%g,%g"            |
//   | 1053 | edit "Radius :" mm   | radius                              |
//   | 2046 | read-only "Area :"   | area, mm^2                          |
#pragma once

#include "platform/tntabs/tntabs.h"

#include <string>

class CPinVentGeneralTab : public tn::tntabs::CBaseTntabs {
    Q_OBJECT
public:
    enum : int {
        kTemplateId = 395,
        IDC_NAME = 1054,
        IDC_COORDINATE = 1052,
        IDC_RADIUS = 1053,
        IDC_AREA = 2046
    };

    explicit CPinVentGeneralTab(QWidget* parent = nullptr);

    // load (false): the last selected vent into the members and the controls (nothing
    // without a selection); save (true): the controls into the members, then into every
    // selected vent. False when a control holds no valid value.
    bool UpdateValues(bool save) override;
    int Apply() override;

    std::string ventName;
    float ventPosition[3] = {0.0f, 0.0f, 0.0f};
    float ventRadius = 0.0f;
    float ventArea = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    bool loaded_ = false;
};

namespace tn::setup {
// Puts the page under its kind (20) in the tabbed dialog's registry.
void RegisterPinVentTab();
} // namespace tn::setup
