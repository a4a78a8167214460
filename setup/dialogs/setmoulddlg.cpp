/*
 * Lets the user choose between a casting alone and a casting with a mould, previews the choice in
 * the views and hands it to the active mesh data as a MouldRecord. exchange() is the hub: it loads
 * the live record into members and controls, or stores what buildRecord() reads back from them.
 * The click handlers form a chain from domain type to mould type to gate planes, and the last link
 * stores a preview. apply() adds the rule and extent checks and stores with mode 2, while
 * onBeforeDestroy() passes the live record back. The open functions at the end check the document,
 * then create or reuse the dialog held in the caller's slot.
 */
#include "setup/dialogs/setmoulddlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/mesh/orthomesh.h"
#include "setup/model/entity/entitypool.h"

#include <QWidget>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

namespace {

// The six face bits together, 0x100 << f for f = 0..5 in the order of kSideIds and kGateIds: 0x100
// for West up to 0x2000 for Forward.
constexpr int kFaceBits = 0x3f00;

// The program's messages 59413, 59400, 59580, 61478, 59579 and 59507.
const char* const kChannelNeedsMould = "If you have a CHANNEL ENTITY, you must select [Casting+Mold]";
const char* const kInvalidInput = "Input data is not valid";
const char* const kNeedCast = "There must exist CAST entity.\nor you must check 'Make CAST from the Cavity of Mold'";
const char* const kMouldEntityOnly =
    "Because there is MOLD type entity, Box or Shell type mold could not be selected.\nPlease select 'Mold Entity' "
    "or change MOLD type entity to other.";
const char* const kAdjustDomain =
    "Domain extent will be adjusted automatically according to the mold extent.\nDo you want to change the domain "
    "extent?";
const char* const kTypesFirst = "Before setting a mold, all entities must have their 'Type'.\n";

// clang-format off
const DlgItem kMouldItems[] = {
    {Ctl::Group, IDC_STATIC, "Domain", 7, 4, 226, 24},
    {Ctl::Radio, CSetMouldDlg::IDC_CASTING_ONLY, "Casting Only", 14, 14, 70, 10, tn::ui::DS_GROUP},
    {Ctl::Radio, CSetMouldDlg::IDC_CASTING_MOULD, "Casting + Mold", 110, 14, 80, 10},
    {Ctl::Group, IDC_STATIC, "Mold", 7, 32, 226, 170},
    {Ctl::Radio, CSetMouldDlg::IDC_BOX, "Box -", 14, 44, 40, 10, tn::ui::DS_GROUP},
    {Ctl::Static, IDC_STATIC, "Wall Thickness :", 60, 45, 60, 9},
    {Ctl::Edit, CSetMouldDlg::IDC_WALL, "", 124, 43, 50, 13},
    {Ctl::Static, 2032, "mm", 178, 45, 20, 9},
    {Ctl::Check, 1521, "West(-x) :", 24, 62, 64, 10},
    {Ctl::Edit, 1528, "", 124, 60, 50, 13},
    {Ctl::Edit, 1534, "", 124, 60, 50, 13, tn::ui::DS_HIDDEN | tn::ui::DS_READONLY},
    {Ctl::Static, 2033, "mm", 178, 62, 20, 9},
    {Ctl::Check, 1522, "East(+x) :", 24, 78, 64, 10},
    {Ctl::Edit, 1529, "", 124, 76, 50, 13},
    {Ctl::Edit, 1535, "", 124, 76, 50, 13, tn::ui::DS_HIDDEN | tn::ui::DS_READONLY},
    {Ctl::Static, 2034, "mm", 178, 78, 20, 9},
    {Ctl::Check, 1523, "South(-y) :", 24, 94, 64, 10},
    {Ctl::Edit, 1530, "", 124, 92, 50, 13},
    {Ctl::Edit, 1536, "", 124, 92, 50, 13, tn::ui::DS_HIDDEN | tn::ui::DS_READONLY},
    {Ctl::Static, 2035, "mm", 178, 94, 20, 9},
    {Ctl::Check, 1524, "North(+y) :", 24, 110, 64, 10},
    {Ctl::Edit, 1531, "", 124, 108, 50, 13},
    {Ctl::Edit, 1537, "", 124, 108, 50, 13, tn::ui::DS_HIDDEN | tn::ui::DS_READONLY},
    {Ctl::Static, 2036, "mm", 178, 110, 20, 9},
    {Ctl::Check, 1525, "Backward(-z) :", 24, 126, 64, 10},
    {Ctl::Edit, 1532, "", 124, 124, 50, 13},
    {Ctl::Edit, 1539, "", 124, 124, 50, 13, tn::ui::DS_HIDDEN | tn::ui::DS_READONLY},
    {Ctl::Static, 1647, "mm", 178, 126, 20, 9},
    {Ctl::Check, 1526, "Forward(+z) :", 24, 142, 64, 10},
    {Ctl::Edit, 1533, "", 124, 140, 50, 13},
    {Ctl::Edit, 1541, "", 124, 140, 50, 13, tn::ui::DS_HIDDEN | tn::ui::DS_READONLY},
    {Ctl::Static, 1648, "mm", 178, 142, 20, 9},
    {Ctl::Radio, CSetMouldDlg::IDC_SHELL, "Shell - Thickness :", 14, 160, 80, 10},
    {Ctl::Edit, CSetMouldDlg::IDC_SHELL_THICKNESS, "", 124, 158, 50, 13},
    {Ctl::Static, 1649, "mm", 178, 160, 20, 9},
    {Ctl::Radio, CSetMouldDlg::IDC_MOULD_ENTITY, "Mold Entity", 14, 176, 60, 10},
    {Ctl::Check, CSetMouldDlg::IDC_CAST_FROM_CAVITY, "Make CAST from the Cavity of Mold", 24, 188, 150, 10},
    {Ctl::DefButton, CSetMouldDlg::IDC_APPLY, "Apply", 75, 208, 50, 14},
    {Ctl::Button, tn::ui::IDOK, "OK", 129, 208, 50, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 183, 208, 50, 14},
};
// clang-format on

bool AnyEntityOfType(const CTQGeomDoc& doc, int32_t type) {
    // A document without an entity pool counts as having no entity of the type, so the rules in
    // validate() that ask for one do not fire.
    if (!doc.model.entityPool) return false;
    for (const auto& e : doc.model.entityPool->entities)
        if (e->type == type) return true;
    return false;
}

} // namespace

CSetMouldDlg::CSetMouldDlg()
    : CModelessDialog(kDialogId, tn::ui::ModelessKind::Exclusive, "Set Mold", 240, 228, kMouldItems,
                      SetupMode::UntilBeforeDestroy, EditingMode::None, true) {
    On(tn::ui::Notify::Clicked, IDC_CASTING_ONLY, [this] { onDomainType(); });
    On(tn::ui::Notify::Clicked, IDC_CASTING_MOULD, [this] { onDomainType(); });
    for (int id : {IDC_BOX, IDC_SHELL, IDC_MOULD_ENTITY})
        On(tn::ui::Notify::Clicked, id, [this] { onMouldType(); });
    // The index f ties the three id arrays, side[], gate[] and the face bits together, so their
    // order must stay the same. Each focus handler captures f by value because it runs long after
    // the loop has ended; for South, f = 2, it passes 0x400.
    for (int f = 0; f < 6; ++f) {
        On(tn::ui::Notify::Clicked, kGateIds[f], [this] { onGatePlane(); });
        On(tn::ui::Notify::SetFocus, kSideIds[f], [this, f] { onFocus(0x100 << f); });
    }
    On(tn::ui::Notify::SetFocus, IDC_WALL, [this] { onFocus(0xff00); });
    On(tn::ui::Notify::EditUpdate, IDC_WALL, [this] { onWallTyped(); });
    // The Apply button stores with mode 1, a preview, and skips the extent question. Only apply()
    // stores with mode 2, so closing the dialog after Apply alone goes back to the earlier mould.
    On(tn::ui::Notify::Clicked, IDC_APPLY, [this] {
        if (validate() != 0) return;
        exchange(true, 1);
        RedrawActiveViews();
    });
}

// Runs in both directions, for loading and for storing. The common wall edit is left out because
// it has no member: onWallTyped() copies its text into the six side edits, and those are what is
// read here.
void CSetMouldDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    DDX_Radio(dx, IDC_CASTING_ONLY, domainType);
    DDX_Radio(dx, IDC_BOX, mouldType);
    for (int f = 0; f < 6; ++f) {
        DDX_LengthInch(dx, kSideIds[f], side[f], 13);
        DDX_Check(dx, kGateIds[f], gate[f]);
    }
    DDX_LengthInch(dx, IDC_SHELL_THICKNESS, shell, 13);
    DDX_Check(dx, IDC_CAST_FROM_CAVITY, castFromCavity);
}

bool CSetMouldDlg::hasUsableMouldEntity() const {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || !doc->model.entityPool) return false;
    // The mould the last generation made is the mesh's, not the user's.
    const int32_t generated = doc->mesh() ? doc->mesh()->getGeneratedMouldNumber() : -1;
    for (const auto& e : doc->model.entityPool->entities)
        if (e->type == ENTITY_MOLD && !(generated >= 0 && e->id == generated)) return true;
    return false;
}

bool CSetMouldDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    for (int id : kGateTextIds)
        SetDlgItemText(id, "Gate Plane");
    // What a tick does, before it is ticked: the face becomes a gate plane without a wall.
    static const char* const kFaceTips[6] = {"West (-x)",  "East (+x)",     "South (-y)",
                                             "North (+y)", "Backward (-z)", "Forward (+z)"};
    for (int f = 0; f < 6; ++f) {
        const QString tip =
            QString("Ticked: the %1 face is a gate plane: the mold is open there, its wall stops at the "
                    "casting. Not ticked: the wall thickness to the right.")
                .arg(kFaceTips[f]);
        if (QWidget* w = GetDlgItem(kGateIds[f])) w->setToolTip(tip);
        if (QWidget* w = GetDlgItem(kSideIds[f]))
            w->setToolTip(QString("Wall thickness on the %1 face").arg(kFaceTips[f]));
        if (QWidget* w = GetDlgItem(kGateTextIds[f])) w->setToolTip(tip);
    }
    // The load comes before the test of the Box radio below, since it sets both the check and the
    // enabled state that the test reads.
    exchange(false, 0);
    if (CMeshData* md = ActiveMeshData()) {
        QWidget* box = GetDlgItem(IDC_BOX);
        // The enabled state matters as well as the check: under Casting Only the Box radio can
        // still be checked, mouldType being 0, but it is disabled and no box is to be drawn.
        const bool boxOn = box && box->isEnabled() && IsDlgButtonChecked(IDC_BOX) == 1;
        SetDrawFlags(*md, 1 | 2, boxOn ? 4 : 0);
    }
    RedrawActiveViews();
    // The item table says "mm" throughout; these labels are replaced so that they match the unit
    // in which the edits show their lengths.
    for (int id : {2032, 2033, 2034, 2035, 2036, 1647, 1648, 1649})
        SetDlgItemText(id, LengthUnitLabel());
    return true;
}

bool CSetMouldDlg::exchange(bool store, int mode) {
    CMeshData* md = ActiveMeshData();
    if (!md) return false;
    if (!store) {
        // The local copy keeps the argument apart from md->liveMould, the field that is read again
        // straight after the call.
        MouldRecord live = md->liveMould;
        md->setMouldRecord(live, 0);
        const MouldRecord& rec = md->liveMould;
        domainType = rec.domainType != 0 ? 1 : 0;
        // The sum is 4 for domain type 1 with kind 3, a mould entity whose cavity becomes the
        // cast. The next line takes the extra 1 off again, so kind 3 loads as mouldType 2 with the
        // tick set, and kind 2 as mouldType 2 without it.
        castFromCavity = rec.domainType + rec.mouldType == 4 ? 1 : 0;
        mouldType = rec.mouldType - castFromCavity;
        // A kind outside the three radios falls back to Box, so the radio exchange gets a valid
        // index.
        if (mouldType < 0 || mouldType > 2) mouldType = 0;
        // The record may name a mould entity that has since been deleted or given another type.
        // The dialog then opens on Casting + Mold with Box, as the Mold Entity radio will be
        // disabled.
        if (mouldType == 2 && !hasUsableMouldEntity()) domainType = 1, mouldType = 0;
        for (int f = 0; f < 6; ++f)
            side[f] = rec.wallThickness[f], gate[f] = rec.gateFace[f] != 0 ? 1 : 0;
        shell = rec.shellThickness;
        // While busy_ is set onWallTyped() returns at once, so filling the controls cannot
        // overwrite the side values just loaded.
        busy_ = true;
        UpdateData(false);
        busy_ = false;
        // Brings enabling and visibility in line with the loaded values. With a mould this runs on
        // through onMouldType() and onGatePlane() into exchange(true, 1), so a load also stores a
        // preview; it ends there because the store branch calls no handler.
        onDomainType();
        return true;
    }
    MouldRecord rec;
    // A refused control leaves both the mesh data and lastRecord as they were.
    if (!buildRecord(rec)) return false;
    md->setMouldRecord(rec, mode);
    lastRecord = rec;
    return true;
}

// Refreshes the members from the controls, then fills rec afresh. For example, Mold Entity with
// the cavity tick gives kind 2 + 1 = 3, while Box with the same tick stays 0. On false, rec is
// untouched but some members may already have changed.
bool CSetMouldDlg::buildRecord(MouldRecord& rec) {
    if (!UpdateData(true)) return false;
    rec = MouldRecord();
    rec.domainType = domainType;
    // Only a mould entity has a cavity to make a cast of; a stale tick under a box or shell
    // must not turn the kind into the next one.
    rec.mouldType = domainType == 0 ? 0 : mouldType + (mouldType == 2 && castFromCavity != 0 ? 1 : 0);
    // A gate plane does not clear its wall: a box side of 20 mm with the tick set is stored as
    // thickness 20 and gateFace 1, so readers of the record must look at both.
    for (int f = 0; f < 6; ++f) {
        rec.wallThickness[f] = mouldType == 1 ? shell : mouldType == 2 ? 0.0f : side[f];
        rec.gateFace[f] = gate[f];
    }
    rec.shellThickness = shell;
    return true;
}

// Its one caller passes false, for Casting Only. Enabling goes through onMouldType() instead,
// because which controls come on depends on the mould kind.
void CSetMouldDlg::enableMouldControls(bool enable) {
    for (int id : {int(IDC_BOX), int(IDC_SHELL), int(IDC_MOULD_ENTITY), int(IDC_WALL), int(IDC_SHELL_THICKNESS),
                   int(IDC_CAST_FROM_CAVITY)})
        EnableDlgItem(id, enable);
    for (int f = 0; f < 6; ++f) {
        EnableDlgItem(kSideIds[f], enable);
        EnableDlgItem(kGateIds[f], enable);
        EnableDlgItem(kGateTextIds[f], enable);
    }
}

void CSetMouldDlg::onDomainType() {
    // Casting Only ends the chain here: no preview is stored, and the new domain type reaches the
    // record through Apply or OK.
    if (IsDlgButtonChecked(IDC_CASTING_ONLY) == 1) {
        enableMouldControls(false);
        if (CMeshData* md = ActiveMeshData()) SetDrawFlags(*md, 4 | kFaceBits, 16);
        RedrawActiveViews();
        return;
    }
    // The type radios are set before onMouldType() runs, since that method leaves them alone and
    // only deals with the controls below them.
    EnableDlgItem(IDC_MOULD_ENTITY, hasUsableMouldEntity());
    EnableDlgItem(IDC_BOX, true);
    EnableDlgItem(IDC_SHELL, true);
    onMouldType();
}

// Turns off what belongs to any kind, then turns on what the checked kind needs, so nothing stays
// enabled from the kind chosen before.
void CSetMouldDlg::onMouldType() {
    CMeshData* md = ActiveMeshData();
    if (md) SetDrawFlags(*md, 4 | 16 | kFaceBits, 0);
    // The type radios stay as the domain-type handler left them.
    for (int id : {int(IDC_WALL), int(IDC_SHELL_THICKNESS), int(IDC_CAST_FROM_CAVITY)})
        EnableDlgItem(id, false);
    for (int f = 0; f < 6; ++f) {
        EnableDlgItem(kSideIds[f], false);
        EnableDlgItem(kGateIds[f], false);
        EnableDlgItem(kGateTextIds[f], false);
    }
    // Searches the id range 1516 to 1518, so the three type radios must keep consecutive ids.
    const int type = GetCheckedRadioButton(IDC_BOX, IDC_MOULD_ENTITY);
    if (type == IDC_BOX) {
        EnableDlgItem(IDC_WALL, true);
        for (int f = 0; f < 6; ++f) {
            EnableDlgItem(kSideIds[f], true);
            EnableDlgItem(kGateIds[f], true);
        }
        onGatePlane();
        for (int id : kGateTextIds)
            EnableDlgItem(id, true);
        if (md) SetDrawFlags(*md, 0, 4);
    } else if (type == IDC_SHELL || type == IDC_MOULD_ENTITY) {
        if (type == IDC_SHELL) EnableDlgItem(IDC_SHELL_THICKNESS, true);
        if (type == IDC_MOULD_ENTITY) EnableDlgItem(IDC_CAST_FROM_CAVITY, true);
        // For a shell or a mould entity the gate ticks are enabled just for the onGatePlane() call
        // and end up disabled. Their values still go into the record.
        for (int id : kGateIds)
            EnableDlgItem(id, true);
        onGatePlane();
        for (int id : kGateIds)
            EnableDlgItem(id, false);
        if (md) SetDrawFlags(*md, 0, type == IDC_SHELL ? 4 : 16);
    }
    RedrawActiveViews();
}

// Each side has its thickness edit and its "Gate Plane" text at the same place, and exactly one of
// the two is shown. The face bits follow the ticks: West and North ticked give 0x100 | 0x800 =
// 0x900.
void CSetMouldDlg::onGatePlane() {
    if (IsDlgButtonChecked(IDC_CASTING_MOULD) == 1) {
        int bits = 0;
        for (int f = 0; f < 6; ++f) {
            const bool gatePlane = IsDlgButtonChecked(kGateIds[f]) == 1;
            ShowDlgItem(kGateTextIds[f], gatePlane);
            ShowDlgItem(kSideIds[f], !gatePlane);
            if (gatePlane) bits |= 0x100 << f;
        }
        if (CMeshData* md = ActiveMeshData()) SetDrawFlags(*md, kFaceBits, bits);
    }
    // Runs for either domain type and is where the click chain stores its preview. The result is
    // ignored, so with an unreadable control the earlier preview stays.
    exchange(true, 1);
    RedrawActiveViews();
}

// Copies the common wall to all six sides at each edit. The text goes over as typed, while side[]
// gets millimetres: 0.5 typed in inches becomes 12.7. No preview is stored here.
void CSetMouldDlg::onWallTyped() {
    if (busy_) return;
    const QString text = GetDlgItemText(IDC_WALL);
    busy_ = true;
    bool ok = false;
    // QString::toFloat reads in the C locale, so empty text or a decimal comma fails. The members
    // then keep their values, although the side edits still take the text.
    const float shown = text.trimmed().toFloat(&ok);
    const float mm = DisplayUnit().getMeasureUnit() == CUnit::MEASURE_INCH ? shown * 25.4f : shown;
    for (int f = 0; f < 6; ++f) {
        if (ok) side[f] = mm;
        SetDlgItemText(kSideIds[f], text);
    }
    busy_ = false;
}

void CSetMouldDlg::onFocus(int bits) {
    CMeshData* md = ActiveMeshData();
    if (!md) return;
    SetDrawFlags(*md, kFaceBits, bits);
    RedrawActiveViews();
}

int CSetMouldDlg::validate() {
    // Refreshes the members first, because the rules below mix members with radio states. The
    // rules run in order and stop at the first that fails, so at most one rule message appears.
    if (!UpdateData(true)) return -1;
    CTQGeomDoc* doc = ActiveProject();
    auto refuse = [](const char* text, int rule) {
        tn::ui::AfxMessageBox(text, tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
        return rule;
    };
    const bool withMould = IsDlgButtonChecked(IDC_CASTING_MOULD) == 1;
    if (doc && AnyEntityOfType(*doc, ENTITY_CHANNEL) && !withMould) return refuse(kChannelNeedsMould, 1);
    // Zero is accepted. The shell and all six sides are tested whatever the mould kind, so a
    // negative shell thickness also refuses a box.
    bool negative = shell < 0.0f;
    for (float t : side)
        negative = negative || t < 0.0f;
    if (negative) return refuse(kInvalidInput, 2);
    if (doc && AnyEntityOfType(*doc, ENTITY_MOLD) && !AnyEntityOfType(*doc, ENTITY_CAST) && castFromCavity == 0)
        return refuse(kNeedCast, 3);
    // Goes by hasUsableMouldEntity(), so a mould entity made by the last generation does not rule
    // out a box or shell, whereas the rule above counts every MOLD entity.
    if (domainType == 1 && hasUsableMouldEntity() && mouldType != 2) return refuse(kMouldEntityOnly, 4);
    return 0;
}

// Returns 0 when a check fails or the user declines, and 1 otherwise, including when there is no
// mesh data to store into.
int CSetMouldDlg::apply() {
    if (validate() != 0) return 0;
    CMeshData* md = ActiveMeshData();
    if (!md) return 1;
    // The extent check is on what OK is about to apply: the controls as they are now.
    MouldRecord rec;
    if (!buildRecord(rec)) return 0;
    // The check uses a local record, so answering No returns before anything is stored with mode
    // 2. The question appears only when the check gives a nonzero result.
    if (md->checkMouldRecord(rec) != 0 &&
        tn::ui::AfxMessageBox(kAdjustDomain, tn::ui::MB_YESNO | tn::ui::MB_ICONQUESTION) != tn::ui::IDYES)
        return 0;
    if (!exchange(true, 2)) return 0;
    SetDrawFlags(*md, 0, 1);
    WarnWhenDomainCuts();
    return 1;
}

// Runs on closing whether or not the settings were applied.
void CSetMouldDlg::onBeforeDestroy() {
    if (CMeshData* md = ActiveMeshData()) {
        // What was only previewed goes back to the applied mould.
        MouldRecord live = md->liveMould;
        md->setMouldRecord(live, 0);
        SetDrawFlags(*md, 4 | 16 | kFaceBits, 0);
    }
}

// ---- the commands ---------------------------------------------------------------------------

namespace {
// Creates the dialog only when the slot is empty; otherwise the existing one is shown again. The
// slot pointer itself must not be null. The result is null if the slot holds a dialog of another
// type.
template <class T> T* ShowInSlot(tn::ui::IModelessDialog** slot) {
    if (!*slot) {
        auto* dlg = new T;
        *slot = dlg;
        dlg->setOwnerSlot(slot);
    }
    (*slot)->Show();
    return dynamic_cast<T*>(*slot);
}
} // namespace

CSetMouldDlg* OpenMouldDialog(tn::ui::IModelessDialog** slot) {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || !doc->model.meshData) return nullptr;
    // One entity without a type is enough to refuse. This comes before the model box is set, so a
    // refusal leaves the mesh data unchanged.
    if (doc->model.entityPool)
        for (const auto& e : doc->model.entityPool->entities)
            if (e->type == ENTITY_NOTYPE) {
                tn::ui::AfxMessageBox(kTypesFirst, tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION);
                return nullptr;
            }
    // The box must be set before the dialog is shown, because loading the dialog reads the mould
    // record and redraws the views.
    float mn[3], mx[3];
    doc->GetModelExtent(mn, mx);
    // While no mould is set this also computes both mould boxes from the model box.
    doc->meshData().setModelBox(Float3(mn[0], mn[1], mn[2]), Float3(mx[0], mx[1], mx[2]));
    return ShowInSlot<CSetMouldDlg>(slot);
}

// Unlike the mould command, this one asks only for an active document: entities without a type do
// not stop it and the model box is not set here.
CSetDomainDlg* OpenDomainDialog(tn::ui::IModelessDialog** slot) {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc) return nullptr;
    return ShowInSlot<CSetDomainDlg>(slot);
}

} // namespace tn::setup
