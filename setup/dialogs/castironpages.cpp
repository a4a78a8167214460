#include "setup/dialogs/castironpages.h"

#include "common/controls/listctrl.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "setup/model/pouring/castiron.h"

#include <QString>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

struct Element {
    const char* shown;
    const char* pool;
};
const Element kElements[8] = {{"C", "C"},   {"Si", "SI"}, {"Mn", "MN"}, {"P", "P"},
                              {"Mg", "MG"}, {"Cu", "CU"}, {"Cr", "CR"}, {"Mo", "MO"}};
const char* const kInoculationNames[5] = {"O_S", "EUTECTIC_UNDER_COOLING", "NR", "D0", "K1"};

// The pool is built holding every name, so a value is replaced; a name missing from a pool
// read from an old file is added.
void StoreFloat(CNamedValuePool& pool, const char* name, float value) {
    if (!pool.setFloat(name, value)) pool.addFloat(name, value);
}

float LoadFloat(const CNamedValuePool& pool, const char* name) {
    float v = 0.0f;
    pool.getFloat(name, v);
    return v;
}

const DlgItem kCompositionItems[] = {
    {Ctl::Check, CPrpPageCastIronComposition::IDC_ENABLE, "Enable", 10, 8, 80, 10},
    {Ctl::Group, IDC_STATIC, "Composition", 7, 22, 130, 150},
    {Ctl::Custom, CPrpPageCastIronComposition::IDC_LIST, "", 14, 34, 116, 130},
    {Ctl::Group, IDC_STATIC, "C Equivalent", 145, 22, 100, 32},
    {Ctl::Edit, CPrpPageCastIronComposition::IDC_CE, "", 152, 35, 86, 12, tn::ui::DS_READONLY},
    {Ctl::Group, IDC_STATIC, "Graphite Type", 145, 60, 100, 32},
    {Ctl::Edit, CPrpPageCastIronComposition::IDC_GRAPHITE, "", 152, 73, 86, 12, tn::ui::DS_READONLY},
};

const DlgItem kInoculationItems[] = {
    {Ctl::Group, IDC_STATIC, "Nucleation", 7, 7, 240, 64},
    {Ctl::Static, IDC_STATIC, "[O+S]", 14, 21, 100, 8},
    {Ctl::Edit, CPrpPageCastIronInoculation::IDC_OS, "", 120, 19, 80, 12},
    {Ctl::Static, IDC_STATIC, "ppm", 204, 21, 36, 8},
    {Ctl::Static, IDC_STATIC, "Under Cooling", 14, 37, 100, 8},
    {Ctl::Edit, CPrpPageCastIronInoculation::IDC_UNDERCOOLING, "", 120, 35, 80, 12},
    {Ctl::Static, IDC_STATIC, "C", 204, 37, 36, 8},
    {Ctl::Static, IDC_STATIC, "Nucleation Density", 14, 53, 100, 8},
    {Ctl::Edit, CPrpPageCastIronInoculation::IDC_DENSITY, "", 120, 51, 80, 12},
    {Ctl::Group, IDC_STATIC, "Fading Effect", 7, 78, 240, 48},
    {Ctl::Static, IDC_STATIC, "Initial Inclusion Diameter", 14, 92, 100, 8},
    {Ctl::Edit, CPrpPageCastIronInoculation::IDC_DIAMETER, "", 120, 90, 80, 12},
    {Ctl::Static, IDC_STATIC, "um", 204, 92, 36, 8},
    {Ctl::Static, IDC_STATIC, "Kinetic Constant", 14, 108, 100, 8},
    {Ctl::Edit, CPrpPageCastIronInoculation::IDC_KINETIC, "", 120, 106, 80, 12},
    {Ctl::Static, IDC_STATIC, "um^3/s", 204, 108, 40, 8},
};

} // namespace

// ---- composition -----------------------------------------------------------------------------------

float CPrpPageCastIronComposition::CarbonEquivalent(const float w[8]) {
    return w[0] + (w[1] + w[3]) / 3.0f + w[2] / 6.0f;
}

const char* CPrpPageCastIronComposition::GraphiteType(float mg) {
    if (mg >= 0.0f && mg < 0.005f) return "Flake";
    if (mg >= 0.005f && mg < 0.03f) return "Vermicular";
    return "Globular";
}

CPrpPageCastIronComposition::CPrpPageCastIronComposition(CCastIron* c)
    : CPrpPageBase("General", 252, 180, kCompositionItems), castIron(c) {
    UseControl(IDC_LIST, new CTnListCtrl());
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { onEnable(); });
    OnMessage(MSG_LIST_VALUES_CHANGED, [this](intptr_t, intptr_t) {
        recompute();
        MarkModified();
        return intptr_t(0);
    });
}

CTnListCtrl* CPrpPageCastIronComposition::list() {
    return GetDlgItemAs<CTnListCtrl>(IDC_LIST);
}

int CPrpPageCastIronComposition::exchange(bool save) {
    if (!castIron) return 1;
    if (save) {
        for (int i = 0; i < 8; ++i)
            StoreFloat(castIron->values, kElements[i].pool, wt[i]);
        castIron->enable = enable ? 1 : 0;
        return 1;
    }
    for (int i = 0; i < 8; ++i)
        wt[i] = LoadFloat(castIron->values, kElements[i].pool);
    enable = castIron->enable ? 1 : 0;
    return 1;
}

bool CPrpPageCastIronComposition::readCells(float out[8]) {
    CTnListCtrl* l = list();
    for (int r = 0; r < l->GetItemCount(); ++r) {
        const intptr_t row = l->GetItemData(r);
        if (row < 0 || row >= 8) continue;
        double v = 0;
        if (!tn::ParseDouble(l->GetItemText(r, 1).trimmed().toStdString(), v)) return false;
        out[row] = float(v);
    }
    return true;
}

void CPrpPageCastIronComposition::recompute() {
    float w[8];
    std::copy(wt, wt + 8, w);
    readCells(w); // a cell that is no number counts with its last good value until apply refuses it
    CTnListCtrl* l = list();
    float sum = 0.0f;
    for (float v : w)
        sum += v;
    for (int r = 0; r < l->GetItemCount(); ++r)
        if (l->GetItemData(r) == 8) l->SetItemText(r, 1, QString::asprintf("%.3f", double(100.0f - sum)));
    SetDlgItemText(IDC_CE, QString::asprintf("%.4f", double(CarbonEquivalent(w))));
    SetDlgItemText(IDC_GRAPHITE, GraphiteType(w[4]));
}

void CPrpPageCastIronComposition::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    if (dx.Failed()) return;
    CTnListCtrl* l = list();
    if (dx.m_bSaveAndValidate) {
        float w[8];
        std::copy(wt, wt + 8, w);
        if (!readCells(w)) {
            dx.PrepareCtrl(IDC_LIST);
            tn::ui::FailWithMessage(dx, tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL));
            return;
        }
        std::copy(w, w + 8, wt);
        return;
    }
    l->DeleteAllItems();
    for (int i = 0; i < 8; ++i) {
        l->InsertItem(i, kElements[i].shown);
        l->SetItemText(i, 1, QString::asprintf("%.4f", double(wt[i])));
        l->SetItemData(i, i);
    }
    l->InsertItem(8, "Fe Base");
    l->SetItemData(8, 8);
    recompute();
    l->setEnabled(enable != 0);
    EnableDlgItem(IDC_CE, enable != 0);
}

bool CPrpPageCastIronComposition::OnInitDialog() {
    CTnListCtrl* l = list();
    l->InsertColumn(0, "Element", 60);                                 // 61608
    l->InsertColumn(1, "wt(%)", l->viewport()->width() > 80 ? l->viewport()->width() - 60 : 100); // 61609
    l->columnEditors = {0, 1};
    l->autoSort = 0;
    l->contextMenu = 0;
    l->numberFormat = 2;
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    return CPrpPageBase::OnInitDialog();
}

void CPrpPageCastIronComposition::onEnable() {
    MarkModified();
    UpdateData(true);
    list()->setEnabled(enable != 0);
    EnableDlgItem(IDC_CE, enable != 0);
}

// ---- inoculation -----------------------------------------------------------------------------------

CPrpPageCastIronInoculation::CPrpPageCastIronInoculation(CCastIron* c)
    : CPrpPageBase("Inoculation", 252, 132, kInoculationItems), castIron(c) {
    for (int id : {IDC_OS, IDC_UNDERCOOLING, IDC_DENSITY, IDC_DIAMETER, IDC_KINETIC})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

int CPrpPageCastIronInoculation::exchange(bool save) {
    if (!castIron) return 1;
    for (int i = 0; i < 5; ++i) {
        if (save)
            StoreFloat(castIron->values, kInoculationNames[i], values[i]);
        else
            values[i] = LoadFloat(castIron->values, kInoculationNames[i]);
    }
    return 1;
}

void CPrpPageCastIronInoculation::DoDataExchange(tn::ui::DataExchange& dx) {
    const int ids[5] = {IDC_OS, IDC_UNDERCOOLING, IDC_DENSITY, IDC_DIAMETER, IDC_KINETIC};
    for (int i = 0; i < 5; ++i) {
        tn::ui::DDX_Text(dx, ids[i], values[i]);
        if (ids[i] == IDC_DENSITY) tn::ui::DDV_MinMaxFloat(dx, values[i], 0.0f, 65535.0f);
    }
}

std::unique_ptr<CPrpSheetBase> MakeCastIronSheet(CCastIron* castIron, QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Cast Iron", true, parent); // 59836
    sheet->AddPage(new CPrpPageCastIronComposition(castIron));
    sheet->AddPage(new CPrpPageCastIronInoculation(castIron));
    return sheet;
}

} // namespace tn::setup
