// CMeshInfoDlg: the modal dialog "Mesh Information" (resource 231) with the mesh statistics
// in a two-column list (control 1563) and "OK" (1). Every key other than Enter is swallowed
// before the dialog sees it, so Escape does not close it; Enter presses OK.
//
// | member              | meaning                                              |
// | entityCount         | entities in the pool                                 |
// | surfaceElementCount | triangles of all shapes of all entities              |
// | totalCells          | nx ny nz                                             |
// | minSize, maxSize    | smallest and largest cell size per axis              |
// | generationTimeText  | "%gsec" of the generation time, "-" without one      |
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>

class COrthoMesh;
class CGeomEntityPool;

namespace tn::ui {
class ListCtrl;
}

class CMeshInfoDlg : public tn::ui::Dialog {
    Q_OBJECT
public:
    static constexpr int kListId = 1563;

    explicit CMeshInfoDlg(QWidget* parent = nullptr);
    ~CMeshInfoDlg() override;

    // The values as the document's command sets them.
    void setFrom(const COrthoMesh& mesh, const CGeomEntityPool& pool);
    tn::ui::ListCtrl* list();

    int32_t entityCount = 0;
    int64_t surfaceElementCount = 0;
    int64_t totalCells = 0;
    float minSize[3] = {0, 0, 0};
    float maxSize[3] = {0, 0, 0};
    QString generationTimeText = "-";

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterKey(QEvent* event);
};

// The document's "Mesh Information" command: "No mesh is built." without a mesh, else the
// dialog. Returns the dialog's result, or IDOK after the message.
int ShowMeshInformation(const COrthoMesh* mesh, const CGeomEntityPool& pool, QWidget* parent = nullptr);
