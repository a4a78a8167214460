/*
 * Lets the user set the domain box face by face and warns when that box cuts the model. Faces are
 * numbered 0 to 5, with f / 2 as the axis and odd numbers on the upper side, and the arrays here
 * follow that order. Typing a coordinate or ratio updates its partner on screen alone; Preview,
 * Default and a symmetry click send the values to the mesh data through exchange as a preview, and
 * apply commits them. Closing without a commit restores the domain and the face conditions saved
 * at opening.
 */
#include "setup/dialogs/setdomaindlg.h"

#include "common/controls/ddxunits.h"
#include "common/units/unit.h"
#include "platform/base/numfmt.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"
#include "setup/dialogs/prpsheet.h"
#include "setup/document/tqgeomdoc.h"
#include "setup/grid/meshdata.h"
#include "setup/model/fluid/domainface.h"
#include "setup/persist/prepdata.h"

#include <QLineEdit>

#include <algorithm>
#include <charconv>
#include <string>

namespace tn::setup {

using tn::ui::Ctl;
using tn::ui::DlgItem;
using tn::ui::IDC_STATIC;

const char* const kUndoMeshingFirst = "Please undo meshing first, before you change the domain.";

std::string DomainCutText(const CTQGeomDoc& doc) {
    const CMeshData& md = const_cast<CTQGeomDoc&>(doc).meshData();
    int faces = md.facesCuttingModel();
    // A symmetry plane cuts the model on purpose: the half it keeps is the model.
    for (int f = 0; f < 6; ++f)
        if (md.liveDomain.planeSet[f] == 1) faces &= ~(1 << f);
    // Bit f stands for face f. With bits 0 and 1 set and a symmetry plane on face 0, bit 1 is
    // left, and the East face is reported.
    if (faces == 0) return std::string();
    static const char* const kFaceNames[6] = {"West (-x)",  "East (+x)",     "South (-y)",
                                              "North (+y)", "Backward (-z)", "Forward (+z)"};
    const float dmn[3] = {md.domainMin.x, md.domainMin.y, md.domainMin.z};
    const float dmx[3] = {md.domainMax.x, md.domainMax.y, md.domainMax.z};
    std::string text = "The domain cuts the model: ";
    bool firstFace = true;
    for (int f = 0; f < 6; ++f) {
        if (!(faces & (1 << f))) continue;
        const int a = f / 2;
        std::string names;
        for (const auto& e : const_cast<CTQGeomDoc&>(doc).entityPool().entities) {
            if (e->meshGenerated) continue;
            const float lo[3] = {e->boxMin.x, e->boxMin.y, e->boxMin.z},
                        hi[3] = {e->boxMax.x, e->boxMax.y, e->boxMax.z};
            // The slack grows with the entity but has a floor: an extent of 500 gives 0.05, one of
            // 0.2 gives 0.0001. An entity that ends at the face is thus not named because of
            // rounding.
            const float tol = 1e-4f * std::max(1.0f, hi[a] - lo[a]);
            const bool beyond = (f % 2 == 0) ? lo[a] < dmn[a] - tol : hi[a] > dmx[a] + tol;
            if (beyond) names += (names.empty() ? "" : ", ") + e->name;
        }
        text += (firstFace ? "" : "; ") + std::string("its ") + kFaceNames[f] + " face at " +
                FormatLength(f % 2 == 0 ? dmn[a] : dmx[a]).toStdString() + " " +
                LengthUnitLabel().toStdString();
        if (!names.empty()) text += " cuts " + names;
        firstFace = false;
    }
    return text +
           ".\nThe mesh leaves out what lies beyond. Set the domain again (Set Domain, Default) to keep the "
           "entities whole.";
}

void WarnWhenDomainCuts() {
    CTQGeomDoc* doc = ActiveProject();
    if (!doc || !doc->model.meshData) return;
    const std::string text = DomainCutText(*doc);
    if (!text.empty())
        tn::ui::AfxMessageBox(QString::fromStdString(text), tn::ui::MB_OK | tn::ui::MB_ICONEXCLAMATION);
}

// ---- shared exchange and labels -----------------------------------------------------------------

void DDX_PlainFloat(tn::ui::DataExchange& dx, int id, float& value) {
    if (!dx.PrepareEditCtrl(id)) return;
    tn::ui::Dialog* dlg = dx.m_pDlgWnd;
    if (!dx.m_bSaveAndValidate) {
        // to_chars gives the shortest text that reads back as the same float, whatever the locale,
        // so an unedited field does not drift on a round trip. 32 characters are enough for any
        // float.
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof(buf), value).ptr;
        dlg->SetDlgItemText(id, QString::fromLatin1(buf, int(end - buf)));
        return;
    }
    const std::string text = dlg->GetDlgItemText(id).trimmed().toStdString();
    float v = 0.0f;
    const char* first = text.data();
    // from_chars takes a minus sign but not a plus, so a leading plus is stepped over.
    if (!text.empty() && text[0] == '+') ++first;
    const auto r = std::from_chars(first, text.data() + text.size(), v);
    // The whole text has to be a number: 12.5 passes, while 12.5mm stops at the first m and is
    // refused. On refusal value keeps what it had.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return tn::ui::FailWithMessage(dx, tn::ui::FrameworkString(tn::ui::AFX_IDP_PARSE_REAL));
    value = v;
}

QString LengthUnitLabel() {
    return DisplayUnit().getMeasureUnit() == CUnit::MEASURE_INCH ? "in" : "mm";
}

// Takes millimetres in either case: with inches as the measure unit, 50.8 becomes 2.
QString FormatLength(float mm) {
    return FormatG(DisplayUnit().getMeasureUnit() == CUnit::MEASURE_INCH ? mm / 25.4f : mm);
}

// ---- the domain dialog ----------------------------------------------------------------------

namespace {

constexpr int kFaceBit[6] = {0x100, 0x200, 0x400, 0x800, 0x1000, 0x2000};
constexpr int kAllFaces = 0x3f00;

// clang-format off
const DlgItem kDomainItems[] = {
    {Ctl::Static, IDC_STATIC, "Coordinate", 62, 8, 60, 9},
    {Ctl::Static, IDC_STATIC, "Ratio", 128, 8, 40, 9},
    {Ctl::Static, IDC_STATIC, "Symmetry", 176, 8, 40, 9},
    {Ctl::Static, IDC_STATIC, "West(-x) :", 8, 22, 52, 9},
    {Ctl::Edit, 2027, "", 62, 20, 60, 13},
    {Ctl::Edit, 2037, "", 128, 20, 40, 13},
    {Ctl::Check, 1521, "", 186, 21, 12, 11},
    {Ctl::Static, IDC_STATIC, "East(+x) :", 8, 38, 52, 9},
    {Ctl::Edit, 2026, "", 62, 36, 60, 13},
    {Ctl::Edit, 2038, "", 128, 36, 40, 13},
    {Ctl::Check, 1522, "", 186, 37, 12, 11},
    {Ctl::Static, IDC_STATIC, "South(-y) :", 8, 54, 52, 9},
    {Ctl::Edit, 2029, "", 62, 52, 60, 13},
    {Ctl::Edit, 2039, "", 128, 52, 40, 13},
    {Ctl::Check, 1523, "", 186, 53, 12, 11},
    {Ctl::Static, IDC_STATIC, "North(+y) :", 8, 70, 52, 9},
    {Ctl::Edit, 2028, "", 62, 68, 60, 13},
    {Ctl::Edit, 2040, "", 128, 68, 40, 13},
    {Ctl::Check, 1524, "", 186, 69, 12, 11},
    {Ctl::Static, IDC_STATIC, "Backward(-z) :", 8, 86, 52, 9},
    {Ctl::Edit, 2031, "", 62, 84, 60, 13},
    {Ctl::Edit, 2041, "", 128, 84, 40, 13},
    {Ctl::Check, 1525, "", 186, 85, 12, 11},
    {Ctl::Static, IDC_STATIC, "Forward(+z) :", 8, 102, 52, 9},
    {Ctl::Edit, 2030, "", 62, 100, 60, 13},
    {Ctl::Edit, 2042, "", 128, 100, 40, 13},
    {Ctl::Check, 1526, "", 186, 101, 12, 11},
    {Ctl::Group, IDC_STATIC, "Entity", 8, 120, 100, 50},
    {Ctl::Static, IDC_STATIC, "Lx :", 14, 132, 16, 9},
    {Ctl::Static, 1570, "", 32, 132, 50, 9},
    {Ctl::Static, IDC_STATIC, "Ly :", 14, 144, 16, 9},
    {Ctl::Static, 1571, "", 32, 144, 50, 9},
    {Ctl::Static, IDC_STATIC, "Lz :", 14, 156, 16, 9},
    {Ctl::Static, 1573, "", 32, 156, 50, 9},
    {Ctl::Static, 2032, "mm", 84, 132, 20, 9},
    {Ctl::Group, IDC_STATIC, "Mold", 114, 120, 100, 50},
    {Ctl::Static, IDC_STATIC, "Lx :", 120, 132, 16, 9},
    {Ctl::Static, 1575, "", 138, 132, 50, 9},
    {Ctl::Static, IDC_STATIC, "Ly :", 120, 144, 16, 9},
    {Ctl::Static, 1577, "", 138, 144, 50, 9},
    {Ctl::Static, IDC_STATIC, "Lz :", 120, 156, 16, 9},
    {Ctl::Static, 1579, "", 138, 156, 50, 9},
    {Ctl::Static, 2033, "mm", 190, 132, 20, 9},
    {Ctl::Static, 2034, "mm", 190, 156, 20, 9},
    {Ctl::DefButton, CSetDomainDlg::IDC_PREVIEW, "&Preview", 8, 178, 48, 14},
    {Ctl::Button, CSetDomainDlg::IDC_DEFAULT, "Default", 60, 178, 48, 14},
    {Ctl::Button, tn::ui::IDOK, "OK", 112, 178, 48, 14},
    {Ctl::Button, tn::ui::IDCANCEL, "Cancel", 164, 178, 48, 14},
};
// clang-format on

CPlaneBC* Faces(CTQGeomDoc& doc) {
    return doc.model.prepData && doc.model.prepData->domainFaces ? doc.model.prepData->domainFaces->data() : nullptr;
}

} // namespace

CSetDomainDlg::CSetDomainDlg()
    : CModelessDialog(kDialogId, tn::ui::ModelessKind::Exclusive, "Set Domain", 222, 200, kDomainItems,
                      SetupMode::UntilBeforeDestroy, EditingMode::None, true) {
    // f is captured by value, so each handler keeps its own face after the loop ends.
    for (int f = 0; f < 6; ++f) {
        On(tn::ui::Notify::EditUpdate, kCoordIds[f], [this, f] { onTyped(f, false); });
        On(tn::ui::Notify::EditUpdate, kRatioIds[f], [this, f] { onTyped(f, true); });
        On(tn::ui::Notify::SetFocus, kCoordIds[f], [this, f] { onFocus(f); });
        On(tn::ui::Notify::SetFocus, kRatioIds[f], [this, f] { onFocus(f); });
        On(tn::ui::Notify::Clicked, kSymmetryIds[f], [this, f] { onSymmetryClicked(f); });
    }
    On(tn::ui::Notify::Clicked, IDC_PREVIEW, [this] {
        exchange(true, 1);
        RedrawActiveViews();
    });
    On(tn::ui::Notify::Clicked, IDC_DEFAULT, [this] { onDefault(); });
}

void CSetDomainDlg::setTexts(const std::function<void()>& write) {
    // The old state is put back rather than false, so a nested call does not lift the guard of the
    // outer one. Without the guard, a text written here could trigger onTyped, which would rewrite
    // the field beside it.
    const bool was = busy_;
    busy_ = true;
    write();
    busy_ = was;
}

void CSetDomainDlg::DoDataExchange(tn::ui::DataExchange& dx) {
    for (int f = 0; f < 6; ++f) {
        DDX_PlainFloat(dx, kCoordIds[f], coord[f]);
        DDX_PlainFloat(dx, kRatioIds[f], ratio[f]);
        // Checked right after its own field is read, so a failure belongs to that ratio. A ratio
        // of 1.2 is refused; coordinates have no range test here.
        if (dx.Validating()) tn::ui::DDV_MinMaxFloat(dx, ratio[f], 0.0f, 1.0f);
        DDX_Check(dx, kSymmetryIds[f], symmetry[f]);
    }
}

bool CSetDomainDlg::OnInitDialog() {
    CModelessDialog::OnInitDialog();
    CTQGeomDoc* doc = ActiveProject();
    CMeshData* md = ActiveMeshData();
    if (md) {
        const Float3 size = VecSub(md->moldMax, md->moldMin);
        const float mn[3] = {md->moldMin.x, md->moldMin.y, md->moldMin.z};
        const float sz[3] = {size.x, size.y, size.z};
        for (int a = 0; a < 3; ++a)
            mouldMin[a] = mn[a], mouldSize[a] = sz[a];
    }
    if (doc) {
        // The conditions have to be saved before exchange(false, 0) below, because loading ends in
        // a preview that can already overwrite them. The owner is remembered so that closing can
        // tell whether they still belong to the same prep data.
        if (CPlaneBC* faces = Faces(*doc)) {
            facesOwner_ = doc->model.prepData.get();
            for (int f = 0; f < 6; ++f)
                savedSymmetry_[f] = faces[f].symmetry, savedKind_[f] = faces[f].fluidKind;
        }
    }
    exchange(false, 0);
    if (md) {
        SetDrawFlags(*md, 1 | 2, 8);
        const Float3 model = VecSub(md->modelMax, md->modelMin), mould = VecSub(md->moldMax, md->moldMin);
        SetDlgItemText(1570, FormatLength(model.x));
        SetDlgItemText(1571, FormatLength(model.y));
        SetDlgItemText(1573, FormatLength(model.z));
        SetDlgItemText(1575, FormatLength(mould.x));
        SetDlgItemText(1577, FormatLength(mould.y));
        SetDlgItemText(1579, FormatLength(mould.z));
    }
    RedrawActiveViews();
    for (int id : {2032, 2033, 2034})
        SetDlgItemText(id, LengthUnitLabel());
    return true;
}

// Loads the record into the controls, or stores the controls as a record. When storing, mode goes
// on to setDomainRecord: 1 from the previews, 2 from apply. When loading, it is not used.
bool CSetDomainDlg::exchange(bool store, int mode) {
    CMeshData* md = ActiveMeshData();
    if (!md) return false;
    if (!store) {
        const DomainPlaneRecord& rec = md->liveDomain;
        for (int f = 0; f < 6; ++f)
            symmetry[f] = rec.planeSet[f], coord[f] = rec.plane[f], ratio[f] = rec.fraction[f];
        setTexts([this] { UpdateData(false); });
        showSymmetry();
        // Runs the store branch once, so the preview starts out equal to what the fields show.
        exchange(true, 1);
        return true;
    }
    if (!UpdateData(true)) return false;
    DomainPlaneRecord rec;
    for (int f = 0; f < 6; ++f)
        rec.planeSet[f] = symmetry[f], rec.plane[f] = coord[f], rec.fraction[f] = ratio[f];
    md->setDomainRecord(rec, mode);
    // Once a mesh exists, the face conditions are left alone.
    if (CTQGeomDoc* doc = ActiveProject(); doc && !doc->mesh()) writeFaceConditions(*doc);
    return true;
}

void CSetDomainDlg::writeFaceConditions(CTQGeomDoc& doc) {
    CPlaneBC* faces = Faces(doc);
    if (!faces) return;
    for (int f = 0; f < 6; ++f) {
        CPlaneBC& face = faces[f];
        // A symmetric face is first reset, then set again if its box is still checked, so clearing
        // a box ends with symmetry 0 and fluidKind 7. A face that is neither symmetric nor checked
        // keeps its fluidKind. The overwritten kind cannot be worked out again, so undoing this
        // depends on the copy saved at opening.
        if (face.symmetry != 0) face.symmetry = 0, face.fluidKind = 7;
        if (symmetry[f] != 0) face.symmetry = 1, face.fluidKind = 7;
    }
}

void CSetDomainDlg::onTyped(int face, bool ratioEdit) {
    if (busy_) return;
    const int axis = face / 2;
    bool ok = false;
    const float typed = GetDlgItemText(ratioEdit ? kRatioIds[face] : kCoordIds[face]).trimmed().toFloat(&ok);
    // Half-typed text such as a lone minus sign leaves the partner alone.
    if (!ok) return;
    // With mouldMin 10 and mouldSize 200, a ratio of 0.25 gives 200 * 0.25 + 10 = 60, and a typed
    // coordinate of 60 gives (60 - 10) / 200 = 0.25. If the mould has no extent on the axis, a
    // coordinate has no ratio, and the function returns before dividing.
    float paired;
    if (ratioEdit)
        paired = mouldSize[axis] * typed + mouldMin[axis];
    else if (mouldSize[axis] != 0.0f)
        paired = (typed - mouldMin[axis]) / mouldSize[axis];
    else
        return;
    setTexts([&] { SetDlgItemText(ratioEdit ? kCoordIds[face] : kRatioIds[face], FormatG(paired)); });
}

void CSetDomainDlg::onFocus(int face) {
    CMeshData* md = ActiveMeshData();
    if (!md) return;
    SetDrawFlags(*md, kAllFaces, kFaceBit[face]);
    RedrawActiveViews();
}

void CSetDomainDlg::showSymmetry() {
    CMeshData* md = ActiveMeshData();
    if (!md) return;
    int bits = 0;
    // Reads the check boxes, not symmetry[], because on a click it runs before the exchange has
    // updated the members.
    for (int f = 0; f < 6; ++f)
        if (IsDlgButtonChecked(kSymmetryIds[f]) == 1) bits |= kFaceBit[f];
    SetDrawFlags(*md, kAllFaces, bits);
}

void CSetDomainDlg::onSymmetryClicked(int face) {
    CTQGeomDoc* doc = ActiveProject();
    // The click has changed the box but not symmetry[face], which still holds the earlier state
    // and can restore it.
    if (doc && doc->mesh()) {
        // The face conditions belong to the mesh now: the box goes back as it was.
        CheckDlgButton(kSymmetryIds[face], symmetry[face] != 0 ? 1 : 0);
        tn::ui::AfxMessageBox(kUndoMeshingFirst, tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION);
        return;
    }
    showSymmetry();
    exchange(true, 1);
    RedrawActiveViews();
}

void CSetDomainDlg::onDefault() {
    CMeshData* md = ActiveMeshData();
    if (!md) return;
    const float mn[3] = {md->moldMin.x, md->moldMin.y, md->moldMin.z};
    const float mx[3] = {md->moldMax.x, md->moldMax.y, md->moldMax.z};
    for (int a = 0; a < 3; ++a) {
        coord[2 * a] = mn[a], coord[2 * a + 1] = mx[a];
        ratio[2 * a] = 0.0f, ratio[2 * a + 1] = 1.0f;
    }
    // The boxes return to liveDomain's flags, not to unchecked, so Default drops symmetry clicks
    // that were previewed but not applied.
    for (int f = 0; f < 6; ++f)
        symmetry[f] = md->liveDomain.planeSet[f];
    setTexts([this] { UpdateData(false); });
    showSymmetry();
    exchange(true, 1);
    RedrawActiveViews();
}

// Returns 1 when the domain was stored and 0 when it was refused. The mesh test comes before the
// store, so an existing mesh keeps its domain.
int CSetDomainDlg::apply() {
    if (!UpdateData(true)) return 0;
    CTQGeomDoc* doc = ActiveProject();
    if (doc && doc->mesh()) {
        tn::ui::AfxMessageBox(kUndoMeshingFirst, tn::ui::MB_OK | tn::ui::MB_ICONINFORMATION);
        return 0;
    }
    if (CMeshData* md = ActiveMeshData()) SetDrawFlags(*md, 0, 2);
    if (!exchange(true, 2)) return 0;
    // Set after the store has succeeded, because onBeforeDestroy takes the changes back while it
    // is false. The cut warning that follows is information and does not undo the domain.
    applied_ = true;
    WarnWhenDomainCuts();
    return 1;
}

void CSetDomainDlg::onBeforeDestroy() {
    CTQGeomDoc* doc = ActiveProject();
    CMeshData* md = ActiveMeshData();
    if (!applied_ && doc) {
        // A close without OK takes back what the previews wrote.
        if (md) md->setDomainRecord(md->liveDomain, 0);
        CPlaneBC* faces = Faces(*doc);
        // If the prep data was replaced while the dialog was open, the saved values belong to
        // other faces and are not written.
        if (faces && doc->model.prepData.get() == facesOwner_)
            for (int f = 0; f < 6; ++f)
                faces[f].symmetry = savedSymmetry_[f], faces[f].fluidKind = savedKind_[f];
    }
    // Runs after OK as well as after a cancel, since the draw flags are display state of the
    // dialog and not part of the domain.
    if (md) SetDrawFlags(*md, 1 | 4 | 8 | 16 | kAllFaces, 0);
}

} // namespace tn::setup
