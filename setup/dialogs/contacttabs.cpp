/*
 * Provides two tab pages that edit the contact boundaries currently selected in CSelectMngr: one
 * for the heat transfer coefficient, one for the coating. Both show the values of the last
 * selected boundary and write the same values to the whole selection. The coefficient page
 * collects its edits in model_, and Apply() copies them to the boundaries after UpdateValues(true)
 * has committed the typed value. The coating page writes to the boundaries in UpdateValues(true)
 * itself. RegisterContactTabs() makes both pages available through the TabPageRegistry.
 */
#include "setup/dialogs/contacttabs.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/setdomaindlg.h"
#include "setup/dialogs/tabpages.h"
#include "setup/dialogs/thermalpages.h"
#include "setup/model/contacts/boundary.h"
#include "setup/model/entity/entityselect.h"
#include "setup/model/material/materialinfo.h"

#include <QComboBox>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// Selects the quantity for unit labels, for the DDX_UnitFloat exchange and for the curve editor;
// the conductivity index below plays the same part for the coating page.
constexpr int kHtcQuantity = 11;
constexpr int kConductivityQuantity = 2;
enum { IDC_PAIR_NAME = 1566, IDC_PAIR_TYPE = 1953, IDC_COND_UNIT = 1699, IDC_THICK_UNIT = 1834 };

const char* const kNoDatabaseHtc = "There is no HTC value in the Database.";

// clang-format off
const DlgItem kPropertyItems[] = {
    {Ctl::Static, IDC_STATIC, "Name :", 8, 10, 30, 9},
    {Ctl::Edit, IDC_PAIR_NAME, "", 40, 8, 180, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Type :", 8, 28, 30, 9},
    {Ctl::Edit, IDC_PAIR_TYPE, "", 40, 26, 180, 13, tn::ui::DS_READONLY},
    {Ctl::Group, IDC_STATIC, "Heat Transfer Coeff.", 4, 46, 222, 70},
    {Ctl::Static, IDC_STATIC, "Category:", 12, 60, 36, 9},
    {Ctl::DropList, IDC_HTC_CATEGORY, "", 52, 58, 90, 60},
    {Ctl::Static, IDC_STATIC, "Type:", 12, 78, 36, 9},
    {Ctl::DropList, IDC_HTC_DB_TYPE, "", 52, 76, 90, 60},
    {Ctl::DropList, IDC_HTC_USER_TYPE, "", 52, 76, 90, 60},
    {Ctl::Static, IDC_STATIC, "Value:", 12, 96, 36, 9},
    {Ctl::Edit, IDC_HTC_VALUE, "", 52, 94, 70, 13},
    {Ctl::Static, IDC_HTC_UNIT, "HTC_UNIT", 126, 96, 60, 9},
    {Ctl::Button, IDC_HTC_GRAPH, "Graph...", 52, 94, 50, 13},
};
// The unit texts here are placeholders that OnInitDialog() replaces.
const DlgItem kCoatingItems[] = {
    {Ctl::Group, IDC_STATIC, "Coating", 4, 4, 222, 90},
    {Ctl::Check, IDC_COATING_ENABLE, "Enable", 12, 18, 50, 10},
    {Ctl::Static, IDC_STATIC, "Material :", 12, 36, 44, 9},
    {Ctl::Edit, IDC_COATING_NAME, "", 60, 34, 100, 13, tn::ui::DS_READONLY},
    {Ctl::Button, IDC_COATING_DATABASE, "&Database", 164, 34, 50, 13},
    {Ctl::Static, IDC_STATIC, "Conductivity :", 12, 54, 48, 9},
    {Ctl::Edit, IDC_COATING_CONDUCTIVITY, "", 60, 52, 60, 13},
    {Ctl::Static, IDC_COND_UNIT, "CONDUCTIVITY", 124, 54, 60, 9},
    {Ctl::Static, IDC_STATIC, "Thickness :", 12, 72, 48, 9},
    {Ctl::Edit, IDC_COATING_THICKNESS, "", 60, 70, 60, 13},
    {Ctl::Static, IDC_THICK_UNIT, "Micrometer", 124, 72, 60, 9},
};
// clang-format on

const std::vector<CBoundary*>& Selected() {
    // A reference to the shared selection, not a copy. It can be empty, so check that before
    // calling back().
    return CSelectMngr<CBoundary*>::Instance().items();
}

// Appends without clearing, so it is meant to run once per newly created combo box.
void Fill(tn::ui::Dialog* dlg, int id, const std::vector<std::string>& items) {
    auto* c = dlg->GetDlgItemAs<QComboBox>(id);
    for (const std::string& s : items)
        c->addItem(QString::fromStdString(s));
}

} // namespace

// ---- coefficient ------------------------------------------------------------------------------------

CContactPropertyTab::CContactPropertyTab(QWidget* parent)
    : CBaseTntabs(kDialogId, "HTC", 230, 122, kPropertyItems, parent),
      model_(std::make_unique<CContactPageModel>(CHeatTransCoeff())) {
    // The order matters: the model needs the new indices before it can decide which controls fit,
    // and syncControls() then carries that decision to the widgets.
    for (int id : {int(IDC_HTC_CATEGORY), int(IDC_HTC_USER_TYPE)})
        On(tn::ui::Notify::SelChange, id, [this] {
            readCombos();
            model_->showControlsForCode();
            syncControls();
        });
    On(tn::ui::Notify::Clicked, IDC_HTC_GRAPH, [this] { onGraph(); });
    // Held in a member so that the curve editor can be replaced. It returns true when the points
    // were accepted.
    editTable = [this](int dependency, std::vector<Float2>& points) {
        return EditCurveTable(this, dependency, kHtcQuantity, points);
    };
}

// Serves both directions. The combo indices go straight into model_, so replacing model_ has to be
// followed by UpdateData(false) to refresh the page.
void CContactPropertyTab::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_Text(dx, IDC_PAIR_NAME, name_);
    DDX_Text(dx, IDC_PAIR_TYPE, type_);
    DDX_CBIndex(dx, IDC_HTC_CATEGORY, model_->category);
    DDX_CBIndex(dx, IDC_HTC_DB_TYPE, model_->databaseType);
    DDX_CBIndex(dx, IDC_HTC_USER_TYPE, model_->userType);
    DDX_UnitFloat(dx, IDC_HTC_VALUE, value_, kHtcQuantity);
}

// Needs a non-empty selection. It builds a new model_, so unsaved edits and the enable state are
// lost; callers must set the enable state again and refresh the controls.
void CContactPropertyTab::loadFromLast() {
    const CBoundary* last = Selected().back();
    name_ = last->getPairName();
    type_ = last->getPairTypeName();
    model_ = std::make_unique<CContactPageModel>(*last->htc);
}

bool CContactPropertyTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    // The lists are filled before UpdateValues(false), since an index can be selected only once
    // its item exists.
    Fill(this, IDC_HTC_CATEGORY, HtcCategoryItems());
    Fill(this, IDC_HTC_DB_TYPE, HtcDatabaseTypeItems());
    Fill(this, IDC_HTC_USER_TYPE, HtcUserTypeItems());
    usable_ = true;
    forcing_ = false;
    if (!Selected().empty()) {
        loadFromLast();
        usable_ = Selected().back()->canUseDatabaseHTC();
        if (usable_) {
            bool found = false;
            for (const CBoundary* c : Selected()) {
                // One boundary that cannot use the database rules it out for the whole selection,
                // because Apply() writes one common coefficient to all of them.
                if (!c->canUseDatabaseHTC()) {
                    loadFromLast();
                    usable_ = false;
                    forcing_ = true;
                    break;
                }
                found = false;
                // Tries kinds 0 to 2 until one lookup returns 0, which means a default exists. The
                // points themselves are not needed.
                for (int kind = 0; kind < 3 && !found; ++kind) {
                    std::vector<Float2> scratch;
                    found = LookupDefaultHTC(scratch, kind, c->getFirstEntity(), c->getSecondEntity(),
                                             nullptr, false) == 0;
                }
            }
            if (!forcing_ && !found) forcing_ = true;
        }
    }
    model_->EnableHtcCategoryControls(editable_ == 1, usable_, !forcing_);
    SetDlgItemText(IDC_HTC_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kHtcQuantity)));
    // Writes the values to the controls and reads them back, so that the members hold what is
    // really shown before visibility is decided.
    UpdateValues(false);
    UpdateData(true);
    syncControls();
    return true;
}

// Reads just the combo boxes, not the value edit, so a half-typed number cannot get in the way
// while the user changes a category.
void CContactPropertyTab::readCombos() {
    model_->category = GetDlgItemAs<QComboBox>(IDC_HTC_CATEGORY)->currentIndex();
    model_->databaseType = GetDlgItemAs<QComboBox>(IDC_HTC_DB_TYPE)->currentIndex();
    model_->userType = GetDlgItemAs<QComboBox>(IDC_HTC_USER_TYPE)->currentIndex();
}

// Some controls share a rectangle in the template: the two type lists, and the value edit with the
// graph button. The model's visibility decides which one is seen.
void CContactPropertyTab::syncControls() {
    for (int id : {int(IDC_HTC_CATEGORY), int(IDC_HTC_DB_TYPE), int(IDC_HTC_USER_TYPE), int(IDC_HTC_VALUE),
                   int(IDC_HTC_UNIT), int(IDC_HTC_GRAPH)}) {
        ShowDlgItem(id, model_->isVisible(id));
        EnableDlgItem(id, model_->isEnabled(id));
    }
}

// Saving ends in model_; the boundaries are not touched until Apply(). If the controls cannot be
// read, it returns false and model_ gets no commit.
bool CContactPropertyTab::UpdateValues(bool save) {
    if (!save) {
        const float v = model_->coefficient.constantValue;
        // Only a user constant below 1e10 is shown: 500 appears as 500, while 2e10 or a table type
        // appears as 0.
        value_ = model_->code() == HTC_USER_CONSTANT && v < 1e10f ? v : 0.0f;
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true)) return false;
    model_->commit(value_);
    return true;
}

// Edits the curve of a user table in model_. Codes outside the range from time to temperature have
// no curve, and a cancelled edit changes nothing.
void CContactPropertyTab::onGraph() {
    if (!UpdateData(true)) return;
    const int code = model_->code();
    if (code < HTC_USER_TIME || code > HTC_USER_TEMPERATURE) return;
    const int dependency = GraphDependencyForCode(code, model_->coefficient.table.dependency);
    const CPolyData& table = model_->coefficient.table;
    std::vector<Float2> points;
    // Old points are offered only if there are at least two and they have the same dependency;
    // their x values would mean something else on another axis. Otherwise the editor starts empty.
    if (table.getCount() >= 2 && table.dependency == dependency) points = table.getPoints();
    if (!editTable || !editTable(dependency, points)) return;
    model_->coefficient.isConstant = 0;
    model_->coefficient.table.dependency = dependency;
    model_->coefficient.table.setPoints(points);
}

// Returns 0 on success and 1 if a database value is missing. A page that is not editable succeeds
// without writing.
int CContactPropertyTab::Apply() {
    if (editable_ != 1) return 0;
    const int code = model_->code();
    if (IsDatabaseHtcType(code)) {
        // A trial pass over the whole selection before anything is kept. If the third of three
        // boundaries has no value, the first two still have their old coefficients.
        for (CBoundary* c : Selected()) {
            // The lookup works on the boundary's own coefficient, so the page's one is put in for
            // the call and the saved copy is restored right after it, before the result is judged.
            const CHeatTransCoeff own = *c->htc;
            *c->htc = model_->coefficient;
            std::vector<Float2> table;
            const int result = c->lookupDatabaseHTC(&table);
            *c->htc = own;
            // A single point with value 0 counts as not found, just like a failed lookup.
            if (result != 0 || (table.size() == 1 && table[0].y == 0.0f)) {
                loadFromLast();
                // loadFromLast() made a new model, so the enable flags found in OnInitDialog() are
                // passed in again before the controls are refreshed.
                model_->EnableHtcCategoryControls(editable_ == 1, usable_, !forcing_);
                UpdateValues(false);
                UpdateData(true);
                syncControls();
                tn::ui::AfxMessageBox(kNoDatabaseHtc);
                return 1;
            }
        }
    }
    // Reached only when no lookup failed, or when the type needs no database.
    for (CBoundary* c : Selected()) {
        *c->htc = model_->coefficient;
        int dependency = 0;
        c->getHTCTable(dependency);
    }
    return 0;
}

// ---- coating ------------------------------------------------------------------------------------------

CContactCoatingTab::CContactCoatingTab(QWidget* parent)
    : CBaseTntabs(kDialogId, "Coating", 230, 98, kCoatingItems, parent) {
    On(tn::ui::Notify::Clicked, IDC_COATING_ENABLE, [this] {
        UpdateData(true);
        enableByCheck();
    });
    // Does nothing if no database path is set or the selection does not return 1.
    On(tn::ui::Notify::Clicked, IDC_COATING_DATABASE, [this] {
        const std::filesystem::path path = GetMaterialDatabasePath();
        if (path.empty()) return;
        CMaterialInfo material;
        if (SelectMaterialFromDatabase(material, path, 0) == 1) applyMaterial(material);
    });
}

// Conductivity is exchanged in the display unit, thickness as a plain number, which is why its
// label is the fixed "um".
void CContactCoatingTab::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_Check(dx, IDC_COATING_ENABLE, enable_);
    DDX_Text(dx, IDC_COATING_NAME, name_);
    DDX_UnitFloat(dx, IDC_COATING_CONDUCTIVITY, conductivity_, kConductivityQuantity);
    DDX_PlainFloat(dx, IDC_COATING_THICKNESS, thickness_);
}

bool CContactCoatingTab::OnInitDialog() {
    CBaseTntabs::OnInitDialog();
    SetDlgItemText(IDC_COND_UNIT, QString::fromStdString(DisplayUnit().getUnitLabel(kConductivityQuantity)));
    SetDlgItemText(IDC_THICK_UNIT, "um");
    UpdateValues(false);
    // Must follow UpdateValues(false), because it reads the check box that this call has just set.
    enableByCheck();
    return true;
}

// Loading takes the last boundary's coating, or keeps the members as they are if nothing is
// selected. Saving overwrites all four fields on each selected boundary, even where they differed
// before.
bool CContactCoatingTab::UpdateValues(bool save) {
    if (!save) {
        if (!Selected().empty()) {
            const CCoating& c = *Selected().back()->coating;
            enable_ = c.enabled;
            conductivity_ = c.conductivity;
            thickness_ = c.thickness;
            name_ = c.name;
        }
        UpdateData(false);
        return true;
    }
    if (!UpdateData(true)) return false;
    for (CBoundary* b : Selected()) {
        b->coating->enabled = enable_;
        b->coating->conductivity = conductivity_;
        b->coating->thickness = thickness_;
        b->coating->name = name_;
    }
    return true;
}

// Nothing is left to do, since UpdateValues(true) has already written the boundaries; 0 means
// success, as on the coefficient page.
int CContactCoatingTab::Apply() {
    return 0;
}

// Goes by the check box itself, not enable_, so the control must be up to date first.
void CContactCoatingTab::enableByCheck() {
    const bool on = IsDlgButtonChecked(IDC_COATING_ENABLE) == 1;
    for (int id : {int(IDC_COATING_NAME), int(IDC_COATING_CONDUCTIVITY), int(IDC_COATING_THICKNESS),
                   int(IDC_COATING_DATABASE)})
        EnableDlgItem(id, on);
}

// Works on a temporary coating, so a material that is refused leaves the page unchanged and only
// shows a message.
bool CContactCoatingTab::applyMaterial(const CMaterialInfo& material) {
    CCoating chosen;
    if (!ApplyCoatingMaterial(chosen, material)) {
        tn::ui::AfxMessageBox(kSelectCoatingMessage);
        return false;
    }
    // Reads the page first: UpdateData(false) below rewrites every control, and a thickness just
    // typed would otherwise be lost.
    UpdateData(true);
    name_ = chosen.name;
    conductivity_ = chosen.conductivity;
    UpdateData(false);
    return true;
}

// Registers factories rather than pages, so a new page is created on each call. It has to run
// before the registry is asked for these tabs.
void RegisterContactTabs() {
    TabPageRegistry& registry = TabPageRegistry::Instance();
    registry.Register(TabPageRegistry::kContactProperty,
                      [] { return std::make_unique<CContactPropertyTab>(); });
    registry.Register(TabPageRegistry::kContactCoating,
                      [] { return std::make_unique<CContactCoatingTab>(); });
}

} // namespace tn::setup
