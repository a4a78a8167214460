// The modeless dialogs that bound the model before it is meshed, and what they share.
//
// Both are exclusive members of the modeless set-up family (modeless.h): set-up mode until
// onBeforeDestroy, the auxiliary axis shown while open. onBeforeDestroy runs once, while the
// window still exists, whichever way the dialog closes (OK, Cancel, another exclusive dialog
// opening, the project's view going).
//
// CSetDomainDlg: "Set Domain" (dialog 175). The six planes of the computational domain inside
// the mould box, each by coordinate (mm) or by ratio of the mould box, and the symmetry planes.
//
//   | face          | coordinate | ratio (0..1) | symmetry | highlight bit |
//   | West (x-)     | 2027       | 2037         | 1521     | 0x100         |
//   | East (x+)     | 2026       | 2038         | 1522     | 0x200         |
//   | South (y-)    | 2029       | 2039         | 1523     | 0x400         |
//   | North (y+)    | 2028       | 2040         | 1524     | 0x800         |
//   | Backward (z-) | 2031       | 2041         | 1525     | 0x1000        |
//   | Forward (z+)  | 2030       | 2042         | 1526     | 0x2000        |
//   Statics: entity extent 1570 1571 1573, mould extent 1575 1577 1579 (mm, inches when the
//   measure is inch), unit labels 2032 2033 2034. Buttons: 1051 "&Preview" (default),
//   2000 "Default", 1 "OK", 2 "Cancel".
//
// coordinate = mouldSize * ratio + mouldMin on the face's axis, from the mould box at opening.
// Every store also writes the set-up's six face conditions (a symmetry face is a symmetry
// plane of kind 7). Those writes are taken back when the dialog closes without OK, and a
// meshed project keeps its face conditions: a symmetry change there is refused with 59603,
// as OK is (the preview box still follows the planes).
#pragma once

#include <string>

#include "setup/dialogs/modeless.h"

#include <functional>

class CPrepData;

namespace tn::setup {

// Message 59603.
extern const char* const kUndoMeshingFirst;

class CSetDomainDlg : public CModelessDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 175;
    static constexpr int kCoordIds[6] = {2027, 2026, 2029, 2028, 2031, 2030};
    static constexpr int kRatioIds[6] = {2037, 2038, 2039, 2040, 2041, 2042};
    static constexpr int kSymmetryIds[6] = {1521, 1522, 1523, 1524, 1525, 1526};
    enum { IDC_PREVIEW = 1051, IDC_DEFAULT = 2000 };

    CSetDomainDlg();

    // store false: the applied record into the members and the controls, then the symmetry
    // handler. store true: the controls into a record handed to the mesh data with `mode`
    // (1 preview, 2 apply) and into the face conditions. False when nothing was stored (no
    // mesh data, a refused value).
    bool exchange(bool store, int mode);
    int apply() override;

    int symmetry[6] = {0, 0, 0, 0, 0, 0};
    float coord[6] = {0, 0, 0, 0, 0, 0};
    float ratio[6] = {0, 1, 0, 1, 0, 1};
    float mouldMin[3] = {0, 0, 0};
    float mouldSize[3] = {0, 0, 0};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void onBeforeDestroy() override;

private:
    void onTyped(int face, bool ratioEdit);
    void onFocus(int face);
    void onSymmetryClicked(int face);
    void showSymmetry();
    void onDefault();
    void writeFaceConditions(CTQGeomDoc& doc);
    // Sets texts without the typing handler converting them.
    void setTexts(const std::function<void()>& write);

    bool busy_ = false;
    bool applied_ = false;
    // The face conditions as the dialog found them, to put back on a close without OK.
    CPrepData* facesOwner_ = nullptr;
    int savedSymmetry_[6] = {0, 0, 0, 0, 0, 0};
    int savedKind_[6] = {7, 7, 7, 7, 7, 7};
};

// Plain float exchange: the shortest text that reads back as the same float; a text that is
// no number is refused.
void DDX_PlainFloat(tn::ui::DataExchange& dx, int id, float& value);
// The warning for a domain that cuts the entities (the faces and the entities that reach
// beyond them), or empty when the domain holds every entity whole.
std::string DomainCutText(const CTQGeomDoc& doc);
// Shows that warning when there is one; the user's domain stays as applied.
void WarnWhenDomainCuts();

// The length label of the preferences' measure ("mm" or "in") and a length in it.
QString LengthUnitLabel();
QString FormatLength(float mm);

} // namespace tn::setup
