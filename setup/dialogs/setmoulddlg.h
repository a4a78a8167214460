// CSetMouldDlg: "Set Mold" (dialog 173), exclusive modeless. Whether the domain holds the
// casting only or the casting with a mould, and the mould's kind: a box with a wall per side
// (a side may instead be a gate plane, where the mould stops at the casting), a shell of one
// thickness, or the project's MOLD entities (optionally making a CAST of the mould's cavity).
//
//   | control                                     | member                               |
//   | radios 1514 "Casting Only", 1515 "Casting + Mold" | domainType 0 / 1               |
//   | radios 1516 "Box -", 1517 "Shell - Thickness :", 1518 "Mold Entity" | mouldType 0/1/2 |
//   | edit 1527 "Wall Thickness :"                | copied into the six sides as typed   |
//   | edits 1528..1533 (West, East, South, North, Backward, Forward) | side[6], mm         |
//   | checks 1521..1526                           | gate[6] (gate-plane sides)           |
//   | read-only 1534 1535 1536 1537 1539 1541     | "Gate Plane", in place of a side     |
//   | edit 1519                                   | shell, mm                            |
//   | check 1854 "Make CAST from the Cavity of Mold" | castFromCavity                    |
//   | labels 2032..2036, 1647..1649               | "mm" or "in"                         |
//   | 12321 "Apply" (default), 1 "OK", 2 "Cancel" |                                      |
// Thicknesses are shown in inches when the measure is inch.
//
// Record written (MouldRecord): domain type; kind = mould type, plus 1 for a mould entity
// whose cavity becomes the cast (0 for casting only); six side thicknesses (a shell's
// thickness on all six, none for a mould entity); the shell thickness; the gate flags.
#pragma once

#include "setup/dialogs/setdomaindlg.h"
#include "setup/grid/meshdata.h"

namespace tn::setup {

class CSetMouldDlg : public CModelessDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 173;
    static constexpr int kSideIds[6] = {1528, 1529, 1530, 1531, 1532, 1533};
    static constexpr int kGateIds[6] = {1521, 1522, 1523, 1524, 1525, 1526};
    static constexpr int kGateTextIds[6] = {1534, 1535, 1536, 1537, 1539, 1541};
    enum {
        IDC_CASTING_ONLY = 1514,
        IDC_CASTING_MOULD = 1515,
        IDC_BOX = 1516,
        IDC_SHELL = 1517,
        IDC_MOULD_ENTITY = 1518,
        IDC_SHELL_THICKNESS = 1519,
        IDC_WALL = 1527,
        IDC_CAST_FROM_CAVITY = 1854,
        IDC_APPLY = 12321,
    };

    CSetMouldDlg();

    // load: the applied record (also copied into the preview) into the members and controls;
    // store: the controls into a record kept as lastRecord and handed to the mesh data with
    // `mode` (1 preview, 2 apply). False when nothing was stored.
    bool exchange(bool store, int mode);
    // 0 when the settings may be applied, else the failed rule (1 CHANNEL needs a mould,
    // 2 a negative thickness, 3 no CAST entity, 4 MOLD entities but a box or shell), its
    // message shown; -1 when a control held no number.
    int validate();
    int apply() override;
    // The record the controls give now (members refreshed from them); false when one is refused.
    bool buildRecord(MouldRecord& rec);

    int domainType = 0;
    int mouldType = 0;
    int castFromCavity = 0;
    float side[6] = {0, 0, 0, 0, 0, 0};
    float shell = 0;
    int gate[6] = {0, 0, 0, 0, 0, 0};
    MouldRecord lastRecord;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void onBeforeDestroy() override;

private:
    bool hasUsableMouldEntity() const;
    void onDomainType();
    void onMouldType();
    void onGatePlane();
    void onWallTyped();
    void onFocus(int bits);
    void enableMouldControls(bool enable);

    bool busy_ = false;
};

// Command 32823 "Set &Mold...": nothing without an active document; 59507 when an entity has
// no type; else the model box into the mesh data and the dialog shown (made when `*slot` is
// null). Returns the dialog shown, or null.
CSetMouldDlg* OpenMouldDialog(tn::ui::IModelessDialog** slot);
// Command 32954 "Set &Domain...": nothing without an active document.
CSetDomainDlg* OpenDomainDialog(tn::ui::IModelessDialog** slot);

} // namespace tn::setup
