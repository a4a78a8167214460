/*
 * Builds ten small coefficient dialogs from one table of layouts, so that a dialog differs from
 * its siblings by its table entry and the members it binds. The dialog id selects the layout,
 * which supplies the caption, the size, the controls and the formula lines. Each concrete
 * constructor then ties edit ids to its float members, and the data exchange walks those pairs.
 * EditParams wraps a whole run: copy in, show, copy back. The edit ids in a layout and those bound
 * by the class with the same dialog id must agree.
 */
#include "setup/dialogs/modelparamdlg.h"

#include "platform/ui/ddx.h"

#include <QLineEdit>
#include <QPainter>
#include <QTextDocument>

#include <map>
#include <memory>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using P = CModelParamDlg;

namespace {

// A nonzero toId turns the row into a range with two edits; a hint would then not be shown, since
// ItemsOf looks at it for single edits only.
struct Row {
    int id;
    const char* label;
    const char* hint; // beside the edit; null: none
    int toId = 0;     // a range: the upper bound's edit after "--"
};

// The number of rows also sets the dialog's height and the place of its buttons, so adding a row
// needs no other change to the geometry.
struct Layout {
    int dialogId;
    const char* caption;
    const char* heading;
    int pictureId;
    std::vector<const char*> formula;
    std::vector<Row> rows;
};

// The formulas (rich text) are the laws the solver evaluates (D the deformation rate, fs the
// solid fraction, ΔT the undercooling).
const Layout kLayouts[] = {
    {337, "Nucleation Kinetics", "Hyperbolic Function", 336,
     {"n(ΔT) = <sup>a</sup>&frasl;<sub>2</sub> [ 1 + tanh( (ΔT − b) / c ) ]"},
     {{P::IDC_A, "a :", "(Maximum Nuclei Density)"}, {P::IDC_B, "b :", "(Mean Undercooling)"},
      {P::IDC_C, "c :", "(Standard Deviation)"}}},
    {338, "Nucleation Kinetics - Thevoz Model", "Gaussian Function", 342,
     {"dn/d(ΔT) = a / ( c √(2π) ) · exp( −(ΔT − b)<sup>2</sup> / 2c<sup>2</sup> )"},
     {{P::IDC_A, "a :", "(Maximum Nuclei Density)"}, {P::IDC_B, "b :", "(Mean Undercooling)"},
      {P::IDC_C, "c :", "(Standard Deviation)"}}},
    {339, "Nucleation Kinetics - Oldfield Model", "Power Function", 345,
     {"n(ΔT) = a · ΔT<sup>b</sup>"},
     {{P::IDC_A, "a :", nullptr}, {P::IDC_B, "b :", nullptr}}},
    {340, "Growth Kinetics - Oldfield Model", "Power Function", 343,
     {"v(ΔT) = a · ΔT<sup>b</sup>"},
     {{P::IDC_A, "a :", nullptr}, {P::IDC_B, "b :", nullptr}}},
    {341, "Growth Kinetics - Thevoz Model", "Polynomial Function", 344,
     {"v(ΔT) = a · ΔT<sup>2</sup> + b · ΔT<sup>3</sup>"},
     {{P::IDC_A, "a :", nullptr}, {P::IDC_B, "b :", nullptr}}},
    {210, "Bingham Model", "Variables", 219,
     {"μ = μ<sub>0</sub> + τ<sub>y</sub> / D", "(D within the deformation rate's range)"},
     {{P::IDC_BINGHAM_MU_0, "Viscosity(mu_0) :", nullptr},
      {P::IDC_D_FROM, "Deformation Rate(D) :", nullptr, P::IDC_D_TO},
      {P::IDC_TAU_Y, "Yield Stress(tau_y) :", nullptr}}},
    {211, "Carreau Model", "Variables", 221,
     {"μ = μ<sub>∞</sub> + (μ<sub>0</sub> − μ<sub>∞</sub>) [ 1 + (λD)<sup>2</sup> ]<sup>(n − 1)/2</sup>"},
     {{P::IDC_LAMBDA, "Constant(lambda) :", nullptr}, {P::IDC_N, "Power(n) :", nullptr},
      {P::IDC_MU_INF, "Viscosity(mu_inf) :", nullptr}, {P::IDC_MU_0, "Viscosity(mu_0) :", nullptr},
      {P::IDC_D_FROM, "Deformation Rate(D) :", nullptr, P::IDC_D_TO}}},
    {212, "PowerLaw Model", "Variables", 220,
     {"μ = μ<sub>0</sub> · D<sup>n − 1</sup>"},
     {{P::IDC_N, "Power(n) :", nullptr}, {P::IDC_MU_0, "Viscosity(mu_0) :", nullptr},
      {P::IDC_D_FROM, "Deformation Rate(D) :", nullptr, P::IDC_D_TO}}},
    {213, "Ellis Model", "Variables", 222,
     {"μ = μ<sub>0</sub> / [ 1 + (τ / τ<sub>0</sub>)<sup>α − 1</sup> ],   τ = μD"},
     {{P::IDC_MU_0, "Viscosity(mu_0) :", nullptr}, {P::IDC_ALPHA, "Constant(alpha) :", nullptr},
      {P::IDC_D_FROM, "Deformation Rate(D) :", nullptr, P::IDC_D_TO},
      {P::IDC_TAU_0, "Shear Rate(tau_0) :", nullptr}}},
    {218, "Effective Viscosity Model", "Variables", 223,
     {"μ = μ<sub>L</sub> { 1 + C1 [ ½ + atan( 100 (f<sub>s</sub> − C2) ) / π ] }"},
     {{P::IDC_MU_0, "C1 :", nullptr}, {P::IDC_N, "C2 :", nullptr}}},
};

// An id the table lacks gets the first layout, so callers use the reference without a check; a
// mistyped id shows up as the hyperbolic nucleation dialog, not as an error.
const Layout& LayoutOf(int dialogId) {
    for (const Layout& l : kLayouts)
        if (l.dialogId == dialogId) return l;
    return kLayouts[0];
}

constexpr int kWidth = 250, kTop = 56, kRowStep = 16;

// Adds the space above the rows, the group's padding, the rows and the button strip: three rows
// give 56 + 14 + 48 + 28 = 146, five give 178.
int HeightOf(const Layout& l) {
    return kTop + 14 + int(l.rows.size()) * kRowStep + 28;
}

// The control table of a dialog, made once and kept for the program's life (dialogs keep a
// view of it).
std::span<const DlgItem> ItemsOf(int dialogId) {
    // Map nodes do not move when another id is added, so the views already handed out stay valid.
    static std::map<int, std::vector<DlgItem>> tables;
    auto [it, fresh] = tables.try_emplace(dialogId);
    // A known id returns its finished table. Filling it again would append a second set of
    // controls and could move the storage that dialogs view.
    if (!fresh) return it->second;
    const Layout& l = LayoutOf(dialogId);
    std::vector<DlgItem>& t = it->second;
    t.push_back({Ctl::Custom, l.pictureId, "", 7, 7, kWidth - 14, 42});
    const int groupHeight = 14 + int(l.rows.size()) * kRowStep;
    t.push_back({Ctl::Group, IDC_STATIC, l.heading, 7, kTop - 4, kWidth - 14, groupHeight});
    // The group's top edge is at 52, which leaves 14 for its title. Three rows land at 66, 82 and
    // 98, and the group ends at 114.
    int y = kTop + 10;
    for (const Row& r : l.rows) {
        t.push_back({Ctl::Static, IDC_STATIC, r.label, 14, y + 2, 88, 8});
        // The lower bound's edit lines up with the single edits of other rows; the upper one ends
        // at 232, inside the group's right edge at 243.
        if (r.toId) {
            t.push_back({Ctl::Edit, r.id, "", 104, y, 56, 12});
            t.push_back({Ctl::Static, IDC_STATIC, "--", 164, y + 2, 10, 8});
            t.push_back({Ctl::Edit, r.toId, "", 176, y, 56, 12});
        } else {
            t.push_back({Ctl::Edit, r.id, "", 104, y, 56, 12});
            // The width comes to 78, which ends the hint at 242, just short of the group's edge.
            if (r.hint) t.push_back({Ctl::Static, IDC_STATIC, r.hint, 164, y + 2, kWidth - 172, 8});
        }
        y += kRowStep;
    }
    // With three rows this is 146 - 20 = 126, which is 12 below the end of the group.
    const int buttons = HeightOf(l) - 20;
    t.push_back({Ctl::DefButton, tn::ui::IDOK, "OK", kWidth - 118, buttons, 50, 14});
    t.push_back({Ctl::Button, tn::ui::IDCANCEL, "Cancel", kWidth - 62, buttons, 50, 14});
    return t;
}

} // namespace

// Returned by reference so that a caller can assign to it. The function starts empty, which
// RunParamDialog takes as "no hook".
std::function<int(CModelParamDlg&)>& ParamDialogHook() {
    static std::function<int(CModelParamDlg&)> run;
    return run;
}

int RunParamDialog(CModelParamDlg& dlg) {
    return ParamDialogHook() ? ParamDialogHook()(dlg) : dlg.DoModal();
}

// Each pair's pointers must be non-null and outlive the modal run, since they are followed both
// before and after it.
bool EditParams(CModelParamDlg& dlg, const std::vector<std::pair<float*, float*>>& fields) {
    for (const auto& [shown, kept] : fields)
        *shown = *kept;
    // On any result but IDOK the opener's values stay untouched; edits live in the dialog's
    // members until then.
    if (RunParamDialog(dlg) != tn::ui::IDOK || dlg.readOnly) return false;
    bool changed = false;
    for (const auto& [shown, kept] : fields) {
        // The comparison must precede the copy, which would make both sides equal. Once one value
        // differs the flag stays set, while the remaining values are still copied.
        changed = changed || *shown != *kept;
        *kept = *shown;
    }
    return changed;
}

CFormulaPicture::CFormulaPicture(QStringList lines, QWidget* parent) : QWidget(parent), lines_(std::move(lines)) {}

void CFormulaPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(128, 128, 128));
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom, so without
    // the shrink those two sides would be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f("Serif");
    f.setItalic(true);
    // The text shrinks with the height but stays between 9 and 14 pixels. Two lines in 36 pixels
    // give 36 / 3 = 12; one line there gives 36 / 2 = 18, capped at 14.
    f.setPixelSize(std::max(9, std::min(14, height() / std::max<int>(2, int(lines_.size()) + 1))));
    p.setFont(f);
    p.setPen(Qt::black);
    // Two passes are needed: the block can be centred only once the heights of all lines are
    // known. The documents are kept on the heap because a QTextDocument cannot be copied.
    std::vector<std::unique_ptr<QTextDocument>> docs;
    double total = 0.0;
    for (const QString& line : lines_) {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDefaultFont(f);
        doc->setDocumentMargin(0);
        doc->setHtml(line);
        total += doc->size().height();
        docs.push_back(std::move(doc));
    }
    double y = (height() - total) / 2.0;
    for (const auto& doc : docs) {
        const QSizeF size = doc->size();
        // Without the save and restore, each line's shift would add to that of the line before.
        p.save();
        p.translate((width() - size.width()) / 2.0, y);
        doc->drawContents(&p);
        p.restore();
        y += size.height();
    }
}

// The base class is built before dialogId_ is set, so the layout is looked up through the
// parameter.
CModelParamDlg::CModelParamDlg(int dialogId, QWidget* parent)
    : Dialog(LayoutOf(dialogId).caption, kWidth, HeightOf(LayoutOf(dialogId)), ItemsOf(dialogId), parent),
      dialogId_(dialogId), pictureId_(LayoutOf(dialogId).pictureId) {
    QStringList lines;
    for (const char* s : LayoutOf(dialogId).formula)
        lines << QString::fromUtf8(s);
    // The id matches the Custom item that ItemsOf puts first in the table, which gives the picture
    // its place.
    UseControl(pictureId_, new CFormulaPicture(lines));
}

CFormulaPicture* CModelParamDlg::Picture() {
    return GetDlgItemAs<CFormulaPicture>(pictureId_);
}

// Runs in the order of the Bind calls, so that order decides which edit is handled first.
void CModelParamDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    for (auto& [id, member] : fields_)
        tn::ui::DDX_Text(dx, id, *member);
}

bool CModelParamDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The flag is read here once, so an opener has to set it before the dialog is initialised.
    // EditParams checks it again and then copies nothing back.
    if (readOnly)
        for (const auto& field : fields_)
            if (auto* e = GetDlgItemAs<QLineEdit>(field.first)) e->setReadOnly(true);
    return true;
}

// The base keeps the addresses of a, b and c, not their values, so an opener may fill them at any
// time before the exchange.
CMSNucleationHyperbolicDlg::CMSNucleationHyperbolicDlg(QWidget* parent) : CModelParamDlg(337, parent) {
    Bind(IDC_A, a), Bind(IDC_B, b), Bind(IDC_C, c);
}
CMSNucleationGaussianDlg::CMSNucleationGaussianDlg(QWidget* parent) : CModelParamDlg(338, parent) {
    Bind(IDC_A, a), Bind(IDC_B, b), Bind(IDC_C, c);
}
CMSNucleationPowerDlg::CMSNucleationPowerDlg(QWidget* parent) : CModelParamDlg(339, parent) {
    Bind(IDC_A, a), Bind(IDC_B, b);
}
CMSGrowthPowerDlg::CMSGrowthPowerDlg(QWidget* parent) : CModelParamDlg(340, parent) {
    Bind(IDC_A, a), Bind(IDC_B, b);
}
CMSGrowthPolynomialDlg::CMSGrowthPolynomialDlg(QWidget* parent) : CModelParamDlg(341, parent) {
    Bind(IDC_A, a), Bind(IDC_B, b);
}
CViscoBinghamDlg::CViscoBinghamDlg(QWidget* parent) : CModelParamDlg(210, parent) {
    // A range takes two bindings, one for each bound's edit.
    Bind(IDC_BINGHAM_MU_0, mu0), Bind(IDC_D_FROM, rateFrom), Bind(IDC_D_TO, rateTo), Bind(IDC_TAU_Y, tauY);
}
CViscoCarreauDlg::CViscoCarreauDlg(QWidget* parent) : CModelParamDlg(211, parent) {
    Bind(IDC_LAMBDA, lambda), Bind(IDC_N, n), Bind(IDC_MU_INF, muInf), Bind(IDC_MU_0, mu0);
    Bind(IDC_D_FROM, rateFrom), Bind(IDC_D_TO, rateTo);
}
CViscoPowerDlg::CViscoPowerDlg(QWidget* parent) : CModelParamDlg(212, parent) {
    Bind(IDC_N, n), Bind(IDC_MU_0, mu0), Bind(IDC_D_FROM, rateFrom), Bind(IDC_D_TO, rateTo);
}
CViscoEllisDlg::CViscoEllisDlg(QWidget* parent) : CModelParamDlg(213, parent) {
    Bind(IDC_MU_0, mu0), Bind(IDC_ALPHA, alpha), Bind(IDC_D_FROM, rateFrom), Bind(IDC_D_TO, rateTo);
    Bind(IDC_TAU_0, tau0);
}
CViscoEffectiveDlg::CViscoEffectiveDlg(QWidget* parent) : CModelParamDlg(218, parent) {
    // This dialog has no edits of its own numbering: C1 and C2 reuse the ids that other dialogs
    // use for mu_0 and n, as its layout does.
    Bind(IDC_MU_0, c1), Bind(IDC_N, c2);
}

} // namespace tn::setup
