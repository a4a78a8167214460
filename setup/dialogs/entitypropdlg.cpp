/*
 * Builds the tabbed properties and repair dialogs of an entity and runs them modally. A page
 * copies or computes its values from the entity when constructed, exchanges those copies with its
 * controls, and writes to the entity only in apply(). The pages keep a reference to the entity, so
 * it must outlive the sheet. The repair page has no result of its own to store: it turns its ticks
 * into flags and hands them to entityrepair.
 */
#include "setup/dialogs/entitypropdlg.h"

#include "common/controls/ddxunits.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/entityrepair.h"
#include "setup/model/entity/entity.h"
#include "common/units/unit.h"

#include <QApplication>

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

QString propertiesTitle(const QString& name) {
    return name + QStringLiteral("'s Properties");
}

// The read-only edits show derived values; the name is the one field here that can be typed into.
const DlgItem kGeneralItems[] = {
    {Ctl::Static, IDC_STATIC, "Name", 7, 10, 50, 8},
    {Ctl::Edit, IDC_ENTITY_NAME, "", 60, 8, 130, 12},
    {Ctl::Static, IDC_STATIC, "Type", 7, 28, 50, 8},
    {Ctl::Edit, IDC_ENTITY_TYPE, "", 60, 26, 130, 12, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Volume", 7, 46, 50, 8},
    {Ctl::Edit, IDC_ENTITY_VOLUME, "", 60, 44, 130, 12, tn::ui::DS_READONLY | tn::ui::DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Area", 7, 64, 50, 8},
    {Ctl::Edit, IDC_ENTITY_AREA, "", 60, 62, 130, 12, tn::ui::DS_READONLY | tn::ui::DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "V/A", 7, 82, 50, 8},
    {Ctl::Edit, IDC_ENTITY_VA, "", 60, 80, 130, 12, tn::ui::DS_READONLY | tn::ui::DS_RIGHT},
    {Ctl::Static, IDC_STATIC, "Weight", 7, 100, 50, 8},
    {Ctl::Edit, IDC_ENTITY_WEIGHT, "", 60, 98, 130, 12, tn::ui::DS_READONLY | tn::ui::DS_RIGHT},
};

const DlgItem kICItems[] = {
    {Ctl::Static, IDC_STATIC, "Initial Temperature", 7, 10, 80, 8},
    {Ctl::Edit, IDC_ENTITY_INIT_TEMP, "", 90, 8, 100, 12, tn::ui::DS_RIGHT},
};

// The hidden controls still have to exist, because CFaceRepairTab exchanges values with them as
// well.
const DlgItem kRepairItems[] = {
    {Ctl::Static, tn::ui::IDC_STATIC, "Repair Surface", 7, 6, 180, 8},
    {Ctl::Check, IDC_REPAIR_WINDING, "Reverse Winding Direction", 14, 18, 180, 10},
    {Ctl::Check, IDC_REPAIR_NORMAL, "Reverse Normal", 14, 34, 180, 10},
    {Ctl::Check, IDC_REPAIR_AUTO, "Auto-Repair", 14, 50, 180, 10, tn::ui::DS_HIDDEN},
    {Ctl::Check, IDC_REPAIR_CRACK, "Crack Repair", 14, 66, 180, 10, tn::ui::DS_HIDDEN},
    {Ctl::Edit, IDC_REPAIR_REFFACE, "", 14, 82, 60, 12, tn::ui::DS_HIDDEN | tn::ui::DS_NUMBER},
    {Ctl::Static, IDC_REPAIR_REFFACE_SPIN, "", 74, 82, 10, 12, tn::ui::DS_HIDDEN},
};

constexpr int kPageCx = 200;
constexpr int kPageCy = 120;

} // namespace

// ---------------------------------------------------------------------------------------------

CEntityTabPage::CEntityTabPage(int templateId, const QString& title, std::span<const DlgItem> items)
    : CBaseTntabs(templateId, title, kPageCx, kPageCy, items) {}

// ---------------------------------------------------------------------------------------------

CEntityGeneralTab::CEntityGeneralTab(CEntity& entity)
    : CEntityTabPage(IDD_ENTITY_GENERAL, QStringLiteral("General"), kGeneralItems), entity_(entity) {
    name = QString::fromStdString(entity.name);
    typeName = CEntityTypeNames::instance().getName(entity.type, entity.part);
    // Volume and area are read once in mm units and reused below, so V/A and weight agree with the
    // values shown.
    const float vol = entity.getVolume();
    const float ar = entity.getArea();
    // 1000 mm^3 becomes 1e-6 m^3, which a CGS display shows as 1 cm^3.
    volume = vol / 1e9f; // mm^3 -> m^3 for the unit-aware exchange
    area = ar / 1e6f;    // mm^2 -> m^2
    // Uses the unscaled figures, so the result is in mm: 1000 / 600 is about 1.667. An entity
    // without area gets 0 instead of a division by zero.
    va = ar == 0.0f ? 0.0f : vol / ar;
    // The density at the entity's initial temperature; no weight without a density curve.
    const bool dense = entity.material.assigned && !entity.material.curves[CMaterialInfo::kDensityCurve].empty();
    // At a density of 7000, 1000 mm^3 gives 1e-6 * 7000 = 0.007 kg. The value is fixed here, so
    // editing the temperature on the IC page does not change the weight shown while the dialog is
    // open.
    weight = dense ? vol / 1e9f * PropertyCurve_Evaluate(entity.material, entity.initialCondition.temperature) : 0.0f;
    // The handler reads the control because the member name changes only in an exchange. window()
    // is looked up on each change, since the page is not yet in a sheet during construction.
    On(tn::ui::Notify::EditChange, IDC_ENTITY_NAME,
       [this] { window()->setWindowTitle(propertiesTitle(GetDlgItemText(IDC_ENTITY_NAME))); });
}

void CEntityGeneralTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Text(dx, IDC_ENTITY_NAME, name);
    if (dx.m_bSaveAndValidate) return; // only the name goes back to the entity
    tn::ui::DDX_Text(dx, IDC_ENTITY_TYPE, typeName);
    DDX_UnitFloat(dx, IDC_ENTITY_VOLUME, volume, QTY_VOLUME);
    DDX_UnitFloat(dx, IDC_ENTITY_AREA, area, QTY_AREA);
    // Exchanged as plain text without a unit conversion, so it stays in mm whatever display unit
    // is set.
    tn::ui::DDX_Text(dx, IDC_ENTITY_VA, va);
    DDX_UnitFloat(dx, IDC_ENTITY_WEIGHT, weight, QTY_MASS);
}

void CEntityGeneralTab::apply() {
    entity_.name = name.toStdString();
}

CEntityICTab::CEntityICTab(CEntity& entity)
    : CEntityTabPage(IDD_ENTITY_IC, QStringLiteral("IC"), kICItems), entity_(entity) {
    temperature = entity.initialCondition.temperature;
}

void CEntityICTab::DoDataExchange(tn::ui::DataExchange& dx) {
    // Runs in both directions. On OK, text that is no number is refused here, which keeps the
    // apply() of every page from running.
    DDX_UnitFloat(dx, IDC_ENTITY_INIT_TEMP, temperature, QTY_TEMPERATURE);
}

void CEntityICTab::apply() {
    entity_.initialCondition.temperature = temperature;
}

CFaceRepairTab::CFaceRepairTab(CEntity& entity)
    : CEntityTabPage(IDD_ENTITY_REPAIR, QStringLiteral("Repair"), kRepairItems), entity_(entity) {}

void CFaceRepairTab::DoDataExchange(tn::ui::DataExchange& dx) {
    tn::ui::DDX_Check(dx, IDC_REPAIR_AUTO, autoRepair);
    tn::ui::DDX_Check(dx, IDC_REPAIR_NORMAL, reverseNormal);
    tn::ui::DDX_Check(dx, IDC_REPAIR_WINDING, reverseWinding);
    tn::ui::DDX_Check(dx, IDC_REPAIR_CRACK, crackRepair);
    tn::ui::DDX_Text(dx, IDC_REPAIR_REFFACE, referenceFace);
}

// The flags combine by OR: both visible boxes ticked give 2 + 4 = 6, and none ticked gives 0.
int32_t CFaceRepairTab::repairFlags() const {
    int32_t flags = 0;
    if (autoRepair) flags |= entityrepair::kRepairAuto;
    if (reverseNormal) flags |= entityrepair::kRepairReverseNormal;
    if (reverseWinding) flags |= entityrepair::kRepairReverseWinding;
    if (crackRepair) flags |= entityrepair::kRepairCrack;
    return flags;
}

void CFaceRepairTab::apply() {
    // With flags 0 the shapes are left alone, yet the entity is still marked modified and
    // recomputed. Each reversal is a toggle: repairing again with the same box ticked turns the
    // triangles back.
    entityrepair::reverseNormals(entity_, repairFlags());
}

// ---------------------------------------------------------------------------------------------

CEntityTabPage* createTab(CEntity& entity, int index) {
    switch (index) {
    case 0:
        return new CEntityGeneralTab(entity);
    case 1:
        return new CEntityICTab(entity);
    default:
        return nullptr;
    }
}

CEntityTabSheet* CreatePropertiesSheet(CEntity& entity, QWidget* parent) {
    auto* sheet = new CEntityTabSheet(parent);
    sheet->SetTitle(propertiesTitle(QString::fromStdString(entity.name)));
    // The entity decides how many tabs it has; an index createTab does not know yields null and
    // adds no page.
    for (int i = 0; i < entity.getTabCount(); ++i)
        if (CEntityTabPage* page = createTab(entity, i)) sheet->AddTab(page, page->TabTitle());
    return sheet;
}

CEntityTabSheet* CreateRepairSheet(CEntity& entity, QWidget* parent) {
    auto* sheet = new CEntityTabSheet(parent);
    sheet->SetTitle(QStringLiteral("Repair %1's Surface").arg(QString::fromStdString(entity.name)));
    auto* page = new CFaceRepairTab(entity);
    sheet->AddTab(page, page->TabTitle());
    return sheet;
}

int openPropertiesDialog(CEntity& entity, QWidget* parent) {
    // The unique_ptr deletes the sheet as soon as the modal run ends. A sheet with a parent would
    // otherwise stay alive until that parent is destroyed.
    std::unique_ptr<CEntityTabSheet> sheet(CreatePropertiesSheet(entity, parent));
    return sheet->DoModal();
}

int openRepairDialog(CEntity& entity, QWidget* parent) {
    std::unique_ptr<CEntityTabSheet> sheet(CreateRepairSheet(entity, parent));
    return sheet->DoModal();
}

void InstallEntityPropertyTabs() {
    // Assigning this hook lets CEntity open the dialog without depending on the dialog code. The
    // parent is looked up at each call; if no window of the application is active it is null, and
    // the sheet opens without a parent.
    CEntity::propertyTabsRunner = [](CEntity& entity) { return openPropertiesDialog(entity, QApplication::activeWindow()); };
}
