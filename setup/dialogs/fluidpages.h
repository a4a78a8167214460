// The pages of the "Fluid Flow Model", "Dynamic Viscosity" and "Back Pressure" sheets, over the
// fluid condition of the set-up data. Each page edits working copies and writes them on OK or
// Apply only, so Cancel leaves the model as it was at the last Apply (the parameter dialogs of
// the viscosity laws and the surface-tension choices included).
//
// CFluidBPTab "Settings" (333): 1990 "Enable", 1952 the one model (read-only), 2001 "Initial
// Pressure :" (quantity 18, 1945 its unit), 1847 "Parting-Line", 2067 "Average Gap Thickness :"
// (mm; enabled with Enable and Parting-Line). Opening lights Apply.
//
// CFluidViscTab "Settings" (250): 1422 the casting's material name; radios 1800 "Effective
// Viscosity Model", 1805 "Bingham Model", 1974 "Carreau Model", 1962 "Power Law Model", 1963
// "Ellis Model"; 1990 "Enable"; 1144 "&Settings" opens the chosen law's parameter dialog. The
// stored model code is the radio index + 1 when enabled, else 0.
//
// CFluidSurfTab "Surface Tension" (251): 1990 "Enable", 1355 the model (display only), 1356
// "Category :" ("Database", "User define"), 1357 "Type :" ("Constant", "Variable Temp."), 1358
// the constant (quantity 10, 1712 its unit) or 1364 "Setting..." for the table, 1361 "Wall
// Adhesion Model", 1362 "Contact Angle :" (degrees). Category and type follow the casting
// material's surface tension (its state: 0 database constant, 1 database table, 3 user
// constant, 4 user table); applying writes the surface tension into every CAST entity.
//
// CFluidTurbTab "Turbulence" (252): 1990 "Enable", 1342 "Model :" (standard, RNG, Wilcox's k-e),
// 1343 "Constants :" (display only, "Original").
#pragma once

#include "setup/dialogs/prpsheet.h"
#include "setup/model/fluid/fluidmodel.h"
#include "setup/model/material/materialinfo.h"

#include <memory>

namespace tn::setup {

class CFluidBPTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 333;
    enum {
        IDC_ENABLE = 1990, IDC_MODEL = 1952, IDC_PRESSURE = 2001, IDC_PRESSURE_UNIT = 1945, IDC_PARTING = 1847,
        IDC_GAP = 2067,
    };
    CFluidBPTab();
    int exchange(bool save) override;

    int enable = 0;
    float initialPressure = 0.0f; // Pa
    int partingLine = 0;
    float gapThickness = 0.0f; // mm

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onCheck();
};

class CFluidViscTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 250;
    enum {
        IDC_MATERIAL = 1422, IDC_EFFECTIVE = 1800, IDC_BINGHAM = 1805, IDC_CARREAU = 1974, IDC_POWER = 1962,
        IDC_ELLIS = 1963, IDC_ENABLE = 1990, IDC_SETTINGS = 1144,
    };
    CFluidViscTab();
    int exchange(bool save) override;

    int radio = 0;
    int enable = 0;
    QString material;
    CViscoMdl copy; // the laws' parameters as the dialogs left them

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onEnable();
    void onSettings();
};

class CFluidSurfTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 251;
    enum {
        IDC_ENABLE = 1990, IDC_MODEL = 1355, IDC_CATEGORY = 1356, IDC_TYPE = 1357, IDC_VALUE = 1358, IDC_UNIT = 1712,
        IDC_SETTING = 1364, IDC_WALL = 1361, IDC_ANGLE = 1362,
    };
    static constexpr int kSurfaceTension = 10; // the material's curve and the quantity
    CFluidSurfTab();
    int exchange(bool save) override;

    int category = -1, type = -1;
    float value = 0.0f; // N/m
    int wallAdhesion = 0;
    float contactAngle = 0.0f;
    int enable = 0;
    bool hasMaterial = false;
    CMaterialInfo materialCopy;
    CSurTenMdl fields;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    int state() const;
    void showState(int state);
    void onEnable();
    void onWall();
    void onList(int id);
    void onSetting();
    // The choice of the lists into the copies (the material's surface tension and the fields).
    void saveCopies();
    void show();
    bool showing_ = false;
};

class CFluidTurbTab : public CPrpPageBase {
    Q_OBJECT
public:
    static constexpr int kDialogId = 252;
    enum { IDC_ENABLE = 1990, IDC_MODEL = 1342, IDC_CONSTANTS = 1343 };
    CFluidTurbTab();
    int exchange(bool save) override;

    int model = 0;
    int enable = 0;
    CTurbulMdl copy;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;

private:
    void onEnable();
};

std::unique_ptr<CPrpSheetBase> MakeFluidFlowSheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeDynamicViscositySheet(QWidget* parent = nullptr);
std::unique_ptr<CPrpSheetBase> MakeBackPressureSheet(QWidget* parent = nullptr);

} // namespace tn::setup
