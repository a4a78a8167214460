// The small modal dialogs of a material model's coefficients: a picture of the model's formula
// (drawn here), a group of the coefficients' edits, OK and Cancel. They hold plain copies: the
// opener fills the members, runs the dialog and takes them back after IDOK. Every coefficient is
// a float read by the framework's exchange (a text that is no number keeps the dialog open with
// the framework's message); a set read-only flag makes every coefficient edit read-only.
//
//   | class                       | dialog | caption                                  | picture |
//   | CMSNucleationHyperbolicDlg  | 337    | "Nucleation Kinetics"                    | 336     |
//   | CMSNucleationGaussianDlg    | 338    | "Nucleation Kinetics - Thevoz Model"     | 342     |
//   | CMSNucleationPowerDlg       | 339    | "Nucleation Kinetics - Oldfield Model"   | 345     |
//   | CMSGrowthPowerDlg           | 340    | "Growth Kinetics - Oldfield Model"       | 343     |
//   | CMSGrowthPolynomialDlg      | 341    | "Growth Kinetics - Thevoz Model"         | 344     |
//   | CViscoBinghamDlg            | 210    | "Bingham Model"                          | 219     |
//   | CViscoCarreauDlg            | 211    | "Carreau Model"                          | 221     |
//   | CViscoPowerDlg              | 212    | "PowerLaw Model"                         | 220     |
//   | CViscoEllisDlg              | 213    | "Ellis Model"                            | 222     |
//   | CViscoEffectiveDlg          | 218    | "Effective Viscosity Model"              | 223     |
// The coefficient edits: a 1986, b 1987, c 1988 (kinetics); mu_0 1672 (Bingham 1666), n 1673,
// mu_inf 1670, lambda 1671, tau_y 1667, alpha 1674, tau_0 1675, the deformation rate's range
// 1668 "--" 1669, C1 1672, C2 1673. The picture is a control of the dialog numbered as its
// bitmap was.
#pragma once

#include "platform/ui/dialog.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

namespace tn::setup {

// A formula drawn in black on white, one line of text a row, centred.
class CFormulaPicture : public QWidget {
    Q_OBJECT
public:
    explicit CFormulaPicture(QStringList lines, QWidget* parent = nullptr);
    const QStringList& Lines() const { return lines_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_;
};

class CModelParamDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum { IDC_A = 1986, IDC_B = 1987, IDC_C = 1988 };
    enum {
        IDC_MU_INF = 1670, IDC_LAMBDA = 1671, IDC_MU_0 = 1672, IDC_N = 1673, IDC_ALPHA = 1674, IDC_TAU_0 = 1675,
        IDC_BINGHAM_MU_0 = 1666, IDC_TAU_Y = 1667, IDC_D_FROM = 1668, IDC_D_TO = 1669,
    };
    // The dialog id as its resource was numbered, and the picture's control id.
    int DialogId() const { return dialogId_; }
    int PictureId() const { return pictureId_; }
    CFormulaPicture* Picture();

    int readOnly = 0; // the coefficients are only shown

protected:
    CModelParamDlg(int dialogId, QWidget* parent);
    // The members in exchange order, each with its edit.
    void Bind(int id, float& member) { fields_.emplace_back(id, &member); }
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    bool OnInitDialog() override;

private:
    int dialogId_;
    int pictureId_;
    std::vector<std::pair<int, float*>> fields_;
};

// How the pages open these dialogs: the hook when one is set (tests), else DoModal.
std::function<int(CModelParamDlg&)>& ParamDialogHook();
int RunParamDialog(CModelParamDlg& dlg);
// Runs `dlg` on the opener's values, each pair (the dialog's member, the opener's value): the
// members are filled, and after IDOK (unless the dialog was only shown) the values taken back.
// True when a value changed.
bool EditParams(CModelParamDlg& dlg, const std::vector<std::pair<float*, float*>>& fields);

class CMSNucleationHyperbolicDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CMSNucleationHyperbolicDlg(QWidget* parent = nullptr);
    float a = 0.0f, b = 0.0f, c = 0.0f;
};

class CMSNucleationGaussianDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CMSNucleationGaussianDlg(QWidget* parent = nullptr);
    float a = 0.0f, b = 0.0f, c = 0.0f;
};

class CMSNucleationPowerDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CMSNucleationPowerDlg(QWidget* parent = nullptr);
    float a = 0.0f, b = 0.0f;
};

class CMSGrowthPowerDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CMSGrowthPowerDlg(QWidget* parent = nullptr);
    float a = 0.0f, b = 0.0f;
};

class CMSGrowthPolynomialDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CMSGrowthPolynomialDlg(QWidget* parent = nullptr);
    float a = 0.0f, b = 0.0f;
};

class CViscoBinghamDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CViscoBinghamDlg(QWidget* parent = nullptr);
    float mu0 = 0.0f, rateFrom = 0.0f, rateTo = 0.0f, tauY = 0.0f;
};

class CViscoCarreauDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CViscoCarreauDlg(QWidget* parent = nullptr);
    float lambda = 0.0f, n = 0.0f, muInf = 0.0f, mu0 = 0.0f, rateFrom = 0.0f, rateTo = 0.0f;
};

class CViscoPowerDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CViscoPowerDlg(QWidget* parent = nullptr);
    float n = 0.0f, mu0 = 0.0f, rateFrom = 0.0f, rateTo = 0.0f;
};

class CViscoEllisDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CViscoEllisDlg(QWidget* parent = nullptr);
    float mu0 = 0.0f, alpha = 0.0f, rateFrom = 0.0f, rateTo = 0.0f, tau0 = 0.0f;
};

class CViscoEffectiveDlg : public CModelParamDlg {
    Q_OBJECT
public:
    explicit CViscoEffectiveDlg(QWidget* parent = nullptr);
    float c1 = 0.0f, c2 = 0.0f;
};

} // namespace tn::setup
