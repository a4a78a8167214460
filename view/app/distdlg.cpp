#include "view/app/distdlg.h"

#include "common/controls/tnedit.h"
#include "platform/base/numfmt.h"
#include "view/analysis/grid.h"
#include "view/app/plotutil.h"
#include "view/document/postdoccore.h"
#include "view/results/resultproject.h"

namespace tn::view {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

const DlgItem kDistItems[] = {
    {Ctl::Group, CDistDlg::IDC_GROUP_DATA, "Data ", 7, 4, 112, 226},
    {Ctl::Static, IDC_STATIC, "Maximum Value", 12, 18, 50, 8},
    {Ctl::Edit, CDistDlg::IDC_MAX, "", 64, 16, 50, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Minimum Value", 12, 32, 50, 8},
    {Ctl::Edit, CDistDlg::IDC_MIN, "", 64, 30, 50, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "X", 12, 52, 10, 8},
    {Ctl::Edit, CDistDlg::IDC_READ_X, "", 26, 50, 88, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Y", 12, 66, 10, 8},
    {Ctl::Edit, CDistDlg::IDC_READ_Y, "", 26, 64, 88, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Value", 12, 88, 50, 8},
    {Ctl::Custom, CDistDlg::IDC_VALUE, "", 64, 86, 50, 12},
    {Ctl::Static, IDC_STATIC, "Percentage(%)", 12, 102, 50, 8},
    {Ctl::Custom, CDistDlg::IDC_PERCENT, "", 64, 100, 50, 12},
    {Ctl::Group, CDistDlg::IDC_GROUP_GRAPH, "Graph", 123, 4, 300, 226},
    {Ctl::Custom, CDistDlg::IDC_GRAPH, "", 128, 14, 290, 211},
    {Ctl::DefButton, tn::ui::IDOK, "OK", 313, 236, 50, 14, tn::ui::DS_DISABLED},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 373, 236, 50, 14},
};

QString F(double v) {
    return QString::fromStdString(tn::FormatC("%f", v));
}

} // namespace

CDistribution CDistDlg::Build(const CPostDocCore& doc) {
    const CMesh* mesh = theResultProject ? theResultProject->mesh.get() : nullptr;
    if (!mesh || !theResultProject->entitySet || !doc.m_pVOF) return {};
    AnalysisGrid grid = AnalysisGrid::FromMesh(*mesh, *theResultProject->entitySet);
    const std::size_t n = grid.CellCount();
    std::vector<float> value(n), fluid(n);
    for (int k = 0; k < grid.nz; ++k)
        for (int j = 0; j < grid.ny; ++j)
            for (int i = 0; i < grid.nx; ++i) {
                const std::size_t c = grid.Flat(i, j, k);
                fluid[c] = doc.m_pVOF[i][j][k].f;
                value[c] = doc.m_pValue ? doc.m_pValue[i][j][k].f : fluid[c];
            }
    return CDistribution::Count(grid, value.data(), fluid.data(), doc.m_pEntityVisible, doc.m_pEntityDisplay);
}

CDistDlg::CDistDlg(const CPostDocCore* doc, QWidget* parent)
    : CDistDlg(doc ? Build(*doc) : CDistribution{}, parent) {}

CDistDlg::CDistDlg(CDistribution distribution, QWidget* parent)
    : tn::ui::Dialog("Distribution", 430, 255, kDistItems, parent), dist_(std::move(distribution)) {
    setSizeGripEnabled(true);
    graph_ = new CGraphCtrl;
    UseControl(IDC_GRAPH, graph_);
    auto* value = new CTnEdit;
    value->notifyMessage = MSG_VALUE_ENTER;
    value->target = this;
    UseControl(IDC_VALUE, value);
    auto* percent = new CTnEdit;
    percent->notifyMessage = MSG_PERCENT_ENTER;
    percent->target = this;
    percent->setReadOnly(true);
    UseControl(IDC_PERCENT, percent);
    connect(value, &QLineEdit::textChanged, this, [this] {
        if (setting_) return;
        EnableDlgItem(tn::ui::IDOK, false);
        graph_->pointSelected = 0;
        graph_->update();
    });
    connect(percent, &QLineEdit::textChanged, this, [this] {
        if (setting_) return;
        EnableDlgItem(tn::ui::IDOK, false);
        graph_->pointSelected = 0;
        graph_->update();
    });
    OnMessage(MSG_VALUE_ENTER, [this](intptr_t, intptr_t) {
        LookUpTypedValue();
        return 0;
    });
    OnMessage(MSG_PERCENT_ENTER, [](intptr_t, intptr_t) { return 0; });
    OnMessage(MSG_GRAPH_PICK, [this](intptr_t index, intptr_t curve) {
        const auto* s = reinterpret_cast<const CDataPointArray*>(curve);
        if (!s || index < 0 || index >= intptr_t(s->points.size())) return 0;
        setting_ = true;
        SetDlgItemText(IDC_VALUE, F(s->points[size_t(index)].x));
        SetDlgItemText(IDC_PERCENT, F(s->points[size_t(index)].y));
        setting_ = false;
        EnableDlgItem(tn::ui::IDOK, true);
        return 0;
    });
}

bool CDistDlg::OnInitDialog() {
    tn::ui::Dialog::OnInitDialog();
    Init();
    setMinimumSize(QSize(400, 400).boundedTo(size()));
    setMaximumSize(1280, 1024);
    lastClient_ = size();
    return true;
}

void CDistDlg::Init() {
    curve_.name = "Distribution";
    curve_.color = 0;
    const std::vector<CDistribution::Point> pts = dist_.Curve();
    curve_.SetSize(int(pts.size()));
    for (std::size_t p = 0; p < pts.size() && p < curve_.points.size(); ++p)
        curve_.points[p] = {pts[p].value, pts[p].percent};
    graph_->xReadoutId = IDC_READ_X;
    graph_->yReadoutId = IDC_READ_Y;
    graph_->showMarkers = 0;
    graph_->series = {&curve_};
    graph_->FitRanges();
    graph_->AddMargins();
    graph_->CalcTicks();
    graph_->SetXTitle("Value");
    graph_->yTitle = "Percentage(%)";
    if (!dist_.Empty()) {
        SetDlgItemText(IDC_MIN, F(dist_.Minimum()));
        SetDlgItemText(IDC_MAX, F(dist_.Maximum()));
    }
}

void CDistDlg::LookUpTypedValue() {
    const QString text = GetDlgItemText(IDC_VALUE);
    const float v = float(ParseLeadingNumber(text));
    CDistribution::Point found;
    if (!dist_.Lookup(v, found)) return;
    setting_ = true;
    if (found.value != v) SetDlgItemText(IDC_VALUE, F(found.value));
    SetDlgItemText(IDC_PERCENT, F(found.percent));
    setting_ = false;
    EnableDlgItem(tn::ui::IDOK, true);
    graph_->SelectPointAtX(found.value);
}

void CDistDlg::OnOK() {
    const QString text = GetDlgItemText(IDC_VALUE);
    if (text.isEmpty()) {
        EndDialog(tn::ui::IDCANCEL);
        return;
    }
    m_fValue = float(ParseLeadingNumber(text));
    EndDialog(tn::ui::IDOK);
}

void CDistDlg::resizeEvent(QResizeEvent* event) {
    tn::ui::Dialog::resizeEvent(event);
    const QSize now = size();
    if (lastClient_.isValid() && !lastClient_.isEmpty()) {
        const int dw = now.width() - lastClient_.width(), dh = now.height() - lastClient_.height();
        MoveControlsOnResize(this, dw, dh,
                             {{IDC_GROUP_DATA, 0, 0, 0, 1},
                              {IDC_GROUP_GRAPH, 0, 0, 1, 1},
                              {IDC_GRAPH, 0, 0, 1, 1},
                              {tn::ui::IDOK, 1, 1, 0, 0},
                              {tn::ui::IDCANCEL, 1, 1, 0, 0}});
    }
    lastClient_ = now;
    update();
}

} // namespace tn::view
