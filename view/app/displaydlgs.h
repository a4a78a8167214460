// Dialogs that set how results are drawn: the vector settings (170), the particle page (261)
// of the sheet "Particle Setting", the navigation step angle (273) and the choice of the
// pre-processor project and cast entities from which RealShape is built (249). Owners copy
// the values in before DoModal and out after IDOK.
#pragma once

#include "common/controls/navangledlg.h"
#include "platform/ui/dialog.h"
#include "view/app/prefpages.h"

#include <QString>

#include <map>

namespace tn::view {

// "Vector". Value mode 1: the factor is relative to the speed ("Factor for Velocity", edit
// 1035); 2: an absolute length ("Factor for Length", edit 1038). The two edits show the same
// factor converted by M / (h x), M the shown value range's maximum and h the mean cell size.
class CVectorDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDC_QUANTITY = 1015,
        IDC_VOF = 1028,
        IDC_COLOR_MODE = 1024,
        IDC_COLOR = 1113,
        IDC_LENGTH_MODE = 1112,
        IDC_PIXEL_LENGTH = 1111,
        IDC_BY_VELOCITY = 1108,
        IDC_BY_LENGTH = 1109,
        IDC_VELOCITY_FACTOR = 1035,
        IDC_LENGTH_FACTOR = 1038,
        IDC_SKIP_X = 1041,
        IDC_SKIP_Y = 1044,
        IDC_SKIP_Z = 1046,
        IDC_SPIN_X = 1106,
        IDC_SPIN_Y = 1107,
        IDC_SPIN_Z = 1110,
        IDC_ARROW = 1009,
        IDC_ARROW_RATIO = 1048,
        IDC_THICKNESS = 1116,
    };
    explicit CVectorDlg(QWidget* parent = nullptr);

    // The conversion between the two factor edits (its own inverse); 0 when the maximum,
    // the cell size or the value is 0.
    static double ConvertFactor(double maximum, double cellSize, double value);
    // M and h of the conversion, from the active view's document and the result mesh.
    static double RangeMaximum();
    static double MeanCellSize();

    float m_fVof = 0.5f;
    int m_nColorMode = 0;
    uint32_t m_crColor = 0;
    int m_nLengthMode = 0;
    float m_fPixelLength = 1.0f;
    int m_nValueMode = 1;
    float m_fFactor = 2.0f;
    int m_nSkipX = 1, m_nSkipY = 1, m_nSkipZ = 1;
    int m_nArrowType = 0;
    float m_fArrowRatio = 0.3f;
    int m_nThickness = 1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void UpdateEnabled();
    void Convert(int from, int to);
    bool loading_ = false;
};

// " Particle " page: head size, tail length and thickness, skip, single colour.
class CParticleConfigTab : public CPrpPagePref {
    Q_OBJECT
public:
    enum : int {
        IDC_HEAD = 1256,
        IDC_TAIL_LENGTH = 1257,
        IDC_TAIL_THICKNESS = 1258,
        IDC_SKIP = 1265,
        IDC_SINGLE_COLOR = 1263,
        IDC_COLOR = 1264,
        IDC_SPIN_HEAD = 1106,
        IDC_SPIN_TAIL = 1107,
        IDC_SPIN_THICKNESS = 1110,
        IDC_SPIN_SKIP = 1114,
    };
    CParticleConfigTab();
    // save 1 also gives the active document's particles the tail length.
    void Exchange(CPreference& record, int save) override;
    // Refused (the page stays) while the tail thickness is outside 1 to 100.
    bool OnApply() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void UpdateDependents() override;
};

// The sheet "Particle Setting" with its one page.
class CParticleSheet : public tn::ui::CPropertySheet {
    Q_OBJECT
public:
    explicit CParticleSheet(QWidget* parent = nullptr);
    CParticleConfigTab m_page;
};

// The rotation tool's step angle in degrees, 1 to 180: the 3-D views' shared dialog in the
// result view's layout (dialog 273 "Step Angle", label "Step Angle (degree)", edit 1256, spin 1106).
extern const tn::controls::NavAngleDlgLayout kViewNavAngleLayout;
class CEditNavAngleDlg : public tn::controls::CEditNavAngleDlg {
public:
    enum : int { IDC_ANGLE = 1256, IDC_SPIN = 1106 };
    explicit CEditNavAngleDlg(QWidget* parent = nullptr)
        : tn::controls::CEditNavAngleDlg(kViewNavAngleLayout, parent) {}
};

// "Build RealShape": the model project and the cast entities to build it from.
class CSetVXEntityDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int { IDC_PATH = 1205, IDC_BROWSE = 1076, IDC_LIST = 1238 };
    explicit CSetVXEntityDlg(QWidget* parent = nullptr);

    // The model project beside the result folder: "<folder above>/<name>.gscx" for packed
    // results, ".gsc" otherwise, then the other; empty when neither exists.
    static QString DefaultProjectPath();
    // Whether the entity of row `row` is checked (tests and the check rule).
    bool IsRowChecked(int row);
    void SetRowChecked(int row, bool checked);

    QString m_strPath;
    std::map<int, bool> m_entities; // entity number -> shown

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnCheckChanged(int row);
    bool filling_ = false;
};

} // namespace tn::view
