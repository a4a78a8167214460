/*
 * Keeps the weight, volume, sleeve ratio and temperature of a melt in step while the user edits
 * them, and moves weight and temperature to and from the process model. Loading derives volume and
 * ratio from the stored weight, runs meltCheck() and writes a corrected melt straight back. While
 * typing, the edit handlers recompute the members and the other controls, and the model waits for
 * Apply(). The volumes vs_, vc_ and vm_ are cached, so computeVolumes() has to run before anything
 * that uses a ratio or the casting volume. The shared guard_ stops a text set by code from being
 * taken for an edit.
 */
#include "setup/dialogs/hpdcchargetab.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/model/entity/entitypool.h"
#include "setup/model/material/materialinfo.h"
#include "setup/persist/prepdata.h"
#include "setup/process/hpdc.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

// A const pointer at namespace scope has internal linkage by default; the extern declaration in
// the included header is what lets other files link to this one and the next.
const char* const kHpdcWrongParameters = "Wrong parameters exist.";
const char* const kHpdcNoDensity =
    "The casting's material has no density, so the melt volume and its ratio of the sleeve cannot be "
    "computed.\nThe melt weight is kept as entered.";

namespace {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;
using T = CHPDCChargeTab;

constexpr int kTemperatureQuantity = 25;
// Index into CMaterialInfo::curves of the table whose y values are liquidus temperatures.
constexpr int kLiquidusCurve = 3;
// Handlers return when any bit of guard_ is set, so this mask silences all four edits.
constexpr unsigned kGuardAll = T::kGuardVolume | T::kGuardAmount | T::kGuardRatio | T::kGuardTemperature;

// clang-format off
const DlgItem kItems[] = {
    {Ctl::Static, IDC_STATIC, "Alloy", 10, 10, 90, 9},
    {Ctl::Edit, T::IDC_ALLOY, "", 105, 8, 105, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "Amount of Melt(Wcast) :", 10, 28, 90, 9},
    {Ctl::Edit, T::IDC_MELT_AMOUNT, "", 105, 26, 70, 13},
    {Ctl::Static, IDC_STATIC, "kg", 180, 28, 30, 9},
    {Ctl::Edit, T::IDC_MELT_VOLUME, "", 105, 44, 70, 13},
    {Ctl::Static, IDC_STATIC, "mm^3", 180, 46, 30, 9},
    {Ctl::Edit, T::IDC_RATIO, "", 105, 62, 70, 13},
    {Ctl::Static, IDC_STATIC, "% of Sleeve", 180, 64, 40, 9},
    {Ctl::Static, IDC_STATIC, "Mesh-Based Ratio :", 10, 82, 90, 9},
    {Ctl::Edit, T::IDC_MESH_RATIO, "", 105, 80, 70, 13, tn::ui::DS_READONLY},
    {Ctl::Static, IDC_STATIC, "% of Sleeve", 180, 82, 40, 9},
    {Ctl::Static, IDC_STATIC, "Pouring Temperature :", 10, 100, 90, 9},
    {Ctl::Edit, T::IDC_TEMPERATURE, "", 105, 98, 70, 13},
    {Ctl::Static, T::IDC_TEMPERATURE_UNIT, "", 180, 100, 30, 9},
    {Ctl::Button, T::IDC_RESET, "Reset Melt Setting", 105, 118, 80, 14},
};
// clang-format on

bool Unset(float t) {
    // Both ends count as unset: values up to kHpdcSmall, negatives included, and values from
    // UNSET_VALUE upwards.
    return t <= kHpdcSmall || t >= UNSET_VALUE;
}

} // namespace

float HpdcDefaultPouringTemperature(const CMaterialInfo* material) {
    // The empty test also protects curve.front() below. The 0 returned here still counts as unset,
    // so the melt check then leaves the temperature at 0.
    if (!material || material->assigned == 0 || material->curves[kLiquidusCurve].empty()) return 0.0f;
    const std::vector<Float2>& curve = material->curves[kLiquidusCurve];
    // A liquidus table gives no single value: pour 100 above the highest liquidus it holds, so
    // the melt starts liquid (100 C alone would be far below any alloy's liquidus).
    float liquidus = curve.front().y;
    for (const Float2& p : curve)
        liquidus = std::max(liquidus, p.y);
    // The table {600, 640} gives 640 + 100 = 740; a single entry of 615 gives 715.
    return liquidus + 100.0f;
}

CHPDCChargeTab::CHPDCChargeTab(QWidget* parent)
    : CBaseTntabs(kTemplateId, "Melt-Charging", 220, 140, kItems, parent) {
    // Weight and temperature share a handler because in both cases the weight is what stays and
    // the volume and ratio are derived from it.
    On(tn::ui::Notify::EditChange, IDC_TEMPERATURE, [this] { onTemperatureOrAmount(kGuardTemperature); });
    On(tn::ui::Notify::EditChange, IDC_MELT_AMOUNT, [this] { onTemperatureOrAmount(kGuardAmount); });
    On(tn::ui::Notify::EditChange, IDC_MELT_VOLUME, [this] { onVolume(); });
    On(tn::ui::Notify::EditChange, IDC_RATIO, [this] { onRatio(); });
    On(tn::ui::Notify::Clicked, IDC_RESET, [this] { resetMelt(); });
}

// Looked up on each call and not cached, as the active document decides it. Callers have to handle
// null, which means there is no prep data.
CHPDC* CHPDCChargeTab::model() const {
    CPrepData* prep = tn::setup::GetActivePrepData();
    return prep ? prep->hpdc.get() : nullptr;
}

// Returns 0 for every case without a usable density, so callers test rho > 0 instead of the
// material itself.
float CHPDCChargeTab::density(float t) const {
    const CHPDC* h = model();
    if (!h || !MaterialUsable(h->shot->material)) return 0.0f;
    return MaterialDensityAt(*h->shot->material, t);
}

// Takes kg and kg/m^3 and gives mm^3, hence the 1e9: 0.5 kg at 2500 is 0.0002 m^3, or 200000 mm^3.
float CHPDCChargeTab::volumeOf(float w, float rho) const {
    // Without a density the volume is unknown, never infinite.
    return rho > 0.0f ? w / rho * 1e9f : 0.0f;
}

// Refreshes the three cached volumes together. A missing source leaves 0, which ratioOf() turns
// into a ratio of 0 and refreshMeshRatio() into an empty text, so neither divides by it.
void CHPDCChargeTab::computeVolumes() {
    const CHPDC* h = model();
    vs_ = h ? h->sleeve->area() * h->sleeve->length : 0.0f;
    const CTQGeomDoc* doc = tn::setup::GetActiveModelDoc();
    vc_ = doc && doc->model.entityPool ? doc->model.entityPool->getCastingVolume() : 0.0f;
    vm_ = doc ? doc->GetSleeveMeshVolume() : 0.0f;
}

// Expects vmelt and r to match w on entry and needs current vs_ and vc_. The arguments are
// corrected in place and the model is untouched; the caller stores them when the result is true.
bool CHPDCChargeTab::meltCheck(float& t, float& w, float& r, float& vmelt) const {
    bool changed = false;
    float rho = 0.0f;
    if (Unset(t)) {
        const CHPDC* h = model();
        t = HpdcDefaultPouringTemperature(h ? h->shot->material : nullptr);
        // The density depends on the temperature, so volume and ratio have to be derived again
        // once the default is in place.
        rho = density(t);
        vmelt = volumeOf(w, rho);
        r = ratioOf(vmelt);
        changed = true;
    } else {
        rho = density(t);
    }
    // A ratio of 0 is accepted only while the temperature was not replaced; it then stands for an
    // unknown density or sleeve volume. With density 2500 and a sleeve of 1130973 mm^3, 3 kg fill
    // 1200000 mm^3, a ratio of 1.06, and fall through to the casting's melt.
    if (w > kHpdcSmall && r <= 1.0f && (r > 0.0f || !changed)) return changed;
    if (!(rho > 0.0f)) {
        // No density: a casting-volume melt would weigh 0; the weight stays as it is.
        vmelt = 0.0f;
        r = 0.0f;
        return changed;
    }
    vmelt = vc_;
    // The inverse of volumeOf(): 120000 mm^3 at 2500 weigh 0.3 kg.
    w = vc_ * rho / 1e9f;
    r = ratioOf(vmelt);
    return true;
}

// The one place where the page writes the model, so onModelWritten runs after each write,
// including the first one in Apply(). The callback may be empty.
void CHPDCChargeTab::storeIntoModel(float t, float w) {
    CHPDC* h = model();
    if (!h) return;
    h->shot->meltWeight = w;
    h->setPouringTemperature(t);
    if (onModelWritten) onModelWritten();
}

bool CHPDCChargeTab::OnInitDialog() {
    SetDlgItemText(IDC_TEMPERATURE_UNIT,
                   QString::fromStdString(DisplayUnit().getUnitLabel(kTemperatureQuantity)));
    // Has to come before loadFromModel(), whose ratio and melt check use the cached volumes.
    computeVolumes();
    loadFromModel();
    return true;
}

// The sleeve or the mesh may have changed while another page was in front, so the cached volumes
// are taken anew. The entered weight, volume and ratio stay as they are.
void CHPDCChargeTab::showEvent(QShowEvent* event) {
    CBaseTntabs::showEvent(event);
    computeVolumes();
    enableByDensity();
    refreshMeshRatio();
}

void CHPDCChargeTab::loadFromModel() {
    const CHPDC* h = model();
    CPrepData* prep = tn::setup::GetActivePrepData();
    meltAmount = h ? h->shot->meltWeight : 0.0f;
    temperature = h ? h->getPouringTemperature() : 0.0f;
    meltVolume = volumeOf(meltAmount, density(temperature));
    ratio = ratioOf(meltVolume);
    // A correction goes into the model at once, without waiting for Apply(), so that page and
    // model agree from the start.
    if (meltCheck(temperature, meltAmount, ratio, meltVolume)) storeIntoModel(temperature, meltAmount);
    alloy_ = prep ? QString::fromStdString(prep->getCastMaterialName()) : QString();
    show();
}

// Loading bypasses the exchange and reads the model; saving goes through DoDataExchange() and
// passes on its success or failure.
bool CHPDCChargeTab::UpdateValues(bool save) {
    if (!save) {
        computeVolumes();
        loadFromModel();
        return true;
    }
    return UpdateData(true);
}

void CHPDCChargeTab::DoDataExchange(tn::ui::DataExchange& dx) {
    if (!dx.m_bSaveAndValidate) return; // show() writes the controls
    float shownT = DisplayUnit().fromSI(kTemperatureQuantity, temperature);
    tn::ui::DDX_Text(dx, IDC_TEMPERATURE, shownT);
    tn::ui::DDX_Text(dx, IDC_MELT_AMOUNT, meltAmount);
    // Decided by the temperature just read, not by the old member. Without a density both controls
    // are empty, and reading them as numbers would refuse the whole page.
    if (density(DisplayUnit().toSI(kTemperatureQuantity, shownT)) > 0.0f) {
        float percent = ratio * 100.0f;
        tn::ui::DDX_Text(dx, IDC_RATIO, percent);
        tn::ui::DDX_Text(dx, IDC_MELT_VOLUME, meltVolume);
        ratio = percent * 0.01f;
    } else {
        ratio = 0.0f;
        meltVolume = 0.0f;
    }
    // The temperature is taken over only when the whole exchange succeeded; until then the typed
    // value stays in shownT.
    if (!dx.Failed()) temperature = DisplayUnit().toSI(kTemperatureQuantity, shownT);
}

int CHPDCChargeTab::Apply() {
    // Stored before the check, so an accepted melt needs no second write. The check works on
    // copies, and only a refused melt is overwritten below.
    storeIntoModel(temperature, meltAmount);
    float t = temperature, w = meltAmount, r = ratio, v = meltVolume;
    if (!meltCheck(t, w, r, v)) {
        if (!(density(t) > 0.0f)) tn::ui::AfxMessageBox(kHpdcNoDensity, tn::ui::MB_ICONEXCLAMATION);
        return 0;
    }
    storeIntoModel(t, w);
    tn::ui::AfxMessageBox(kHpdcWrongParameters, tn::ui::MB_ICONEXCLAMATION);
    computeVolumes();
    // Reloading brings the members and the controls to the corrected values; without it the page
    // would go on showing the refused ones.
    loadFromModel();
    return 1;
}

// Starts from the model's temperature, so one typed but not applied is dropped. The new melt
// reaches the model here only if meltCheck() changed something; otherwise it waits on the page for
// Apply().
void CHPDCChargeTab::resetMelt() {
    computeVolumes();
    const CHPDC* h = model();
    temperature = h ? h->getPouringTemperature() : 0.0f;
    const float rho = density(temperature);
    if (rho > 0.0f) {
        meltVolume = vc_;
        meltAmount = rho * vc_ / 1e9f;
    } else {
        // Without a density the casting's melt has no known weight: keep the model's.
        meltAmount = h ? h->shot->meltWeight : 0.0f;
        meltVolume = 0.0f;
    }
    ratio = ratioOf(meltVolume);
    if (meltCheck(temperature, meltAmount, ratio, meltVolume)) storeIntoModel(temperature, meltAmount);
    show();
    if (!(density(temperature) > 0.0f)) tn::ui::AfxMessageBox(kHpdcNoDensity, tn::ui::MB_ICONEXCLAMATION);
}

intptr_t CHPDCChargeTab::OnQuerySiblings(intptr_t, intptr_t) {
    computeVolumes();
    // Called here because the handler below does so only for a temperature edit, while a new
    // sleeve volume can also change whether the ratio may be edited.
    enableByDensity();
    // As an edit of the weight would: the volume and the ratio follow.
    onTemperatureOrAmount(kGuardAmount);
    return 0;
}

void CHPDCChargeTab::showNumber(int id, float value) {
    SetDlgItemText(id, tn::setup::FormatG(value));
}

void CHPDCChargeTab::show() {
    // The previous guard is put back at the end instead of 0, so a call from inside a guarded
    // update does not lift that guard early.
    const unsigned saved = guard_;
    guard_ = kGuardAll; // the texts set here are not edits
    SetDlgItemText(IDC_ALLOY, alloy_);
    showNumber(IDC_TEMPERATURE, DisplayUnit().fromSI(kTemperatureQuantity, temperature));
    showNumber(IDC_MELT_AMOUNT, meltAmount);
    const bool known = density(temperature) > 0.0f;
    SetDlgItemText(IDC_RATIO, known ? tn::setup::FormatG(ratio * 100.0f) : QString());
    SetDlgItemText(IDC_MELT_VOLUME, known ? tn::setup::FormatG(meltVolume) : QString());
    guard_ = saved;
    // Has to follow the texts, since it reads the temperature back from its edit.
    enableByDensity();
    refreshMeshRatio();
}

// Half-typed, empty or non-finite text counts as 0, so the handlers can run at each keystroke
// without a message. Refusing bad text is left to DoDataExchange().
float CHPDCChargeTab::editValue(int id) {
    bool ok = false;
    const float v = GetDlgItemText(id).trimmed().toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

float CHPDCChargeTab::editTemperature() {
    return DisplayUnit().toSI(kTemperatureQuantity, editValue(IDC_TEMPERATURE));
}

void CHPDCChargeTab::refreshMeshRatio() {
    // No guard is needed for this text, as no handler listens to the mesh ratio. The first test
    // also keeps the division from a zero mesh volume.
    const bool shown = vm_ > 0.0f && meltVolume > kHpdcSmall;
    SetDlgItemText(IDC_MESH_RATIO, shown ? tn::setup::FormatG(meltVolume / vm_ * 100.0f) : QString());
}

void CHPDCChargeTab::enableByDensity() {
    // Volume and ratio convert to a weight only through the density; the ratio also needs a
    // sleeve volume.
    const bool known = density(editTemperature()) > 0.0f;
    if (auto* e = GetDlgItemAs<QLineEdit>(IDC_MELT_VOLUME)) e->setReadOnly(!known);
    if (auto* e = GetDlgItemAs<QLineEdit>(IDC_RATIO)) e->setReadOnly(!known || !(vs_ > 0.0f));
}

void CHPDCChargeTab::onTemperatureOrAmount(unsigned bit) {
    // Any bit blocks, not just the handler's own: the texts set below would otherwise start
    // onRatio() and onVolume(), which would recompute the weight being typed.
    if (guard_ != 0) return;
    guard_ |= bit;
    temperature = editTemperature();
    meltAmount = editValue(IDC_MELT_AMOUNT);
    const float rho = density(temperature);
    meltVolume = volumeOf(meltAmount, rho);
    ratio = ratioOf(meltVolume);
    const bool known = rho > 0.0f;
    SetDlgItemText(IDC_RATIO, known ? tn::setup::FormatG(ratio * 100.0f) : QString());
    SetDlgItemText(IDC_MELT_VOLUME, known ? tn::setup::FormatG(meltVolume) : QString());
    refreshMeshRatio();
    guard_ &= ~bit;
    if (bit == kGuardTemperature) enableByDensity();
}

// Its own text is not rewritten, so typing is not reformatted under the cursor. Without a density
// only the temperature member is refreshed.
void CHPDCChargeTab::onVolume() {
    if (guard_ != 0) return;
    guard_ |= kGuardVolume;
    temperature = editTemperature();
    const float rho = density(temperature);
    if (rho > 0.0f) {
        meltVolume = editValue(IDC_MELT_VOLUME);
        meltAmount = meltVolume * rho / 1e9f;
        ratio = ratioOf(meltVolume);
        showNumber(IDC_MELT_AMOUNT, meltAmount);
        showNumber(IDC_RATIO, ratio * 100.0f);
        refreshMeshRatio();
    }
    guard_ &= ~kGuardVolume;
}

void CHPDCChargeTab::onRatio() {
    if (guard_ != 0) return;
    guard_ |= kGuardRatio;
    temperature = editTemperature();
    const float rho = density(temperature);
    if (rho > 0.0f) {
        // Typing 50 gives 0.5; with a sleeve of 1130973 mm^3 that is about 565487 mm^3, or 1.414
        // kg at density 2500. A sleeve volume of 0 would turn any ratio into 0 kg, which is why
        // enableByDensity() makes the edit read-only then.
        ratio = editValue(IDC_RATIO) * 0.01f;
        meltVolume = ratio * vs_;
        meltAmount = meltVolume * rho / 1e9f;
        showNumber(IDC_MELT_AMOUNT, meltAmount);
        showNumber(IDC_MELT_VOLUME, meltVolume);
        refreshMeshRatio();
    }
    guard_ &= ~kGuardRatio;
}
