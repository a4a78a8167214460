#include "view/app/contourdlg.h"

#include "view/app/distdlg.h"

#include "common/controls/spinctrl.h"
#include "platform/base/numfmt.h"
#include "platform/ui/colorpicker.h"
#include "platform/ui/ddx.h"
#include "platform/ui/stringtable.h"
#include "view/app/mainframe.h"
#include "view/app/postdoc.h"
#include "view/app/samplelegend.h"
#include "view/app/strings.h"
#include "view/results/resultproject.h"
#include "view/results/resulttypes.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace tn::view {

using namespace tn::ui;

namespace {

const DlgItem kContourItems[] = {
    {Ctl::Static, IDC_STATIC, "Result Item", 7, 9, 50, 8},
    {Ctl::Edit, CContourDlg::IDC_RESULT_ITEM, "", 60, 7, 180, 12, DS_READONLY},
    {Ctl::Custom, CContourDlg::IDC_SAMPLE, "", 7, 24, 233, 18},
    {Ctl::Static, IDC_STATIC, "Color Spectrum Type", 7, 50, 80, 8},
    {Ctl::DropList, CContourDlg::IDC_COLOR_MAP, "", 90, 48, 150, 80},
    {Ctl::Static, IDC_STATIC, "Maximum", 7, 68, 40, 8},
    {Ctl::DropList, CContourDlg::IDC_MAX_SOURCE, "", 50, 66, 70, 60},
    {Ctl::Edit, CContourDlg::IDC_MAX_VALUE, "", 125, 66, 90, 12, DS_RIGHT},
    {Ctl::Button, CContourDlg::IDC_MAX_REF, "<", 220, 66, 20, 12},
    {Ctl::Static, IDC_STATIC, "Minimum", 7, 84, 40, 8},
    {Ctl::DropList, CContourDlg::IDC_MIN_SOURCE, "", 50, 82, 70, 60},
    {Ctl::Edit, CContourDlg::IDC_MIN_VALUE, "", 125, 82, 90, 12, DS_RIGHT},
    {Ctl::Button, CContourDlg::IDC_MIN_REF, "<", 220, 82, 20, 12},
    {Ctl::DropList, CContourDlg::IDC_FRACTION_TYPE, "", 7, 100, 80, 40, DS_HIDDEN},
    {Ctl::Static, IDC_STATIC, "Fraction of Display", 7, 102, 80, 8},
    {Ctl::Edit, CContourDlg::IDC_FRACTION, "", 90, 100, 60, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Contour Number", 7, 118, 80, 8},
    {Ctl::Edit, CContourDlg::IDC_CONTOUR_NUMBER, "", 90, 116, 40, 12, DS_RIGHT},
    {Ctl::Custom, CContourDlg::IDC_CONTOUR_SPIN, "", 131, 116, 10, 12},
    {Ctl::Check, CContourDlg::IDC_AUTO, "Auto", 150, 118, 35, 10},
    {Ctl::Edit, CContourDlg::IDC_DECIMALS, "", 190, 116, 30, 12, DS_RIGHT},
    {Ctl::Custom, CContourDlg::IDC_DECIMAL_SPIN, "", 221, 116, 10, 12},
    {Ctl::Check, CContourDlg::IDC_DEFAULT_BOUNDARY, "Use Default Boundary Color", 7, 136, 120, 10},
    {Ctl::Static, IDC_STATIC, "Upper", 130, 136, 25, 8},
    {Ctl::Custom, CContourDlg::IDC_UPPER_COLOR, "", 157, 134, 30, 12},
    {Ctl::Static, IDC_STATIC, "Lower", 192, 136, 25, 8},
    {Ctl::Custom, CContourDlg::IDC_LOWER_COLOR, "", 215, 134, 25, 12},
    {Ctl::Check, CContourDlg::IDC_SET_DEFAULT, "Set as Default", 7, 156, 80, 10},
    {Ctl::DefButton, IDOK, "OK", 135, 154, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 190, 154, 50, 14},
};

const DlgItem kCurveItems[] = {
    {Ctl::Static, IDC_STATIC, "Type", 7, 9, 30, 8},
    {Ctl::DropList, CContourCurveDlg::IDC_TYPE, "", 40, 7, 80, 50},
    {Ctl::Static, IDC_STATIC, "Parameter", 130, 9, 40, 8},
    {Ctl::Edit, CContourCurveDlg::IDC_PARAM, "", 172, 7, 50, 12, DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Source", 7, 26, 40, 8},
    {Ctl::Custom, CContourCurveDlg::IDC_SOURCE, "", 7, 36, 215, 16},
    {Ctl::Static, IDC_STATIC, "Destination", 7, 58, 50, 8},
    {Ctl::Custom, CContourCurveDlg::IDC_DESTINATION, "", 7, 68, 215, 16},
    {Ctl::Button, CContourCurveDlg::IDC_PREVIEW, "Preview", 7, 92, 50, 14},
    {Ctl::DefButton, IDOK, "OK", 117, 92, 50, 14},
    {Ctl::Button, IDCANCEL, "Cancel", 172, 92, 50, 14},
};

struct Reference {
    int id;
    const char* label;
    const char* key;
};
const Reference kReferences[] = {
    {32916, "Liquidus Temperature", "LIQUIDUS_TEMPERATURE"},
    {32917, "Solidus Temperature", "SOLIDUS_TEMPERATURE"},
    {32918, "Pouring Temperature", "POURING_TEMPERATURE"},
    {32919, "Mold Temperature", "MOLD_TEMPERATURE"},
    {32920, "Filling Ending Time", "FILLING_END_TIME"},
    {32921, "Solidification Ending Time", "SOLIDIFICATION_END_TIME"},
};

// A missing key reads as 0.
float ProjectValue(const char* key) {
    const CResultProject* p = theResultProject;
    return p && p->properties ? p->properties->FloatOr(key, 0.0f) : 0.0f;
}

QString F(float v) {
    return QString::fromStdString(tn::FormatC("%f", double(v)));
}

float ReadFloat(const QString& text) {
    // The C library's reading: text that is no number reads as 0.
    return float(std::strtod(text.trimmed().toStdString().c_str(), nullptr));
}

int ReadInt(const QString& text) {
    return int(std::strtol(text.trimmed().toStdString().c_str(), nullptr, 10));
}

QComboBox* Combo(Dialog* d, int id) {
    return d->GetDlgItemAs<QComboBox>(id);
}

} // namespace

// ---- CContourDlg --------------------------------------------------------------------------------

CContourDlg::CContourDlg(const CPostDocCore* doc, QWidget* parent)
    : Dialog("Contour", 247, 175, kContourItems, parent), doc_(doc) {
    sample_ = new CSampleLegendCtrl;
    UseControl(IDC_SAMPLE, sample_);
    auto* upper = new CColorPicker;
    auto* lower = new CColorPicker;
    UseControl(IDC_UPPER_COLOR, upper);
    UseControl(IDC_LOWER_COLOR, lower);
    UseControl(IDC_CONTOUR_SPIN, new CTnSpinButtonCtrl);
    UseControl(IDC_DECIMAL_SPIN, new CTnSpinButtonCtrl);
    connect(upper, &CColorPicker::colorChanged, this, [this](uint32_t c) { m_entry.upperColor = c; });
    connect(lower, &CColorPicker::colorChanged, this, [this](uint32_t c) { m_entry.lowerColor = c; });

    On(Notify::EditChange, IDC_CONTOUR_NUMBER, [this] {
        sample_->Legend().m_nDivisions = std::clamp(ReadInt(GetDlgItemText(IDC_CONTOUR_NUMBER)), 2, 50);
        sample_->Rebuild();
    });
    On(Notify::SelChange, IDC_COLOR_MAP, [this] {
        sample_->Legend().m_nColorMap = Combo(this, IDC_COLOR_MAP)->currentIndex();
        sample_->Legend().SetColorMap();
        sample_->Rebuild();
    });
    On(Notify::SelChange, IDC_MAX_SOURCE, [this] { OnSourceChanged(IDC_MAX_SOURCE); });
    On(Notify::SelChange, IDC_MIN_SOURCE, [this] { OnSourceChanged(IDC_MIN_SOURCE); });
    On(Notify::Clicked, IDC_DEFAULT_BOUNDARY, [this] {
        m_entry.defaultBoundaryColor = m_entry.defaultBoundaryColor ? 0 : 1;
        EnableDlgItem(IDC_UPPER_COLOR, !m_entry.defaultBoundaryColor);
        EnableDlgItem(IDC_LOWER_COLOR, !m_entry.defaultBoundaryColor);
    });
    On(Notify::Clicked, IDC_AUTO, [this] {
        const bool automatic = IsDlgButtonChecked(IDC_AUTO) != 0;
        EnableDlgItem(IDC_DECIMALS, !automatic);
        EnableDlgItem(IDC_DECIMAL_SPIN, !automatic);
    });
    On(Notify::SelChange, IDC_FRACTION_TYPE, [this] {
        if (Combo(this, IDC_FRACTION_TYPE)->currentIndex() == 0)
            SetDlgItemText(IDC_FRACTION, F(m_entry.vof));
        else
            m_entry.vof = ReadFloat(GetDlgItemText(IDC_FRACTION));
        UpdateValueEdits();
    });
    for (int button : {IDC_MAX_REF, IDC_MIN_REF})
        On(Notify::Clicked, button, [this, button] {
            std::unique_ptr<QMenu> menu(MakeReferenceMenu(button == IDC_MAX_REF ? 0 : 1));
            QWidget* edit = GetDlgItem(m_nRefTarget == 0 ? IDC_MAX_VALUE : IDC_MIN_VALUE);
            QPoint at = edit->mapToGlobal(QPoint(edit->width(), edit->height()));
            at.rx() -= menu->sizeHint().width();
            if (QAction* chosen = menu->exec(at)) OnReferenceCommand(chosen->data().toInt());
        });
}

CContourDlg::~CContourDlg() = default;

void CContourDlg::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_SET_DEFAULT, m_bSetDefault);
    DDX_Check(dx, IDC_DEFAULT_BOUNDARY, m_entry.defaultBoundaryColor);
    DDX_Check(dx, IDC_AUTO, m_entry.decimalAuto);
    DDX_Text(dx, IDC_RESULT_ITEM, m_strResultItem);
}

bool CContourDlg::OnInitDialog() {
    Combo(this, IDC_FRACTION_TYPE)->addItems({"Volume of Fluid", "Solidification Fraction"});
    Combo(this, IDC_FRACTION_TYPE)->setCurrentIndex(0);
    for (int id : {IDC_MAX_SOURCE, IDC_MIN_SOURCE})
        for (unsigned s : {IDS_SOURCE_VISIBLE, IDS_SOURCE_TOTAL, IDS_SOURCE_USER})
            Combo(this, id)->addItem(LoadString(s));
    QComboBox* maps = Combo(this, IDC_COLOR_MAP);
    for (unsigned s :
         {IDS_MAP_BRW, IDS_MAP_BGR, IDS_MAP_GRAY, IDS_MAP_AUTUMN, IDS_MAP_BCGR, IDS_MAP_THERMOGRAPH})
        maps->addItem(LoadString(s));
    for (const UserColorMap& m : UserColorMaps())
        maps->addItem(QString::fromStdU16String(m.title));

    GetDlgItemAs<CColorPicker>(IDC_UPPER_COLOR)->SetColor(m_entry.upperColor);
    GetDlgItemAs<CColorPicker>(IDC_LOWER_COLOR)->SetColor(m_entry.lowerColor);
    EnableDlgItem(IDC_UPPER_COLOR, !m_entry.defaultBoundaryColor);
    EnableDlgItem(IDC_LOWER_COLOR, !m_entry.defaultBoundaryColor);
    SetDlgItemText(IDC_FRACTION, F(m_entry.vof));
    SetDlgItemText(IDC_MAX_VALUE, F(m_entry.maxUser));
    SetDlgItemText(IDC_MIN_VALUE, F(m_entry.minUser));

    ExchangeEntry(0);
    UpdateValueEdits();
    for (int id : {IDC_MAX_SOURCE, IDC_MIN_SOURCE}) {
        const int source = Combo(this, id)->currentIndex();
        if (source != 2 && doc_) {
            float mx = 0, mn = 0;
            doc_->GetEntityValueRange(source, &mx, &mn);
            SetDlgItemText(id == IDC_MAX_SOURCE ? IDC_MAX_VALUE : IDC_MIN_VALUE,
                           F(id == IDC_MAX_SOURCE ? mx : mn));
        }
    }

    auto* spin = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_CONTOUR_SPIN);
    spin->SetRange(2, 50);
    spin->SetPos(m_entry.countContour);
    spin->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_CONTOUR_NUMBER));
    CLegend& legend = sample_->Legend();
    legend.m_nColorMap = m_entry.spectrumType;
    legend.SetColorMap();
    legend.BuildColorTexture();
    legend.m_bBanded = (m_entry.style & 4) ? 1 : 0;
    legend.m_nDivisions = m_entry.countContour;
    sample_->Rebuild();

    m_nRefTarget = 0;
    auto* decimals = GetDlgItemAs<CTnSpinButtonCtrl>(IDC_DECIMAL_SPIN);
    decimals->SetRange(1, 6);
    decimals->SetPos(m_entry.decimalCount);
    decimals->SetBuddy(GetDlgItemAs<QLineEdit>(IDC_DECIMALS));
    CheckDlgButton(IDC_AUTO, m_entry.decimalAuto ? 1 : 0);
    SetDlgItemText(IDC_DECIMALS, QString::number(m_entry.decimalCount));
    EnableDlgItem(IDC_DECIMALS, !m_entry.decimalAuto);
    EnableDlgItem(IDC_DECIMAL_SPIN, !m_entry.decimalAuto);
    EnableForFlowTracking();
    return true;
}

void CContourDlg::EnableForFlowTracking() {
    if (!(m_entry.mode == MainType::kProgress && m_entry.type == ProgressType::kFlowTracking)) return;
    for (int id : {IDC_CONTOUR_NUMBER, IDC_MAX_SOURCE, IDC_MIN_SOURCE, IDC_MAX_VALUE, IDC_MIN_VALUE,
                   IDC_MAX_REF, IDC_MIN_REF, IDC_AUTO, IDC_DECIMALS, IDC_CONTOUR_SPIN, IDC_DECIMAL_SPIN,
                   IDC_FRACTION, IDC_FRACTION_TYPE})
        EnableDlgItem(id, false);
}

bool CContourDlg::ExchangeEntry(int flag) {
    if (flag == 0) {
        const CResultTypeHelper& names = CResultTypeHelper::GetInstance();
        m_strResultItem = QString::fromStdString(m_entry.mode == MainType::kProgress
                                                     ? names.GetProgressResultName(m_entry.type)
                                                     : names.GetFinalResultName(m_entry.type));
        if (m_entry.mode == MainType::kProgress) {
            EnableDlgItem(IDC_FRACTION, true);
            SetDlgItemText(IDC_FRACTION, F(m_entry.vof));
        } else {
            SetDlgItemText(IDC_FRACTION, "");
            EnableDlgItem(IDC_FRACTION, false);
        }
        SetDlgItemText(IDC_CONTOUR_NUMBER, QString::number(m_entry.countContour));
        Combo(this, IDC_MAX_SOURCE)->setCurrentIndex(m_entry.maxValType);
        Combo(this, IDC_MIN_SOURCE)->setCurrentIndex(m_entry.minValType);
        QComboBox* maps = Combo(this, IDC_COLOR_MAP);
        maps->setCurrentIndex(
            m_entry.spectrumType >= 0 && m_entry.spectrumType < maps->count() ? m_entry.spectrumType : 0);
        CheckDlgButton(IDC_AUTO, m_entry.decimalAuto ? 1 : 0);
        SetDlgItemText(IDC_DECIMALS, QString::number(m_entry.decimalCount));
        EnableDlgItem(IDC_DECIMALS, !m_entry.decimalAuto);
        EnableDlgItem(IDC_DECIMAL_SPIN, !m_entry.decimalAuto);
        EnableForFlowTracking();
        UpdateData(false);
        return true;
    }
    UpdateData(true);
    m_entry.vof = ReadFloat(GetDlgItemText(IDC_FRACTION));
    const int typed = ReadInt(GetDlgItemText(IDC_CONTOUR_NUMBER));
    const int count = std::clamp(typed, 2, 50);
    if (count != typed) SetDlgItemText(IDC_CONTOUR_NUMBER, QString::number(count));
    m_entry.countContour = count;
    m_entry.maxValType = Combo(this, IDC_MAX_SOURCE)->currentIndex();
    m_entry.minValType = Combo(this, IDC_MIN_SOURCE)->currentIndex();
    m_entry.maxUser = ReadFloat(GetDlgItemText(IDC_MAX_VALUE));
    m_entry.minUser = ReadFloat(GetDlgItemText(IDC_MIN_VALUE));
    m_entry.spectrumType = Combo(this, IDC_COLOR_MAP)->currentIndex();
    const int typedDecimals = ReadInt(GetDlgItemText(IDC_DECIMALS));
    const int decimals = std::clamp(typedDecimals, 1, 6);
    if (decimals != typedDecimals) SetDlgItemText(IDC_DECIMALS, QString::number(decimals));
    m_entry.decimalCount = decimals;
    m_entry.decimalAuto = IsDlgButtonChecked(IDC_AUTO) ? 1 : 0;
    return count == typed;
}

void CContourDlg::UpdateValueEdits() {
    const bool userMax = Combo(this, IDC_MAX_SOURCE)->currentIndex() == 2;
    const bool userMin = Combo(this, IDC_MIN_SOURCE)->currentIndex() == 2;
    EnableDlgItem(IDC_MAX_VALUE, userMax);
    EnableDlgItem(IDC_MAX_REF, userMax);
    EnableDlgItem(IDC_MIN_VALUE, userMin);
    EnableDlgItem(IDC_MIN_REF, userMin);
}

void CContourDlg::OnSourceChanged(int combo) {
    UpdateValueEdits();
    const int edit = combo == IDC_MAX_SOURCE ? IDC_MAX_VALUE : IDC_MIN_VALUE;
    const int source = Combo(this, combo)->currentIndex();
    if (source == 2) {
        GotoDlgCtrl(edit);
        if (auto* e = GetDlgItemAs<QLineEdit>(edit)) e->selectAll();
        return;
    }
    float mx = -1e20f, mn = 1e20f;
    if (doc_) doc_->GetEntityValueRange(source, &mx, &mn);
    SetDlgItemText(edit, F(combo == IDC_MAX_SOURCE ? mx : mn));
}

QMenu* CContourDlg::MakeReferenceMenu(int target) {
    m_nRefTarget = target;
    auto* menu = new QMenu(this);
    menu->setObjectName("233");
    for (const Reference& r : kReferences) {
        QAction* a =
            menu->addAction(QString("%1 \t %2").arg(r.label).arg(double(ProjectValue(r.key)), 0, 'f', 2));
        a->setData(r.id);
    }
    QAction* distribution = menu->addAction("Distribution Value");
    distribution->setData(int(ID_DISTRIBUTION));
    distribution->setEnabled(doc_ != nullptr);
    return menu;
}

void CContourDlg::OnReferenceCommand(int id) {
    if (id == ID_DISTRIBUTION) {
        CDistDlg dist(doc_, this);
        if (dist.DoModal() == tn::ui::IDOK)
            SetDlgItemText(m_nRefTarget == 0 ? IDC_MAX_VALUE : IDC_MIN_VALUE, F(dist.m_fValue));
        return;
    }
    for (const Reference& r : kReferences)
        if (r.id == id)
            SetDlgItemText(m_nRefTarget == 0 ? IDC_MAX_VALUE : IDC_MIN_VALUE, F(ProjectValue(r.key)));
}

void CContourDlg::OnOK() {
    if (ExchangeEntry(1)) {
        EndDialog(IDOK);
        return;
    }
    AfxMessageBox(IDS_CONTOUR_NUMBER_RANGE);
}

// ---- CContourCurveDlg ---------------------------------------------------------------------------

CContourCurveDlg::CContourCurveDlg(QWidget* parent) : Dialog("Contour Curve", 229, 113, kCurveItems, parent) {
    source_ = new CSampleLegendCtrl;
    destination_ = new CSampleLegendCtrl;
    UseControl(IDC_SOURCE, source_);
    UseControl(IDC_DESTINATION, destination_);
    On(Notify::SelChange, IDC_TYPE, [this] { OnTypeChanged(); });
}

CContourCurveDlg::~CContourCurveDlg() = default;

void CContourCurveDlg::SetFormula(const CFormula* formula) {
    formula_.reset(formula ? formula->Clone() : nullptr);
}

CFormula* CContourCurveDlg::TakeFormula() {
    return formula_.release();
}

void CContourCurveDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_PARAM, m_fParam);
}

int CContourCurveDlg::SelectedType() {
    QComboBox* c = Combo(this, IDC_TYPE);
    return c->currentIndex() >= 0 ? c->currentData().toInt() : 0;
}

void CContourCurveDlg::ShowParameter() {
    const int type = SelectedType();
    const bool on = type == 1 || type == 2;
    EnableDlgItem(IDC_PARAM, on);
    ShowDlgItem(IDC_PARAM, on);
}

bool CContourCurveDlg::OnInitDialog() {
    QComboBox* c = Combo(this, IDC_TYPE);
    c->addItem("Linear", 0);
    c->addItem("Power", 2);
    c->setCurrentIndex(0);
    UpdateData(false);
    for (CSampleLegendCtrl* s : {source_, destination_}) {
        CLegend& legend = s->Legend();
        legend.m_nColorMap = m_entry.spectrumType;
        legend.SetColorMap();
        legend.BuildColorTexture();
        legend.m_bBanded = (m_entry.style & 4) ? 1 : 0;
        legend.m_nDivisions = m_entry.countContour;
        s->Rebuild();
    }
    auto select = [&](int type) {
        const int index = c->findData(type);
        if (index >= 0) c->setCurrentIndex(index);
    };
    select(m_nType);
    if (formula_) {
        destination_->SetFormula(formula_.get());
        select(formula_->GetType());
        if (formula_->GetType() == 1 || formula_->GetType() == 2) {
            m_fParam = formula_->GetParam();
            UpdateData(false);
        }
    }
    ShowParameter();
    return true;
}

void CContourCurveDlg::OnTypeChanged() {
    ShowParameter();
    std::unique_ptr<CFormula> f(CreateFormula(SelectedType(), m_fParam));
    destination_->SetFormula(f.get());
}

void CContourCurveDlg::OnPreview() {
    if (!UpdateData(true)) return;
    OnTypeChanged();
}

bool CContourCurveDlg::OnCommand(int id, Notify code) {
    if (id == IDC_PREVIEW && code == Notify::Clicked) {
        OnPreview();
        return true;
    }
    return Dialog::OnCommand(id, code);
}

void CContourCurveDlg::keyPressEvent(QKeyEvent* event) {
    // Enter in the parameter edit previews and keeps the dialog open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() == GetDlgItem(IDC_PARAM)) {
        OnPreview();
        event->accept();
        return;
    }
    Dialog::keyPressEvent(event);
}

void CContourCurveDlg::OnOK() {
    if (!UpdateData(true)) return;
    m_nType = SelectedType();
    formula_.reset(CreateFormula(m_nType, m_fParam));
    EndDialog(IDOK);
}

// ---- the document's commands ------------------------------------------------------------------

void CTQPostDoc::OnContourSetting() {
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    CContourDlg dlg(this, MainWindow());
    dlg.m_entry = DialogContourEntry();
    dlg.SampleLegend()->SetFormula(m_legend.GetFormula());
    if (dlg.DoModal() == IDOK) {
        ApplyContourSettings(dlg.m_entry, dlg.m_bSetDefault);
        return;
    }
    // A cancelled dialog still redraws what is shown.
    UpdateRealShape(0, 1);
    UpdateAllViews(kHintRedraw);
}

void CTQPostDoc::OnContourCurve() {
    UpdateAllPostDocuments(MakeHint(kHintStopTimers));
    CContourCurveDlg dlg(MainWindow());
    dlg.m_entry = DialogContourEntry();
    dlg.SetFormula(m_legend.GetFormula());
    dlg.m_nType = m_legend.m_nCurveType;
    dlg.m_fParam = m_legend.m_fCurveParam;
    if (dlg.DoModal() != IDOK) return;
    ApplyContourCurve(dlg.TakeFormula(), dlg.m_nType, dlg.m_fParam);
}

} // namespace tn::view
