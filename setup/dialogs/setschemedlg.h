// CSetSchemeDlg: the modal "Build Uniform Mesh" dialog (resource 176). The user sizes a uniform
// orthogonal mesh over the domain box in one of four ways and the dialog keeps the other three
// consistent with it:
//   | scheme | radio | edits                     | gives                                    |
//   | 0      | 2018  | 1012 total (slider 2022)  | nearly cubic cells, f along the longest  |
//   | 1      | 2019  | 1039, 1043, 1046 counts   | spacing = length / count                 |
//   | 2      | 2020  | 1019 one cubic cell size  | counts from it, then spacings as for 1   |
//   | 3      | 2021  | 2023, 2024, 2025 spacings | counts from them, then spacings as for 1 |
// The slider runs inverted: position = 1001000 - total (range 1000 to 1000000).
//
// What it reads and writes: the mesh-size record of the document's CMeshData (scheme, total,
// counts, spacings, unit cell size) and the document's MeshSchemeSettings (sub-division 2046,
// 1..100, and the hidden "Enable MDRT" 2061, always 0). It writes only at Apply (1051) and OK,
// and only when the values pass OK's checks, so a refused OK never leaves values behind that
// generation would then refuse. Float edits show "%g"; a text left as shown keeps its value
// exactly (100/33 is not cut to 3.0303 by reading its own text back).
//
// Opening clears the low byte of the mesh data's display flags and sets 2 (the domain box);
// the command that runs the dialog restores them afterwards (RunUniformMeshDialog).
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>
#include <functional>
#include <map>

class CTQGeomDoc;

namespace tn::setup {

// The consistency rules over the domain lengths, Qt-free (the headless path uses them too).
namespace uniformscheme {
// Counts of a spacing: int(length / h + 0.5) each. False (nothing set) when h0 h1 h2 <= 0.
bool CountsOf(const float length[3], const float h[3], int32_t counts[3]);
// Spacings that divide each length into its count (a count below 1 counts 1).
void SpacingsOfCounts(const float length[3], const int32_t counts[3], float h[3]);
// Nearly cubic spacings for a total of `total` cells (at least 1). False when a length is not
// positive (nothing set).
bool SpacingsOfTotal(const float length[3], int total, float h[3]);
} // namespace uniformscheme

class CSetSchemeDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 176,
        IDC_SUBDIVISION = 2046,
        IDC_BY_TOTAL = 2018,
        IDC_TOTAL = 1012,
        IDC_SLIDER = 2022,
        IDC_BY_AXIS = 2019,
        IDC_NX = 1039,
        IDC_NY = 1043,
        IDC_NZ = 1046,
        IDC_BY_UNIT = 2020,
        IDC_UNIT = 1019,
        IDC_UNIT_LABEL = 2032,
        IDC_BY_SIZE = 2021,
        IDC_SIZE_LABEL = 2033,
        IDC_DX = 2023,
        IDC_DY = 2024,
        IDC_DZ = 2025,
        IDC_LX = 1567,
        IDC_LY = 1568,
        IDC_LZ = 1569,
        IDC_LX_UNIT = 2034,
        IDC_LY_UNIT = 2035,
        IDC_LZ_UNIT = 2036,
        IDC_APPLY = 1051,
        IDC_MDRT = 2061,
    };
    static constexpr int kSliderBase = 1001000;
    // The total of cells proposed for a project whose mesh was never sized.
    static constexpr int kProposedTotal = 100000;

    // `activeDocument` reaches the document when the dialog acts; `redraw` redraws its views.
    explicit CSetSchemeDlg(std::function<CTQGeomDoc*()> activeDocument, std::function<void()> redraw = {},
                           QWidget* parent = nullptr);

    // 0 ready; 1 an entity without a type (59507 shown); 2 a stored spacing is not positive.
    int CheckBeforeOK();
    // Told after the dialog stored its values (the framework's document is marked modified).
    std::function<void()> modified;

    int scheme = 0;
    float unitCellSize = 0.0f;
    int32_t cellsX = 0, cellsY = 0, cellsZ = 0;
    float spacingX = 0.0f, spacingY = 0.0f, spacingZ = 0.0f;
    int32_t totalCells = 0;
    int mdrt = 0;
    int subDivisions = 3;
    float lengthX = 0.0f, lengthY = 0.0f, lengthZ = 0.0f;
    int advancedMesh = 0;
    int thresholdOption = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(tn::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    void enableScheme();
    // The spacing rule: shows a, b, c with the counts and the total they give.
    void applySpacings(float a, float b, float c);
    void spacingsFromTotal(int total);
    void alongAxis();
    void sliderFollowsTotal();
    void recompute();
    // Recompute, read and check the controls: true when the values may be stored.
    bool readChecked();
    void store();
    void onApply();
    void setFloat(int id, float value);
    float getFloat(int id, bool* ok = nullptr);

    std::function<CTQGeomDoc*()> activeDocument_;
    std::function<void()> redraw_;
    std::map<int, std::pair<QString, float>> shown_;
    bool settingSlider_ = false;
};

// The command "Build Uniform Mesh..." up to the dialog's end: the mesh data's display flags
// are kept over the run. Returns the dialog's result (IDOK when the mesh is to be built).
int RunUniformMeshDialog(CSetSchemeDlg& dlg, CTQGeomDoc& doc);

} // namespace tn::setup
