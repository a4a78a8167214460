// CVarMeshDlg: the modeless "Build Variable Mesh" dialog (resource 133), an exclusive member of
// the set-up dialogs. The user lays out the mesh axis by axis as blocks (a stretch of the axis
// and its cells) in the document's CTnBlock, lets "&Auto-Block" fill the gaps around the user
// blocks with graded ones or "Auto Meshing" propose an axis's blocks from the geometry, and
// "OK" generates the mesh from the blocks.
//
// | id               | control                      | member / action                       |
// | 2046             | edit                         | subDivisions (1..100)                 |
// | 1013, 1020, 1026 | radios X (YZ), Y (XZ), Z (XY)| axis                                  |
// | 1113             | list "No Start End DivNum"   | blocks of the axis, "Sub Total", "Total" |
// | 1109, 1110, 1111 | edits                        | blockStart, blockEnd (absolute), divisions |
// | 1100             | "&Set" (default)             | create, or re-count the current block |
// | 1091             | "&Remove", menu 182          | 33047 current, 32946 automatic, 32945 all |
// | 1174, 1173       | edits                        | smoothFactor, maxSizeRatio            |
// | 1115             | "&Auto-Block"                |                                       |
// | 1175, 1176       | edits                        | minSize, maxSize                      |
// | 2086             | "Auto Meshing"               |                                       |
// | 1114             | "Show Grid"                  | showGrid                              |
// | 1, 2             | "OK", "Close"                | generate; close without generating    |
// Blocks hold start and end relative to the domain minimum of their axis; the dialog shows and
// takes absolute coordinates.
//
// Generation keeps what the user had until it has something better: the checks run first,
// then the mesh is built; the old mesh goes only once the new grid exists (GenerateDocumentMesh),
// and a generation that fails shows 61599 and leaves the dialog open with its blocks.
//
// An exclusive member of the modeless set-up family (modeless.h): the main frame's set-up mode
// and the auxiliary axis while open; the space bar activates the main window and has the
// views take their cursor afresh; the project's view going closes it (as any close does).
//
// States:  closed -Show-> open (set-up mode, auxiliary axis, domain box and blocks drawn,
//          geometry display) -OK with a mesh built, or Close-> closed (all of it undone, the
//          mesh data's display flags restored). Blocks set or removed stay in the document
//          either way.
#pragma once

#include "setup/dialogs/modeless.h"

#include <cstdint>
#include <functional>

class CTQGeomDoc;
class CMeshBlock;

namespace tn::ui {
class ListCtrl;
}

namespace tn::setup {

// What the dialog needs of the program around it beyond the family's hooks; empty members do
// nothing (headless).
struct VarMeshHooks {
    // The project the dialog edits; empty: the family's active project.
    std::function<CTQGeomDoc*()> activeDocument;
    // Its views redraw; empty: the active document's.
    std::function<void()> redrawViews;
    // Opening (true) and closing (false) in the shell: the other project windows disabled,
    // the views' vertex picking for a distance, the active view's geometry display and, on
    // closing, the measuring selection and flags cleared.
    std::function<void(bool open)> editing;
    // The document's generation in the variable mode under the progress dialog: IDOK when a
    // mesh was built. Empty: the document's generation on this thread.
    std::function<int(CTQGeomDoc& doc, int subdivisions, int mdrt)> generate;
    // After a successful generation with the preference "Show the report after building
    // mesh" on: the meshed-volume check and "Mesh Information".
    std::function<void(CTQGeomDoc& doc)> meshReport;
    // The dialog wrote the model (blocks set, removed or built): the framework's document is
    // marked modified too, so closing the project asks before the blocks are lost.
    std::function<void()> modified;
};

class CVarMeshDlg : public CModelessDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 133,
        IDC_SUBDIVISION = 2046,
        IDC_AXIS_X = 1013,
        IDC_AXIS_Y = 1020,
        IDC_AXIS_Z = 1026,
        IDC_BLOCKS = 1113,
        IDC_START = 1109,
        IDC_END = 1110,
        IDC_DIVISIONS = 1111,
        IDC_SET = 1100,
        IDC_REMOVE = 1091,
        IDC_SMOOTH = 1174,
        IDC_MAX_RATIO = 1173,
        IDC_AUTO_BLOCK = 1115,
        IDC_MIN_SIZE = 1175,
        IDC_MAX_SIZE = 1176,
        IDC_AUTO_MESH = 2086,
        IDC_SHOW_GRID = 1114,
        IDC_MDRT = 2061,
        IDC_THIN_PART = 2085,
        ID_REMOVE_CURRENT = 33047,
        ID_REMOVE_AUTO = 32946,
        ID_REMOVE_ALL = 32945,
    };

    explicit CVarMeshDlg(VarMeshHooks hooks);
    ~CVarMeshDlg() override;

    // Generates the mesh: 1 done (the dialog then closes), 0 refused or failed (it stays open).
    int apply() override;
    // The view's distance between two vertices: Block Start and End become the smaller and
    // the larger coordinate on the current axis.
    void setPickedPoints(const float first[4], const float second[4]);

    // The menu "Reset" of "&Remove": the command chosen (0 none), asked of this when set
    // (tests), else shown at the button.
    std::function<int()> chooseRemoveCommand;
    void OnRemoveCommand(int command);

    tn::ui::ListCtrl* list() const { return list_; }

    int axis = 0;
    float blockStart = 0.0f, blockEnd = 0.0f;
    int divisions = 0;
    int showGrid = 1;
    float maxSizeRatio = 3.0f;
    float smoothFactor = 1.1f;
    int mdrt = 0;
    int subDivisions = 3;
    // The advanced sub-cell voxelisation switch and its cast threshold ratio (the developer's
    // test runner sets them; 0 otherwise).
    int advancedMesh = 0;
    float thresholdRatio = 0.0f;
    float pickedPoints[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    float domainMin[3] = {0, 0, 0}, domainMax[3] = {0, 0, 0};
    float minSize = 1.0f, maxSize = 2.0f;
    int32_t savedMeshDataFlags = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void onBeforeDestroy() override;
    bool preTranslateKey(QWidget* target, QKeyEvent* event) override;

private:
    CTQGeomDoc* document() const;
    void redraw();
    void fillList();
    void onSelectRow();
    void onAxis();
    void onShowGrid();
    void onSet();
    void onAutoBlock();
    void onAutoMeshing();
    void removeCurrent();
    // The coverage check, then the quality check: the first result that is not 0.
    int checkBlocks(CMeshBlock*& block, int& blockAxis) const;
    void showOutOfDomain(const CMeshBlock* block, int blockAxis);
    // Puts the document back as it was before opening (once).
    void restoreDocument();
    void touched();

    VarMeshHooks hooks_;
    tn::ui::ListCtrl* list_ = nullptr;
    bool filling_ = false;
    bool opened_ = false;
};

} // namespace tn::setup
