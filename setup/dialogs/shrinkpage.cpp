/*
 * Edits the shrinkage model's mode and critical fraction together with two properties of a casting
 * material, on a private copy of that material until the page is saved. exchange(false) loads the
 * fields from the active preparation data and the first cast entity. The source handlers pass the
 * controls through collect into the copy, and exchange(true) runs collect once more before it
 * writes the model and the entities' materials. hasCasting gates all of this: while it is false,
 * handlers and saving do nothing. The enable and gravity flags decide which controls are live, and
 * gravity also decides whether feedability is saved.
 */
#include "setup/dialogs/shrinkpage.h"

#include "common/controls/numedit.h"
#include "platform/ui/ddx.h"
#include "setup/dialogs/physrun.h"
#include "setup/model/castproc/shrinkage.h"
#include "setup/model/simentity/prepentity.h"
#include "setup/persist/prepdata.h"

#include <QComboBox>
#include <QLineEdit>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

constexpr unsigned kOff = tn::ui::DS_DISABLED;

// The value fields and source lists start disabled and are turned on by onEnable, which returns
// early without a casting entity, so a page with nothing to edit keeps them grey.
const DlgItem kItems[] = {
    {Ctl::Check, CShrinkageTab::IDC_ENABLE, "Enable", 14, 8, 80, 10},
    {Ctl::Static, IDC_STATIC, "Material :", 14, 26, 50, 8},
    {Ctl::Edit, CShrinkageTab::IDC_MATERIAL, "", 70, 24, 170, 12, tn::ui::DS_READONLY | kOff},
    {Ctl::Group, IDC_STATIC, "Solidification Shrinkage", 7, 42, 240, 32},
    {Ctl::DropList, CShrinkageTab::IDC_SHRINK_SOURCE, "", 14, 54, 90, 50, kOff},
    {Ctl::Custom, CShrinkageTab::IDC_SHRINKAGE, "", 110, 54, 80, 12, kOff},
    {Ctl::Static, IDC_STATIC, "%", 194, 56, 20, 8},
    {Ctl::Check, CShrinkageTab::IDC_GRAVITY, "Gravity Shrinkage", 14, 80, 120, 10},
    {Ctl::Static, IDC_STATIC, "Feedability", 14, 96, 60, 8},
    {Ctl::DropList, CShrinkageTab::IDC_FEED_SOURCE, "", 14, 106, 90, 50, kOff},
    {Ctl::Custom, CShrinkageTab::IDC_FEEDABILITY, "", 110, 106, 80, 12, kOff},
    {Ctl::Group, IDC_STATIC, "Output Option", 7, 124, 240, 28},
    {Ctl::Static, IDC_STATIC, "Solid Fraction", 14, 136, 80, 8},
    {Ctl::Custom, CShrinkageTab::IDC_FRACTION, "", 110, 134, 80, 12, kOff},
};

// The value of a one-point property, else 0.
float SinglePoint(const CMaterialInfo& m, int kind) {
    // Only a curve of exactly one point counts as a constant: a single point with y 4.5 gives 4.5,
    // while an empty curve or a table of two points gives 0.
    const auto& c = m.curves[size_t(kind)];
    return c.size() == 1 ? c.front().y : 0.0f;
}

// "Database" (0) or "User define" (1) for a single-point property; a table leaves `source`.
void SourceOf(const CMaterialInfo& m, int kind, int& source) {
    if (m.curves[size_t(kind)].size() != 1) return;
    if (m.userSet[size_t(kind)] == 0)
        source = 0;
    else if (m.userSet[size_t(kind)] == 1)
        source = 1;
}

bool InRange(float v, float lo, float hi) {
    return v >= lo && v <= hi; // false for NaN
}

} // namespace

CShrinkageTab::CShrinkageTab() : CPrpPageBase("Settings", 254, 160, kItems) {
    for (int id : {IDC_SHRINKAGE, IDC_FEEDABILITY, IDC_FRACTION})
        UseControl(id, new CNumEdit());
    On(tn::ui::Notify::SelChange, IDC_SHRINK_SOURCE, [this] { onShrinkSource(); });
    On(tn::ui::Notify::SelChange, IDC_FEED_SOURCE, [this] { onFeedSource(); });
    On(tn::ui::Notify::Clicked, IDC_GRAVITY, [this] { onGravity(true); });
    On(tn::ui::Notify::Clicked, IDC_ENABLE, [this] { onEnable(true); });
    for (int id : {IDC_MATERIAL, IDC_SHRINKAGE, IDC_FRACTION, IDC_FEEDABILITY})
        On(tn::ui::Notify::EditChange, id, [this] { MarkModified(); });
}

void CShrinkageTab::DoDataExchange(tn::ui::DataExchange& dx) {
    // A page without a casting entity shows the controls as built and reads none of them.
    if (!hasCasting) return;
    tn::ui::DDX_Check(dx, IDC_ENABLE, enable);
    tn::ui::DDX_Text(dx, IDC_MATERIAL, materialName);
    tn::ui::DDX_CBIndex(dx, IDC_SHRINK_SOURCE, shrinkSource);
    tn::ui::DDX_Text(dx, IDC_SHRINKAGE, shrinkage);
    tn::ui::DDV_MinMaxFloat(dx, shrinkage, 0.0f, 100.0f);
    tn::ui::DDX_Check(dx, IDC_GRAVITY, gravity);
    tn::ui::DDX_CBIndex(dx, IDC_FEED_SOURCE, feedSource);
    tn::ui::DDX_Text(dx, IDC_FEEDABILITY, feedability);
    tn::ui::DDV_MinMaxFloat(dx, feedability, 0.0f, 1.0f);
    tn::ui::DDX_Text(dx, IDC_FRACTION, solidFraction);
    tn::ui::DDV_MinMaxFloat(dx, solidFraction, 0.0f, 1.0f);
    // Whoever read the controls (a handler, the sheet leaving the page, apply), a refused
    // shrinkage or feedability goes back to the material's value.
    if (dx.m_bSaveAndValidate && dx.Failed()) restoreFields();
}

// Tests each field's text on its own, so only a refused one is replaced: shrinkage "120" goes back
// to the material's value while a feedability of "0.3" beside it stays. Text that is no number
// counts as refused too.
void CShrinkageTab::restoreFields() {
    bool ok = false;
    const float s = GetDlgItemText(IDC_SHRINKAGE).toFloat(&ok);
    if (!ok || !InRange(s, 0.0f, 100.0f))
        SetDlgItemText(IDC_SHRINKAGE, FormatG(SinglePoint(material, kShrinkageKind)));
    const float f = GetDlgItemText(IDC_FEEDABILITY).toFloat(&ok);
    if (!ok || !InRange(f, 0.0f, 1.0f))
        SetDlgItemText(IDC_FEEDABILITY, FormatG(SinglePoint(material, kFeedabilityKind)));
}

// Source 1 makes `value` a constant property of the copy; source 0 reloads the database value of
// an assigned material and hands it back in `shown`. Any other source, such as the initial -1,
// changes nothing, so a table survives. Callers pass the same member for both arguments, which
// works because `value` is taken by value.
void CShrinkageTab::takeSource(int kind, int source, float value, float& shown) {
    if (source == 1) {
        material.setConstantProperty(kind, value);
    } else if (source == 0 && material.assigned) {
        material.userSet[size_t(kind)] = 0;
        material.reloadProperty(kind);
        shown = SinglePoint(material, kind);
    }
}

bool CShrinkageTab::collect() {
    if (!hasCasting) return true;
    // The exchange comes first because takeSource works from the members it fills; a refusal
    // returns before the copy is touched. Without a window the members are used as they stand.
    if (HasWindow() && !UpdateData(true)) return false;
    takeSource(kShrinkageKind, shrinkSource, shrinkage, shrinkage);
    if (gravity) takeSource(kFeedabilityKind, feedSource, feedability, feedability);
    // Shows a value that takeSource has just reloaded from the database.
    if (HasWindow()) UpdateData(false);
    return true;
}

// Having nothing to load or save also returns 1, so 0 means just one thing: collect refused the
// controls.
int CShrinkageTab::exchange(bool save) {
    CPrepData* prep = GetActivePrepData();
    if (!prep || !prep->shrinkage) return 1;
    CShrinkageMdl& model = *prep->shrinkage;
    if (!save) {
        CPrepEntity* cast = FirstCastEntity(*prep);
        hasCasting = cast != nullptr;
        if (!hasCasting) return 1;
        material = cast->getMaterialInfo();
        materialName = QString::fromStdString(material.name);
        enable = model.mode != CShrinkageMdl::OFF;
        gravity = model.mode == CShrinkageMdl::ON;
        // With an unassigned material the sources keep their earlier value, -1 on a fresh page.
        if (material.assigned) {
            SourceOf(material, kShrinkageKind, shrinkSource);
            SourceOf(material, kFeedabilityKind, feedSource);
        }
        shrinkage = SinglePoint(material, kShrinkageKind);
        solidFraction = model.criticalFraction;
        feedability = SinglePoint(material, kFeedabilityKind);
        return 1;
    }
    // A page that found no casting entity edits nothing.
    if (!hasCasting) return 1;
    // Nothing is written before this succeeds, so a refusal leaves the model and the entities as
    // they were.
    if (!collect()) return 0;
    // enable is tested first, so an unticked "Enable" gives OFF whatever gravity holds.
    model.mode = !enable   ? CShrinkageMdl::OFF
                 : gravity ? CShrinkageMdl::ON
                           : CShrinkageMdl::ON_WITHOUT_GRAVITY;
    model.criticalFraction = solidFraction;
    prep->applyCastProperty(material, kShrinkageKind);
    // Without gravity shrinkage the entities keep their own feedability.
    if (gravity) prep->applyCastProperty(material, kFeedabilityKind);
    return 1;
}

bool CShrinkageTab::OnApply() {
    // Without a casting entity the page was never loaded: its empty fields are not read.
    return !hasCasting || CPrpPageBase::OnApply();
}

bool CShrinkageTab::OnInitDialog() {
    for (int id : {IDC_SHRINK_SOURCE, IDC_FEED_SOURCE})
        GetDlgItemAs<QComboBox>(id)->addItems({"Database", "User define"}); // 61528, 61529
    CPrepData* prep = GetActivePrepData();
    if (!prep || !FirstCastEntity(*prep)) {
        // Nothing to edit: the controls stay as built and the page never applies anything.
        hasCasting = false;
        return true;
    }
    CPrpPageBase::OnInitDialog();
    // Sets the enabled states from the loaded values; false keeps this first pass from marking the
    // page modified.
    onEnable(false);
    GetDlgItemAs<QLineEdit>(IDC_SHRINKAGE)->setReadOnly(shrinkSource == 0);
    GetDlgItemAs<QLineEdit>(IDC_FEEDABILITY)->setReadOnly(feedSource == 0);
    return true;
}

// The selection must be compared before collect, whose exchange overwrites shrinkSource with it.
// Going from 0 to 1 then keeps the shown number as the constant; going back to 0 brings up the
// database value of an assigned material.
void CShrinkageTab::onShrinkSource() {
    if (!hasCasting) return;
    const int selected = GetDlgItemAs<QComboBox>(IDC_SHRINK_SOURCE)->currentIndex();
    MarkModifiedIfChanged(selected, shrinkSource);
    collect();
    GetDlgItemAs<QLineEdit>(IDC_SHRINKAGE)->setReadOnly(shrinkSource == 0);
}

void CShrinkageTab::onFeedSource() {
    if (!hasCasting) return;
    const int selected = GetDlgItemAs<QComboBox>(IDC_FEED_SOURCE)->currentIndex();
    MarkModifiedIfChanged(selected, feedSource);
    collect();
    GetDlgItemAs<QLineEdit>(IDC_FEEDABILITY)->setReadOnly(feedSource == 0);
}

void CShrinkageTab::onGravity(bool mark) {
    if (!hasCasting) return;
    UpdateData(true);
    // Read straight from the button, so the flag follows the tick even when another field fails to
    // validate.
    gravity = IsDlgButtonChecked(IDC_GRAVITY);
    EnableDlgItem(IDC_FEED_SOURCE, enable && gravity);
    EnableDlgItem(IDC_FEEDABILITY, enable && gravity);
    if (mark) MarkModified();
}

void CShrinkageTab::onEnable(bool mark) {
    if (!hasCasting) return;
    UpdateData(true);
    enable = IsDlgButtonChecked(IDC_ENABLE);
    for (int id : {IDC_SHRINK_SOURCE, IDC_SHRINKAGE, IDC_FRACTION, IDC_GRAVITY, IDC_FEED_SOURCE,
                   IDC_FEEDABILITY, IDC_MATERIAL})
        EnableDlgItem(id, enable != 0);
    // The loop above has just enabled the feedability controls as well; onGravity disables them
    // again if gravity is off, so it has to come after.
    if (enable) onGravity(false);
    if (mark) MarkModified();
}

std::unique_ptr<CPrpSheetBase> MakeShrinkageSheet(QWidget* parent) {
    auto sheet = std::make_unique<CPrpSheetBase>("Shrinkage Model", true, parent); // 59620
    sheet->AddPage(new CShrinkageTab());
    return sheet;
}

} // namespace tn::setup
